// The rebuilt diagram's geometry and the state machine as a plain class.
#include "DiagramFixture.h"

namespace {

// ---- geometry of the rebuilt diagram ---------------------------------------------------

TEST_F(Diagram, RebuildLaysOutNodesAlongTheBus)
{
    OpenDemo();
    // Seven nodes (the six of the file and Vector__XXX) widen the diagram to
    // 7 * 600 + 200; filling the last slot adds one more.
    ASSERT_EQ(Manager().m_nodes.size(), 7u);
    EXPECT_EQ(Container().m_layout.width, 5000);
    ASSERT_NE(Container().m_busElement, nullptr);
    EXPECT_EQ(Container().m_busElement->m_rect, (LRect{100, 150, 4900, 190}));
    EXPECT_EQ(Container().m_busElement->m_childSlots.size(), 8u);
    const char* names[] = {"ECM", "TCM", "ABS", "BCM", "IPC", "GW"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(names[i]);
        CNODEViewElement* node = NodeView(names[i]);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_rect, (LRect{125 + 600 * i, 50, 175 + 600 * i, 100}));
        EXPECT_EQ(node->m_parent, Container().m_busElement);
        EXPECT_EQ(node->m_slotIndex, i);
    }
    EXPECT_TRUE(Container().m_floating.empty());
    EXPECT_FALSE(document.IsModified());
}

TEST_F(Diagram, RebuildStacksMessagesOnTheirNodes)
{
    OpenDemo();
    struct Row {
        int64_t id;
        const char* node;
        int slot;
        bool multiSend;
    } rows[] = {
        {256, "ECM", 0, false}, {257, "ECM", 1, false}, {258, "ECM", 2, false}, {1792, "ECM", 3, true},
        {512, "TCM", 0, false}, {513, "TCM", 1, false}, {768, "ABS", 0, false}, {769, "ABS", 1, false},
        {1024, "BCM", 0, false}, {1025, "BCM", 1, true}, {1280, "IPC", 0, false}, {1536, "GW", 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        CMSGViewElement* message = MessageView(row.id);
        ASSERT_NE(message, nullptr);
        CNODEViewElement* node = NodeView(row.node);
        EXPECT_EQ(message->m_parent, node);
        EXPECT_EQ(message->m_slotIndex, row.slot);
        EXPECT_EQ(dynamic_cast<CMulSendMSGViewElement*>(message) != nullptr, row.multiSend);
        // First slot 132 above the bus's upper edge, then one header and two rows each;
        // EngineDiag (ECM slot 2) takes a third row for its multiplexer's value slots (two
        // groups of three slot heights and three single slots).
        const int extraRow = row.node == std::string("ECM") && row.slot > 2 ? 66 : 0;
        const int anchorY = 190 + 132 + row.slot * (30 + 2 * 66) + extraRow;
        EXPECT_EQ(message->m_rect, (LRect{node->m_rect.left + 21, anchorY - 15, node->m_rect.left + 21 + 448, anchorY + 15}));
    }
    // A message sent by every node has one element under each of them.
    EXPECT_EQ(Manager().FindMessageById(1792)->m_views.size(), 6u);
    EXPECT_EQ(Manager().FindMessageById(1025)->m_views.size(), 2u);
    // The data length marker sits on the byte separator of the length.
    CMSGViewElement* limits = MessageView(513);
    EXPECT_EQ(limits->m_dataLength, 4);
    EXPECT_EQ(limits->m_markerX, limits->m_rect.left + 4 * 56);
}

TEST_F(Diagram, RebuildKeepsOwnerAndAdditionalTransmitters)
{
    OpenDemo();
    CMSGData* everyone = Manager().FindMessageById(1792); // owned by ECM, sent by all six
    const char* names[] = {"ECM", "TCM", "ABS", "BCM", "IPC", "GW"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Manager().GetRelation(Manager().FindNodeByName(names[i]), everyone), i == 0 ? 1 : 2) << names[i];
    EXPECT_EQ(Manager().GetRelation(Manager().FindNodeByName("GW"), Manager().FindMessageById(1025)), 2);
    // Saved, each message is defined once, under its owner, and its senders listed.
    const QString path = workspace.Path(QStringLiteral("saved.dbc"));
    ASSERT_TRUE(document.OnSaveDocument(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_EQ(text.count("\nBO_ 1792 "), 1);
    EXPECT_TRUE(text.contains("BO_TX_BU_ 1792 : ECM,TCM,ABS,BCM,IPC,GW;"));
    EXPECT_TRUE(text.contains("BO_TX_BU_ 1025 : BCM,GW;"));
}

TEST_F(Diagram, DataLengthFromMarkerPosition)
{
    NewDiagram();
    CMSGViewElement message(&Container(), 0, 0); // bar from x 0 to 448, bytes of 56
    struct Case {
        int fd;
        int x;
        int dlc;
    } cases[] = {
        {0, 10, 1}, {0, 57, 2}, {0, 300, 6}, {0, 335, 6}, {0, 337, 7}, {0, 391, 7}, {0, 400, 8}, {0, 448, 8},
        // Exactly on a byte line: the bytes up to it (the line after byte 1 is at 56).
        {0, 56, 1}, {0, 112, 2}, {0, 392, 7},
        // CAN FD: the nearest length that exists (12, 16, 20, 24, 32, 48, 64 above 8).
        {1, 10, 8}, {1, 56, 8}, {1, 224, 32}, {1, 447, 64}, {1, 448, 64}, {1, 80, 12}, {1, 90, 12}, {1, 100, 16},
        {1, 259, 32}, {1, 265, 32}, {1, 281, 48}, {1, 391, 48}, {1, 393, 64},
    };
    for (const Case& c : cases) {
        message.m_isFD = c.fd;
        EXPECT_EQ(message.DlcFromX(c.x), c.dlc) << "fd " << c.fd << " x " << c.x;
    }
}

TEST_F(Diagram, RangeVisibilityTable)
{
    struct Case {
        int a, b, c, d, answer, shift;
    } cases[] = {
        {0, 10, 20, 30, 0, -20}, {15, 25, 20, 30, 1, -5}, {16, 24, 20, 30, 1, -4}, {22, 28, 20, 30, 2, 0},
        {26, 34, 20, 30, 1, 4}, {25, 35, 20, 30, 1, 0},
        {40, 50, 20, 30, 0, 20}, {0, 100, 20, 30, 1, 0}, {0, 25, 20, 30, 1, -5}, {0, 15, 20, 30, 0, -15},
    };
    for (const Case& c : cases) {
        int shift = 99;
        EXPECT_EQ(CPelmora4View::RangeVisibility(c.a, c.b, c.c, c.d, &shift), c.answer) << c.a << ".." << c.b;
        EXPECT_EQ(shift, c.shift) << c.a << ".." << c.b;
    }
}

TEST_F(Diagram, PrintMappingFitsThePageAtTheBottomOrRight)
{
    double scale = 0;
    // Wide diagram on a tall page: full width, at the bottom.
    QTransform wide = CPelmora4View::PrintTransform(1400, 700, 1000, 2000, &scale);
    EXPECT_EQ(wide.map(QPointF(0, 0)).toPoint(), QPoint(0, 2000));
    EXPECT_EQ(wide.map(QPointF(1400, 700)).toPoint(), QPoint(1000, 1500));
    // Tall diagram on a wide page: full height, at the right.
    QTransform tall = CPelmora4View::PrintTransform(700, 1400, 2000, 1000, &scale);
    EXPECT_EQ(tall.map(QPointF(0, 1400)).toPoint(), QPoint(1500, 0));
    EXPECT_EQ(tall.map(QPointF(700, 0)).toPoint(), QPoint(2000, 1000));
}

// ---- the state machine as a plain class ------------------------------------------------

TEST_F(Diagram, StateMachineIgnoresEventsOutsideTheirState)
{
    NewDiagram();
    CViewElementContain& c = Container();
    c.HandleEvent(EV_CREATE, 0, 0, 154);
    ASSERT_EQ(c.m_state, STATE_PLACING);
    CDBCElementDrawBase* placing = c.m_current;
    c.HandleEvent(EV_CREATE, 0, 0, 151); // a second creation while placing creates nothing
    EXPECT_EQ(c.m_current, placing);
    c.HandleEvent(EV_CANCEL, 0, 0);
    EXPECT_EQ(c.m_state, STATE_IDLE);
    EXPECT_EQ(c.m_current, nullptr);
    EXPECT_TRUE(c.m_floating.empty());
    EXPECT_TRUE(Manager().m_nodes.empty());
    // Dragging on empty space pans; any end of it goes back to idle.
    for (int end : {EV_CLICK, EV_DOUBLE_CLICK, EV_DRAG_END, EV_CANCEL}) {
        c.HandleEvent(EV_DRAG, 700, 600);
        EXPECT_EQ(c.m_state, STATE_PANNING);
        c.HandleEvent(end, 700, 600);
        EXPECT_EQ(c.m_state, STATE_IDLE) << end;
    }
}

// A new node hangs centred on the pointer and docks into the free dashed slot the
// pointer is on or within half a box of (slot 0: anchor (150, 75), slot 1: (750, 75)).
TEST_F(Diagram, NodeDocksInTheSlotUnderThePointer)
{
    NewDiagram();
    CViewElementContain& c = Container();
    c.HandleEvent(EV_CREATE, 0, 0, 154);
    struct Case {
        int x, y;
        int slot; // -1: not docked
    } cases[] = {
        {150, 75, 0},  // the slot's middle
        {125, 50, 0},  // its corner
        {101, 26, 0},  // within half a box of it
        {99, 75, -1},  // just beyond
        {150, 126, -1},
        {450, 75, -1}, // between two slots
        {750, 75, 1},
        {790, 115, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
        c.HandleEvent(EV_HOVER, k.x, k.y);
        EXPECT_EQ(c.m_current->m_snapped, k.slot >= 0 ? 1 : 0);
        EXPECT_EQ(c.m_current->m_slotIndex, k.slot);
        if (k.slot < 0) // following the pointer with its middle
            EXPECT_EQ(c.m_current->m_rect, (LRect{k.x - 25, k.y - 25, k.x + 25, k.y + 25}));
    }
    c.HandleEvent(EV_HOVER, 750, 75);
    c.HandleEvent(EV_CLICK, 750, 75);
    ASSERT_EQ(Manager().m_nodes.size(), 1u);
    CDBCElementDrawBase* node = Manager().m_nodes[0]->GetFirstView();
    EXPECT_EQ(node->m_rect, (LRect{725, 50, 775, 100}));
    EXPECT_TRUE(c.m_floating.empty());
    EXPECT_TRUE(document.IsModified());
}


} // namespace
