/*
 * Shows the elements of the model in a tree, and the comment and attribute values of the selected
 * one on two tabs below it. m_items maps an element to its tree item, so insertion, lookup and
 * removal start from the element pointer. A selection change stores the pending comment, offers
 * the element to the diagram and then hands it to both pages. The bus must be inserted first, then
 * the groups, then the elements, because each parent is found through a remembered item pointer.
 */
#include "CFileView.h"

#include "CElementComments.h"
#include "CExListCtrl.h"
#include "ElementTreeText.h"
#include "ElementValueModel.h"
#include "TreeImages.h"

#include "model/CDBCDataElementManager.h"

#include "common/MessageBoxes.h"

#include <QAction>
#include <QHeaderView>
#include <QResizeEvent>
#include <QToolBar>
#include <QSplitter>
#include "CExMFCTabCtrl.h"
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A tree item whose text and image are read from its element whenever they are shown.
class ElementTreeItem : public QTreeWidgetItem {
public:
    ElementTreeItem(CDBCElement* element, const TextCodec& codec, const QList<QIcon>& images)
        : m_element(element), m_codec(codec), m_images(images) { }

    QVariant data(int column, int role) const override
    {
        // Nothing is copied from the element into the item, so after a change in the model a
        // repaint is enough to show the new text.
        if (column == 0 && role == Qt::DisplayRole)
            return ElementTreeText::Text(*m_element, m_codec);
        if (column == 0 && role == Qt::DecorationRole) {
            // Image gives -1 for a kind without an image; the range check turns that into an empty
            // variant, which draws no icon.
            const int image = ElementTreeText::Image(*m_element);
            return image >= 0 && image < m_images.size() ? QVariant(m_images[image]) : QVariant();
        }
        if (column == 0 && role == Qt::UserRole)
            return QVariant::fromValue(static_cast<void*>(m_element));
        // The base class answers the remaining roles, among them the bold font set on the bus
        // item.
        return QTreeWidgetItem::data(column, role);
    }

    CDBCElement* m_element;

private:
    // Both are references: the codec and the image list must stay alive as long as the tree may
    // ask an item for data.
    const TextCodec& m_codec;
    const QList<QIcon>& m_images;
};

// The cast is unchecked, so every item put into the tree must be an ElementTreeItem. A null item,
// as when nothing is current, gives nullptr.
CDBCElement* ElementOf(QTreeWidgetItem* item)
{
    return item ? static_cast<ElementTreeItem*>(item)->m_element : nullptr;
}

} // namespace

// The tree, the tabs and their pages start without a parent; the splitter and the tab widget take
// ownership when they are added.
CFileView::CFileView(const TextCodec& codec, QWidget* parent)
    : QWidget(parent)
    , m_codec(codec)
    , m_toolbar(new QToolBar(this))
    , m_tree(new QTreeWidget)
    , m_splitter(new QSplitter(Qt::Vertical, this))
    , m_tabs(new CExMFCTabCtrl)
    , m_comments(new CElementComments(codec))
    , m_list(new CExListCtrl)
    , m_values(new ElementValueModel(codec, this))
    , m_images(TreeImages())
{
    setObjectName(QStringLiteral("ElementTreePaneContents"));
    m_tree->setObjectName(QStringLiteral("ElementTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setIconSize(QSize(16, 15));
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);

    m_list->setObjectName(QStringLiteral("PropertyList"));
    m_list->setModel(m_values);
    // One width per column of ElementValueModel, in the order of its Column enum; the widest, 160,
    // is the editable value.
    m_list->SetColumnWidths({20, 60, 60, 160, 60, 100});

    m_tabs->setObjectName(QStringLiteral("ElementTabs"));
    m_tabs->addTab(m_comments, QStringLiteral("注释设置"));
    m_tabs->addTab(m_list, QStringLiteral("特征设置"));

    m_splitter->setObjectName(QStringLiteral("ElementTreeSplitter"));
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(m_tabs);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(4);
    m_splitter->setStretchFactor(0, 7);
    m_splitter->setStretchFactor(1, 3);

    m_toolbar->setObjectName(QStringLiteral("ElementTreeToolBar"));
    m_toolbar->setIconSize(QSize(16, 15));
    // value() gives an empty icon when the list is too short, where an index operator would go out
    // of range.
    QAction* underDevelop = m_toolbar->addAction(m_images.value(0), QString());
    underDevelop->setData(135);
    underDevelop->setToolTip(QStringLiteral("Under Develop...."));
    connect(underDevelop, &QAction::triggered, this,
        [this] { MessageBoxes::Show(QStringLiteral("Under Develop...."), this); });
    // A button of the pane's toolbar without a command yet: always disabled.
    QAction* unused = m_toolbar->addAction(m_images.value(6), QString());
    unused->setData(32777);
    unused->setEnabled(false);

    m_tree->setMinimumHeight(kMinTree);
    m_tabs->setMinimumHeight(kMinTabs);
    // setSizes does not emit this signal, so ShareHeight does not set the flag itself; a drag by
    // the user does, and ends the automatic sharing.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { m_splitterMoved = true; });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_splitter, 1);

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* current) { OnSelectionChanged(current); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        CDBCElement* element = ElementOf(item);
        if (element && element->m_kind == KIND_SIGNAL && element->m_views.empty())
            emit repairRequested(element);
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this, &CFileView::OnContextMenu);
    connect(m_values, &ElementValueModel::edited, this, &CFileView::edited);
    connect(m_comments, &CElementComments::edited, this, &CFileView::edited);
}

// Finds the parent item by the element's kind, adds a new item there and remembers it if later
// insertions need it as a parent. The result is nullptr for a null element, an unknown kind or a
// parent not inserted yet.
QTreeWidgetItem* CFileView::InsertElement(CDBCElement* element)
{
    if (!element)
        return nullptr;
    // EnterLoadedElements may already have made the item; returning it keeps one item per element,
    // on which the map depends.
    if (QTreeWidgetItem* existing = m_items.value(element))
        return existing;
    QTreeWidgetItem* parent = nullptr;
    switch (element->m_kind) {
    case KIND_BUS:
        break;
    case KIND_NODE:
        parent = m_nodeGroupItem;
        break;
    case KIND_MESSAGE:
        parent = m_msgGroupItem;
        break;
    case KIND_SIGNAL:
        parent = m_sigGroupItem;
        break;
    case KIND_NODE_GROUP:
    case KIND_MESSAGE_GROUP:
    case KIND_SIGNAL_GROUP:
        parent = m_busItem;
        break;
    default:
        return nullptr;
    }
    // Without its parent item the element is left out, not placed at the top level, where just the
    // bus belongs.
    if (element->m_kind != KIND_BUS && !parent)
        return nullptr;
    auto* item = new ElementTreeItem(element, m_codec, m_images);
    if (parent)
        parent->addChild(item);
    else
        m_tree->addTopLevelItem(item);
    m_items.insert(element, item);
    switch (element->m_kind) {
    case KIND_BUS: {
        m_busItem = item;
        QFont bold = m_tree->font();
        bold.setBold(true);
        item->setFont(0, bold);
        item->setExpanded(true);
        break;
    }
    case KIND_NODE_GROUP:
        m_nodeGroupItem = item;
        break;
    case KIND_MESSAGE_GROUP:
        m_msgGroupItem = item;
        break;
    case KIND_SIGNAL_GROUP:
        m_sigGroupItem = item;
        break;
    default:
        break;
    }
    if (parent)
        parent->setExpanded(true);
    // The signal group triggers the filling of the tree. The node and message groups have to be in
    // place by then, since a group still missing is skipped and its elements are not entered here.
    if (element->m_kind == KIND_SIGNAL_GROUP)
        EnterLoadedElements(m_busItem ? ElementOf(m_busItem)->m_manager : nullptr);
    return item;
}

void CFileView::EnterLoadedElements(CDBCDataElementManager* manager)
{
    if (!manager)
        return;
    // Items are added to each group in one go: one by one, every addition would update
    // the expanded tree, which takes most of the time of opening a large database.
    auto enter = [this](auto& elements, QTreeWidgetItem* group) {
        if (!group)
            return;
        QList<QTreeWidgetItem*> items;
        items.reserve(qsizetype(elements.size()));
        for (CDBCElement* element : elements) {
            // Each new item enters the map within the loop, so an element listed twice, or entered
            // before, gets no second item.
            if (!element || m_items.contains(element))
                continue;
            auto* item = new ElementTreeItem(element, m_codec, m_images);
            m_items.insert(element, item);
            items.append(item);
        }
        group->addChildren(items);
        if (!items.isEmpty())
            group->setExpanded(true);
    };
    enter(manager->m_nodes, m_nodeGroupItem);
    enter(manager->m_messages, m_msgGroupItem);
    enter(manager->m_signals, m_sigGroupItem);
}

void CFileView::DeleteItem(CDBCElement* element)
{
    QTreeWidgetItem* item = m_items.value(element);
    if (!item)
        return;
    // Forget the item and every item below it.
    QList<QTreeWidgetItem*> pending{item};
    // Items are taken from the end of the list and their children appended until none is left.
    // Deleting a group with three messages thus removes four map entries and clears the group's
    // pointer, so that none of them dangles.
    while (!pending.isEmpty()) {
        QTreeWidgetItem* next = pending.takeLast();
        CDBCElement* shown = ElementOf(next);
        m_items.remove(shown);
        // The pages must let go of the element before its item is deleted: the deletion can change
        // the current item, and OnSelectionChanged would then commit a comment to the removed
        // element.
        if (shown == m_current) {
            m_current = nullptr;
            m_values->SetElement(nullptr);
            m_comments->SetElement(nullptr);
        }
        for (int i = 0; i < next->childCount(); ++i)
            pending << next->child(i);
        if (next == m_busItem)
            m_busItem = nullptr;
        if (next == m_nodeGroupItem)
            m_nodeGroupItem = nullptr;
        if (next == m_msgGroupItem)
            m_msgGroupItem = nullptr;
        if (next == m_sigGroupItem)
            m_sigGroupItem = nullptr;
    }
    // This deletes the children too and takes the item out of the tree.
    delete item;
}

void CFileView::Clear()
{
    m_current = nullptr;
    m_values->SetElement(nullptr);
    m_comments->SetElement(nullptr);
    {
        // With the tree's signals blocked, OnSelectionChanged does not run while the items go
        // away; that is why m_current and the pages are reset by hand above.
        const QSignalBlocker blocker(m_tree);
        m_items.clear();
        m_busItem = m_nodeGroupItem = m_msgGroupItem = m_sigGroupItem = nullptr;
        m_tree->clear();
    }
}

void CFileView::Refresh()
{
    // Tree items and list model read their values on each paint, so updating the viewports is
    // enough. A changed number of rows needs DefinitionsChanged.
    m_tree->viewport()->update();
    m_list->viewport()->update();
}

void CFileView::DefinitionsChanged()
{
    m_values->Reset();
}

void CFileView::CommitPendingEdits()
{
    m_comments->CommitPending();
}

void CFileView::OnSelectionChanged(QTreeWidgetItem* item)
{
    // The comment page has no other way to lose an edit: it is stored as one step
    // before the next element is shown.
    m_comments->CommitPending();
    // Set before the callback, so that CurrentElement already gives the new element while the
    // diagram reacts.
    m_current = ElementOf(item);
    if (m_current && !m_current->m_views.empty() && m_selectInDiagram)
        m_selectInDiagram(m_current);
    // Relies on the enum order: the kinds from KIND_BUS to KIND_SIGNAL are the ones with pages.
    // For a group m_current still names the group, but both pages get nullptr.
    const bool real = m_current && m_current->m_kind >= KIND_BUS && m_current->m_kind <= KIND_SIGNAL;
    m_values->SetElement(real ? m_current : nullptr);
    m_comments->SetElement(real ? m_current : nullptr);
}

void CFileView::OnContextMenu(const QPoint& position)
{
    // A right click makes the item current first, which runs OnSelectionChanged; on empty space
    // the selection stays as it was.
    if (QTreeWidgetItem* item = m_tree->itemAt(position))
        m_tree->setCurrentItem(item);
    m_tree->setFocus();
}

void CFileView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ShareHeight();
}

void CFileView::ShareHeight()
{
    // Until the user drags the splitter, the tree keeps its share of the height.
    if (m_splitterMoved)
        return;
    const int free = height() - m_toolbar->sizeHint().height() - m_splitter->handleWidth();
    if (free <= 0)
        return;
    // The tabs get the remainder, so rounding loses no pixel: with 572 free, the tree gets 400
    // (400.4 cut) and the tabs 172.
    const int treeHeight = static_cast<int>(free * kTreeShare);
    m_splitter->setSizes({treeHeight, free - treeHeight});
}
