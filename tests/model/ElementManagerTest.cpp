/*
 * Checks the manager that creates, relates and deletes the bus, nodes, messages and signals,
 * together with the relation storage beneath it. Elements are numbered in creation order, and a
 * relation is a small number between two of them: from node to message, 1 marks the owner and 2 an
 * additional transmitter, while 1 also ties a message to its signals and a signal to its
 * receivers. Parent, child and transmitter queries are answered from these relations. Deleting an
 * element shifts the later indices, so the relations must shift along. The closing tests exercise
 * the sparse matrix and its cell list directly.
 */
#include "model/CDBCDataElementManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with an empty manager.
class ElementManagerTest : public ::testing::Test {
protected:
    CDBCDataElementManager manager;
};

TEST_F(ElementManagerTest, CreatesElementsWithDefaultsAndEmptyRelations)
{
    auto* bus = static_cast<CDBCPrjBusData*>(manager.CreateElement(CREATE_BUS));
    auto* node = static_cast<CNODEData*>(manager.CreateElement(CREATE_NODE));
    auto* message = static_cast<CMSGData*>(manager.CreateElement(CREATE_MESSAGE));
    auto* plain = static_cast<CSIGData*>(manager.CreateElement(CREATE_SIGNAL, MUX_PLAIN));
    auto* muxSwitch = static_cast<CSIGData*>(manager.CreateElement(CREATE_SWITCH_SIGNAL));
    auto* multiplexed = static_cast<CSIGData*>(manager.CreateElement(CREATE_MULTIPLEXED_SIGNAL));

    EXPECT_EQ(manager.m_bus, bus);
    EXPECT_EQ(bus->m_name, "CAN BUS");
    // No call above asks for the groups, yet they must exist once the other elements have been
    // created.
    EXPECT_EQ(manager.m_nodeGroup->m_name, "NODE List");
    EXPECT_EQ(manager.m_msgGroup->GetKind(), KIND_MESSAGE_GROUP);
    EXPECT_EQ(node->m_name, "NODE*");
    EXPECT_EQ(message->m_name, "MSG*");
    EXPECT_EQ(message->m_id, 123);
    EXPECT_EQ(message->m_dlc, 8);
    EXPECT_EQ(plain->m_name, "SIG*");
    EXPECT_EQ(plain->m_bitLength, 1);
    EXPECT_EQ(muxSwitch->m_name, "MuxSIG_Switch*");
    EXPECT_EQ(muxSwitch->m_bitLength, 4);
    EXPECT_EQ(multiplexed->m_name, "MuxSIG*");
    EXPECT_EQ(multiplexed->m_muxRole, MUX_MULTIPLEXED);
    // A new signal can send every raw value of its length, not the inverted [1|0].
    EXPECT_EQ(plain->m_minimum, 0.0);
    // The maximum is 2^length - 1: one bit gives 1, and the four bits of the switch signal give
    // 15.
    EXPECT_EQ(plain->m_maximum, 1.0);
    EXPECT_EQ(muxSwitch->m_maximum, 15.0);
    // An unknown kind returns null and does not throw.
    EXPECT_EQ(manager.CreateElement(99), nullptr);

    // Messages and signals have no parent until a relation is set, whereas a node belongs to the
    // bus from the start.
    EXPECT_EQ(message->GetParent(1), nullptr);
    EXPECT_EQ(plain->GetParent(1), nullptr);
    EXPECT_EQ(node->GetParent(1), bus);
    EXPECT_EQ(manager.m_relations->m_sigCount, 3);
    EXPECT_EQ(plain->GetRelationWidth(), 1); // one node
    // The width counts the possible partners, related or not: three signals for a message and one
    // message for a node.
    EXPECT_EQ(message->GetRelationWidth(), 3);
    EXPECT_EQ(node->GetRelationWidth(), 1);
}

TEST_F(ElementManagerTest, RelationsAnswerParentChildAndTransmitterQueries)
{
    manager.CreateElement(CREATE_BUS);
    CNODEData* a = manager.CreateNode();
    CNODEData* b = manager.CreateNode();
    CMSGData* message = manager.CreateMessage();
    CSIGData* first = manager.CreateSignal(MUX_PLAIN);
    CSIGData* second = manager.CreateSignal(MUX_SWITCH);
    // The owner b has the higher index, so a search that took the first transmitter it met would
    // wrongly return a as the parent.
    manager.SetRelation(b, message, 1);
    manager.SetRelation(a, message, 2);
    manager.SetRelation(message, first, 1);
    manager.SetRelation(message, second, 1);
    manager.SetRelation(first, b, 1);

    EXPECT_EQ(message->GetParent(1), b);
    EXPECT_EQ(message->GetParent(2), a);
    EXPECT_EQ(manager.GetRelation(a, message), 2);
    EXPECT_EQ(manager.GetRelation(message, first), 1); // a message's matrix holds its signals
    std::vector<int> transmitters;
    // Owner and additional transmitter both count, and the indices come in ascending order
    // although b was related first.
    EXPECT_EQ(message->GetTransmitterIndices(transmitters), 2);
    EXPECT_EQ(transmitters, (std::vector<int>{0, 1}));
    std::vector<int> signals;
    EXPECT_EQ(message->GetRelatedIndices(signals), 2);
    EXPECT_EQ(message->GetChildCount(), 2);
    // The switch is recognised by its role and not its place, as it is the second signal of the
    // message.
    EXPECT_EQ(message->FindSwitchSignal(), second);
    // Positions count from 0 among the children of the same parent.
    EXPECT_EQ(second->GetPositionInParent(), 1);
    EXPECT_EQ(message->GetPositionInParent(), 0);
    EXPECT_EQ(a->GetChildCount(), 1); // additional transmitters count as related
    EXPECT_EQ(first->GetParent(1), message);
    std::vector<int> receivers;
    EXPECT_EQ(second->GetRelatedIndices(receivers), 0);
    EXPECT_TRUE(receivers.empty());
    EXPECT_EQ(first->GetRelated(1), b);
    // The message has two children, so 5 is out of range; a negative position is refused in the
    // same way.
    EXPECT_THROW(message->GetChild(5), std::invalid_argument);
    EXPECT_THROW(manager.m_bus->GetChild(-1), std::invalid_argument);
}

TEST_F(ElementManagerTest, MessageWhoseOnlySenderIsAdditionalHasNoOwner)
{
    CNODEData* node = manager.CreateNode();
    CMSGData* message = manager.CreateMessage();
    manager.SetRelation(node, message, 2);
    // A relation of 2 does not make the node a parent, and without a parent the position is -1.
    EXPECT_EQ(message->GetParent(1), nullptr);
    EXPECT_EQ(message->GetPositionInParent(), -1);
}

TEST_F(ElementManagerTest, DeletingMovesLaterElementsDownWithTheirRelations)
{
    CNODEData* node = manager.CreateNode();
    CNODEData* receiver = manager.CreateNode();
    CMSGData* m1 = manager.CreateMessage();
    CMSGData* m2 = manager.CreateMessage();
    CMSGData* m3 = manager.CreateMessage();
    CSIGData* s2 = manager.CreateSignal(MUX_PLAIN);
    CSIGData* s3 = manager.CreateSignal(MUX_PLAIN);
    manager.SetRelation(node, m1, 1);
    manager.SetRelation(node, m2, 1);
    manager.SetRelation(receiver, m3, 1);
    manager.SetRelation(node, m3, 2);
    manager.SetRelation(m2, s2, 1);
    manager.SetRelation(m3, s3, 1);
    manager.SetRelation(s3, receiver, 1);

    // The pointers to the other elements are used after this call, so deleting must not move those
    // objects in memory; only their indices change.
    EXPECT_EQ(manager.DeleteElement(m1), 1);
    ASSERT_EQ(manager.m_messages.size(), 2u);
    // m2 and m3 go from indices 1 and 2 to 0 and 1.
    EXPECT_EQ(m2->GetIndex(), 0);
    EXPECT_EQ(m3->GetIndex(), 1);
    EXPECT_EQ(manager.GetRelation(node, m2), 1);
    // m3 has both an additional transmitter and an owner, and each relation must keep its own
    // value and node through the shift.
    EXPECT_EQ(manager.GetRelation(node, m3), 2);
    EXPECT_EQ(manager.GetRelation(receiver, m3), 1);
    EXPECT_EQ(s2->GetParent(1), m2);
    EXPECT_EQ(s3->GetParent(1), m3);
    EXPECT_EQ(manager.m_relations->m_msgCount, 2);

    // Deleting a node shifts the receiver columns of every signal.
    EXPECT_EQ(manager.DeleteElement(node), 1);
    EXPECT_EQ(receiver->GetIndex(), 0);
    EXPECT_EQ(manager.GetRelation(s3, receiver), 1);
    EXPECT_EQ(m3->GetParent(1), receiver);
    EXPECT_EQ(m2->GetParent(1), nullptr); // no cascade: its owner is gone

    // No cascade either when a message goes: its signals stay, without a message.
    EXPECT_EQ(manager.DeleteElement(m3), 1);
    EXPECT_EQ(s3->GetParent(1), nullptr);
    // Two messages have been deleted by now, and both signals are still there.
    EXPECT_EQ(manager.m_signals.size(), 2u);
}

TEST_F(ElementManagerTest, DeleteRefusesBusGroupsAndForeignElements)
{
    manager.CreateElement(CREATE_BUS);
    EXPECT_EQ(manager.DeleteElement(manager.m_bus), 0);
    EXPECT_EQ(manager.DeleteElement(manager.m_nodeGroup), 0);
    // This node lives on the stack and is in none of the manager's lists, so the call returns 0
    // and removes nothing.
    CNODEData stray;
    EXPECT_EQ(manager.DeleteElement(&stray), 0);
    EXPECT_EQ(manager.DeleteElement(nullptr), 0);
}

TEST_F(ElementManagerTest, ClearKeepsTheBusButEmptiesEverythingElse)
{
    manager.CreateElement(CREATE_BUS);
    // The bus object outlives Clear(), so its comment and attribute values have to be emptied one
    // by one.
    manager.m_bus->m_comment = "bus";
    manager.m_bus->AddAttrValue(0, AttrRecord{});
    manager.CreateNode();
    manager.CreateMessage();
    manager.CreateSignal(MUX_PLAIN);
    manager.m_msgAttrDefs.push_back(AttrRecord{});
    manager.m_envVars.push_back(EnvVariable{});
    manager.m_valueTables.push_back(ValueTable{});

    CDBCPrjBusData* bus = manager.m_bus;
    manager.Clear();
    // The same object must remain, so that pointers to the bus stay valid, while the group pointer
    // below is reset to null.
    EXPECT_EQ(manager.m_bus, bus);
    EXPECT_TRUE(bus->m_comment.empty());
    EXPECT_TRUE(bus->m_attrValues.empty());
    EXPECT_EQ(manager.m_nodeGroup, nullptr);
    EXPECT_TRUE(manager.m_nodes.empty() && manager.m_messages.empty() && manager.m_signals.empty());
    EXPECT_EQ(manager.m_relations->m_nodeCount + manager.m_relations->m_msgCount + manager.m_relations->m_sigCount, 0);
    EXPECT_TRUE(manager.m_msgAttrDefs.empty() && manager.m_envVars.empty() && manager.m_valueTables.empty());
}

TEST(SparseRelationMatrixTest, KeepsRowAndColumnViewsConsistentThroughRemovals)
{
    SparseRelationMatrix matrix;
    for (int i = 0; i < 4; ++i)
        matrix.AddRow();
    for (int i = 0; i < 5; ++i)
        matrix.AddColumn();
    matrix.Set(0, 4, 1);
    matrix.Set(2, 1, 2);
    matrix.Set(3, 1, 1);
    matrix.Set(3, 3, 1);
    matrix.Set(2, 0, 1);
    matrix.Set(2, 0, 0); // clearing a cell removes it

    matrix.RemoveRow(1);    // rows 2, 3 become 1, 2
    matrix.RemoveColumn(0); // columns shift down by one

    EXPECT_EQ(matrix.RowCount(), 3);
    EXPECT_EQ(matrix.ColumnCount(), 4);
    // The cells set at (0,4), (2,1), (3,1) and (3,3) are now at (0,3), (1,0), (2,0) and (2,2):
    // rows above 1 and columns above 0 each went down by one.
    EXPECT_EQ(matrix.Get(0, 3), 1);
    EXPECT_EQ(matrix.Get(1, 0), 2);
    EXPECT_EQ(matrix.Get(2, 0), 1);
    EXPECT_EQ(matrix.Get(2, 2), 1);
    // A column lists the rows it is related to, in ascending order, and a row lists its columns.
    // Both views must be renumbered by each removal.
    ASSERT_EQ(matrix.Column(0).size(), 2u);
    EXPECT_EQ(matrix.Column(0)[0].index, 1);
    EXPECT_EQ(matrix.Column(0)[1].index, 2);
    EXPECT_TRUE(matrix.Row(1).size() == 1 && matrix.Row(1)[0].index == 0);
    // Three rows and four columns are left, so row 3 and column 4 are the first ones out of range.
    EXPECT_THROW(matrix.Get(3, 0), std::invalid_argument);
    EXPECT_THROW(matrix.Set(0, 4, 1), std::invalid_argument);
}

} // namespace

namespace {

// Collects the indices only; a test that cares about the values has to compare them separately.
std::vector<int> Indices(const RelationCellList& list)
{
    std::vector<int> indices;
    for (const RelationCell& cell : list)
        indices.push_back(cell.index);
    return indices;
}

TEST(RelationCellListTest, GrowsBeyondItsInlineCellsAndCopiesAndMoves)
{
    RelationCellList list;
    for (int index : {5, 1, 9, 3, 7}) {
        // The indices arrive unsorted, and lower_bound finds the place that keeps the list
        // ascending. The position is searched anew for each index, since an insertion may move the
        // cells to another block.
        RelationCell* position = std::lower_bound(list.begin(), list.end(), index,
            [](const RelationCell& cell, int wanted) { return cell.index < wanted; });
        list.insert(position, RelationCell{index, 1});
    }
    EXPECT_EQ(Indices(list), (std::vector<int>{1, 3, 5, 7, 9}));

    RelationCellList copy = list;
    // Erasing from the source must not show in the copy, which needs cells of its own.
    list.erase(list.begin());
    EXPECT_EQ(Indices(copy), (std::vector<int>{1, 3, 5, 7, 9}));
    EXPECT_EQ(Indices(list), (std::vector<int>{3, 5, 7, 9}));

    RelationCellList small;
    small.insert(small.begin(), RelationCell{2, 2});
    // A list this short holds its cells inline, so there is no heap block to hand over: the cell
    // itself must be carried across and the source left empty.
    RelationCellList moved = std::move(small);
    EXPECT_EQ(Indices(moved), (std::vector<int>{2}));
    EXPECT_TRUE(small.empty());
    moved = copy; // heap list into an inline one
    EXPECT_EQ(Indices(moved), (std::vector<int>{1, 3, 5, 7, 9}));
    std::vector<RelationCellList> lists(3, copy);
    lists.resize(100); // moves while the vector grows
    EXPECT_EQ(Indices(lists[2]), (std::vector<int>{1, 3, 5, 7, 9}));
}

// Cells are four bytes: the largest index and value a cell holds come back whole, inline
// and on the heap.
TEST(RelationCellListTest, HoldsTheLargestIndexAndValue)
{
    constexpr int kMax = RelationCell::kMaxRelationIndex;
    RelationCellList list;
    list.insert(list.end(), RelationCell{kMax - 1, 255});
    list.insert(list.end(), RelationCell{kMax, 1});
    EXPECT_EQ(Indices(list), (std::vector<int>{kMax - 1, kMax}));
    // Inserting in front shifts both extreme cells by one place, and they must keep index and
    // value while moving.
    list.insert(list.begin(), RelationCell{0, 254});
    ASSERT_EQ(Indices(list), (std::vector<int>{0, kMax - 1, kMax}));
    EXPECT_EQ(int(list[0].value), 254);
    // 255 has to come back as 255 and not as -1, so the value must be read as unsigned.
    EXPECT_EQ(int(list[1].value), 255);
    EXPECT_EQ(int(list[2].value), 1);
}

} // namespace
