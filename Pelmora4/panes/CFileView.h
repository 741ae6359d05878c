#pragma once

// Complete, so that the signals carrying elements can be queued and spied on.
#include "model/CDBCElement.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class CDBCDataElementManager;
class CElementComments;
class CExListCtrl;
class ElementValueModel;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TextCodec;

// The element tree pane "元素视图": the tree of the bus, the groups and the elements
// (texts and images always read from the model), and below a splitter the tabs
// "注释设置" (comment page) and "特征设置" (property list of the selected element).
class CFileView : public QWidget {
    Q_OBJECT

public:
    explicit CFileView(const TextCodec& codec, QWidget* parent = nullptr);

    // Inserts the element under its parent item; nullptr for other kinds. An element
    // that already has an item of this tree keeps it.
    QTreeWidgetItem* InsertElement(CDBCElement* element);
    // Removes the element's item (and those below it).
    void DeleteItem(CDBCElement* element);
    // Empties the tree, the property list and the comment.
    void Clear();
    // Repaints the tree and the property list with the model's current values.
    void Refresh();
    // Tells the views that definitions changed (row counts).
    void DefinitionsChanged();
    // Stores a comment typed but not stored yet (before a command saves, closes or
    // replaces the document).
    void CommitPendingEdits();

    CDBCElement* CurrentElement() const { return m_current; }
    QTreeWidget* Tree() const { return m_tree; }
    QTreeWidgetItem* ItemOf(CDBCElement* element) const { return m_items.value(element); }
    CExListCtrl* PropertyList() const { return m_list; }
    ElementValueModel* PropertyModel() const { return m_values; }
    CElementComments* CommentPage() const { return m_comments; }
    QTabWidget* Tabs() const { return m_tabs; }
    QSplitter* Splitter() const { return m_splitter; }
    QToolBar* ToolBar() const { return m_toolbar; }
    // Share of the height the tree gets until the user moves the splitter.
    static constexpr double kTreeShare = 0.7;
    // The splitter keeps at least this much for the tabs, and the tree at least kMinTree.
    static constexpr int kMinTabs = 80;
    static constexpr int kMinTree = 78;

    // Selects the element in the diagram (set by the frame; the diagram does the rest).
    void SetDiagramSelection(std::function<void(CDBCElement*)> select) { m_selectInDiagram = std::move(select); }

signals:
    // A signal without a diagram element was double-clicked: it needs the repair editor.
    void repairRequested(CDBCElement* signal);
    // A committed edit of a value or a comment changed the model.
    void edited();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShareHeight();
    // Enters the elements of a loaded model that the diagram has not entered (yet).
    void EnterLoadedElements(CDBCDataElementManager* manager);
    void OnSelectionChanged(QTreeWidgetItem* item);
    void OnContextMenu(const QPoint& position);

    const TextCodec& m_codec;
    CDBCElement* m_current = nullptr;
    QTreeWidgetItem* m_busItem = nullptr;
    QTreeWidgetItem* m_nodeGroupItem = nullptr;
    QTreeWidgetItem* m_msgGroupItem = nullptr;
    QTreeWidgetItem* m_sigGroupItem = nullptr;
    QToolBar* m_toolbar;
    QTreeWidget* m_tree;
    bool m_splitterMoved = false;
    QSplitter* m_splitter;
    QTabWidget* m_tabs;
    CElementComments* m_comments;
    CExListCtrl* m_list;
    ElementValueModel* m_values;
    QList<QIcon> m_images;
    QHash<CDBCElement*, QTreeWidgetItem*> m_items;
    std::function<void(CDBCElement*)> m_selectInDiagram;
};
