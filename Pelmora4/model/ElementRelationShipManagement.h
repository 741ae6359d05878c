#pragma once

#include "SparseRelationMatrix.h"

#include <cstdint>

// The three relation matrices of a model: message -> signals (1 = member),
// node -> messages (1 = owner, 2 = additional transmitter) and signal -> nodes
// (1 = receiver). Row r belongs to the element at index r of the row kind's array,
// column c to the element at index c of the column kind's array.
class ElementRelationShipManagement {
public:
    virtual ~ElementRelationShipManagement() = default;

    SparseRelationMatrix m_msgSignals;
    SparseRelationMatrix m_nodeMessages;
    SparseRelationMatrix m_signalNodes;
    int32_t m_nodeCount = 0;
    int32_t m_msgCount = 0;
    int32_t m_sigCount = 0;

    // A new element gets an empty row and an empty column in the matrices of its kind.
    void AddNode();
    void AddMessage();
    void AddSignal();
    // Removes the element's row and column; later indices move down by one.
    void RemoveNode(int index);
    void RemoveMessage(int index);
    void RemoveSignal(int index);
    void Clear();
};
