// Editing in the diagram with the mouse and keys: moving, length markers, placing, deleting,
// renaming in place, CAN 2.0 / CAN FD, other transmitters and the maximum signal rows.
#include "DiagramFixture.h"

namespace {

// A finished drag has to show in two places: the element hangs under the new node with that node's
// slot rectangle, and the relation table has moved the owner's 1 from ECM to TCM, leaving 0
// behind.
TEST_F(Diagram, DragMessageToAnotherNode)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(257); // ECM slot 1
    CNODEViewElement* ecm = NodeView("ECM");
    CNODEViewElement* tcm = NodeView("TCM");
    Reveal(700, 500);
    // TCM holds 512, 513 and the multi-send 1792; its last slot is free.
    ASSERT_EQ(tcm->m_childSlots.size(), 4u);
    // A copy, not a reference: the comparison after the drag needs the slot as it was before it,
    // whatever docking does to the node's slot list.
    const ChildElementsPos_t target = tcm->m_childSlots[3];
    ASSERT_FALSE(target.occupied);
    // The grab point lies 20 units left of the message's rectangle and still picks the message up.
    // The drop point is 3 units off the slot's anchor in both directions, so a drop need not hit
    // the anchor exactly.
    Drag(Device(message->m_rect.left - 20, message->m_rect.y1 + 5), Device(target.anchorX + 3, target.anchorY + 3));
    EXPECT_EQ(Container().m_state, STATE_IDLE);
    EXPECT_EQ(message->m_parent, tcm);
    EXPECT_EQ(message->m_rect, target.rect);
    EXPECT_TRUE(Container().m_floating.empty());
    CMSGData* model = Manager().FindMessageById(257);
    EXPECT_EQ(Manager().GetRelation(Manager().FindNodeByName("TCM"), model), 1);
    EXPECT_EQ(Manager().GetRelation(Manager().FindNodeByName("ECM"), model), 0);
    // Index 1 is the slot the message came from. Left occupied, it could not take another message
    // although nothing is in it.
    EXPECT_FALSE(ecm->m_childSlots[1].occupied);
    EXPECT_TRUE(document.IsModified());
}

// With a single held move the start of the move and its end position arrive in one event. The
// release must still dock the message and not leave it in m_floating.
TEST_F(Diagram, FastDragStillEndsTheMove)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(1280); // IPC slot 0
    CNODEViewElement* gw = NodeView("GW");
    Reveal(2900, 500);
    const ChildElementsPos_t target = gw->m_childSlots.back();
    // Press, one move, release at once: far more than 5 pixels away.
    const QPoint from = Device(message->m_rect.left - 20, message->m_rect.y1 + 5);
    const QPoint to = Device(target.anchorX, target.anchorY);
    Press(from);
    MoveHeld(to);
    Release(to);
    EXPECT_EQ(message->m_parent, gw);
    EXPECT_TRUE(Container().m_floating.empty());
}

// A move always ends docked: dropped away from every node, the message goes back to its
// slot, and nothing changed.
TEST_F(Diagram, DropAwayFromEveryNodeSendsTheMessageBack)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(1280);
    CDBCElementDrawBase* node = message->m_parent;
    const LRect home = message->m_rect;
    Reveal(2900, 500);
    // The drop point is on the canvas but on no node's slot. The message must end with its old
    // parent and its old rectangle, and the document must stay unmodified, because the relation
    // table ends as it began.
    Drag(Device(message->m_rect.left - 20, message->m_rect.y1 + 5), Device(2950, 60));
    EXPECT_EQ(message->m_parent, node);
    EXPECT_EQ(message->m_rect, home);
    EXPECT_TRUE(Container().m_floating.empty());
    EXPECT_FALSE(document.HasFloatingElements());
    EXPECT_FALSE(document.IsModified());
}

// A move that ends without a drop (right button, a key, a click) puts the element
// back: it would otherwise float, and the document could not be saved.
TEST_F(Diagram, CancelledMoveReturnsTheElementWhereItWas)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(1280);
    CDBCElementDrawBase* node = message->m_parent;
    const LRect rect = message->m_rect;
    CMSGData* model = Manager().FindMessageById(1280);
    // The relation value is read before the move instead of being assumed, so the later comparison
    // proves that cancelling restores exactly what was there.
    const int cell = Manager().GetRelation(node->m_element, model);
    Reveal(2900, 500);
    const QPoint from = Device(message->m_rect.left - 20, message->m_rect.y1 + 5);
    Press(from);
    // Six steps of (20, -15) end at (120, -90), the very point of the right click below. The
    // cancel therefore happens where the pointer already is, with the left button still held.
    for (int i = 1; i <= 6; ++i)
        MoveHeld(from + QPoint(20 * i, -15 * i));
    ASSERT_EQ(Container().m_state, STATE_MOVING);
    // While it is moved, an element is detached: its parent pointer is null until it docks. Code
    // that runs during a move must not rely on m_parent, and a cancel has to set it again.
    ASSERT_EQ(message->m_parent, nullptr);
    RightClick(from + QPoint(120, -90), Qt::LeftButton);
    EXPECT_EQ(stateAtMenu, STATE_IDLE); // cancelled before the menu showed

    EXPECT_EQ(Container().m_state, STATE_IDLE);
    EXPECT_EQ(message->m_parent, node);
    EXPECT_EQ(message->m_rect, rect);
    EXPECT_TRUE(Container().m_floating.empty());
    EXPECT_FALSE(document.HasFloatingElements());
    EXPECT_EQ(Manager().GetRelation(node->m_element, model), cell);
    EXPECT_FALSE(document.IsModified());

    // A node too, with its messages.
    CNODEViewElement* ecm = NodeView("ECM");
    const LRect nodeRect = ecm->m_rect;
    Reveal(ecm->m_rect.left, ecm->m_rect.y1);
    const QPoint nodeFrom = Device(ecm->m_rect.left + 10, ecm->m_rect.y1 + 10);
    Press(nodeFrom);
    // Six steps of (25, 10) end at (150, 60), where the right click and the late left release
    // happen as well.
    for (int i = 1; i <= 6; ++i)
        MoveHeld(nodeFrom + QPoint(25 * i, 10 * i));
    ASSERT_EQ(Container().m_state, STATE_MOVING);
    RightClick(nodeFrom + QPoint(150, 60), Qt::LeftButton);
    EXPECT_EQ(stateAtMenu, STATE_IDLE);
    EXPECT_EQ(ecm->m_rect, nodeRect);
    EXPECT_NE(ecm->m_parent, nullptr);
    EXPECT_TRUE(Container().m_floating.empty());
    // The left release that follows changes nothing, and the document can be saved.
    Release(nodeFrom + QPoint(150, 60));
    EXPECT_EQ(ecm->m_rect, nodeRect);
    EXPECT_FALSE(document.HasFloatingElements());
}

// The bus grows in whole slots. It starts with two and its right edge at 1300; the drag of 600
// units takes the edge to 1900 and gives a third slot, so one slot takes 600 units of bus. The
// layout width follows to 2000, 100 units past the bus.
TEST_F(Diagram, DragBusLengthHandleAddsSlots)
{
    NewDiagram();
    CBusViewElement* bus = Container().m_busElement;
    ASSERT_EQ(bus->m_childSlots.size(), 2u);
    Click(Centre(bus->m_rect));
    // The selection is polled for, since it may come some time after the click. The drag on the
    // handle must not start before the bus is selected.
    QTRY_COMPARE(bus->m_displayState, int(DISPLAY_SELECTED));
    const int mid = bus->m_rect.y2 - 20;
    // Handle 0 at the right end (x 1300); dragging 1250 units right adds 2 slots.
    Drag(Device(1300, mid), Device(1300 + 600, mid));
    EXPECT_EQ(Container().m_state, STATE_IDLE);
    EXPECT_EQ(bus->m_childSlots.size(), 3u);
    EXPECT_EQ(Container().m_layout.width, 2000);
    EXPECT_EQ(bus->m_rect.right, 1900);
}

TEST_F(Diagram, DragMessageLengthMarker)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(513); // 4 bytes
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    Click(Centre(message->m_rect));
    QTRY_COMPARE(message->m_displayState, int(DISPLAY_SELECTED));
    const int mid = message->m_rect.y2 - 15;
    // One byte is 56 units wide here. The drop at 6 * 56 - 20 = 316 units from the left edge falls
    // inside the sixth byte, which spans 280 to 336, so the length becomes 6 and the marker snaps
    // to the end of that byte, 336.
    Drag(Device(message->m_markerX, mid), Device(message->m_rect.left + 6 * 56 - 20, mid));
    EXPECT_EQ(message->m_dataLength, 6);
    EXPECT_EQ(Manager().FindMessageById(513)->m_dlc, 6);
    EXPECT_EQ(message->m_markerX, message->m_rect.left + 5 * 56 + 56);
    EXPECT_TRUE(document.IsModified());
}

// A message whose multiplexer switch does not fit cannot be read again, so the length
// marker stops before it would cut one.
TEST_F(Diagram, LengthMarkerDoesNotCutAMultiplexerSwitch)
{
    OpenDemo();
    CMSGData* model = Manager().FindMessageById(258);
    // Start bit 40 is the first bit of the sixth byte, as 40 / 8 = 5 counted from 0. Six bytes are
    // therefore the shortest length that still holds the switch. The model is changed directly,
    // without going through the diagram.
    model->m_manager->FindSignalInMessage(model, "DiagPage")->m_startBit = 40; // byte 6
    CMSGViewElement* message = MessageView(258);
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    Click(Centre(message->m_rect));
    QTRY_COMPARE(message->m_displayState, int(DISPLAY_SELECTED));
    const int mid = message->m_rect.y2 - 15;
    // Dragged towards two bytes, the marker stays at six, the last that holds the switch.
    Drag(Device(message->m_markerX, mid), Device(message->m_rect.left + 2 * 56 - 20, mid));
    EXPECT_EQ(model->m_dlc, 6);
    EXPECT_EQ(message->m_markerX, message->m_rect.left + 6 * 56);
    // The limit works towards shorter lengths only: from six bytes the marker can still be pulled
    // out. The drop at 7 * 56 - 20 = 372 units lies in the seventh byte, which spans 336 to 392.
    Drag(Device(message->m_markerX, mid), Device(message->m_rect.left + 7 * 56 - 20, mid));
    EXPECT_EQ(model->m_dlc, 7);
}

// Placing goes command, hover, click. Command 154 brings a new node to the pointer and 151 a new
// message; the click docks it in the slot under it and the state returns to idle. The node comes
// first because the message needs one of its slots.
TEST_F(Diagram, PlacingANewNodeAndMessageWithTheMouse)
{
    NewDiagram();
    ASSERT_TRUE(view.OnCmdMsg(154));
    EXPECT_EQ(Container().m_state, STATE_PLACING);
    QTest::qWait(50); // the command moved the pointer; let that move arrive first
    // A node's centre runs 25 units ahead of the pointer in both directions. To bring the centre
    // onto the bus slot's anchor at (150, 75), the pointer has to be at (125, 50), the position
    // the tests that feed events directly use too.
    const QPoint overSlot = Device(150 - 25, 75 - 25);
    Hover(overSlot);
    Click(overSlot);
    QTRY_COMPARE(Container().m_state, int(STATE_IDLE));
    ASSERT_EQ(Manager().m_nodes.size(), 1u);
    CNODEViewElement* node = static_cast<CNODEViewElement*>(Manager().m_nodes[0]->GetFirstView());
    EXPECT_EQ(node->m_parent, Container().m_busElement);
    ASSERT_TRUE(view.OnCmdMsg(151));
    QTest::qWait(50);
    // Copied before the message docks, so that the rectangle expected below does not depend on
    // what docking does to the slot list.
    const ChildElementsPos_t slot = node->m_childSlots[0];
    const QPoint overMessageSlot = Device(slot.anchorX + 2, slot.anchorY + 2);
    Hover(overMessageSlot);
    Click(overMessageSlot);
    QTRY_COMPARE(Container().m_state, int(STATE_IDLE));
    ASSERT_EQ(Manager().m_messages.size(), 1u);
    CDBCElementDrawBase* message = Manager().m_messages[0]->GetFirstView();
    EXPECT_EQ(message->m_parent, node);
    EXPECT_EQ(message->m_rect, slot.rect);
    // Docking a new message under a node also enters it in the relation table: the 1 makes this
    // node its owner.
    EXPECT_EQ(Manager().GetRelation(Manager().m_nodes[0], Manager().m_messages[0]), 1);
    EXPECT_TRUE(Container().m_floating.empty());
    EXPECT_TRUE(document.IsModified());
}

TEST_F(Diagram, DraggingANodeTakesItsMessagesAlong)
{
    OpenDemo();
    CNODEViewElement* tcm = NodeView("TCM");
    CBusViewElement* bus = Container().m_busElement;
    // The last bus slot is the free one in the demo; the assertion below guards that. It is copied
    // because its state changes when the node docks there.
    const ChildElementsPos_t freeSlot = bus->m_childSlots.back();
    ASSERT_FALSE(freeSlot.occupied);
    const int slotsBefore = int(bus->m_childSlots.size());
    // Zoomed out so that both ends of the drag are in the viewport.
    for (int step = 0; step < 6; ++step)
        Wheel(QPoint(400, 300), -120, Qt::ControlModifier);
    // Centring on the middle between the node and the free slot keeps both ends of the drag
    // visible; a mouse event outside the viewport would not reach its target.
    Reveal((tcm->m_rect.left + freeSlot.anchorX) / 2, 100);
    // Grab the box at its lower-left corner; its centre follows the pointer + 25.
    Drag(Device(tcm->m_rect.left + 2, tcm->m_rect.y1 + 2), Device(freeSlot.anchorX - 25, freeSlot.anchorY - 25));
    EXPECT_EQ(tcm->m_parent, bus);
    EXPECT_EQ(tcm->m_rect, freeSlot.rect);
    EXPECT_FALSE(bus->m_childSlots[1].occupied); // its old slot is free
    // The vacated slot is free, so the bus needs no new one.
    EXPECT_EQ(int(bus->m_childSlots.size()), slotsBefore);
    CMSGViewElement* message = MessageView(512);
    EXPECT_EQ(message->m_parent, tcm);
    // A message begins 21 units right of its node's left edge. The check fails if the messages
    // keep their old coordinates while the node moves.
    EXPECT_EQ(message->m_rect.left, tcm->m_rect.left + 21);
    EXPECT_TRUE(Container().m_floating.empty());
}

// A node dropped onto the bus between its slots goes back to its own slot; picked up
// again there (not the bus under it), it docks in the free slot it is dropped on.
TEST_F(Diagram, ANodeDroppedBetweenSlotsGoesBackAndCanBeMovedAgain)
{
    OpenDemo();
    CNODEViewElement* tcm = NodeView("TCM");
    CBusViewElement* bus = Container().m_busElement;
    const ChildElementsPos_t freeSlot = bus->m_childSlots.back();
    const LRect home = tcm->m_rect;
    for (int step = 0; step < 6; ++step)
        Wheel(QPoint(400, 300), -120, Qt::ControlModifier);
    Reveal((tcm->m_rect.left + freeSlot.anchorX) / 2, 100);
    // Between two slots, on the bus: on no slot.
    const int between = freeSlot.anchorX - 300;
    const int onBus = bus->m_rect.y1 + 5;
    Drag(Device(tcm->m_rect.left + 2, tcm->m_rect.y1 + 2), Device(between, onBus));
    ASSERT_EQ(tcm->m_parent, bus);
    EXPECT_EQ(tcm->m_rect, home);
    EXPECT_TRUE(Container().m_floating.empty());
    // The second drag starts on the node where it went back to. If the bus were hit there instead,
    // the node would stay where it is. The drop is 8 units off the anchor and still docks.
    Drag(Device(tcm->m_rect.left + 10, tcm->m_rect.y1 + 10), Device(freeSlot.anchorX + 8, freeSlot.anchorY + 8));
    EXPECT_EQ(tcm->m_parent, bus);
    EXPECT_EQ(tcm->m_rect, freeSlot.rect);
    EXPECT_TRUE(Container().m_floating.empty());
}

TEST_F(Diagram, DeleteKeyDeletesAMessageWithoutSignals)
{
    NewDiagram();
    CViewElementContain& c = Container();
    // The same create, hover and click as with the mouse, but handed to the container directly in
    // logical coordinates. The last argument of EV_CREATE is the command that says what to create:
    // 154 a node, 151 a message, 152 a message with several senders.
    c.HandleEvent(EV_CREATE, 0, 0, 154);
    c.HandleEvent(EV_HOVER, 125, 50);
    c.HandleEvent(EV_CLICK, 125, 50);
    CDBCElementDrawBase* node = Manager().m_nodes[0]->GetFirstView();
    c.HandleEvent(EV_CREATE, 0, 0, 151);
    const ChildElementsPos_t slot = node->m_childSlots[0];
    c.HandleEvent(EV_HOVER, slot.anchorX, slot.anchorY);
    c.HandleEvent(EV_CLICK, slot.anchorX, slot.anchorY);
    ASSERT_EQ(Manager().m_messages.size(), 1u);
    CDBCElement* model = Manager().m_messages[0];
    CDBCElementDrawBase* message = model->GetFirstView();
    ASSERT_EQ(message->m_parent, node);
    Click(Centre(message->m_rect));
    QTRY_COMPARE(message->m_displayState, int(DISPLAY_SELECTED));
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_TRUE(Manager().m_messages.empty());
    // After the deletion model serves purely as an address to compare with what the tree was told;
    // it must not be dereferenced any more.
    EXPECT_EQ(tree.deleted, std::vector<CDBCElement*>{model});
    EXPECT_FALSE(node->m_childSlots[0].occupied);
    EXPECT_TRUE(node->m_children.empty());
    // The deleted element was the selected one, so the container has to drop its pointer to it, or
    // the next event would work on an element that is gone.
    EXPECT_EQ(c.m_current, nullptr);
}

TEST_F(Diagram, DeletingAMultiSendMessageTakesItsElementUnderEverySender)
{
    NewDiagram();
    CViewElementContain& c = Container();
    // x 125 and 725 are one slot width of 600 apart, which puts the two nodes into two
    // neighbouring slots.
    for (int x : {125, 725}) { // two nodes on the bus
        c.HandleEvent(EV_CREATE, 0, 0, 154);
        c.HandleEvent(EV_HOVER, x, 50);
        c.HandleEvent(EV_CLICK, x, 50);
    }
    ASSERT_EQ(Manager().m_nodes.size(), 2u);
    CDBCElementDrawBase* first = Manager().m_nodes[0]->GetFirstView();
    CDBCElementDrawBase* second = Manager().m_nodes[1]->GetFirstView();
    c.HandleEvent(EV_CREATE, 0, 0, 152);
    const ChildElementsPos_t slot = first->m_childSlots[0];
    c.HandleEvent(EV_HOVER, slot.anchorX, slot.anchorY);
    c.HandleEvent(EV_CLICK, slot.anchorX, slot.anchorY);
    ASSERT_EQ(Manager().m_messages.size(), 1u);
    CMSGData* message = Manager().m_messages[0];
    EXPECT_EQ(Manager().GetRelation(Manager().m_nodes[0], message), 1); // the first sender owns it
    // The relation table comes first, the diagram second: 2 marks an additional transmitter, and
    // UpdateTransmitterElements then gives each sender its element. The node passed to it is the
    // one whose element is selected afterwards, here the first.
    Manager().SetRelation(Manager().m_nodes[1], message, 2);
    c.UpdateTransmitterElements(message, Manager().m_nodes[0]);
    ASSERT_EQ(message->m_views.size(), 2u);
    EXPECT_EQ(message->m_views[1]->m_parent, second);
    EXPECT_EQ(c.m_current, message->m_views[0]);
    // Code 46 deletes like the Delete key in the other tests. The selected element is just one of
    // two views of the message, yet the model goes, and with it both views and both slots.
    c.HandleEvent(EV_KEY_UP, 0, 0, 46);
    EXPECT_TRUE(Manager().m_messages.empty());
    EXPECT_TRUE(first->m_children.empty());
    EXPECT_TRUE(second->m_children.empty());
    EXPECT_FALSE(second->m_childSlots[0].occupied);
    EXPECT_EQ(c.ElementCount(), 3u); // the bus and the two nodes
    // repaint() draws at once, inside this test. An element still held for drawing after its
    // deletion would be touched here and not in some later test.
    view.viewport()->repaint();
}

TEST_F(Diagram, AMessageWithoutOwnerIsOwnedByTheFirstNodeItDocksIn)
{
    NewDiagram();
    CViewElementContain& c = Container();
    for (int x : {125, 725}) {
        c.HandleEvent(EV_CREATE, 0, 0, 154);
        c.HandleEvent(EV_HOVER, x, 50);
        c.HandleEvent(EV_CLICK, x, 50);
    }
    // A multi-send message that floats without a sender (the user can no longer place
    // one off a node; built here for a model message, as the rebuild does).
    c.HandleEvent(EV_CREATE, 0, 0, 152);
    c.HandleEvent(EV_HOVER, 1100, 700);
    // The last argument hands the click an existing model message, so the element is placed for
    // that one. At (1100, 700) there is no node slot, which leaves it in m_floating without a
    // sender.
    c.HandleEvent(EV_CLICK, 1100, 700, 0, Manager().CreateElement(CREATE_MESSAGE));
    ASSERT_EQ(Manager().m_messages.size(), 1u);
    CMSGData* message = Manager().m_messages[0];
    ASSERT_EQ(c.m_floating.size(), 1u);
    // Both nodes ticked in its dialog: each an additional transmitter of an unowned message.
    TransmitterListModel list(Manager(), *message, 2, [](const std::string& b) { return QString::fromStdString(b); });
    for (int row : {0, 1})
        ASSERT_TRUE(list.setData(list.index(row, 0), Qt::Checked, Qt::CheckStateRole));
    // No node is passed, as none of the senders was clicked. Both ticked nodes come in with 2; the
    // first one the message docks in is raised to 1, the second keeps 2.
    c.UpdateTransmitterElements(message, nullptr);
    EXPECT_EQ(Manager().GetRelation(Manager().m_nodes[0], message), 1);
    EXPECT_EQ(Manager().GetRelation(Manager().m_nodes[1], message), 2);
    const std::string text = Manager().m_fileOp->WriteDbc();
    // The leading line break and the trailing blank make this match just the message's own
    // definition, not a line such as BO_TX_BU_ or one for an identifier that merely starts with
    // 123. The definition must be there once, however many senders there are.
    EXPECT_EQ(QByteArray::fromStdString(text).count("\nBO_ 123 "), 1) << text;
}

// A cancelled placement must leave no trace: no node in the manager, nothing floating, and a
// document that does not ask to be saved.
TEST_F(Diagram, RightButtonCancelsPlacing)
{
    NewDiagram();
    ASSERT_TRUE(view.OnCmdMsg(154));
    Hover(QPoint(300, 300));
    RightClick(QPoint(300, 300));
    EXPECT_EQ(stateAtMenu, STATE_IDLE);
    EXPECT_EQ(Container().m_state, STATE_IDLE);
    EXPECT_TRUE(Manager().m_nodes.empty());
    EXPECT_TRUE(Container().m_floating.empty());
    EXPECT_FALSE(document.IsModified());
}

TEST_F(Diagram, DeleteKeyDeletesOnlyWhatHoldsNothing)
{
    OpenDemo();
    CMSGViewElement* withSignals = MessageView(256);
    Reveal(300, 400);
    // A node with messages and a message with signals stay.
    for (CDBCElementDrawBase* element : {static_cast<CDBCElementDrawBase*>(NodeView("ECM")),
             static_cast<CDBCElementDrawBase*>(withSignals)}) {
        Click(Centre(element->m_rect));
        QTRY_COMPARE(element->m_displayState, int(DISPLAY_SELECTED));
        QTest::keyClick(&view, Qt::Key_Delete);
        EXPECT_EQ(Manager().m_messages.size(), 14u);
        EXPECT_EQ(Manager().m_nodes.size(), 7u);
        Click(QPoint(5, 5)); // deselect
        QTRY_COMPARE(Container().m_current, nullptr);
    }
    EXPECT_FALSE(document.IsModified());
    // Each refusal says why.
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("节点 ECM"))) << messages.messages[0].toStdString();
    EXPECT_TRUE(messages.messages[1].contains(QStringLiteral("消息 %1").arg(QString::fromStdString(withSignals->m_element->m_name))))
        << messages.messages[1].toStdString();
}

TEST_F(Diagram, MaxSignalRowsIsEnabledWhileADatabaseIsOpen)
{
    CCmdUI ui;
    // The handler answers for command 32788 in both cases; what changes with an open database is
    // the enabled flag it sets, not whether the command is known.
    ASSERT_TRUE(view.OnUpdateCmdUI(32788, ui));
    EXPECT_FALSE(ui.enabled); // no database yet
    OpenDemo();
    ASSERT_TRUE(view.OnUpdateCmdUI(32788, ui));
    EXPECT_TRUE(ui.enabled);
}

TEST_F(Diagram, DeleteAnEmptyNode)
{
    NewDiagram();
    Container().HandleEvent(EV_CREATE, 0, 0, 154);
    Container().HandleEvent(EV_HOVER, 125, 50);
    Container().HandleEvent(EV_CLICK, 125, 50);
    ASSERT_EQ(Manager().m_nodes.size(), 1u);
    CDBCElement* model = Manager().m_nodes[0];
    // The tree is told about the node when it is placed and about its removal when it is deleted.
    // Both must carry the same model pointer, or the tree would keep an item for a node that no
    // longer exists.
    EXPECT_EQ(tree.inserted.back(), model); // the new node entered the element tree
    CDBCElementDrawBase* node = model->GetFirstView();
    Click(Centre(node->m_rect));
    QTRY_COMPARE(node->m_displayState, int(DISPLAY_SELECTED));
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_TRUE(Manager().m_nodes.empty());
    EXPECT_EQ(tree.deleted, std::vector<CDBCElement*>{model}); // its item left the tree first
    EXPECT_FALSE(Container().m_busElement->m_childSlots[0].occupied);
    EXPECT_TRUE(Container().m_busElement->m_children.empty());
}

// A name may contain letters, digits and underscores and must not start with a digit. An empty
// name, "2nd" and "Gear box" are therefore refused: the box closes, the old name stays and one
// message is shown.
TEST_F(Diagram, DoubleClickRenamesANodeInPlace)
{
    OpenDemo();
    CNODEViewElement* tcm = NodeView("TCM");
    Reveal(900, 100);
    struct Case {
        const char* typed;
        const char* stored; // the name afterwards
        bool refused;
    } cases[] = {
        {"Gearbox", "Gearbox", false},
        {"", "Gearbox", true},
        {"2nd", "Gearbox", true},
        {"Gear box", "Gearbox", true},
        {"_Gear_2", "_Gear_2", false},
    };
    // The cases build on one another, as all rename the same node: a refused case must still find
    // the name stored by the last accepted one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.messages.clear();
        const QPoint at = Centre(tcm->m_rect);
        // A double-click reaches a widget as press, release, double-click, release. All four are
        // sent so that the view goes through the same states as with a real mouse.
        Press(at);
        Release(at);
        Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        Release(at);
        ASSERT_TRUE(view.EditBox()->isVisible());
        EXPECT_EQ(Container().m_state, STATE_EDITING);
        view.EditBox()->setText(QString::fromUtf8(c.typed)); // as pasted: no key filter
        QTest::keyClick(view.EditBox(), Qt::Key_Return);
        EXPECT_FALSE(view.EditBox()->isVisible());
        EXPECT_EQ(Container().m_state, STATE_IDLE);
        // Looked up by index, since the name is what changes; TCM is the second node of the demo.
        EXPECT_EQ(Manager().m_nodes[1]->m_name, c.stored);
        EXPECT_EQ(messages.messages.size(), c.refused ? 1 : 0);
        // Waiting out the click and then cancelling separates the cases, so that the next press is
        // not taken together with the clicks of this one.
        WaitForClick();
        Container().HandleEvent(EV_CANCEL, 0, 0);
    }
    EXPECT_TRUE(document.IsModified());
}

// Two nodes of one name would give one node's messages to the other when read again.
TEST_F(Diagram, RenamingANodeToAnotherNodesNameIsRefused)
{
    OpenDemo();
    CNODEViewElement* tcm = NodeView("TCM");
    Reveal(900, 100);
    const QPoint at = Centre(tcm->m_rect);
    Press(at);
    Release(at);
    Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Release(at);
    ASSERT_TRUE(view.EditBox()->isVisible());
    view.EditBox()->setText(QStringLiteral("ECM"));
    QTest::keyClick(view.EditBox(), Qt::Key_Return);
    EXPECT_EQ(tcm->m_element->m_name, "TCM");
    ASSERT_EQ(messages.messages.size(), 1);
    // The text has to give the reason, that the name is already in use, as well as the name
    // itself.
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("名称已被使用"))) << messages.messages[0].toStdString();
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("ECM")));
    EXPECT_FALSE(document.IsModified());

    const QString path = workspace.Path(QStringLiteral("renamed.dbc"));
    ASSERT_TRUE(document.OnSaveDocument(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    const qsizetype nodesAt = written.indexOf("BU_:");
    // Cuts the node line out of the file, from "BU_:" up to but not including the line break.
    // Without the cut the count of ECM below would include every other line that mentions the
    // node.
    const QByteArray nodes = written.mid(nodesAt, written.indexOf('\n', nodesAt) - nodesAt);
    EXPECT_TRUE(nodes.contains(" ECM ")) << nodes.constData();
    EXPECT_TRUE(nodes.contains(" TCM ")) << nodes.constData();
    EXPECT_EQ(nodes.count("ECM"), 1) << nodes.constData();
}

// Bit 31 marks an extended identifier. Without it the limit is 2047, so 0x800 = 2048 is refused.
// With it 29 bits are left: 0x80000800 is the flag plus 0x800 and passes, while 0xA0000000 is the
// flag plus 0x20000000, one more than the largest value 0x1FFFFFFF.
TEST_F(Diagram, DoubleClickEditsAMessageIdentifierInPlace)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(513);
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    struct Case {
        const char* typed;
        // 64 bits wide, because an extended identifier with bit 31 set does not fit a signed
        // 32-bit number.
        int64_t stored;
        bool refused;
    } cases[] = {
        {"0x1A", 26, false},
        {"2047", 2047, false},
        {"0x800", 2047, true},          // past the standard range
        {"0x80000800", 0x80000800, false}, // extended
        {"0xA0000000", 0x80000800, true},  // past the extended range
        {"zz", 0x80000800, true},
        {"", 0x80000800, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.messages.clear();
        // Worked out anew in each round, as the area of the identifier text changes with the
        // length of the text drawn.
        const QPoint at = Centre(message->m_idTextRect);
        Press(at);
        Release(at);
        Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        Release(at);
        ASSERT_TRUE(view.EditBox()->isVisible());
        view.EditBox()->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(view.EditBox(), Qt::Key_Return);
        // The message is taken by its place in the list; a search by identifier would fail as soon
        // as a case has changed it.
        EXPECT_EQ(Manager().m_messages[4]->m_id, c.stored);
        EXPECT_EQ(messages.messages.size(), c.refused ? 1 : 0);
        WaitForClick();
        Container().HandleEvent(EV_CANCEL, 0, 0);
    }
}

// Opens the in-place edit box of an element part with a double-click.
#define DOUBLE_CLICK_AT(point) DoubleClickAt(point)

// Here the text is typed key by key, so the filter of the box acts, not the check on Enter. Names
// lose a leading digit, blanks and signs. "0x1Azq-" keeps its hexadecimal digits, but "12x3a" does
// not start with 0x, so x and a are dropped and 123 remains.
TEST_F(Diagram, EachInPlaceEditGetsTheBoxOfItsInputMode)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(513);
    CNODEViewElement* tcm = NodeView("TCM");
    Reveal(message->m_rect.left + 200, message->m_rect.y1 - 200);
    struct Case {
        const char* what;
        QPoint at;
        const char* box;
        int mode;
        const char* typed; // over the selected text
        const char* kept;  // what the filter lets through
        int textHeight;    // of the text the box replaces (logical; zoom 1 here)
    } cases[] = {
        {"node name", Centre(tcm->m_rect), "editName", 4, "1Gear box_2!", "Gearbox_2", 25},
        {"message identifier", Centre(message->m_idTextRect), "editMsgId", 6, "0x1Azq-", "0x1A", 15},
        {"decimal identifier", Centre(message->m_idTextRect), "editMsgId", 6, "12x3a", "123", 15},
        {"message name", Centre(message->m_nameTextRect), "editMsgName", 4, "9Limits 2", "Limits2", 15},
    };
    // The points were computed once, before the loop. They stay valid because each case ends with
    // Escape, which changes no name and no identifier and so moves no text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DOUBLE_CLICK_AT(c.at);
        CSupperEditBase* box = view.EditBox();
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(box->objectName(), QString::fromLatin1(c.box));
        EXPECT_EQ(box->InputMode(), c.mode);
        // The font follows the zoom so that the box text is as large as the text it covers: a node
        // name of height 25 gives 25 pixels at zoom 1.
        EXPECT_EQ(box->font().pixelSize(), int(std::lround(c.textHeight * view.ZoomScale())));
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.kept));
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(Container().m_state, STATE_IDLE);
        WaitForClick();
    }
    // Escape changed nothing.
    EXPECT_EQ(Manager().FindMessageById(513)->m_name, "TransmissionLimits");
    EXPECT_EQ(tcm->m_element->m_name, "TCM");
    EXPECT_FALSE(document.IsModified());
    // Multiplexer values have a box of their own, with input mode 2, beside the one used for names
    // and identifiers.
    EXPECT_EQ(view.EditBox(BOX_MUX_VALUE)->InputMode(), 2);
}

TEST_F(Diagram, TypedIdentifierIsCommittedWithEnter)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(513);
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    DOUBLE_CLICK_AT(Centre(message->m_idTextRect));
    CSupperEditBase* box = view.EditBox();
    // The box shows the identifier in hexadecimal, 513 = 0x201, and with the text selected, so
    // what is typed next replaces it and is not appended.
    EXPECT_EQ(box->text(), QStringLiteral("0x201"));
    QTest::keyClicks(box, QStringLiteral("0x1A"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    // Found under 0x1A = 26, and it is the same model object as before: the identifier is changed
    // in place and the message is not replaced.
    EXPECT_EQ(Manager().FindMessageById(26), message->m_element);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(document.IsModified());
}

TEST_F(Diagram, ExtendedIdentifierFitsTheIdentifierBox)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(513);
    // The longest case: the extended flag 0x80000000 plus the largest 29-bit value 0x1FFFFFFF.
    // Written with its prefix it has ten characters.
    static_cast<CMSGData*>(message->m_element)->m_id = 0x9FFFFFFF;
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    view.viewport()->repaint(); // the identifier's text area follows the longer text
    DOUBLE_CLICK_AT(Centre(message->m_idTextRect));
    CSupperEditBase* box = view.EditBox();
    ASSERT_TRUE(box->isVisible());
    // Cut to the mode's eight characters, Enter would store another identifier.
    EXPECT_EQ(box->text(), QStringLiteral("0x9fffffff"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(static_cast<CMSGData*>(message->m_element)->m_id, 0x9FFFFFFF);
    EXPECT_TRUE(messages.messages.isEmpty());
    // Enter on an unchanged value counts as no change, so opening the box and confirming it does
    // not mark the document as modified.
    EXPECT_FALSE(document.IsModified());
}

TEST_F(Diagram, RightButtonClosesTheEditBoxWithoutChanges)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(513);
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    const QPoint at = Centre(message->m_nameTextRect);
    Press(at);
    Release(at);
    Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Release(at);
    ASSERT_TRUE(view.EditBox()->isVisible());
    EXPECT_EQ(view.EditBox()->text(), QStringLiteral("TransmissionLimits"));
    // Text that differs from the stored name, so that the test notices if closing by the right
    // button committed it as Enter does.
    view.EditBox()->setText(QStringLiteral("Other"));
    RightClick(at);
    // Recorded at the moment the menu appeared: the box must be closed and the state idle by then,
    // since a menu command would otherwise run in the middle of an edit.
    EXPECT_FALSE(editBoxAtMenu);
    EXPECT_EQ(stateAtMenu, STATE_IDLE);
    EXPECT_FALSE(view.EditBox()->isVisible());
    EXPECT_EQ(Manager().m_messages[4]->m_name, "TransmissionLimits");
    EXPECT_FALSE(document.IsModified());
}

// The diagram's right-click menu holds "CAN 2.0" and "CAN FD" themselves, no sub-menu,
// and the message editor of the selected message.
TEST_F(Diagram, TheRightClickMenuOffersTheFormatsDirectly)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(513);
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    Click(Centre(message->m_rect));
    QTRY_COMPARE(Container().m_current, static_cast<CDBCElementDrawBase*>(message));
    RightClick(Centre(message->m_rect));
    // The flag beside each entry says whether it is enabled. The message is CAN 2.0 already, so
    // that entry is greyed out and just the other format can be chosen.
    EXPECT_EQ(entriesAtMenu, (std::map<QString, bool>{{QStringLiteral("CAN 2.0"), false}, {QStringLiteral("CAN FD"), true},
                                 {QStringLiteral("信号编辑器..."), true}}));
}

TEST_F(Diagram, CanFdAndCan20FollowTheSelectedMessage)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(513); // 4 bytes
    // Each query starts with a fresh CCmdUI, so an answer cannot be left over from the query
    // before.
    auto enabled = [this](int id) {
        CCmdUI ui;
        EXPECT_TRUE(view.OnUpdateCmdUI(id, ui));
        return ui.enabled;
    };
    EXPECT_FALSE(enabled(32784)); // nothing selected
    EXPECT_FALSE(enabled(32785));
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    Click(Centre(message->m_rect));
    QTRY_COMPARE(Container().m_current, static_cast<CDBCElementDrawBase*>(message));
    EXPECT_TRUE(enabled(32784));
    EXPECT_FALSE(enabled(32785)); // not CAN FD yet
    ASSERT_TRUE(view.OnCmdMsg(32784));
    EXPECT_EQ(message->m_isFD, 1);
    // The model's length, drawn on the CAN FD scale of 64 bytes.
    EXPECT_EQ(message->m_dataLength, 4);
    // The bar is 448 units wide in both formats. Over 64 bytes that makes 7 units a byte, so 4
    // bytes put the marker at 28; over the 8 bytes of CAN 2.0 it is 56 a byte and the marker goes
    // back to 224. The length itself must not change in either direction.
    EXPECT_EQ(message->m_markerX, message->m_rect.left + int(448 * 4 * 0.015625));
    EXPECT_FALSE(enabled(32784));
    EXPECT_TRUE(enabled(32785));
    ASSERT_TRUE(view.OnCmdMsg(32785));
    EXPECT_EQ(message->m_isFD, 0);
    EXPECT_EQ(message->m_dataLength, 4);
    EXPECT_EQ(message->m_markerX, message->m_rect.left + 4 * 56);
    EXPECT_EQ(Manager().FindMessageById(513)->m_dlc, 4);
}

TEST_F(Diagram, CornerButtonOfAMessageSwitchesBetweenCan20AndCanFd)
{
    OpenDemo();
    ModalGuard guard;
    CMSGViewElement* message = MessageView(513);
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    Click(Centre(message->m_rect));
    QTRY_COMPARE(Container().m_current, static_cast<CDBCElementDrawBase*>(message));
    const QPoint button = Device(message->m_rect.right, message->m_rect.y2); // handle 1
    struct Step {
        const char* choose;
        std::map<QString, bool> offered;
        int fd;
    } steps[] = {
        {"CAN FD", {{"CAN 2.0", false}, {"CAN FD", true}, {QStringLiteral("信号编辑器..."), true}}, 1},
        {"CAN 2.0", {{"CAN 2.0", true}, {"CAN FD", false}, {QStringLiteral("信号编辑器..."), true}}, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.choose);
        std::map<QString, bool> offered;
        QWidget* owner = nullptr;
        // Registered before the click, because an open menu may keep control until it is closed.
        // The lambda writes to locals of this round, so the round must not end before it has run;
        // the wait for m_isFD sees to that.
        WhenPopupShown([&](QMenu* menu) {
            offered = MenuEntries(menu);
            owner = menu->parentWidget();
            Choose(menu, QString::fromLatin1(step.choose));
        });
        // The hover is needed before the click: it is what makes a handle the active one, and the
        // click then acts on that handle.
        Hover(button);
        Click(button);
        QTRY_COMPARE(message->m_isFD, step.fd);
        EXPECT_EQ(offered, step.offered);
        EXPECT_EQ(owner, &view);
        // The message stays selected, so its button can be clicked again.
        EXPECT_EQ(Container().m_current, static_cast<CDBCElementDrawBase*>(message));
        EXPECT_EQ(message->m_displayState, int(DISPLAY_SELECTED));
    }
    EXPECT_EQ(message->m_dataLength, 4);
}

TEST_F(Diagram, OtherHandlesOfAMessageOpenNoMenu)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(513);
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    Click(Centre(message->m_rect));
    QTRY_COMPARE(Container().m_current, static_cast<CDBCElementDrawBase*>(message));
    bool menuShown = false;
    // A menu opened by mistake could block inside the click, so the check after the loop would
    // never be reached. The timer still fires while a menu is open, notes it and closes it.
    QTimer closer; // closes a menu that should not have opened; goes with the test
    QObject::connect(&closer, &QTimer::timeout, [&menuShown] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    closer.start(10);
    // Handles 0, 2 and 3 (a click on the bar's edge may deselect it: select it again).
    for (QPoint handle : {Device(message->m_rect.right, message->m_rect.y1 + 15),
             Device(message->m_rect.left, message->m_rect.y1 + 15), Device(message->m_rect.left, message->m_rect.y2)}) {
        if (Container().m_current != message)
            Click(Centre(message->m_rect));
        QTRY_COMPARE(Container().m_current, static_cast<CDBCElementDrawBase*>(message));
        Hover(handle);
        // Proves that the pointer really is on a handle. If it missed, the click would open no
        // menu either and the test would pass for the wrong reason.
        EXPECT_NE(message->m_activeEditPoint, -1);
        Click(handle);
    }
    EXPECT_FALSE(menuShown);
    EXPECT_EQ(message->m_isFD, 0);
}

TEST_F(Diagram, TransmitterListTicksSendersAndKeepsTheOwner)
{
    OpenDemo();
    CMSGData* message = Manager().FindMessageById(1025); // owned by BCM, also sent by GW
    TransmitterListModel list(Manager(), *message, int(Manager().m_nodes.size()),
        [](const std::string& bytes) { return QString::fromStdString(bytes); });
    ASSERT_EQ(list.rowCount(), 7);
    EXPECT_EQ(list.headerData(0, Qt::Horizontal).toString(), QStringLiteral("I"));
    EXPECT_EQ(list.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Node Name"));
    EXPECT_EQ(list.index(3, 0).data().toString(), QStringLiteral("3"));
    EXPECT_EQ(list.index(3, 1).data().toString(), QStringLiteral("BCM"));
    // Turns the check boxes into one character a row, in the order of the nodes: "...x.x." means
    // that rows 3 (BCM) and 5 (GW) send the message.
    auto ticked = [&list] {
        QString rows;
        for (int row = 0; row < list.rowCount(); ++row)
            rows += list.index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? u'x' : u'.';
        return rows;
    };
    auto cell = [this, message](const char* node) { return Manager().GetRelation(Manager().FindNodeByName(node), message); };
    EXPECT_EQ(ticked(), QStringLiteral("...x.x."));
    // Inside this test the name hides the fixture's Click(), which is not needed here.
    struct Click {
        int row;
        bool accepted;
        const char* after;
        bool changed;
    } clicks[] = {
        {3, false, "...x.x.", false}, // the owner stays
        {1, true, ".x.x.x.", true},   // TCM joins
        {5, true, ".x.x...", true},   // GW leaves
        {1, true, "...x...", true},
        {5, true, "...x.x.", false},  // back where it started
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.row);
        // Every call passes Qt::Checked, yet a ticked row becomes unticked: the value acts as a
        // click that toggles the row, not as the state to set. For the owner's row the call
        // returns false and nothing changes.
        EXPECT_EQ(list.setData(list.index(c.row, 0), Qt::Checked, Qt::CheckStateRole), c.accepted);
        EXPECT_EQ(ticked(), QString::fromLatin1(c.after));
        // Changed() compares with the state at the start and does not count clicks: once TCM is
        // out and GW is back in, it is false again.
        EXPECT_EQ(list.Changed(), c.changed);
    }
    EXPECT_EQ(cell("BCM"), 1);
    EXPECT_EQ(cell("GW"), 2);
    // Only the check box column edits anything.
    EXPECT_FALSE(list.setData(list.index(1, 1), QStringLiteral("x"), Qt::EditRole));
    EXPECT_EQ(cell("TCM"), 0);
}

// If the dialog would stick out, it is put on the other side of the pointer and not merely pushed
// back to the edge. With the pointer at x 700 and a width of 260, the left side is 700 - 260 =
// 440, where pushing it back would give 540. Both directions are decided separately.
TEST_F(Diagram, TransmitterDialogOpensAtThePointerInsideTheScreen)
{
    const QRect screen(0, 0, 800, 600);
    const QSize size(260, 300);
    struct Case {
        QPoint pointer, topLeft;
    } cases[] = {
        {{100, 100}, {100, 100}},
        {{540, 300}, {540, 300}}, // exactly fits
        {{700, 100}, {440, 100}}, // right edge at the pointer
        {{100, 500}, {100, 200}}, // lower edge at the pointer
        {{700, 500}, {440, 200}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMulSendMsgSelNodes::PlaceAtPointer(c.pointer, size, screen), c.topLeft) << c.pointer.x() << "," << c.pointer.y();
}

// Adds to the diagram fixture what the tests of the transmitter dialog share: opening and working
// the dialog by mouse clicks, and reading the result from the saved file and from the message's
// elements.
class TransmitterDialog : public Diagram {
protected:
    // Selects the message's element under the node and clicks its corner button 4;
    // `drive` works the dialog, which is then closed with "确定".
    void ClickTransmittersButton(CMSGViewElement* element, std::function<void(CMulSendMsgSelNodes*)> drive)
    {
        Reveal(element->m_rect.left + 200, element->m_rect.y1);
        Click(Centre(element->m_rect));
        QTRY_COMPARE(Container().m_current, static_cast<CDBCElementDrawBase*>(element));
        const QPoint button = Device(element->m_rect.right, element->m_rect.y1); // handle 4
        // The dialog opens at the pointer, so the real cursor is put on the button first; its
        // position is what the placement is compared with later.
        QCursor::setPos(view.viewport()->mapToGlobal(button));
        bool shown = false;
        // Has to be set up before the click, since a modal dialog holds control until it is
        // closed. The lambda uses locals by reference, and the wait at the end keeps them alive
        // until it has run.
        WhenModalShown([&](QWidget* modal) {
            auto* dialog = qobject_cast<CMulSendMsgSelNodes*>(modal);
            // A failed assertion leaves the lambda, not the test. shown then stays false, so the
            // wait at the end of the function fails too.
            ASSERT_NE(dialog, nullptr);
            shown = true;
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("选择其他发送节点"));
            EXPECT_EQ(dialog->parentWidget(), &view);
            drive(dialog);
            for (QPushButton* ok : dialog->findChildren<QPushButton*>()) {
                if (ok->text() == QStringLiteral("确定"))
                    QTest::mouseClick(ok, Qt::LeftButton);
            }
            EXPECT_FALSE(dialog->isVisible());
        });
        Hover(button);
        Click(button);
        QTRY_VERIFY(shown);
    }
    // Clicks a row's check box, or (column 1) the row's name.
    static void ClickRow(QTableView* list, int row, int column = 0)
    {
        const QModelIndex index = list->model()->index(row, column);
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualRect(index);
        // Without this feature flag the style reserves no room for a check box, and the rectangle
        // asked for next would not be that of the box drawn in the list.
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        const QPoint at = column == 0 ? box.center() : list->visualRect(index).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    QByteArray Saved()
    {
        const QString path = workspace.Path(QStringLiteral("saved.dbc"));
        // EXPECT and not ASSERT, here and below: ASSERT returns without a value, which a function
        // with a result does not allow.
        EXPECT_TRUE(document.OnSaveDocument(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // Gives the parent of each element of the message in the order of m_views, so a comparison
    // checks the number of elements, their nodes and their order at once. The identifier must
    // exist in the database, as the message found is used directly.
    std::vector<const CDBCElementDrawBase*> ParentsOf(int64_t id)
    {
        std::vector<const CDBCElementDrawBase*> parents;
        for (const CDBCElementDrawBase* element : Manager().FindMessageById(id)->m_views)
            parents.push_back(element->m_parent);
        return parents;
    }
};

TEST_F(TransmitterDialog, TickingANodeMakesItASenderInTheDiagramAndTheFile)
{
    OpenDemo();
    ModalGuard guard;
    CMSGViewElement* element = MessageView(1025); // under BCM, slot 1; also under GW, slot 0
    ASSERT_NE(dynamic_cast<CMulSendMSGViewElement*>(element), nullptr);
    QPoint dialogAt, pointer;
    QSize dialogSize;
    ClickTransmittersButton(element, [&](CMulSendMsgSelNodes* dialog) {
        // Pointer and geometry are read while the dialog is open, because they cannot be asked for
        // once it has closed.
        pointer = QCursor::pos();
        dialogAt = dialog->frameGeometry().topLeft();
        dialogSize = dialog->frameGeometry().size();
        ClickRow(dialog->List(), 4, 1); // IPC's name: nothing
        ClickRow(dialog->List(), 1);    // TCM's check box
        EXPECT_EQ(dialog->List()->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    });
    EXPECT_EQ(dialogAt, CMulSendMsgSelNodes::PlaceAtPointer(pointer, dialogSize, view.screen()->availableGeometry()));
    CMSGData* message = Manager().FindMessageById(1025);
    EXPECT_EQ(Manager().GetRelation(Manager().FindNodeByName("TCM"), message), 2);
    EXPECT_EQ(Manager().GetRelation(Manager().FindNodeByName("IPC"), message), 0);
    EXPECT_TRUE(document.IsModified());
    // One multi-send element under each sender; BCM and GW keep their slots.
    EXPECT_EQ(ParentsOf(1025), (std::vector<const CDBCElementDrawBase*>{NodeView("TCM"), NodeView("BCM"), NodeView("GW")}));
    const int expectedSlots[] = {3, 1, 0}; // TCM's first free one; BCM and GW as before
    for (size_t i = 0; i < message->m_views.size(); ++i) {
        // Within this loop the name hides the fixture's view.
        CDBCElementDrawBase* view = message->m_views[i];
        EXPECT_NE(dynamic_cast<CMulSendMSGViewElement*>(view), nullptr);
        EXPECT_EQ(view->m_slotIndex, expectedSlots[i]);
        EXPECT_EQ(view->m_rect, view->m_parent->m_childSlots[size_t(view->m_slotIndex)].rect);
    }
    // The element under the clicked node is selected again.
    ASSERT_NE(Container().m_current, nullptr);
    EXPECT_EQ(Container().m_current->m_parent, NodeView("BCM"));
    EXPECT_EQ(Container().m_current->m_displayState, int(DISPLAY_SELECTED));
    const QByteArray text = Saved();
    // The sender line lists all transmitters, the owner among them. The message itself is still
    // defined once, with BCM as its sender, since being ticked does not make TCM the owner.
    EXPECT_TRUE(text.contains("BO_TX_BU_ 1025 : TCM,BCM,GW;"));
    EXPECT_EQ(text.count("\nBO_ 1025 "), 1);
    EXPECT_TRUE(text.contains("\nBO_ 1025 BodyCommand: 2 BCM"));
}

TEST_F(TransmitterDialog, UntickingTheLastOtherSenderLeavesAPlainMessage)
{
    OpenDemo();
    ModalGuard guard;
    CMSGViewElement* element = MessageView(1025);
    ClickTransmittersButton(element, [](CMulSendMsgSelNodes* dialog) {
        ClickRow(dialog->List(), 3); // the owner BCM: stays
        ClickRow(dialog->List(), 5); // GW
    });
    CMSGData* message = Manager().FindMessageById(1025);
    EXPECT_EQ(Manager().GetRelation(Manager().FindNodeByName("BCM"), message), 1);
    EXPECT_EQ(Manager().GetRelation(Manager().FindNodeByName("GW"), message), 0);
    // From here on the message's views are asked for again: the multi-send element has given way
    // to a plain one, so the pointer taken before the dialog must not be used. The new element
    // keeps slot 1 under BCM.
    ASSERT_EQ(ParentsOf(1025), std::vector<const CDBCElementDrawBase*>{NodeView("BCM")});
    EXPECT_EQ(dynamic_cast<CMulSendMSGViewElement*>(message->GetFirstView()), nullptr);
    EXPECT_EQ(message->GetFirstView()->m_slotIndex, 1);
    EXPECT_FALSE(NodeView("GW")->m_childSlots[0].occupied);
    EXPECT_TRUE(document.IsModified());
    EXPECT_FALSE(Saved().contains("BO_TX_BU_ 1025 "));
}

TEST_F(TransmitterDialog, NoNetChangeLeavesDiagramAndDocumentAlone)
{
    OpenDemo();
    ModalGuard guard;
    CMSGViewElement* element = MessageView(1025);
    // A copy of the element pointers. Equal lists afterwards mean that the elements were left as
    // they were, not rebuilt in the same places.
    const CompactVector<CDBCElementDrawBase*> before = Manager().FindMessageById(1025)->m_views;
    ClickTransmittersButton(element, [](CMulSendMsgSelNodes* dialog) {
        ClickRow(dialog->List(), 2); // ABS in ...
        ClickRow(dialog->List(), 2); // ... and out again
    });
    EXPECT_EQ(Manager().FindMessageById(1025)->m_views, before);
    EXPECT_FALSE(document.IsModified());
}

TEST_F(Diagram, MaximumSignalRowsDialog)
{
    OpenDemo();
    ModalGuard guard;
    // The cases run in sequence on one container, so a refused case expects the value stored
    // before it. Accepted numbers lie between 6 and 100 and are rounded down to a multiple of 3:
    // 10 gives 9 and 100 gives 99. Choice 1 stores -1 for "not set", whatever valid number is
    // typed.
    struct Case {
        int choice;
        const char* number;
        int stored;
        bool refused;
    } cases[] = {
        {0, "10", 9, false}, // rounded down to a multiple of 3
        {0, "6", 6, false},
        {0, "5", 6, true},   // below 6: the dialog stays, nothing changes
        {0, "abc", 6, true},
        {0, "101", 6, true},
        {1, "0", 6, true},   // "not set" is checked the same way
        {1, "101", 6, true},
        {1, "12", -1, false}, // not set: any number in range confirms
        {0, "100", 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        messages.messages.clear();
        const int before = Container().m_maxSignalRows;
        int shownChoice = -1;
        QString shownNumber;
        bool stayed = false;
        WhenModalShown([&](QWidget* dialog) {
            auto* choice = dialog->findChild<QComboBox*>(QStringLiteral("choice"));
            auto* number = dialog->findChild<QLineEdit*>(QStringLiteral("number"));
            shownChoice = choice->currentIndex();
            shownNumber = number->text();
            choice->setCurrentIndex(c.choice);
            number->setText(QString::fromUtf8(c.number));
            // accept() is virtual, so this runs the dialog's own check as its confirm button
            // would. Whether the dialog is still visible afterwards tells if the number was
            // refused.
            static_cast<QDialog*>(dialog)->accept();
            stayed = dialog->isVisible();
            // A dialog that refused the number has to be closed here, or the command that opened
            // it would not return.
            if (stayed)
                static_cast<QDialog*>(dialog)->reject();
        });
        ASSERT_TRUE(view.OnCmdMsg(32788));
        // The dialog opens with the value in force: choice 1 and the number 0 for -1, otherwise
        // choice 0 and the stored number. The last case sees the -1 left by the one before it.
        EXPECT_EQ(shownChoice, before == -1 ? 1 : 0);
        EXPECT_EQ(shownNumber, QString::number(before == -1 ? 0 : before));
        EXPECT_EQ(stayed, c.refused);
        EXPECT_EQ(messages.messages.size(), c.refused ? 1 : 0);
        EXPECT_EQ(Container().m_maxSignalRows, c.stored);
    }
}


} // namespace
