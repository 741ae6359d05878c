#pragma once

#include "CDBCElement.h"

// The three grouping elements exist only to structure the element tree pane; they
// take part in no relation.
class CDBCGroup4TreeView : public CDBCElement {
public:
    int GetRelatedIndices(std::vector<int>&) const override { return -1; }
    int GetChildCount() const override { return 0; }

protected:
    CDBCGroup4TreeView(int32_t kind, std::string name) : CDBCElement(kind, std::move(name)) { }
};

class CDBCNodeGroup4TreeView : public CDBCGroup4TreeView {
public:
    CDBCNodeGroup4TreeView() : CDBCGroup4TreeView(KIND_NODE_GROUP, "NODE List") { }
};

class CDBCMSGGroup4TreeView : public CDBCGroup4TreeView {
public:
    CDBCMSGGroup4TreeView() : CDBCGroup4TreeView(KIND_MESSAGE_GROUP, "MSG List") { }
};

class CDBCSIGGroup4TreeView : public CDBCGroup4TreeView {
public:
    CDBCSIGGroup4TreeView() : CDBCGroup4TreeView(KIND_SIGNAL_GROUP, "SIG List") { }
};
