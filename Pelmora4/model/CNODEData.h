/*
 * Places a node between the bus and the messages: it stores no links itself, and each lookup goes
 * through the manager's arrays and matrices.
 */
#pragma once

#include "CDBCElement.h"

// A node (an ECU on the bus).
class CNODEData : public CDBCElement {
public:
    CNODEData() : CDBCElement(KIND_NODE, "NODE*") { }

    CDBCElement* GetParent(int cellValue) const override;
    int GetRelatedIndices(std::vector<int>& indices) const override;
    int GetRelationWidth() const override;
    CDBCElement* GetChild(int index) const override;
    CDBCElement* GetRelated(int index) const override { return GetChild(index); }
    int GetChildCount() const override;
};
