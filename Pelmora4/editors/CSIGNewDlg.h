#pragma once

#include "SignalEditTarget.h"
#include "SignalGridHost.h"

#include <QDialog>

class CDBCDataElementManager;
class CMSGSIGStatic;
class DocumentEdits;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SignalFieldsPanel;

// The signal dialog ("信号编辑器") for a signal the diagram has just placed; the edit and
// repair dialogs derive from it. It shows the signal's bits in the layout grid and its
// fields; "应用" and the value descriptions store at once (each an edit of the
// document), "确定" checks every field first and then stores them all. The caller
// commits the dialog's result as one step (StepText) once it has laid the signal out.
class CSIGNewDlg : public QDialog, public SignalGridHost {
    Q_OBJECT
public:
    CSIGNewDlg(DocumentEdits& document, const SignalEditTarget& target, QWidget* parent = nullptr);
    ~CSIGNewDlg() override;

    // SignalGridHost: 0 for a new signal.
    int GridMode() const override { return 0; }
    int ContextKind() const override { return m_target.contextKind; }
    int SwitchFilter() const override { return -1; }

    // The multiplexer value stored by "确定" (the target's value until then).
    int MuxValue() const { return m_target.muxValue; }
    // The name of the step "确定" made, for the caller's commit.
    QString StepText() const;

    SignalFieldsPanel* Panel() const { return m_panel; }
    CMSGSIGStatic* Grid() const { return m_grid; }
    QLineEdit* SwitchNameEdit() const { return m_switchName; }
    QComboBox* SwitchValueBox() const { return m_switchValue; }
    QLabel* ExplanationLabel() const { return m_explanation; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    void accept() override;

protected:
    // What the step is called ("新建信号", "编辑信号", "修复信号").
    virtual QString StepVerb() const { return QStringLiteral("新建信号"); }
    // Whether "应用" and the value descriptions commit their changes at once. A new
    // signal's do not: they become part of the creation, or go with it when cancelled.
    virtual bool CommitsAtOnce() const { return false; }
    // Whether the range fields follow the length, sign, factor and offset until the
    // user types a range: for a signal being created, whose range is only a default.
    virtual bool RangeFollowsFields() const { return true; }
    void CommitAtOnce(const QString& step);

    DocumentEdits& m_document;
    SignalEditTarget m_target;

private:
    void Apply();
    // Shows the raw range of the typed length, sign, factor and offset as the minimum
    // and maximum, unless the user typed a range (or those fields hold no number).
    void FollowRawRange();
    void ConnectRangeFollowing();
    // The multiplexer value chosen in the switch box; false with the reason shown.
    bool ReadMuxValue(int& value);
    CDBCDataElementManager& Model() const;

    CMSGSIGStatic* m_grid;
    SignalFieldsPanel* m_panel;
    QLineEdit* m_switchName;
    QComboBox* m_switchValue;
    QLabel* m_explanation;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    bool m_rangeTyped = false;
};
