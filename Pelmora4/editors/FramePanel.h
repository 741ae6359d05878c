#pragma once

#include "codec/FrameCodec.h"
#include "model/PayloadBits.h"

#include <QGroupBox>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMSGData;
class CSIGData;
class FrameSignalModel;
class QLabel;
class QLineEdit;
class QTableView;
class TextCodec;

// "报文解码": a payload of the message, typed as hex bytes, and its signals decoded in
// a table; a physical value typed or a value description chosen there is encoded into
// the payload, which is then decoded again. The payload is the panel's own: the panel
// only reads the model. The codec holds pointers into the model, so the host rebuilds
// the panel (Rebuild) after every change of the message or its signals.
class FramePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit FramePanel(const TextCodec& codec, QWidget* parent = nullptr);
    ~FramePanel() override;

    // The message whose frames are shown (or none); the payload keeps its bytes as far
    // as the new length reaches, and zeros fill the rest.
    void SetMessage(const CMSGData* message);
    // The message or its signals changed: the codec is built again and the same payload
    // decoded with it; the selected signal stays selected while it is in the message.
    void Rebuild();

    const std::vector<uint8_t>& Payload() const { return m_payload; }
    const DecodedFrame& Frame() const { return m_frame; }
    const FrameCodec* Codec() const { return m_codec.get(); }
    // The signal of the selected row, or null.
    const CSIGData* SelectedSignal() const;
    // Selects the row of the signal (as a click on it would).
    void SelectSignal(const CSIGData* signal);
    // The row of the signal, or -1.
    int RowOf(const CSIGData* signal) const;

    QLineEdit* PayloadEdit() const { return m_payloadEdit; }
    QTableView* Table() const { return m_table; }
    FrameSignalModel* Rows() const { return m_rows; }
    // What the frame lacks: extended multiplexing not applied, signals beyond the payload.
    QLabel* NotesLabel() const { return m_notes; }
    // The switch's value, and what the last encoding did (a rounded value).
    QLabel* StatusLabel() const { return m_status; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A row was selected: the signal and the payload bits it covers (none: nothing
    // selected, or a signal placed nowhere).
    void signalMarked(const CSIGData* signal, const PayloadBits& bits);

private:
    void PayloadTyped();
    void Decode();
    void ShowNotes();
    void OnPhysicalEntered(int row, const QString& text);
    void OnDescriptionChosen(int row, int entry);
    // Encodes the value into the payload; on a refusal shows why and keeps the payload.
    void EncodeValue(const SignalValue& value, const QString& asked);
    void OnSelectionChanged();
    QString SignalName(size_t index) const;

    const TextCodec& m_textCodec;
    const CMSGData* m_message = nullptr;
    std::unique_ptr<FrameCodec> m_codec;
    std::vector<uint8_t> m_payload;
    DecodedFrame m_frame;
    QString m_encodeNote;
    bool m_settingPayload = false;
    // The name of the signal selected in the table, kept as it is selected: when the
    // panel is rebuilt the old codec may point at a signal that is gone, and nothing
    // may ask the old rows (the selection model would) which it was.
    std::optional<std::string> m_selectedName;

    QLineEdit* m_payloadEdit;
    QTableView* m_table;
    FrameSignalModel* m_rows;
    QLabel* m_notes;
    QLabel* m_status;
};
