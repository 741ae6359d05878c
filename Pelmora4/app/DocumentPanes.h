#pragma once

class CDBCElement;

// What the document needs of the main window's panes: emptying them when the model is
// emptied, the element tree's insert operation, and the attribute definition counts.
class DocumentPanes {
public:
    virtual ~DocumentPanes() = default;
    // Empties the element tree, the property list, the comment text and the four
    // attribute definition lists.
    virtual void ClearPanes() = 0;
    // Inserts the element into the element tree; returns the item handle.
    virtual void* InsertTreeItem(CDBCElement* element) = 0;
    // Removes the element's item (and the items below it) from the element tree, before
    // the element is deleted.
    virtual void DeleteTreeItem(CDBCElement*) { }
    // Whether the element has an item in the element tree.
    virtual bool HasTreeItem(const CDBCElement* element) const = 0;
    // Definitions of the network, node, message and signal lists.
    virtual void SetAttrDefCounts(int network, int node, int message, int signal) = 0;
};
