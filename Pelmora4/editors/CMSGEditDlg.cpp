/*
 * Runs the editing of one message's signals: the constructor builds and connects the widgets, then
 * fills them from the message with nothing selected. Picking a tree item leads through
 * OnCurrentItemChanged to ShowSignal, which sets the two values the other methods share, the
 * selected signal and the switch value the grid is filtered by. An edit is checked first, then
 * stored in the model, then shown in the tree, grid, frame panel and diagram, and committed as a
 * named step last. Tree items, grid and frame panel refer to the model's signals, so a deletion
 * has to renew them before they are used again. Leaving a signal or closing the dialog first
 * passes through SettleTypedFields.
 */
#include "CMSGEditDlg.h"

#include "BitHeader.h"
#include "CMSGSIGStatic1.h"
#include "CSIGDataValDes.h"
#include "EditorTexts.h"
#include "FramePanel.h"
#include "SignalDiagramLink.h"
#include "SignalFieldsPanel.h"
#include "common/DocumentEdits.h"
#include "common/EditRefusalText.h"
#include "common/MessageBoxes.h"
#include "common/TextCodec.h"
#include "model/CDBCDataElementManager.h"
#include "model/SignalEdits.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>

#include <algorithm>
#include <set>

namespace {

// Holds the signal's address as an integer in column 0 of its item. The root item, which stands
// for the message, has no such data.
constexpr int kSignalRole = Qt::UserRole;

// Gives null for no item and for the root, whose missing data converts to 0. The item does not own
// the signal, so the pointer is good only while the model keeps that signal.
CSIGData* SignalOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<CSIGData*>(item->data(0, kSignalRole).value<quintptr>()) : nullptr;
}

QString NoSignalText()
{
    return QStringLiteral("请从左边的树选择一个信号");
}

} // namespace

CMSGEditDlg::CMSGEditDlg(DocumentEdits& document, CMSGData& message, SignalDiagramLink* diagram, QWidget* parent)
    : QDialog(parent)
    , m_document(document)
    , m_message(message)
    , m_diagram(diagram)
    , m_tree(new QTreeWidget(this))
    , m_grid(new CMSGSIGStatic1(*this, this))
    , m_panel(new SignalFieldsPanel(document.Codec(), this))
    , m_switchName(new QLineEdit(this))
    , m_switchValues(new QComboBox(this))
    , m_switchTo(new QLineEdit(this))
    , m_change(new QPushButton(QStringLiteral("更改"), this))
    , m_save(new QPushButton(QStringLiteral("保存修改"), this))
    , m_delete(new QPushButton(QStringLiteral("删除选择信号"), this))
    , m_close(new QPushButton(QStringLiteral("退出"), this))
    , m_frame(new FramePanel(document.Codec(), this))
    , m_splitter(new QSplitter(Qt::Vertical, this))
{
    setWindowTitle(QStringLiteral("信号编辑器"));
    m_tree->setHeaderHidden(true);
    m_switchName->setEnabled(false);

    auto* treeColumn = new QVBoxLayout;
    treeColumn->addWidget(new QLabel(QStringLiteral("信号列表"), this));
    treeColumn->addWidget(m_tree, 1);

    auto* gridColumn = new QVBoxLayout;
    gridColumn->addWidget(new QLabel(QStringLiteral("信号布局"), this));
    gridColumn->addWidget(new BitHeader(*m_grid, this));
    gridColumn->addWidget(m_grid, 1);
    auto* switchRow = new QGridLayout;
    switchRow->addWidget(new QLabel(QStringLiteral("多路选择开关："), this), 0, 0);
    switchRow->addWidget(m_switchName, 0, 1);
    switchRow->addWidget(m_switchValues, 0, 2);
    switchRow->addWidget(new QLabel(QStringLiteral("Switch to"), this), 1, 0);
    switchRow->addWidget(m_switchTo, 1, 1);
    switchRow->addWidget(m_change, 1, 2);
    gridColumn->addLayout(switchRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_close);

    // The tree and the grid above, the frame panel below them (the splitter between
    // gives either more room); the signal's fields on the right, full height.
    auto* upper = new QWidget(this);
    auto* upperLayout = new QHBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addLayout(treeColumn, 2);
    upperLayout->addLayout(gridColumn, 3);
    m_splitter->addWidget(upper);
    m_splitter->addWidget(m_frame);
    // Neither half can be dragged down to nothing.
    m_splitter->setChildrenCollapsible(false);
    // Spare height is shared 3 to 2 between the upper half and the frame panel.
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 2);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_splitter, 0, 0);
    layout->addWidget(m_panel, 0, 1);
    layout->addLayout(buttons, 1, 0, 1, 2);
    layout->setColumnStretch(0, 5);
    layout->setColumnStretch(1, 3);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CMSGEditDlg::OnCurrentItemChanged);
    connect(m_panel->ApplyButton(), &QPushButton::clicked, this, &CMSGEditDlg::Apply);
    // The button has no use for Save's result; only SettleTypedFields needs it.
    connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
    connect(m_delete, &QPushButton::clicked, this, &CMSGEditDlg::DeleteSelected);
    connect(m_change, &QPushButton::clicked, this, &CMSGEditDlg::ChangeMuxValue);
    connect(m_close, &QPushButton::clicked, this, &CMSGEditDlg::accept);
    // activated comes only from a choice by the user, so ShowSignal and FillSwitchValues can set
    // the index without landing in OnSwitchValueChosen.
    connect(m_switchValues, &QComboBox::activated, this, &CMSGEditDlg::OnSwitchValueChosen);
    // The value page announces an edit already made, so there is nothing to store here, only views
    // to renew and the step to commit.
    connect(m_panel->ValuePage(), &CSIGDataValDes::edited, this, [this](const QString& step) {
        m_frame->Rebuild(); // the codec points at the value descriptions that changed
        m_document.CommitEdit(step);
    });
    connect(m_frame, &FramePanel::signalMarked, this, [this](const CSIGData*, const PayloadBits& bits) {
        m_grid->SetMarkedBits(bits);
        m_grid->RepaintGrid();
    });

    FillTree();
    FillSwitchValues();
    m_grid->SetTextCodec(&document.Codec());
    // Must come before LayoutGrid, which takes its number of rows from this message's length.
    // There is no focus signal yet, and -1 means no switch value.
    m_grid->SetGridData(&m_message, nullptr, -1);
    m_message.BuildBitMap(-1);
    m_panel->Load(Model(), nullptr);
    EnableSwitchTo(false);
    m_frame->SetMessage(&m_message);
    resize(1100, 760);
    m_grid->LayoutGrid();
}

CMSGEditDlg::~CMSGEditDlg() = default;

CDBCDataElementManager& CMSGEditDlg::Model() const
{
    return m_document.Model();
}

QString CMSGEditDlg::Text(const std::string& bytes) const
{
    return m_document.Codec().ToUnicode(bytes);
}

QString CMSGEditDlg::ItemText(const CSIGData& signal) const
{
    if (signal.m_muxRole == MUX_SWITCH)
        return Text(signal.m_name) + QStringLiteral("(SW)");
    // -1 means the signal has no switch value. A signal Speed under value 3 reads "Speed(3)". The
    // number is put into the suffix alone, so a percent sign in the name is left as it is.
    if (signal.m_muxValue != -1)
        return Text(signal.m_name) + QStringLiteral("(%1)").arg(signal.m_muxValue);
    return Text(signal.m_name);
}

void CMSGEditDlg::FillTree()
{
    // Clearing the tree and setting its current item would otherwise call OnCurrentItemChanged,
    // which could ask about typed fields or load the panel again in the middle of the rebuild.
    const QSignalBlocker quiet(m_tree);
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, {Text(m_message.m_name)});
    const CSIGData* switchSignal = m_message.FindSwitchSignal();
    QTreeWidgetItem* switchItem = nullptr;
    auto itemFor = [this](QTreeWidgetItem* parent, CSIGData* signal) {
        auto* item = new QTreeWidgetItem(parent, {ItemText(*signal)});
        item->setData(0, kSignalRole, QVariant::fromValue(reinterpret_cast<quintptr>(signal)));
        return item;
    };
    // Held back for a second pass, because the switch may be listed after the signals that belong
    // under it. In a message without a switch this stays empty and multiplexed signals go directly
    // under the root.
    std::vector<CSIGData*> multiplexed;
    for (CSIGData* signal : ListedSignals()) {
        if (signal->m_muxRole == MUX_MULTIPLEXED && switchSignal) {
            multiplexed.push_back(signal);
            continue;
        }
        QTreeWidgetItem* item = itemFor(root, signal);
        if (signal == switchSignal)
            switchItem = item;
    }
    // The multiplexed signals hang under their switch.
    for (CSIGData* signal : multiplexed)
        itemFor(switchItem ? switchItem : root, signal);
    m_tree->expandAll();
    // Restores the selection on the new items. After a deletion m_selected is null and nothing
    // becomes current.
    if (QTreeWidgetItem* selected = ItemOf(m_selected))
        m_tree->setCurrentItem(selected);
}

// Lists each signal of the message once. With A, B, C in the file and C, A from the diagram the
// result is C, A, B.
std::vector<CSIGData*> CMSGEditDlg::ListedSignals() const
{
    const std::vector<CSIGData*> inFile = m_message.Signals();
    std::vector<CSIGData*> listed;
    if (m_diagram) {
        // The diagram only suggests an order: a signal that is not in the message, or is named a
        // second time, is skipped.
        for (CSIGData* signal : m_diagram->SignalOrder(m_message)) {
            if (std::find(inFile.begin(), inFile.end(), signal) != inFile.end()
                && std::find(listed.begin(), listed.end(), signal) == listed.end())
                listed.push_back(signal);
        }
    }
    // Signals the diagram does not show (all of them without a diagram) follow in the
    // file's order.
    for (CSIGData* signal : inFile) {
        if (std::find(listed.begin(), listed.end(), signal) == listed.end())
            listed.push_back(signal);
    }
    return listed;
}

QTreeWidgetItem* CMSGEditDlg::ItemOf(const CSIGData* signal) const
{
    // Without this test a null signal would match the root item, for which SignalOf also gives
    // null.
    if (!signal)
        return nullptr;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (SignalOf(*it) == signal)
            return *it;
    }
    return nullptr;
}

void CMSGEditDlg::FillSwitchValues()
{
    m_switchValues->clear();
    const CSIGData* switchSignal = m_message.FindSwitchSignal();
    m_switchName->setText(switchSignal ? Text(switchSignal->m_name) : QString());
    m_switchValues->setEnabled(switchSignal != nullptr);
    if (!switchSignal)
        return;
    // Sorted by value (a text sort would put 10 before 2).
    std::set<int> values;
    // The set also drops repeats: signals under 10, 2 and 2 give the entries 2 and 10.
    for (const CSIGData* signal : m_message.Signals()) {
        if (signal->m_muxRole == MUX_MULTIPLEXED && signal->m_muxValue >= 0)
            values.insert(signal->m_muxValue);
    }
    for (int value : values)
        m_switchValues->addItem(QString::number(value), value);
    // findData gives -1 when no signal has the selected value, which leaves the box without a
    // current entry.
    m_switchValues->setCurrentIndex(m_switchValues->findData(m_switchSelection));
}

void CMSGEditDlg::EnableSwitchTo(bool enabled)
{
    m_switchTo->setEnabled(enabled);
    m_change->setEnabled(enabled);
}

void CMSGEditDlg::SelectSignal(const CSIGData* signal)
{
    // The change goes through OnCurrentItemChanged, so typed fields may be asked about and the old
    // selection may stay. A signal without an item changes nothing.
    if (QTreeWidgetItem* item = ItemOf(signal))
        m_tree->setCurrentItem(item);
}

void CMSGEditDlg::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // SettleTypedFields is still waiting for its answer or saving; a second question must not
    // start inside the first.
    if (m_settling)
        return;
    // Fields typed for the signal left behind are not dropped without a word.
    if (previous && SignalOf(previous) == m_selected && !SettleTypedFields()) {
        // Going back to the old item must not count as another change of selection, or the
        // question would come up again.
        const QSignalBlocker quiet(m_tree);
        m_tree->setCurrentItem(previous);
        return;
    }
    CSIGData* signal = SignalOf(current);
    // The root or no item: m_selected and the panel stay as they were, and only the change of
    // switch value is disabled.
    if (!signal) {
        EnableSwitchTo(false);
        return;
    }
    ShowSignal(signal);
}

void CMSGEditDlg::ShowSignal(CSIGData* signal)
{
    m_selected = signal;
    // The grid filter follows the signal: picking one under value 3 shows the layout for 3, and
    // one without a value sets -1.
    m_switchSelection = signal->m_muxValue;
    m_panel->Load(Model(), signal);
    m_message.BuildBitMap(m_switchSelection);
    m_grid->RepaintGrid();
    m_switchValues->setCurrentIndex(m_switchValues->findData(signal->m_muxValue));
    // A multiplexed signal can move to another value only if the message has a switch to select
    // it.
    const bool multiplexed = signal->m_muxRole == MUX_MULTIPLEXED && m_message.FindSwitchSignal();
    EnableSwitchTo(multiplexed);
    m_switchTo->setText(multiplexed ? QString::number(signal->m_muxValue) : QString());
}

// Expects the model to hold the change already, and brings the views into line with it.
void CMSGEditDlg::Committed(CSIGData& signal, const QString& step)
{
    if (QTreeWidgetItem* item = ItemOf(&signal))
        item->setText(0, ItemText(signal));
    // The same payload decoded by the new layout (the codec is built again from it).
    m_frame->Rebuild();
    m_grid->RepaintGrid();
    if (m_diagram)
        m_diagram->SignalChanged(signal);
    // Comes last, when the diagram element has followed the signal as well.
    m_document.CommitEdit(step);
}

void CMSGEditDlg::Apply()
{
    if (!m_selected) {
        MessageBoxes::Show(NoSignalText(), this);
        return;
    }
    SignalEdits::SignalLayout layout;
    if (!m_panel->ReadCheckedLayout(Model(), *m_selected, &m_message, layout, false))
        return;
    // The grid leaves the focus signal out of its pass over the message and adds its shape last,
    // so the applied signal is drawn over those it overlaps.
    m_grid->SetFocusSignal(m_selected);
    SignalEdits::StoreLayout(*m_selected, &m_message, layout);
    m_message.BuildBitMap(m_switchSelection);
    Committed(*m_selected, QStringLiteral("应用信号 ") + Text(layout.name));
}

// False means the panel refused a field. SettleTypedFields passes that on, so the selection or the
// dialog stays where it is.
bool CMSGEditDlg::Save()
{
    if (!m_selected)
        return true;
    // Every field is checked before anything is stored: a refusal stores nothing.
    SignalEdits::SignalForm form;
    if (!m_panel->ReadCheckedForm(Model(), *m_selected, &m_message, form, false))
        return false;
    SignalEdits::StoreForm(Model(), *m_selected, &m_message, form);
    Committed(*m_selected, QStringLiteral("保存信号 ") + Text(form.layout.name));
    return true;
}

void CMSGEditDlg::DeleteSelected()
{
    if (!m_selected) {
        MessageBoxes::Show(NoSignalText(), this);
        return;
    }
    CSIGData* signal = m_selected;
    // Copied now because the step text needs the name after the signal is gone.
    const QString name = Text(signal->m_name);
    // A multiplexed signal without its switch cannot be written.
    if (const auto refusal = SignalEdits::CheckDelete(*signal); refusal != SignalEdits::Refusal::None) {
        MessageBoxes::Show(EditRefusalText(refusal, name), this);
        return;
    }
    // The last point at which the deletion can be called off; nothing has been changed so far.
    if (m_diagram && !m_diagram->MayDeleteSignal(*signal))
        return;
    // The selection, the grid's focus and the panel let go of the signal before it is deleted, so
    // none of them keeps a pointer to it.
    m_selected = nullptr;
    if (m_grid->FocusSignal() == signal)
        m_grid->SetFocusSignal(nullptr);
    m_panel->Load(Model(), nullptr);
    if (m_diagram) {
        m_diagram->DeleteSignal(*signal);
    } else {
        // The tree item is looked up by the signal, so it is removed while the signal still
        // exists.
        m_document.RemoveTreeItem(signal);
        Model().DeleteElement(signal);
    }
    m_frame->Rebuild(); // before anything paints: the codec pointed at the signal
    m_message.BuildBitMap(m_switchSelection);
    // Replaces the items, one of which still holds the deleted signal's address.
    FillTree();
    FillSwitchValues();
    EnableSwitchTo(false);
    m_grid->RepaintGrid();
    m_document.CommitEdit(QStringLiteral("删除信号 ") + name);
}

void CMSGEditDlg::ChangeMuxValue()
{
    if (!m_selected) {
        MessageBoxes::Show(NoSignalText(), this);
        return;
    }
    int64_t value = 0;
    // The upper limit keeps the later conversion to int from losing digits.
    if (!EditorTexts::ReadInteger(m_switchTo->text(), 0, INT32_MAX, value)) {
        MessageBoxes::Show(EditorTexts::IntegerRange(0, INT32_MAX), this);
        return;
    }
    const CSIGData* switchSignal = m_message.FindSwitchSignal();
    // The value the signal already has is refused too: typing 3 for a signal under 3 gets the
    // message below, not an empty step.
    const bool valid = m_selected->m_muxRole == MUX_MULTIPLEXED && value != m_selected->m_muxValue
        && SignalEdits::CheckMuxValue(value, switchSignal, {}) == SignalEdits::Refusal::None;
    if (!valid) {
        MessageBoxes::Show(QStringLiteral("不合法的多路选择开关值"), this);
        return;
    }
    if (m_diagram) {
        // The link changes the value in place of SetMuxValue. When it declines, the method ends
        // here without a message of its own.
        if (!m_diagram->MoveSignalToMuxValue(*m_selected, static_cast<int>(value)))
            return;
    } else if (SignalEdits::SetMuxValue(*m_selected, value) != SignalEdits::Refusal::None) {
        MessageBoxes::Show(QStringLiteral("不合法的多路选择开关值"), this);
        return;
    }
    CSIGData& signal = *m_selected;
    // Set before the refills, since FillSwitchValues picks its entry by it. Moving the only signal
    // under 3 to 5 removes entry 3 and leaves 5 chosen.
    m_switchSelection = signal.m_muxValue;
    FillTree();
    FillSwitchValues();
    m_message.BuildBitMap(m_switchSelection);
    Committed(signal, QStringLiteral("更改多路选择值 %1 为 %2").arg(Text(signal.m_name)).arg(value));
}

void CMSGEditDlg::OnSwitchValueChosen(int index)
{
    // Changes only what the grid shows; the selected signal, its fields and the document stay as
    // they are.
    m_switchSelection = index < 0 ? -1 : m_switchValues->itemData(index).toInt();
    m_message.BuildBitMap(m_switchSelection);
    m_grid->RepaintGrid();
}

bool CMSGEditDlg::SettleTypedFields()
{
    if (!m_selected || !m_panel->DiffersFrom(Model(), *m_selected))
        return true;
    // Covers both the question and the Save that may follow, so OnCurrentItemChanged ignores
    // changes of the current item until both are done.
    m_settling = true;
    const auto answer = MessageBoxes::AskYesNoCancel(
        QStringLiteral("信号 %1 的修改还没有保存，要保存吗？").arg(Text(m_selected->m_name)), this);
    // No goes on without storing the typed fields, Cancel stays, and Yes goes on only if Save
    // succeeds.
    bool goOn = answer == MessageBoxes::Answer::No;
    if (answer == MessageBoxes::Answer::Yes)
        goOn = Save();
    m_settling = false;
    return goOn;
}

void CMSGEditDlg::accept()
{
    if (SettleTypedFields())
        QDialog::accept();
}

// The Escape key also arrives here, so it cannot skip the question; when the answer is to stay,
// the dialog remains open.
void CMSGEditDlg::reject()
{
    if (SettleTypedFields())
        QDialog::reject();
}
