#pragma once

#include "model/SignalEdits.h"

#include <QWidget>

class CDBCDataElementManager;
class CMSGData;
class CSIGData;
class CSIGDataProperty;
class CSIGDataValDes;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TextCodec;

// The fields of one signal that the message editor and the signal dialogs share: name,
// start bit, size, byte order, sign, value type, "应用", the pages "物理值" and
// "逻辑值描述", the receiving nodes and the comment. It shows a signal and reads what
// was typed; the dialogs decide when to store it.
class SignalFieldsPanel : public QWidget {
    Q_OBJECT
public:
    explicit SignalFieldsPanel(const TextCodec& codec, QWidget* parent = nullptr);

    // Shows the signal (none: empty fields, no receivers).
    void Load(const CDBCDataElementManager& manager, CSIGData* signal);
    // Shows only the layout fields of the signal again (after an apply).
    void LoadLayout(const CSIGData& signal);

    // Reads the layout fields; false with the reason when a number field holds no number
    // or the name cannot be written in the file's code page.
    bool ReadLayout(SignalEdits::SignalLayout& layout, QString& error) const;
    // Reads every field.
    bool ReadForm(SignalEdits::SignalForm& form, QString& error) const;
    // The layout fields (or every field), read and checked for the signal in its message
    // (or none); false, with the reason shown, when they cannot be stored. `onOk` picks
    // the editors' words for bits outside the message ("确定" and "应用" differ).
    bool ReadCheckedLayout(const CDBCDataElementManager& manager, const CSIGData& signal, const CMSGData* message,
        SignalEdits::SignalLayout& layout, bool onOk);
    bool ReadCheckedForm(const CDBCDataElementManager& manager, const CSIGData& signal, const CMSGData* message,
        SignalEdits::SignalForm& form, bool onOk);
    // Whether a form already read may be stored for the signal (its layout and its
    // comment); false, with the reason shown, when not.
    bool AcceptsForm(const CDBCDataElementManager& manager, const CSIGData& signal, const CMSGData* message,
        const SignalEdits::SignalForm& form, bool onOk);
    // Whether layout fields already read may be stored for the signal; false, with the
    // reason shown, when not.
    bool Accepts(const CDBCDataElementManager& manager, const CSIGData& signal, const CMSGData* message,
        const SignalEdits::SignalLayout& layout, bool onOk);
    // Whether the fields hold something the signal does not.
    bool DiffersFrom(const CDBCDataElementManager& manager, const CSIGData& signal) const;

    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* StartBitEdit() const { return m_startBit; }
    QLineEdit* SizeEdit() const { return m_size; }
    QComboBox* ByteOrderBox() const { return m_byteOrder; }
    QComboBox* SignBox() const { return m_sign; }
    QComboBox* ValueTypeBox() const { return m_valueType; }
    QPushButton* ApplyButton() const { return m_apply; }
    QTabWidget* Tabs() const { return m_tabs; }
    CSIGDataProperty* PropertyPage() const { return m_property; }
    CSIGDataValDes* ValuePage() const { return m_values; }
    QTreeWidget* Receivers() const { return m_receivers; }
    QPlainTextEdit* CommentEdit() const { return m_comment; }

private:
    bool ReadReceivers(std::vector<bool>& receivers) const;

    const TextCodec& m_codec;
    QLineEdit* m_name;
    QLineEdit* m_startBit;
    QLineEdit* m_size;
    QComboBox* m_byteOrder;
    QComboBox* m_sign;
    QComboBox* m_valueType;
    QPushButton* m_apply;
    QTabWidget* m_tabs;
    CSIGDataProperty* m_property;
    CSIGDataValDes* m_values;
    QTreeWidget* m_receivers;
    QPlainTextEdit* m_comment;
    // The comment as loaded: kept byte for byte (line ends included) unless edited.
    std::string m_loadedComment;
    QString m_loadedCommentText;
};
