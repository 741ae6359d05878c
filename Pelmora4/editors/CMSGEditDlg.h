#pragma once

#include "SignalGridHost.h"

#include <QDialog>

#include <vector>

class CDBCDataElementManager;
class CMSGData;
class CMSGSIGStatic1;
class CSIGData;
class DocumentEdits;
class FramePanel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class SignalDiagramLink;
class SignalFieldsPanel;

// The message editor ("信号编辑器"): every signal of one message in a tree, the layout
// grid of the whole message, and the fields of the selected signal. "应用" stores the
// layout fields, "保存修改" every field, "删除选择信号" deletes the signal and "更改" puts
// a multiplexed signal under another value; each is one edit of the document at once.
// Below the tree and the grid, "报文解码" decodes a payload typed or encoded there with
// the message as it stands after each edit, and marks the selected signal's bits in
// the grid.
class CMSGEditDlg : public QDialog, public SignalGridHost {
    Q_OBJECT
public:
    // `diagram` updates the signals' diagram elements; null when there are none.
    CMSGEditDlg(DocumentEdits& document, CMSGData& message, SignalDiagramLink* diagram, QWidget* parent = nullptr);
    ~CMSGEditDlg() override;

    // SignalGridHost: the grid shows the whole message filtered by the switch selection.
    int GridMode() const override { return 2; }
    int ContextKind() const override { return 1; }
    int SwitchFilter() const override { return m_switchSelection; }

    CSIGData* SelectedSignal() const { return m_selected; }
    // Selects the tree item of the signal (as a click on it would).
    void SelectSignal(const CSIGData* signal);
    QTreeWidgetItem* ItemOf(const CSIGData* signal) const;

    QTreeWidget* Tree() const { return m_tree; }
    CMSGSIGStatic1* Grid() const { return m_grid; }
    SignalFieldsPanel* Panel() const { return m_panel; }
    QLineEdit* SwitchNameEdit() const { return m_switchName; }
    QComboBox* SwitchValueBox() const { return m_switchValues; }
    QLineEdit* SwitchToEdit() const { return m_switchTo; }
    QPushButton* ChangeButton() const { return m_change; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* CloseButton() const { return m_close; }
    // "报文解码": a payload of the message decoded, below the tree and the grid.
    FramePanel* Frame() const { return m_frame; }

    // "退出" (OK) and the window's close box (cancel) first ask what to do with typed
    // fields the selected signal does not hold.
    void accept() override;
    void reject() override;

private:
    void FillTree();
    // The message's signals in the order the diagram shows them on the message, the
    // rest in the file's order.
    std::vector<CSIGData*> ListedSignals() const;
    void FillSwitchValues();
    void OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void ShowSignal(CSIGData* signal);
    void EnableSwitchTo(bool enabled);
    void Apply();
    bool Save();
    void DeleteSelected();
    void ChangeMuxValue();
    void OnSwitchValueChosen(int index);
    // Asks about typed fields the selected signal does not hold: true when the caller may
    // go on (saved or discarded), false to stay.
    bool SettleTypedFields();
    // The signal's element and message follow the change; the step is committed.
    void Committed(CSIGData& signal, const QString& step);
    QString ItemText(const CSIGData& signal) const;
    QString Text(const std::string& bytes) const;
    CDBCDataElementManager& Model() const;

    DocumentEdits& m_document;
    CMSGData& m_message;
    SignalDiagramLink* m_diagram;
    CSIGData* m_selected = nullptr;
    int m_switchSelection = -1;
    bool m_settling = false;

    QTreeWidget* m_tree;
    CMSGSIGStatic1* m_grid;
    SignalFieldsPanel* m_panel;
    QLineEdit* m_switchName;
    QComboBox* m_switchValues;
    QLineEdit* m_switchTo;
    QPushButton* m_change;
    QPushButton* m_save;
    QPushButton* m_delete;
    QPushButton* m_close;
    FramePanel* m_frame;
    QSplitter* m_splitter;
};
