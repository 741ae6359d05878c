/*
 * Builds the signal dialog's widgets and moves values between its fields and the model signal in
 * m_target. Typed values wait in the fields panel until Apply stores the layout part or accept
 * stores the whole form; both check first and write afterwards. The value description page works
 * differently: it changes the signal itself and only reports the step. Apply and that page both
 * end in CommitAtOnce, where CommitsAtOnce decides whether a document step is made, while accept
 * itself calls no commit. A separate path keeps the minimum and maximum in step with the fields
 * they derive from until m_rangeTyped is set.
 */
#include "CSIGNewDlg.h"

#include "BitHeader.h"
#include "CMSGSIGStatic.h"
#include "CSIGDataProperty.h"
#include "CSIGDataValDes.h"
#include "EditorTexts.h"
#include "SignalFieldsPanel.h"
#include "common/DocumentEdits.h"
#include "common/EditRefusalText.h"
#include "common/MessageBoxes.h"
#include "common/TextCodec.h"
#include "model/CDBCDataElementManager.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The grid receives this dialog as its host while the dialog is still under construction. Virtual
// calls made during this constructor reach this class's versions, so an override such as a derived
// GridMode takes effect only afterwards.
CSIGNewDlg::CSIGNewDlg(DocumentEdits& document, const SignalEditTarget& target, QWidget* parent)
    : QDialog(parent)
    , m_document(document)
    , m_target(target)
    , m_grid(new CMSGSIGStatic(*this, this))
    , m_panel(new SignalFieldsPanel(document.Codec(), this))
    , m_switchName(new QLineEdit(this))
    , m_switchValue(new QComboBox(this))
    , m_explanation(new QLabel(QStringLiteral("Normal Error SIG is extended MSG Size, First Check MSG Size."), this))
    , m_ok(new QPushButton(QStringLiteral("确定"), this))
    , m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    setWindowTitle(QStringLiteral("信号编辑器"));
    const TextCodec& codec = document.Codec();

    m_switchName->setEnabled(false);
    m_switchValue->setEditable(true);
    m_switchValue->setInsertPolicy(QComboBox::NoInsert);
    if (m_target.switchSignal) {
        m_switchName->setText(codec.ToUnicode(m_target.switchSignal->m_name));
        // The box starts with the target's value as text, so a signal without a value shows "-1",
        // which ReadMuxValue refuses until the user replaces it.
        m_switchValue->addItem(QString::number(m_target.muxValue));
        m_switchValue->setCurrentIndex(0);
        // A value is chosen once; only a signal without one may be given one here.
        m_switchValue->setEnabled(m_target.muxValue == -1);
    } else {
        m_switchValue->setEnabled(false);
    }

    m_grid->SetTextCodec(&codec);
    m_grid->SetGridData(m_target.message, m_target.signal, m_target.muxValue);
    m_panel->Load(Model(), m_target.signal);

    auto* gridColumn = new QVBoxLayout;
    gridColumn->addWidget(new QLabel(QStringLiteral("信号布局"), this));
    gridColumn->addWidget(new BitHeader(*m_grid, this));
    gridColumn->addWidget(m_grid, 1);
    auto* switchRow = new QHBoxLayout;
    switchRow->addWidget(new QLabel(QStringLiteral("多路选择开关："), this));
    switchRow->addWidget(m_switchName, 1);
    switchRow->addWidget(m_switchValue);
    gridColumn->addLayout(switchRow);

    auto* buttons = new QHBoxLayout;
    m_explanation->setWordWrap(true);
    buttons->addWidget(m_explanation, 1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QGridLayout(this);
    layout->addLayout(gridColumn, 0, 0);
    layout->addWidget(m_panel, 0, 1);
    layout->addLayout(buttons, 1, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    m_ok->setDefault(true);

    connect(m_ok, &QPushButton::clicked, this, &CSIGNewDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CSIGNewDlg::reject);
    connect(m_panel->ApplyButton(), &QPushButton::clicked, this, &CSIGNewDlg::Apply);
    // The page has already changed the signal when this arrives; only the commit is left to do.
    connect(m_panel->ValuePage(), &CSIGDataValDes::edited, this,
        [this](const QString& step) { CommitAtOnce(step); });
    ConnectRangeFollowing();
    resize(860, 560);
    // The geometry depends on the message's length, so this has to come after SetGridData.
    m_grid->LayoutGrid();
}

// Relies on textEdited and activated being emitted for user input only. FollowRawRange writes the
// range with setText, which therefore does not set m_rangeTyped; with textChanged the first
// automatic update would switch the following off.
void CSIGNewDlg::ConnectRangeFollowing()
{
    CSIGDataProperty* numbers = m_panel->PropertyPage();
    for (QLineEdit* range : {numbers->MinimumEdit(), numbers->MaximumEdit()})
        connect(range, &QLineEdit::textEdited, this, [this] { m_rangeTyped = true; });
    for (QLineEdit* field : {m_panel->SizeEdit(), numbers->FactorEdit(), numbers->OffsetEdit()})
        connect(field, &QLineEdit::textEdited, this, &CSIGNewDlg::FollowRawRange);
    connect(m_panel->SignBox(), &QComboBox::activated, this, &CSIGNewDlg::FollowRawRange);
}

void CSIGNewDlg::FollowRawRange()
{
    // RangeFollowsFields is asked on each change rather than when connecting, because a derived
    // override is not yet reachable from the constructor. m_rangeTyped is not reset, so one typed
    // character in either range field ends the following for this dialog.
    if (!RangeFollowsFields() || m_rangeTyped)
        return;
    CSIGDataProperty* numbers = m_panel->PropertyPage();
    int64_t length = 0;
    double factor = 0.0;
    double offset = 0.0;
    // A half-typed field, such as an empty length, leaves the last range standing instead of
    // showing a wrong one. With length 8, unsigned, factor 0.5 and offset -40, raw 0 to 255 gives
    // the range -40 to 87.5.
    if (!EditorTexts::ReadInteger(m_panel->SizeEdit()->text(), 1, SignalEdits::kMaxSignalBits, length)
        || !EditorTexts::ReadNumber(numbers->FactorEdit()->text(), factor)
        || !EditorTexts::ReadNumber(numbers->OffsetEdit()->text(), offset))
        return;
    const bool isSigned = m_panel->SignBox()->currentIndex() == 0; // "signed" is listed first
    const CSIGData::Range range = CSIGData::RawRange(length, isSigned, factor, offset);
    numbers->MinimumEdit()->setText(EditorTexts::NumberText(range.minimum));
    numbers->MaximumEdit()->setText(EditorTexts::NumberText(range.maximum));
}

// The widgets are children of the dialog and are deleted by the QWidget base. The SignalGridHost
// part is destroyed before that, so the grid must not call its host from its destructor.
CSIGNewDlg::~CSIGNewDlg() = default;

CDBCDataElementManager& CSIGNewDlg::Model() const
{
    return m_document.Model();
}

// Takes the name from the stored signal, so a name typed in the dialog appears only after accept
// has stored it. Without a signal the text is the verb and a blank.
QString CSIGNewDlg::StepText() const
{
    const QString name = m_target.signal ? m_document.Codec().ToUnicode(m_target.signal->m_name) : QString();
    return StepVerb() + QLatin1Char(' ') + name;
}

void CSIGNewDlg::Apply()
{
    if (!m_target.signal)
        return;
    SignalEdits::SignalLayout layout;
    // The fields are read into a local layout, so a refusal returns with the signal unchanged.
    if (!m_panel->ReadCheckedLayout(Model(), *m_target.signal, m_target.message, layout, false))
        return;
    SignalEdits::StoreLayout(*m_target.signal, m_target.message, layout);
    // The message's bit map is brought up to date with the moved signal before the grid is redrawn
    // and the step is committed.
    if (m_target.message)
        m_target.message->BuildBitMap(-1);
    m_grid->RepaintGrid();
    CommitAtOnce(QStringLiteral("应用信号 ") + m_document.Codec().ToUnicode(layout.name));
}

void CSIGNewDlg::CommitAtOnce(const QString& step)
{
    if (CommitsAtOnce())
        m_document.CommitEdit(step);
}

// Writes `value` only when it returns true. The order of the tests matters: "-1" is refused first,
// so a signal that has no value yet cannot pass as unchanged in the next test.
bool CSIGNewDlg::ReadMuxValue(int& value)
{
    const QString text = m_switchValue->currentText().trimmed();
    if (text == QLatin1String("-1")) {
        MessageBoxes::Show(QStringLiteral("Please Change the switch Number"), this);
        return false;
    }
    // The value the signal holds stays, even one its switch cannot send (a file may
    // have it; the box is then disabled): only a value the user changes is checked.
    if (m_target.muxValue != -1 && text == QString::number(m_target.muxValue)) {
        value = m_target.muxValue;
        return true;
    }
    const int64_t largest = SignalEdits::LargestMuxValue(m_target.switchSignal);
    int64_t typed = 0;
    // With a largest value of 7, typing 9 or a word ends here with the range message; only a
    // number from 0 to 7 goes on to be checked against the values of the other entries.
    if (!EditorTexts::ReadInteger(text, 0, largest, typed)) {
        MessageBoxes::Show(EditorTexts::IntegerRange(0, largest), this);
        return false;
    }
    const auto refusal = SignalEdits::CheckMuxValue(typed, m_target.switchSignal, m_target.otherEntryValues);
    if (refusal != SignalEdits::Refusal::None) {
        MessageBoxes::Show(EditRefusalText(refusal, text), this);
        return false;
    }
    value = static_cast<int>(typed);
    return true;
}

void CSIGNewDlg::accept()
{
    if (!m_target.signal) {
        // With no signal there is nothing to check or store, so the dialog just closes.
        QDialog::accept();
        return;
    }
    // Every field is checked before anything is stored: a refusal stores nothing.
    SignalEdits::SignalForm form;
    QString error;
    if (!m_panel->ReadForm(form, error)) {
        MessageBoxes::Show(error, this);
        return;
    }
    // Starts from the present value and is replaced only when there is a switch. A refusal below
    // returns without QDialog::accept, which keeps the dialog open with the typed fields.
    int muxValue = m_target.muxValue;
    if (m_target.switchSignal && !ReadMuxValue(muxValue))
        return;
    // The multiplexer value is checked before the layout; nothing is stored until both pass.
    if (!m_panel->AcceptsForm(Model(), *m_target.signal, m_target.message, form, true))
        return;
    SignalEdits::StoreForm(Model(), *m_target.signal, m_target.message, form);
    // Without a switch the signal's multiplexer value is left alone. The copy in m_target is
    // updated too because MuxValue reads it after the dialog has closed.
    if (m_target.switchSignal) {
        m_target.signal->m_muxValue = muxValue;
        m_target.muxValue = muxValue;
    }
    QDialog::accept();
}
