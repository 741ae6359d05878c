/*
 * Keeps the three matrices in step: each kind of element is a row in one matrix and a column in
 * another, so adding or removing an element changes both and the kind's count. Doing just one half
 * would leave the matrices disagreeing about which element an index means.
 */
#include "ElementRelationShipManagement.h"

void ElementRelationShipManagement::AddNode()
{
    m_nodeMessages.AddRow();
    m_signalNodes.AddColumn();
    ++m_nodeCount;
}

void ElementRelationShipManagement::AddMessage()
{
    m_msgSignals.AddRow();
    m_nodeMessages.AddColumn();
    ++m_msgCount;
}

void ElementRelationShipManagement::AddSignal()
{
    m_signalNodes.AddRow();
    m_msgSignals.AddColumn();
    ++m_sigCount;
}

void ElementRelationShipManagement::RemoveNode(int index)
{
    m_nodeMessages.RemoveRow(index);
    m_signalNodes.RemoveColumn(index);
    --m_nodeCount;
}

void ElementRelationShipManagement::RemoveMessage(int index)
{
    m_msgSignals.RemoveRow(index);
    m_nodeMessages.RemoveColumn(index);
    --m_msgCount;
}

void ElementRelationShipManagement::RemoveSignal(int index)
{
    m_signalNodes.RemoveRow(index);
    m_msgSignals.RemoveColumn(index);
    --m_sigCount;
}

void ElementRelationShipManagement::Clear()
{
    m_msgSignals.Clear();
    m_nodeMessages.Clear();
    m_signalNodes.Clear();
    m_nodeCount = m_msgCount = m_sigCount = 0;
}
