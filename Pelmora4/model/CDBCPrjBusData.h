#pragma once

#include "CDBCElement.h"

// The bus: root of the tree and parent of every node.
class CDBCPrjBusData : public CDBCElement {
public:
    CDBCPrjBusData() : CDBCElement(KIND_BUS, "CAN BUS") { }

    int GetRelatedIndices(std::vector<int>& indices) const override;
    int GetRelationWidth() const override { return 0; }
    CDBCElement* GetChild(int index) const override;
    CDBCElement* GetRelated(int index) const override { return GetChild(index); }
    int GetChildCount() const override;
};
