/*
 * Shows a signal's fields in widgets and reads them back into a SignalLayout or SignalForm,
 * without writing those fields to the signal itself. Load fills the widgets and remembers the
 * comment as loaded. ReadCheckedLayout and ReadCheckedForm first read what was typed, then let
 * SignalEdits judge it, and show a message box for the first failure. DiffersFrom uses the same
 * reading silently to tell whether anything was altered, so Load has to come before it.
 */
#include "SignalFieldsPanel.h"

#include "CSIGDataProperty.h"
#include "CSIGDataValDes.h"
#include "EditorTexts.h"
#include "common/EditRefusalText.h"
#include "common/MessageBoxes.h"
#include "common/TextCodec.h"
#include "model/CDBCDataElementManager.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// The sign box lists "signed" first, which stands for the flag 1.
int SignEntry(int isSigned)
{
    // Any nonzero flag selects "signed"; ReadLayout makes the reverse conversion and writes 1 or
    // 0.
    return isSigned ? 0 : 1;
}

QLineEdit* DigitsEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // Nine digits reach at most 999999999, which fits a 32-bit integer. The pattern also admits an
    // empty field, and it does not restrict text set by code, so ReadLayout still has to check the
    // number.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
    return edit;
}

QComboBox* ListBox(QWidget* parent, const QStringList& entries)
{
    auto* box = new QComboBox(parent);
    box->addItems(entries);
    return box;
}

} // namespace

// The order of the entries in the three boxes matters: LoadLayout and ReadLayout use their indexes
// as field values (INTEL 0, MOTO 1; int 0, float 1, double 2), with the sign box reversed.
SignalFieldsPanel::SignalFieldsPanel(const TextCodec& codec, QWidget* parent)
    : QWidget(parent)
    , m_codec(codec)
    , m_name(new QLineEdit(this))
    , m_startBit(DigitsEdit(this))
    , m_size(DigitsEdit(this))
    , m_byteOrder(ListBox(this, {QStringLiteral("INTEL"), QStringLiteral("MOTO")}))
    , m_sign(ListBox(this, {QStringLiteral("signed"), QStringLiteral("unsigned")}))
    , m_valueType(ListBox(this, {QStringLiteral("int"), QStringLiteral("float"), QStringLiteral("double")}))
    , m_apply(new QPushButton(QStringLiteral("应用"), this))
    , m_tabs(new QTabWidget(this))
    , m_property(new CSIGDataProperty(codec, m_tabs))
    , m_values(new CSIGDataValDes(codec, m_tabs))
    , m_receivers(new QTreeWidget(this))
    , m_comment(new QPlainTextEdit(this))
{
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("信号名称："), m_name);
    fields->addRow(QStringLiteral("起始位："), m_startBit);
    fields->addRow(QStringLiteral("大小："), m_size);
    fields->addRow(QStringLiteral("大小头："), m_byteOrder);
    fields->addRow(QStringLiteral("有无符号："), m_sign);
    fields->addRow(QStringLiteral("值类型："), m_valueType);
    fields->addRow(QString(), m_apply);

    m_tabs->addTab(m_property, QStringLiteral("物理值"));
    m_tabs->addTab(m_values, QStringLiteral("逻辑值描述"));

    m_receivers->setColumnCount(2);
    m_receivers->setHeaderLabels({QStringLiteral("I"), QStringLiteral("Node Name")});
    m_receivers->setRootIsDecorated(false);
    // The index column holds a check box and the node's number: as wide as they need,
    // so that 10 and above are not cut short.
    m_receivers->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_receivers->header()->setStretchLastSection(true);
    // Tab moves on to the next widget instead of being typed into the comment.
    m_comment->setTabChangesFocus(true);
    m_comment->setMaximumHeight(70);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(fields, 0, 0);
    auto* receiverColumn = new QVBoxLayout;
    receiverColumn->addWidget(new QLabel(QStringLiteral("接收节点："), this));
    receiverColumn->addWidget(m_receivers);
    layout->addLayout(receiverColumn, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("信号值编辑器："), this), 1, 0, 1, 2);
    layout->addWidget(m_tabs, 2, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("注释："), this), 3, 0, 1, 2);
    layout->addWidget(m_comment, 4, 0, 1, 2);
    // The row of the tabs takes the spare height when the panel grows.
    layout->setRowStretch(2, 1);
}

void SignalFieldsPanel::Load(const CDBCDataElementManager& manager, CSIGData* signal)
{
    // Clearing first keeps a second Load from appending the nodes again, and leaves the list empty
    // when there is no signal.
    m_receivers->clear();
    // This page works on the signal itself, not on the form, and is given null as well.
    m_values->SetTarget(signal);
    if (!signal) {
        for (QLineEdit* edit : {m_name, m_startBit, m_size})
            edit->clear();
        m_comment->clear();
        // The remembered comment is emptied along with the field, so that no earlier signal's
        // comment can be returned for it.
        m_loadedComment.clear();
        m_loadedCommentText.clear();
        m_property->Load(SignalEdits::SignalNumbers{0.0, 0.0, 0.0, 0.0, {}});
        return;
    }
    LoadLayout(*signal);
    const SignalEdits::SignalForm form = SignalEdits::FormOf(manager, *signal);
    m_property->Load(form.numbers);
    m_comment->setPlainText(m_codec.ToUnicode(form.comment));
    m_loadedComment = form.comment;
    // The text is read back from the widget because QPlainTextEdit normalizes line ends: a comment
    // stored with CR LF comes back with LF only. Comparing with the stored text would make an
    // untouched comment look edited.
    m_loadedCommentText = m_comment->toPlainText();
    // Row i stands for manager.m_nodes[i]. ReadReceivers relies on that position, so the rows must
    // not be sorted or filtered, and form.receivers needs an entry for each node.
    for (size_t i = 0; i < manager.m_nodes.size(); ++i) {
        auto* row = new QTreeWidgetItem(m_receivers,
            {QString::number(i), m_codec.ToUnicode(manager.m_nodes[i]->m_name)});
        row->setTextAlignment(0, Qt::AlignCenter);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, form.receivers[i] ? Qt::Checked : Qt::Unchecked);
    }
}

void SignalFieldsPanel::LoadLayout(const CSIGData& signal)
{
    m_name->setText(m_codec.ToUnicode(signal.m_name));
    m_startBit->setText(QString::number(signal.m_startBit));
    m_size->setText(QString::number(signal.m_bitLength));
    // Any byte order other than 1 is shown as INTEL.
    m_byteOrder->setCurrentIndex(signal.m_byteOrder == 1 ? 1 : 0);
    m_sign->setCurrentIndex(SignEntry(signal.m_isSigned));
    // A type outside 0..2 is shown as "int", so a stored 5 would be read back as 0.
    m_valueType->setCurrentIndex(signal.m_valueType >= 0 && signal.m_valueType <= 2 ? signal.m_valueType : 0);
}

// Shows no message itself: it leaves the reason in error for the caller. On false the layout may
// be partly filled and must not be used.
bool SignalFieldsPanel::ReadLayout(SignalEdits::SignalLayout& layout, QString& error) const
{
    bool lossless = true;
    // Blanks around the name are dropped: " Speed " is read as "Speed".
    layout.name = m_codec.FromUnicode(m_name->text().trimmed(), &lossless);
    if (!lossless) {
        error = m_codec.UnrepresentableMessage();
        return false;
    }
    // Each field is paired with its target, so both numbers get the same check; the first bad one
    // ends the reading.
    const std::pair<QLineEdit*, int64_t*> numbers[] = {{m_startBit, &layout.startBit}, {m_size, &layout.bitLength}};
    for (const auto& [edit, value] : numbers) {
        if (!EditorTexts::ReadInteger(edit->text(), 0, INT32_MAX, *value)) {
            error = QStringLiteral("请输入一个整数。");
            // The cursor goes to the offending field, so the user sees which of the two numbers is
            // meant.
            edit->setFocus();
            return false;
        }
    }
    layout.byteOrder = m_byteOrder->currentIndex() == 1 ? 1 : 0;
    layout.isSigned = m_sign->currentIndex() == 0 ? 1 : 0;
    // A box without a current entry has index -1, which becomes 0.
    layout.valueType = std::max(0, m_valueType->currentIndex());
    return true;
}

bool SignalFieldsPanel::ReadReceivers(std::vector<bool>& receivers) const
{
    // The result has one flag per row shown, in node order; nodes added since Load are not in it.
    receivers.clear();
    for (int i = 0; i < m_receivers->topLevelItemCount(); ++i)
        receivers.push_back(m_receivers->topLevelItem(i)->checkState(0) == Qt::Checked);
    return true;
}

bool SignalFieldsPanel::ReadForm(SignalEdits::SignalForm& form, QString& error) const
{
    // The layout is read first, and when it fails the number page is not read, so its error cannot
    // replace the first one.
    if (!ReadLayout(form.layout, error) || !m_property->Read(form.numbers, error))
        return false;
    bool lossless = true;
    const QString comment = m_comment->toPlainText();
    // An untouched comment returns its original bytes without conversion. Otherwise a comment the
    // text codec cannot reproduce exactly would block the form, or be changed, though nobody
    // edited it.
    form.comment = comment == m_loadedCommentText ? m_loadedComment : m_codec.FromUnicode(comment, &lossless);
    if (!lossless) {
        error = m_codec.UnrepresentableMessage();
        return false;
    }
    return ReadReceivers(form.receivers);
}

bool SignalFieldsPanel::ReadCheckedLayout(const CDBCDataElementManager& manager, const CSIGData& signal,
    const CMSGData* message, SignalEdits::SignalLayout& layout, bool onOk)
{
    QString error;
    if (!ReadLayout(layout, error)) {
        // The box belongs to the top-level window around the panel, not to the panel.
        MessageBoxes::Show(error, window());
        return false;
    }
    return Accepts(manager, signal, message, layout, onOk);
}

// Judges the layout it is given, which need not be what the fields hold; only the name in the
// message comes from the widget. onOk affects nothing but the wording.
bool SignalFieldsPanel::Accepts(const CDBCDataElementManager& manager, const CSIGData& signal,
    const CMSGData* message, const SignalEdits::SignalLayout& layout, bool onOk)
{
    const auto refusal = SignalEdits::CheckLayout(manager, signal, message, layout);
    if (refusal == SignalEdits::Refusal::None)
        return true;
    QString subject = m_name->text();
    // A switch made too short: the user needs to know which values stand in the way.
    if (refusal == SignalEdits::Refusal::SwitchCutsMuxValues) {
        QStringList values;
        // If values 5 and 9 would be cut off by the new length, the message names "5, 9" instead
        // of the signal.
        for (int value : SignalEdits::MuxValuesCut(message, signal, layout.bitLength))
            values << QString::number(value);
        subject = values.join(QStringLiteral(", "));
    }
    MessageBoxes::Show(EditorTexts::LayoutRefusal(refusal, subject, onOk), window());
    return false;
}

bool SignalFieldsPanel::ReadCheckedForm(const CDBCDataElementManager& manager, const CSIGData& signal,
    const CMSGData* message, SignalEdits::SignalForm& form, bool onOk)
{
    QString error;
    if (!ReadForm(form, error)) {
        MessageBoxes::Show(error, window());
        return false;
    }
    return AcceptsForm(manager, signal, message, form, onOk);
}

bool SignalFieldsPanel::AcceptsForm(const CDBCDataElementManager& manager, const CSIGData& signal,
    const CMSGData* message, const SignalEdits::SignalForm& form, bool onOk)
{
    // The layout is judged first, so at most one box appears even when the comment would be
    // refused too.
    if (!Accepts(manager, signal, message, form.layout, onOk))
        return false;
    const auto refusal = SignalEdits::CheckComment(signal, form.comment);
    // Unchanged is no obstacle here: the user may have edited other fields and left the comment
    // alone.
    if (refusal == SignalEdits::Refusal::None || refusal == SignalEdits::Refusal::Unchanged)
        return true;
    MessageBoxes::Show(EditRefusalText(refusal, m_name->text()), window());
    return false;
}

// Shows no message when reading fails, but a bad start bit or size still takes the focus, as in
// ReadLayout.
bool SignalFieldsPanel::DiffersFrom(const CDBCDataElementManager& manager, const CSIGData& signal) const
{
    SignalEdits::SignalForm typed;
    QString unused;
    if (!ReadForm(typed, unused))
        return true; // something was typed that the signal cannot hold
    SignalEdits::SignalForm stored = SignalEdits::FormOf(manager, signal);
    // A receiver list shown before nodes were added compares on the rows it has.
    stored.receivers.resize(typed.receivers.size());
    return typed != stored;
}
