// The topology diagram: geometry and the state machine as plain classes, the view driven
// with real mouse and wheel events, and the rendered picture of the example database.
#include "TestSupport.h"

#include "app/CPelmora4Doc.h"
#include "app/DocumentPanes.h"
#include "common/TextCodec.h"

#include "diagram/CBusViewElement.h"
#include "diagram/CMSGViewElement.h"
#include "diagram/CNODEViewElement.h"
#include "diagram/CMulSendMsgSelNodes.h"
#include "diagram/CPelmora4View.h"
#include "diagram/TransmitterListModel.h"
#include "diagram/DiagramPainter.h"

#include "dbcfile/DBCFileOperation.h"
#include "model/CDBCDataElementManager.h"
#include "model/CMSGData.h"
#include "model/CNODEData.h"

#include "common/CSupperEditBase.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace {

// Records what the document and the diagram ask of the element tree.
class TreeRecorder : public DocumentPanes {
public:
    void ClearPanes() override { }
    // The element's own address serves as the tree item handle, which gives the caller a distinct,
    // non-null value for each element without a real tree.
    void* InsertTreeItem(CDBCElement* element) override
    {
        inserted.push_back(element);
        return element;
    }
    void DeleteTreeItem(CDBCElement* element) override { deleted.push_back(element); }
    void SetAttrDefCounts(int, int, int, int) override { }
    // In order of the calls. The pointers in deleted are there to be compared by address; a test
    // should not read through them, since the element may be gone.
    std::vector<CDBCElement*> inserted, deleted;
};

// Runs `action` once a popup menu is open (the menu's own loop is running then).
void WhenPopupShown(std::function<void(QMenu*)> action)
{
    // The caller starts this before the click that opens the menu, and the function returns at
    // once. The timer therefore lives on the heap and polls every 10 ms, firing from inside the
    // menu's own event loop while the code that opened it is blocked.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Stopped before the action runs, so that an event loop inside the action cannot start
            // it a second time. The timer is deleted later because this code runs in its own
            // signal.
            timer->stop();
            timer->deleteLater();
            action(menu);
        }
    });
    timer->start();
}

// The enabled state of each entry of a menu, by text.
std::map<QString, bool> MenuEntries(const QMenu* menu)
{
    // Entries with the same text share one place in the map, the last one winning, so this suits
    // menus whose texts differ.
    std::map<QString, bool> entries;
    for (const QAction* action : menu->actions())
        entries[action->text()] = action->isEnabled();
    return entries;
}

// Chooses an entry of an open menu with the keyboard, as a user would.
void Choose(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    }
    // Reports the missing entry and closes the menu. Left open, its event loop would never return
    // and the test would hang instead of failing.
    ADD_FAILURE() << "no menu entry " << text.toStdString();
    menu->close();
}

class Diagram : public testing::Test {
protected:
    // The document is attached before the view is shown. The size of 1000 by 700 matters to tests
    // that use fixed device points or need both ends of a drag in view.
    Diagram()
        : document(codec, dialogs)
    {
        document.SetPanes(&tree);
        view.SetDocument(&document);
        view.resize(1000, 700);
        view.show();
        (void)QTest::qWaitForWindowExposed(&view);
    }

    void OpenDemo()
    {
        // An ASSERT in a helper only leaves the helper, so a test goes on after a failed load.
        // OnInitialUpdate comes after the load because the view then takes over the new diagram.
        ASSERT_TRUE(document.OnOpenDocument(DemoDbcPath()));
        view.OnInitialUpdate();
    }
    void NewDiagram()
    {
        ASSERT_TRUE(document.OnNewDocument());
        view.OnInitialUpdate();
    }

    CDBCDataElementManager& Manager() { return document.m_dataManager; }
    CViewElementContain& Container() { return view.m_container; }
    CNODEViewElement* NodeView(const char* name)
    {
        // Neither the lookup nor the cast is checked: the name must exist, and its view must be a
        // node element.
        return static_cast<CNODEViewElement*>(Manager().FindNodeByName(name)->GetFirstView());
    }
    CMSGViewElement* MessageView(int64_t id)
    {
        // Gives only the first element of the message. One sent by several nodes has an element
        // under each of them, and the others are reached through m_views.
        return static_cast<CMSGViewElement*>(Manager().FindMessageById(id)->GetFirstView());
    }
    // Logical y grows upwards and device y downwards. The result holds only for the current scroll
    // position and zoom, so call this after Reveal or Wheel and not before.
    QPoint Device(int x, int y) const { return view.ToDevice(QPointF(x, y)).toPoint(); }
    QPoint Centre(const LRect& rect) const
    {
        // Bottom() is the smaller y of a rectangle in this upward system, so half the height is
        // added to it, not subtracted.
        return Device(rect.Left() + rect.Width() / 2, rect.Bottom() + rect.Height() / 2);
    }
    // Scrolls so that the logical point is in the viewport.
    void Reveal(int x, int y)
    {
        // Moves the point to device position (400, 300). A point now at x 900 scrolls the view by
        // 500. Near the edge of the diagram the scroll bar stops at its limit and the point ends
        // up elsewhere in the viewport.
        const QPoint device = Device(x, y);
        view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->value() + device.x() - 400);
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + device.y() - 300);
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = view.viewport();
        // Follows Qt's convention for the two button arguments: the first is the button that
        // caused the event, none for a move, and the second is what is held after it, so a left
        // release passes no held button. sendEvent delivers at once, even for points outside the
        // viewport.
        QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(target, &event);
    }
    void Press(QPoint at) { Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void MoveHeld(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void Hover(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void Release(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void RightRelease(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton); }
    // A quick click; the click is sent once no double-click came within the wait.
    void Click(QPoint at)
    {
        Press(at);
        Release(at);
        WaitForClick();
    }
    void Drag(QPoint from, QPoint to)
    {
        Press(from);
        // Eight equal moves, so the drag passes through intermediate positions as a hand would.
        // The last one, with i equal to steps, lands exactly on the end point before the release
        // there.
        const int steps = 8;
        for (int i = 1; i <= steps; ++i)
            MoveHeld(from + (to - from) * i / steps);
        Release(to);
    }
    void Wheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers)
    {
        QWidget* target = view.viewport();
        // The step goes into the angle delta, where 120 is one notch of a common wheel and a
        // positive value means away from the user.
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }
    // Three times the view's own delay leaves room for a slow machine. qWait runs the event loop,
    // which the view's timer needs in order to fire.
    void WaitForClick() { QTest::qWait(CPelmora4View::kClickWaitMs * 3); }

    TextCodec codec{QStringLiteral("UTF-8")};
    // Stands before the document, which keeps a pointer to it through SetPanes. Members are
    // destroyed in reverse order, so the recorder outlives both document and view.
    TreeRecorder tree;
    TestWorkspace workspace;
    // Declared before the document, which is built with it (members are
    // initialised in declaration order).
    ScriptedFileDialogs dialogs;
    MessageRecorder messages;
    CPelmora4Doc document;
    CPelmora4View view;
};

// ---- geometry of the rebuilt diagram ---------------------------------------------------

TEST_F(Diagram, RebuildLaysOutNodesAlongTheBus)
{
    OpenDemo();
    // Seven nodes (the six of the file and Vector__XXX) widen the diagram to
    // 7 * 600 + 200; filling the last slot adds one more.
    ASSERT_EQ(Manager().m_nodes.size(), 7u);
    EXPECT_EQ(Container().m_layout.width, 5000);
    ASSERT_NE(Container().m_busElement, nullptr);
    // The bus leaves 100 units free at each end: it runs from 100 to 5000 - 100 = 4900. Its eight
    // slots are 600 apart, the first at x 150 and the free last one at 150 + 7 * 600 = 4350.
    EXPECT_EQ(Container().m_busElement->m_rect, (LRect{100, 150, 4900, 190}));
    EXPECT_EQ(Container().m_busElement->m_childSlots.size(), 8u);
    const char* names[] = {"ECM", "TCM", "ABS", "BCM", "IPC", "GW"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(names[i]);
        CNODEViewElement* node = NodeView(names[i]);
        ASSERT_NE(node, nullptr);
        // Each box is 50 units square and centred on its slot's anchor at x 150 + 600 * i, y 75.
        // For ABS, i is 2, the anchor 1350 and the box runs from 1325 to 1375.
        EXPECT_EQ(node->m_rect, (LRect{125 + 600 * i, 50, 175 + 600 * i, 100}));
        EXPECT_EQ(node->m_parent, Container().m_busElement);
        EXPECT_EQ(node->m_slotIndex, i);
    }
    EXPECT_TRUE(Container().m_floating.empty());
    // Building the diagram from the file is not an edit; otherwise opening and closing a file
    // would already count as a change.
    EXPECT_FALSE(document.IsModified());
}

TEST_F(Diagram, RebuildStacksMessagesOnTheirNodes)
{
    OpenDemo();
    // Slots are counted per node and include the elements of messages owned elsewhere: 1536 sits
    // in GW's slot 1 because the additional element of 1025 has slot 0. For 1792 and 1025 the row
    // describes the first element.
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
        // First slot 132 above the bus's upper edge, then one header and two rows each.
        const int anchorY = 190 + 132 + row.slot * (30 + 2 * 66);
        // Worked for 257 in slot 1 of ECM: the anchor is 190 + 132 + 162 = 484, so the bar runs
        // from y 469 to 499. In x it starts at 125 + 21 = 146 and is 448 wide, ending at 594.
        EXPECT_EQ(message->m_rect, (LRect{node->m_rect.left + 21, anchorY - 15, node->m_rect.left + 21 + 448, anchorY + 15}));
    }
    // A message sent by every node has one element under each of them.
    EXPECT_EQ(Manager().FindMessageById(1792)->m_views.size(), 6u);
    EXPECT_EQ(Manager().FindMessageById(1025)->m_views.size(), 2u);
    // The data length marker sits on the byte separator of the length.
    CMSGViewElement* limits = MessageView(513);
    EXPECT_EQ(limits->m_dataLength, 4);
    // Eight bytes share the 448 units of the bar, 56 for each, so four bytes put the marker 224
    // units in, at the middle.
    EXPECT_EQ(limits->m_markerX, limits->m_rect.left + 4 * 56);
}

TEST_F(Diagram, RebuildKeepsOwnerAndAdditionalTransmitters)
{
    OpenDemo();
    // In the relation table 1 marks the owner, 2 an additional transmitter and 0 a node that does
    // not send the message. The owner must stay the only 1, since the file format names a single
    // sender in the message's definition.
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
    // The leading line break ties the match to the start of a definition, so the BO_TX_BU_ line
    // for the same identifier is not counted.
    EXPECT_EQ(text.count("\nBO_ 1792 "), 1);
    EXPECT_TRUE(text.contains("BO_TX_BU_ 1792 : ECM,TCM,ABS,BCM,IPC,GW;"));
    EXPECT_TRUE(text.contains("BO_TX_BU_ 1025 : BCM,GW;"));
}

TEST_F(Diagram, DataLengthFromMarkerPosition)
{
    NewDiagram();
    CMSGViewElement message(&Container(), 0, 0); // bar from x 0 to 448, bytes of 56
    // A classic frame has 56 units for each byte and rounds up: 335 is still in byte 6 and 337
    // already in byte 7. CAN FD divides the same bar by 64, 7 units for each byte, and rounds
    // down: 447 gives 63. Its result is never below 8 in these cases, so 10 gives 8.
    struct Case {
        int fd;
        int x;
        int dlc;
    } cases[] = {
        {0, 10, 1}, {0, 57, 2}, {0, 300, 6}, {0, 335, 6}, {0, 337, 7}, {0, 391, 7}, {0, 400, 8}, {0, 448, 8},
        // Exactly on a byte line: the bytes up to it (the line after byte 1 is at 56).
        {0, 56, 1}, {0, 112, 2}, {0, 392, 7},
        {1, 10, 8}, {1, 56, 8}, {1, 224, 32}, {1, 447, 63}, {1, 448, 64},
    };
    for (const Case& c : cases) {
        message.m_isFD = c.fd;
        EXPECT_EQ(message.DlcFromX(c.x), c.dlc) << "fd " << c.fd << " x " << c.x;
    }
}

TEST_F(Diagram, RangeVisibilityTable)
{
    // The first two numbers are the range and the next two the window; the answer is 0 for
    // outside, 1 for partly visible and 2 for wholly inside. Ranges 16 to 24 and 26 to 34 against
    // 20 to 30 need shifts of -4 and 4, which bring the nearer end to the window's edge. A range
    // covering the whole window needs none.
    struct Case {
        int a, b, c, d, answer, shift;
    } cases[] = {
        {0, 10, 20, 30, 0, -20}, {15, 25, 20, 30, 1, -5}, {16, 24, 20, 30, 1, -4}, {22, 28, 20, 30, 2, 0},
        {26, 34, 20, 30, 1, 4}, {25, 35, 20, 30, 1, 0},
        {40, 50, 20, 30, 0, 20}, {0, 100, 20, 30, 1, 0}, {0, 25, 20, 30, 1, -5}, {0, 15, 20, 30, 0, -15},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a path that leaves the shift unset fails the
        // comparison.
        int shift = 99;
        EXPECT_EQ(CPelmora4View::RangeVisibility(c.a, c.b, c.c, c.d, &shift), c.answer) << c.a << ".." << c.b;
        EXPECT_EQ(shift, c.shift) << c.a << ".." << c.b;
    }
}

TEST_F(Diagram, PrintMappingFitsThePageAtTheBottomOrRight)
{
    // Both cases use the scale 1000 / 1400. The wide diagram becomes 500 high and fills y 1500 to
    // 2000 of its page; the tall one becomes 500 wide and fills x 1500 to 2000. The larger logical
    // y maps to the smaller page y.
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
    // The last argument is the number of the command that chose what to create: 154 places a node
    // and 151 a message. The view's own commands use the same numbers.
    c.HandleEvent(EV_CREATE, 0, 0, 154);
    ASSERT_EQ(c.m_state, STATE_PLACING);
    CDBCElementDrawBase* placing = c.m_current;
    c.HandleEvent(EV_CREATE, 0, 0, 151); // a second creation while placing creates nothing
    EXPECT_EQ(c.m_current, placing);
    c.HandleEvent(EV_CANCEL, 0, 0);
    EXPECT_EQ(c.m_state, STATE_IDLE);
    EXPECT_EQ(c.m_current, nullptr);
    EXPECT_TRUE(c.m_floating.empty());
    // The element being placed has no entry in the model yet; that comes with the click.
    // Cancelling therefore has nothing to take out of the database.
    EXPECT_TRUE(Manager().m_nodes.empty());
    // Dragging on empty space pans; any end of it goes back to idle.
    for (int end : {EV_CLICK, EV_DOUBLE_CLICK, EV_DRAG_END, EV_CANCEL}) {
        // The point is clear of the bus and there are no nodes, so the drag starts on nothing and
        // must pan instead of moving an element.
        c.HandleEvent(EV_DRAG, 700, 600);
        EXPECT_EQ(c.m_state, STATE_PANNING);
        c.HandleEvent(end, 700, 600);
        EXPECT_EQ(c.m_state, STATE_IDLE) << end;
    }
}

TEST_F(Diagram, NodeSnapsToTheFirstSlotWithinTheRadius)
{
    NewDiagram();
    CViewElementContain& c = Container();
    c.HandleEvent(EV_CREATE, 0, 0, 154);
    // The reference point is the centre the box would have: pointer + 25 in x and y.
    c.HandleEvent(EV_HOVER, 150 - 25 + 20, 75 - 25);  // 20 from slot 0's anchor: snaps
    // The pointer at (145, 50) puts the box's centre at (170, 75), 20 units from the first anchor
    // and within the radius of 30.
    EXPECT_EQ(c.m_current->m_snapped, 1);
    EXPECT_EQ(c.m_current->m_slotIndex, 0);
    c.HandleEvent(EV_HOVER, 750 - 25, 75 - 25);       // on slot 1, but it keeps its slot
    // The slot changes only after the box has left it. The move to x 450 puts the centre at 475,
    // at least 275 from either anchor, and unsnaps it; after that the same position over slot 1 is
    // accepted.
    EXPECT_EQ(c.m_current->m_slotIndex, 0);
    c.HandleEvent(EV_HOVER, 450, 75 - 25);            // near the bus, no slot within 30
    EXPECT_EQ(c.m_current->m_snapped, 0);
    c.HandleEvent(EV_HOVER, 750 - 25, 75 - 25);
    EXPECT_EQ(c.m_current->m_slotIndex, 1);
    c.HandleEvent(EV_CLICK, 750 - 25, 75 - 25);
    ASSERT_EQ(Manager().m_nodes.size(), 1u);
    CDBCElementDrawBase* node = Manager().m_nodes[0]->GetFirstView();
    EXPECT_EQ(node->m_rect, (LRect{725, 50, 775, 100}));
    EXPECT_TRUE(c.m_floating.empty());
    EXPECT_TRUE(document.IsModified());
}

// ---- the view with real events ---------------------------------------------------------

TEST_F(Diagram, CtrlWheelZoomsBetweenOneAndTheSmallestStep)
{
    OpenDemo();
    const QPoint at(400, 300);
    Wheel(at, 120, Qt::ControlModifier); // away from the user at 1.0: nothing
    EXPECT_FLOAT_EQ(view.ZoomScale(), 1.0);
    float expected = 1.0f;
    // Ten notches bring the factor to about 0.107, still above 0.1, so the eleventh is accepted
    // and gives about 0.086. From there a further notch is ignored. Fifteen notches back are more
    // than the eleven needed, which tests the upper limit as well.
    for (int step = 0; step < 11; ++step) {
        Wheel(at, -120, Qt::ControlModifier);
        expected /= 1.25f;
        EXPECT_FLOAT_EQ(view.ZoomScale(), expected) << step;
    }
    EXPECT_LE(view.ZoomScale(), 0.1);
    Wheel(at, -120, Qt::ControlModifier); // at or below 0.1: stops
    EXPECT_FLOAT_EQ(view.ZoomScale(), expected);
    for (int step = 0; step < 15; ++step)
        Wheel(at, 120, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(view.ZoomScale(), 1.0);
}

TEST_F(Diagram, ZoomCentresOnThePointUnderThePointer)
{
    OpenDemo();
    // Starts well away from the edges, so that no scroll bar reaches its limit and keeps the point
    // from being centred.
    Reveal(2000, 500);
    const QPoint at(300, 200);
    const QPointF before = view.ToLogical(at);
    Wheel(at, -120, Qt::ControlModifier);
    // The logical point that was under the pointer must now be at the middle of the viewport, not
    // still under the pointer. The tolerance of 3 units absorbs the whole-pixel scroll positions
    // at the reduced scale.
    const QPointF centre = view.ToLogical(QPointF(view.viewport()->width() / 2, view.viewport()->height() / 2));
    EXPECT_NEAR(centre.x(), before.x(), 3);
    EXPECT_NEAR(centre.y(), before.y(), 3);
    // The total scroll size follows the factor.
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), int(Container().m_layout.width * 0.8) - view.viewport()->width());
}

TEST_F(Diagram, WheelWithoutCtrlScrolls)
{
    OpenDemo();
    // Starting at the bottom leaves room upwards only, so the wheel is turned away from the user.
    // The other direction would leave the bar where it is.
    const int before = view.verticalScrollBar()->value();
    // The view starts at the bottom, where the bus is.
    EXPECT_EQ(before, view.verticalScrollBar()->maximum());
    Wheel(QPoint(400, 300), 120, Qt::NoModifier);
    EXPECT_NE(view.verticalScrollBar()->value(), before);
    EXPECT_FLOAT_EQ(view.ZoomScale(), 1.0);
}

TEST_F(Diagram, DraggingEmptySpacePansWithThePointer)
{
    OpenDemo();
    Reveal(2000, 500);
    const QPoint from(500, 200);
    const QPointF logical = view.ToLogical(from);
    // The test needs empty space under the pointer. On an element the same drag would move that
    // element instead of panning.
    ASSERT_EQ(Container().FindElementAt(int(logical.x()), int(logical.y())), nullptr);
    Drag(from, from + QPoint(-120, 60));
    // The diagram followed the pointer: the same logical point is under it.
    const QPointF after = view.ToLogical(from + QPoint(-120, 60));
    EXPECT_NEAR(after.x(), logical.x(), 1);
    EXPECT_NEAR(after.y(), logical.y(), 1);
    EXPECT_EQ(Container().m_state, STATE_IDLE);
}

// Selecting another element takes two clicks: the first only releases the current one, the second
// selects. The checks poll because the view sends a click only after its double-click delay.
TEST_F(Diagram, ClickSelectsAndAClickElsewhereOnlyDeselects)
{
    OpenDemo();
    CNODEViewElement* tcm = NodeView("TCM");
    CNODEViewElement* abs = NodeView("ABS");
    Reveal(900, 100);
    Click(Centre(tcm->m_rect));
    QTRY_COMPARE(tcm->m_displayState, int(DISPLAY_SELECTED));
    EXPECT_EQ(Container().m_current, tcm);
    Click(Centre(abs->m_rect));
    QTRY_COMPARE(tcm->m_displayState, int(DISPLAY_NORMAL));
    EXPECT_EQ(abs->m_displayState, int(DISPLAY_NORMAL)); // the first click only deselects
    EXPECT_EQ(Container().m_current, nullptr);
    Click(Centre(abs->m_rect));
    QTRY_COMPARE(abs->m_displayState, int(DISPLAY_SELECTED));
}

// Sends the four events Qt delivers for a double-click: press, release, double-click, release. The
// first release starts the delay for a single click, which the double-click must call off. Waiting
// past that delay shows that no late click arrives to select the node.
TEST_F(Diagram, DoubleClickSendsNoClick)
{
    OpenDemo();
    CNODEViewElement* tcm = NodeView("TCM");
    Reveal(900, 100);
    const QPoint at = Centre(tcm->m_rect);
    Press(at);
    Release(at);
    Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Release(at);
    WaitForClick();
    EXPECT_EQ(Container().m_state, STATE_EDITING);
    EXPECT_EQ(Container().m_current, tcm);
    EXPECT_EQ(tcm->m_displayState, int(DISPLAY_NORMAL)); // no click selected it
}

TEST_F(Diagram, DragMessageToAnotherNode)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(257); // ECM slot 1
    CNODEViewElement* ecm = NodeView("ECM");
    CNODEViewElement* tcm = NodeView("TCM");
    Reveal(700, 500);
    // TCM holds 512, 513 and the multi-send 1792; its last slot is free.
    ASSERT_EQ(tcm->m_childSlots.size(), 4u);
    // A copy and not a reference, because docking may add slots and move the vector's storage. The
    // rectangle is compared with the message's after the drop.
    const ChildElementsPos_t target = tcm->m_childSlots[3];
    ASSERT_FALSE(target.occupied);
    Drag(Device(message->m_rect.left + 5, message->m_rect.y1 + 5), Device(target.anchorX + 3, target.anchorY + 3));
    EXPECT_EQ(Container().m_state, STATE_IDLE);
    EXPECT_EQ(message->m_parent, tcm);
    EXPECT_EQ(message->m_rect, target.rect);
    EXPECT_TRUE(Container().m_floating.empty());
    CMSGData* model = Manager().FindMessageById(257);
    // Ownership follows the element: the new node gets the 1 and the old one falls back to 0, so
    // the saved file names TCM as the sender.
    EXPECT_EQ(Manager().GetRelation(Manager().FindNodeByName("TCM"), model), 1);
    EXPECT_EQ(Manager().GetRelation(Manager().FindNodeByName("ECM"), model), 0);
    EXPECT_FALSE(ecm->m_childSlots[1].occupied);
    EXPECT_TRUE(document.IsModified());
}

TEST_F(Diagram, FastDragStillEndsTheMove)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(1280); // IPC slot 0
    CNODEViewElement* gw = NodeView("GW");
    Reveal(2900, 500);
    const ChildElementsPos_t target = gw->m_childSlots.back();
    // Press, one move, release at once: far more than 5 pixels away.
    const QPoint from = Device(message->m_rect.left + 5, message->m_rect.y1 + 5);
    const QPoint to = Device(target.anchorX, target.anchorY);
    // With a single move, the drag has to begin and reach the target in the same event. The
    // release must then end that move, and not count as a click merely because few events came
    // before it.
    Press(from);
    MoveHeld(to);
    Release(to);
    EXPECT_EQ(message->m_parent, gw);
    EXPECT_TRUE(Container().m_floating.empty());
}

TEST_F(Diagram, DropAwayFromEveryNodeLeavesTheMessageFloating)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(1280);
    Reveal(2900, 500);
    Drag(Device(message->m_rect.left + 5, message->m_rect.y1 + 5), Device(2950, 700));
    EXPECT_EQ(message->m_parent, nullptr);
    ASSERT_EQ(Container().m_floating.size(), 1u);
    // This flag is what the save and the check rely on: a message without a node has no sender to
    // write.
    EXPECT_TRUE(document.HasFloatingElements());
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
    // The relation is read before the move, so that the check after it compares with the real
    // earlier value and not with an assumed one.
    const int cell = Manager().GetRelation(node->m_element, model);
    Reveal(2900, 500);
    const QPoint from = Device(message->m_rect.left + 5, message->m_rect.y1 + 5);
    Press(from);
    for (int i = 1; i <= 6; ++i)
        MoveHeld(from + QPoint(20 * i, -15 * i));
    ASSERT_EQ(Container().m_state, STATE_MOVING);
    // During the move the element has no parent, so cancelling has to restore the parent, the
    // rectangle and the relation together, and must leave the document unmodified.
    ASSERT_EQ(message->m_parent, nullptr);
    RightRelease(from + QPoint(120, -90));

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
    // Taken after Reveal, since scrolling changes the device position of the box. Its messages
    // hang above it and are displaced with it.
    const QPoint nodeFrom = Device(ecm->m_rect.left + 10, ecm->m_rect.y1 + 10);
    Press(nodeFrom);
    for (int i = 1; i <= 6; ++i)
        MoveHeld(nodeFrom + QPoint(25 * i, 10 * i));
    ASSERT_EQ(Container().m_state, STATE_MOVING);
    RightRelease(nodeFrom + QPoint(150, 60));
    EXPECT_EQ(ecm->m_rect, nodeRect);
    EXPECT_NE(ecm->m_parent, nullptr);
    EXPECT_TRUE(Container().m_floating.empty());
}

TEST_F(Diagram, DragBusLengthHandleAddsSlots)
{
    NewDiagram();
    CBusViewElement* bus = Container().m_busElement;
    // The empty diagram starts with two slots, so the count below shows exactly what the drag
    // added.
    ASSERT_EQ(bus->m_childSlots.size(), 2u);
    Click(Centre(bus->m_rect));
    QTRY_COMPARE(bus->m_displayState, int(DISPLAY_SELECTED));
    const int mid = bus->m_rect.y2 - 20;
    // Handle 0 at the right end (x 1300); dragging 1250 units right adds 2 slots.
    Drag(Device(1300, mid), Device(1300 + 600, mid));
    EXPECT_EQ(Container().m_state, STATE_IDLE);
    // The pointer moves 600 units, the distance between slots, so one slot is added to the two.
    // The width becomes 2000, and the bus ends 100 units before it, at 1900.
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
    // Ends 316 units into the bar, inside the sixth byte, which covers 280 to 336. The length
    // rounds up to 6 and the marker jumps to the line at 336 instead of staying under the pointer.
    Drag(Device(message->m_markerX, mid), Device(message->m_rect.left + 6 * 56 - 20, mid));
    EXPECT_EQ(message->m_dataLength, 6);
    // The length is stored in the model as well as in the element, so the drag is a real edit of
    // the message.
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
    // Written straight into the model, which bypasses the edit rules. Bit 40 is the first of the
    // sixth byte, so the message now needs at least six bytes.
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
    // Lengthening is still allowed: 372 units into the bar lies in the seventh byte, and the
    // marker follows.
    Drag(Device(message->m_markerX, mid), Device(message->m_rect.left + 7 * 56 - 20, mid));
    EXPECT_EQ(model->m_dlc, 7);
}

TEST_F(Diagram, PlacingANewNodeAndMessageWithTheMouse)
{
    NewDiagram();
    ASSERT_TRUE(view.OnCmdMsg(154));
    EXPECT_EQ(Container().m_state, STATE_PLACING);
    QTest::qWait(50); // the command moved the pointer; let that move arrive first
    // The pointer holds the lower-left corner of the new box, so it goes 25 units left of and
    // below the anchor at (150, 75).
    const QPoint overSlot = Device(150 - 25, 75 - 25);
    Hover(overSlot);
    Click(overSlot);
    QTRY_COMPARE(Container().m_state, int(STATE_IDLE));
    ASSERT_EQ(Manager().m_nodes.size(), 1u);
    CNODEViewElement* node = static_cast<CNODEViewElement*>(Manager().m_nodes[0]->GetFirstView());
    EXPECT_EQ(node->m_parent, Container().m_busElement);
    // The message can only dock because the node is already there. Its slot is read from the node
    // after the node has docked, when the slot positions are final.
    ASSERT_TRUE(view.OnCmdMsg(151));
    QTest::qWait(50);
    const ChildElementsPos_t slot = node->m_childSlots[0];
    const QPoint overMessageSlot = Device(slot.anchorX + 2, slot.anchorY + 2);
    Hover(overMessageSlot);
    Click(overMessageSlot);
    QTRY_COMPARE(Container().m_state, int(STATE_IDLE));
    ASSERT_EQ(Manager().m_messages.size(), 1u);
    CDBCElementDrawBase* message = Manager().m_messages[0]->GetFirstView();
    EXPECT_EQ(message->m_parent, node);
    EXPECT_EQ(message->m_rect, slot.rect);
    // Docking does more than place the box: it makes the node the owner of the message in the
    // model.
    EXPECT_EQ(Manager().GetRelation(Manager().m_nodes[0], Manager().m_messages[0]), 1);
    EXPECT_TRUE(Container().m_floating.empty());
    EXPECT_TRUE(document.IsModified());
}

TEST_F(Diagram, DraggingANodeTakesItsMessagesAlong)
{
    OpenDemo();
    CNODEViewElement* tcm = NodeView("TCM");
    CBusViewElement* bus = Container().m_busElement;
    const ChildElementsPos_t freeSlot = bus->m_childSlots.back();
    ASSERT_FALSE(freeSlot.occupied);
    // Kept to show that the bus does not grow. Filling the last free slot would call for a new
    // one, but the node's old slot becomes free in the same move.
    const int slotsBefore = int(bus->m_childSlots.size());
    // Zoomed out so that both ends of the drag are in the viewport.
    for (int step = 0; step < 6; ++step)
        Wheel(QPoint(400, 300), -120, Qt::ControlModifier);
    // Six notches give a factor of about 0.26, so the 3600 units from TCM to the last slot take
    // about 944 pixels and fit the view. At full size they would not.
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
    // Its messages keep their offset of 21 units from the node's left side, so they moved with it
    // and are still docked to it.
    EXPECT_EQ(message->m_rect.left, tcm->m_rect.left + 21);
    EXPECT_TRUE(Container().m_floating.empty());
}

// A node dropped onto the bus between its slots floats on top of it; the next press
// there must take the node, not the bus under it.
TEST_F(Diagram, AFloatingNodeOverTheBusCanBePickedUpAgain)
{
    OpenDemo();
    CNODEViewElement* tcm = NodeView("TCM");
    CBusViewElement* bus = Container().m_busElement;
    const ChildElementsPos_t freeSlot = bus->m_childSlots.back();
    for (int step = 0; step < 6; ++step)
        Wheel(QPoint(400, 300), -120, Qt::ControlModifier);
    Reveal((tcm->m_rect.left + freeSlot.anchorX) / 2, 100);
    // Between two slots, on the bus: too far from either to snap.
    const int between = freeSlot.anchorX - 300;
    const int onBus = bus->m_rect.y1 + 5;
    Drag(Device(tcm->m_rect.left + 2, tcm->m_rect.y1 + 2), Device(between, onBus));
    ASSERT_EQ(tcm->m_parent, nullptr);
    // Makes sure that the next press really falls on both elements. Without the overlap the test
    // would pass whichever of the two the search preferred.
    ASSERT_TRUE(bus->HitTest(tcm->m_rect.left + 10, tcm->m_rect.y1 + 10));
    Drag(Device(tcm->m_rect.left + 10, tcm->m_rect.y1 + 10), Device(freeSlot.anchorX - 25 + 8, freeSlot.anchorY - 25 + 8));
    EXPECT_EQ(tcm->m_parent, bus);
    EXPECT_TRUE(Container().m_floating.empty());
}

TEST_F(Diagram, DeleteKeyDeletesAMessageWithoutSignals)
{
    NewDiagram();
    CViewElementContain& c = Container();
    c.HandleEvent(EV_CREATE, 0, 0, 154);
    // The pointer at (125, 50) puts the box's centre at (150, 75), exactly on the first slot, so
    // the click docks the node.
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
    // Only the address is compared. After the deletion neither the model nor its element may be
    // read any more, so the remaining checks look at the node and its slot.
    EXPECT_EQ(tree.deleted, std::vector<CDBCElement*>{model});
    EXPECT_FALSE(node->m_childSlots[0].occupied);
    EXPECT_TRUE(node->m_children.empty());
    EXPECT_EQ(c.m_current, nullptr);
}

TEST_F(Diagram, DeletingAMultiSendMessageTakesItsElementUnderEverySender)
{
    NewDiagram();
    CViewElementContain& c = Container();
    // These pointer positions put the box centres at x 150 and 750, the anchors of the bus's two
    // slots.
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
    // Writes the second sender into the table first, since UpdateTransmitterElements derives the
    // elements from the relations. The node passed to it tells which element is to be current
    // afterwards.
    Manager().SetRelation(Manager().m_nodes[1], message, 2);
    c.UpdateTransmitterElements(message, Manager().m_nodes[0]);
    ASSERT_EQ(message->m_views.size(), 2u);
    EXPECT_EQ(message->m_views[1]->m_parent, second);
    // The key acts on the current element. One element is current, yet deleting it must remove the
    // message and its elements under both senders.
    EXPECT_EQ(c.m_current, message->m_views[0]);
    c.HandleEvent(EV_KEY_UP, 0, 0, 46);
    EXPECT_TRUE(Manager().m_messages.empty());
    EXPECT_TRUE(first->m_children.empty());
    EXPECT_TRUE(second->m_children.empty());
    EXPECT_FALSE(second->m_childSlots[0].occupied);
    EXPECT_EQ(c.ElementCount(), 3u); // the bus and the two nodes
    // A repaint walks the remaining elements, so a pointer left over from the deletion would show
    // up here and not in some later test.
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
    // A multi-send message placed away from every node sends from nowhere yet.
    c.HandleEvent(EV_CREATE, 0, 0, 152);
    c.HandleEvent(EV_HOVER, 1100, 700);
    c.HandleEvent(EV_CLICK, 1100, 700);
    ASSERT_EQ(Manager().m_messages.size(), 1u);
    CMSGData* message = Manager().m_messages[0];
    ASSERT_EQ(c.m_floating.size(), 1u);
    // Both nodes ticked in its dialog: each an additional transmitter of an unowned message.
    TransmitterListModel list(Manager(), *message, 2, [](const std::string& b) { return QString::fromStdString(b); });
    // With no owner yet, ticking gives both nodes the relation 2. The call below then docks the
    // elements, and the first node docked is raised to 1.
    for (int row : {0, 1})
        ASSERT_TRUE(list.setData(list.index(row, 0), Qt::Checked, Qt::CheckStateRole));
    c.UpdateTransmitterElements(message, nullptr);
    EXPECT_EQ(Manager().GetRelation(Manager().m_nodes[0], message), 1);
    EXPECT_EQ(Manager().GetRelation(Manager().m_nodes[1], message), 2);
    const std::string text = Manager().m_fileOp->WriteDbc();
    // The new message carries the identifier 123. Two additional senders without an owner, or two
    // owners, would not give exactly one definition.
    EXPECT_EQ(QByteArray::fromStdString(text).count("\nBO_ 123 "), 1) << text;
}

TEST_F(Diagram, RightButtonCancelsPlacing)
{
    NewDiagram();
    ASSERT_TRUE(view.OnCmdMsg(154));
    Hover(QPoint(300, 300));
    RightRelease(QPoint(300, 300));
    EXPECT_EQ(Container().m_state, STATE_IDLE);
    // The node enters the model only with the click that drops it, so cancelling before that
    // leaves the document unmodified.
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
        // Waits until the element is really selected. Otherwise the key would find nothing to
        // delete and the test would pass for the wrong reason.
        Click(Centre(element->m_rect));
        QTRY_COMPARE(element->m_displayState, int(DISPLAY_SELECTED));
        QTest::keyClick(&view, Qt::Key_Delete);
        EXPECT_EQ(Manager().m_messages.size(), 14u);
        EXPECT_EQ(Manager().m_nodes.size(), 7u);
        // An empty spot near the upper left corner of the viewport. The next element can be
        // selected with one click only when nothing else is current.
        Click(QPoint(5, 5)); // deselect
        QTRY_COMPARE(Container().m_current, nullptr);
    }
    EXPECT_FALSE(document.IsModified());
}

TEST_F(Diagram, DeleteAnEmptyNode)
{
    NewDiagram();
    Container().HandleEvent(EV_CREATE, 0, 0, 154);
    Container().HandleEvent(EV_HOVER, 125, 50);
    Container().HandleEvent(EV_CLICK, 125, 50);
    ASSERT_EQ(Manager().m_nodes.size(), 1u);
    CDBCElement* model = Manager().m_nodes[0];
    // A new node is announced to the element tree as soon as it is placed, and it is the last
    // insertion at this point.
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

TEST_F(Diagram, DoubleClickRenamesANodeInPlace)
{
    OpenDemo();
    CNODEViewElement* tcm = NodeView("TCM");
    Reveal(900, 100);
    // The cases build on each other: a refused text leaves the name stored by the case before. An
    // empty name, one starting with a digit and one with a space are refused, while a leading
    // underscore is allowed.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.messages.clear();
        const QPoint at = Centre(tcm->m_rect);
        Press(at);
        Release(at);
        Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        Release(at);
        ASSERT_TRUE(view.EditBox()->isVisible());
        EXPECT_EQ(Container().m_state, STATE_EDITING);
        view.EditBox()->setText(QString::fromUtf8(c.typed)); // as pasted: no key filter
        QTest::keyClick(view.EditBox(), Qt::Key_Return);
        // The box closes even when the name is refused, so the user has to double-click again to
        // retry.
        EXPECT_FALSE(view.EditBox()->isVisible());
        EXPECT_EQ(Container().m_state, STATE_IDLE);
        // Read by index, because a search for the old name would find nothing after the first
        // accepted case.
        EXPECT_EQ(Manager().m_nodes[1]->m_name, c.stored);
        EXPECT_EQ(messages.messages.size(), c.refused ? 1 : 0);
        WaitForClick();
        // Lets any pending click arrive and then drops the selection, so the next double-click
        // starts from the idle state.
        Container().HandleEvent(EV_CANCEL, 0, 0);
    }
    EXPECT_TRUE(document.IsModified());
}

TEST_F(Diagram, DoubleClickEditsAMessageIdentifierInPlace)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(513);
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    // Bit 31 marks an extended identifier, and the rest must fit 29 bits. 0x800 without that bit
    // exceeds 2047 and is refused, while 0x80000800 is accepted. 0xA0000000 leaves 0x20000000
    // after the bit is removed, one more than 29 bits can hold.
    struct Case {
        const char* typed;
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
        // Computed anew in each pass, because the text area follows the length of the identifier
        // shown.
        const QPoint at = Centre(message->m_idTextRect);
        Press(at);
        Release(at);
        Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        Release(at);
        ASSERT_TRUE(view.EditBox()->isVisible());
        view.EditBox()->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(view.EditBox(), Qt::Key_Return);
        // Read by position in the list, since the identifier used to find the message at the start
        // changes along the way.
        EXPECT_EQ(Manager().m_messages[4]->m_id, c.stored);
        EXPECT_EQ(messages.messages.size(), c.refused ? 1 : 0);
        WaitForClick();
        Container().HandleEvent(EV_CANCEL, 0, 0);
    }
}

// Opens the in-place edit box of an element part with a double-click.
#define DOUBLE_CLICK_AT(point)                                                         \
    do {                                                                               \
        const QPoint at_ = (point);                                                    \
        Press(at_);                                                                    \
        Release(at_);                                                                  \
        Mouse(QEvent::MouseButtonDblClick, at_, Qt::LeftButton, Qt::LeftButton);       \
        Release(at_);                                                                  \
    } while (0)

TEST_F(Diagram, EachInPlaceEditGetsTheBoxOfItsInputMode)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(513);
    CNODEViewElement* tcm = NodeView("TCM");
    // Scrolled so that the node box below and the message bar above it are in the viewport
    // together. The positions in the table are taken after this and stay valid, as no case
    // scrolls.
    Reveal(message->m_rect.left + 200, message->m_rect.y1 - 200);
    struct Case {
        const char* what;
        QPoint at;
        const char* box;
        int mode;
        const char* typed; // over the selected text
        const char* kept;  // what the filter lets through
    } cases[] = {
        {"node name", Centre(tcm->m_rect), "editName", 4, "1Gear box_2!", "Gearbox_2"},
        {"message identifier", Centre(message->m_idTextRect), "editMsgId", 6, "0x1Azq-", "0x1A"},
        {"decimal identifier", Centre(message->m_idTextRect), "editMsgId", 6, "12x3a", "123"},
        {"message name", Centre(message->m_nameTextRect), "editMsgName", 4, "9Limits 2", "Limits2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DOUBLE_CLICK_AT(c.at);
        CSupperEditBase* box = view.EditBox();
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(box->objectName(), QString::fromLatin1(c.box));
        EXPECT_EQ(box->InputMode(), c.mode);
        // The filter works on single keys: a digit cannot start a name, and spaces and punctuation
        // are dropped. For an identifier, x is accepted only after a leading 0 and letters only as
        // hexadecimal digits after 0x, so 12x3a leaves 123.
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
    // The box for multiplexer values is asked for directly, since none of the double-clicks above
    // opens it.
    EXPECT_EQ(view.EditBox(BOX_MUX_VALUE)->InputMode(), 2);
}

TEST_F(Diagram, TypedIdentifierIsCommittedWithEnter)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(513);
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    DOUBLE_CLICK_AT(Centre(message->m_idTextRect));
    CSupperEditBase* box = view.EditBox();
    // 513 is shown in hexadecimal. The text is selected when the box opens, so the typed keys
    // replace it instead of being added to it.
    EXPECT_EQ(box->text(), QStringLiteral("0x201"));
    QTest::keyClicks(box, QStringLiteral("0x1A"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(Manager().FindMessageById(26), message->m_element);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(document.IsModified());
}

TEST_F(Diagram, ExtendedIdentifierFitsTheIdentifierBox)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(513);
    // The extended bit together with the largest 29-bit value gives the longest text an identifier
    // can have, ten characters with its prefix.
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
    // Committing the unchanged value is not an edit, so the document stays unmodified.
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
    view.EditBox()->setText(QStringLiteral("Other"));
    RightRelease(at);
    // The right button acts like Escape: the text in the box is dropped, neither checked nor
    // stored.
    EXPECT_FALSE(view.EditBox()->isVisible());
    EXPECT_EQ(Manager().m_messages[4]->m_name, "TransmissionLimits");
    EXPECT_FALSE(document.IsModified());
}

TEST_F(Diagram, CanFdAndCan20FollowTheSelectedMessage)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(513); // 4 bytes
    // Asks the view for a command's state the way a menu or toolbar would. The inner check fails
    // if the view does not handle the command at all, so a disabled command is not confused with
    // an unknown one.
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
    EXPECT_EQ(message->m_dataLength, 9); // raised to the first CAN FD length
    // The CAN FD bar is divided into 64 parts, and 0.015625 is 1 / 64: nine bytes come to 448 * 9
    // / 64 = 63 units from the left.
    EXPECT_EQ(message->m_markerX, message->m_rect.left + int(448 * 9 * 0.015625));
    EXPECT_FALSE(enabled(32784));
    EXPECT_TRUE(enabled(32785));
    ASSERT_TRUE(view.OnCmdMsg(32785));
    EXPECT_EQ(message->m_isFD, 0);
    // Going back gives the full eight bytes and not the earlier four, so the marker stands at the
    // right end of the bar.
    EXPECT_EQ(message->m_dataLength, 8);
    EXPECT_EQ(message->m_markerX, message->m_rect.right);
    // Only the element's display changes; the model's length is the marker drag's.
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
        {"CAN FD", {{"CAN 2.0", false}, {"CAN FD", true}}, 1},
        {"CAN 2.0", {{"CAN 2.0", true}, {"CAN FD", false}}, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.choose);
        std::map<QString, bool> offered;
        QWidget* owner = nullptr;
        // Must be prepared before the click, since opening the menu blocks in its own loop. The
        // captured variables stay alive because the wait below ends within the same pass.
        WhenPopupShown([&](QMenu* menu) {
            offered = MenuEntries(menu);
            owner = menu->parentWidget();
            Choose(menu, QString::fromLatin1(step.choose));
        });
        // The hover comes first: it is what makes the handle under the pointer active, and the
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
    EXPECT_EQ(message->m_dataLength, 8);
}

TEST_F(Diagram, OtherHandlesOfAMessageOpenNoMenu)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(513);
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    Click(Centre(message->m_rect));
    QTRY_COMPARE(Container().m_current, static_cast<CDBCElementDrawBase*>(message));
    bool menuShown = false;
    // Lives on the stack and polls through the whole test, unlike WhenPopupShown, which waits for
    // a menu that is expected and would leave its timer running here.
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
        // Confirms that the pointer really is on a handle, so that the missing menu says something
        // about the handle and not about a position that missed it.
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
    // One character for each node in list order, x for a sender. The fourth is the owner BCM and
    // the sixth GW.
    auto ticked = [&list] {
        QString rows;
        for (int row = 0; row < list.rowCount(); ++row)
            rows += list.index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? u'x' : u'.';
        return rows;
    };
    auto cell = [this, message](const char* node) { return Manager().GetRelation(Manager().FindNodeByName(node), message); };
    EXPECT_EQ(ticked(), QStringLiteral("...x.x."));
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
        // Each accepted call flips the row, whatever value is passed: Checked is sent every time,
        // yet the second click on row 5 and on row 1 brings back the former state.
        EXPECT_EQ(list.setData(list.index(c.row, 0), Qt::Checked, Qt::CheckStateRole), c.accepted);
        EXPECT_EQ(ticked(), QString::fromLatin1(c.after));
        // Compares with the state at the start and does not count clicks, so ticking and unticking
        // back to the original set reports no change.
        EXPECT_EQ(list.Changed(), c.changed);
    }
    EXPECT_EQ(cell("BCM"), 1);
    EXPECT_EQ(cell("GW"), 2);
    // Only the check box column edits anything.
    EXPECT_FALSE(list.setData(list.index(1, 1), QStringLiteral("x"), Qt::EditRole));
    EXPECT_EQ(cell("TCM"), 0);
}

TEST_F(Diagram, TransmitterDialogOpensAtThePointerInsideTheScreen)
{
    const QRect screen(0, 0, 800, 600);
    const QSize size(260, 300);
    // A dialog that would cross an edge is moved so that this edge lies at the pointer. At x 700,
    // 700 + 260 passes 800 and the left side becomes 440; at y 500, 500 + 300 passes 600 and the
    // top becomes 200. The two directions are handled separately.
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
        // The events sent by the fixture do not move the real pointer, but the dialog opens at the
        // pointer's position, so it is set explicitly.
        QCursor::setPos(view.viewport()->mapToGlobal(button));
        bool shown = false;
        // Registered before the click, because the modal dialog blocks the caller until it is
        // closed. The steps in here run from the dialog's own event loop.
        WhenModalShown([&](QWidget* modal) {
            auto* dialog = qobject_cast<CMulSendMsgSelNodes*>(modal);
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
        // The click reaches the view only after the double-click delay. This waits for the dialog
        // and fails when none appeared, so the checks in the callback cannot be skipped silently.
        QTRY_VERIFY(shown);
    }
    // Clicks a row's check box, or (column 1) the row's name.
    static void ClickRow(QTableView* list, int row, int column = 0)
    {
        const QModelIndex index = list->model()->index(row, column);
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualRect(index);
        // The style reports a check box rectangle only for an item that claims to have one, so the
        // flag is set by hand before asking where to click.
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        const QPoint at = column == 0 ? box.center() : list->visualRect(index).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    QByteArray Saved()
    {
        const QString path = workspace.Path(QStringLiteral("saved.dbc"));
        // EXPECT and not ASSERT, because the function returns a value and ASSERT can only leave a
        // void function.
        EXPECT_TRUE(document.OnSaveDocument(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    std::vector<const CDBCElementDrawBase*> ParentsOf(int64_t id)
    {
        std::vector<const CDBCElementDrawBase*> parents;
        // Keeps the order of the message's elements, so the tests can compare against a fixed list
        // of nodes.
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
        pointer = QCursor::pos();
        dialogAt = dialog->frameGeometry().topLeft();
        dialogSize = dialog->frameGeometry().size();
        ClickRow(dialog->List(), 4, 1); // IPC's name: nothing
        ClickRow(dialog->List(), 1);    // TCM's check box
        EXPECT_EQ(dialog->List()->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    });
    // Repeats the placement with the pointer and size recorded while the dialog was open. The
    // view's own screen is used, so the check does not depend on its resolution.
    EXPECT_EQ(dialogAt, CMulSendMsgSelNodes::PlaceAtPointer(pointer, dialogSize, view.screen()->availableGeometry()));
    CMSGData* message = Manager().FindMessageById(1025);
    EXPECT_EQ(Manager().GetRelation(Manager().FindNodeByName("TCM"), message), 2);
    EXPECT_EQ(Manager().GetRelation(Manager().FindNodeByName("IPC"), message), 0);
    EXPECT_TRUE(document.IsModified());
    // One multi-send element under each sender; BCM and GW keep their slots.
    EXPECT_EQ(ParentsOf(1025), (std::vector<const CDBCElementDrawBase*>{NodeView("TCM"), NodeView("BCM"), NodeView("GW")}));
    // TCM already holds 512, 513 and 1792 in slots 0 to 2, which leaves 3 for the new element.
    const int expectedSlots[] = {3, 1, 0}; // TCM's first free one; BCM and GW as before
    for (size_t i = 0; i < message->m_views.size(); ++i) {
        CDBCElementDrawBase* view = message->m_views[i];
        EXPECT_NE(dynamic_cast<CMulSendMSGViewElement*>(view), nullptr);
        EXPECT_EQ(view->m_slotIndex, expectedSlots[i]);
        EXPECT_EQ(view->m_rect, view->m_parent->m_childSlots[size_t(view->m_slotIndex)].rect);
    }
    // The element under the clicked node is selected again.
    ASSERT_NE(Container().m_current, nullptr);
    // The check goes through the container and not through the element clicked at the start, since
    // changing the senders may replace the elements.
    EXPECT_EQ(Container().m_current->m_parent, NodeView("BCM"));
    EXPECT_EQ(Container().m_current->m_displayState, int(DISPLAY_SELECTED));
    const QByteArray text = Saved();
    EXPECT_TRUE(text.contains("BO_TX_BU_ 1025 : TCM,BCM,GW;"));
    EXPECT_EQ(text.count("\nBO_ 1025 "), 1);
    // Ticking a sender changes only the list of transmitters. The definition still names BCM, the
    // owner.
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
    ASSERT_EQ(ParentsOf(1025), std::vector<const CDBCElementDrawBase*>{NodeView("BCM")});
    // With one sender left, the element is no longer of the multi-send kind. It keeps slot 1,
    // while GW's slot is free again.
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
    const std::vector<CDBCElementDrawBase*> before = Manager().FindMessageById(1025)->m_views;
    ClickTransmittersButton(element, [](CMulSendMsgSelNodes* dialog) {
        ClickRow(dialog->List(), 2); // ABS in ...
        ClickRow(dialog->List(), 2); // ... and out again
    });
    // Comparing the pointers shows that the elements were kept as they are, not rebuilt into an
    // equal picture.
    EXPECT_EQ(Manager().FindMessageById(1025)->m_views, before);
    EXPECT_FALSE(document.IsModified());
}

Qt::CursorShape ViewCursor(const CPelmora4View& view)
{
    // The shape is set on the viewport, the widget that receives the pointer, so the cursor of the
    // scroll area around it would say nothing.
    return view.viewport()->cursor().shape();
}

TEST_F(Diagram, PointerShowsWhatAHandleDoes)
{
    OpenDemo();
    CBusViewElement* bus = Container().m_busElement;
    CMSGViewElement* message = MessageView(513); // 4 bytes: the marker is inside the bar
    Reveal(message->m_rect.left + 200, message->m_rect.y1 - 150);
    const int busMiddle = bus->m_rect.y2 - 20;
    const int barMiddle = message->m_rect.y2 - 15;
    // The bus centre is at x 2500, far to the right of the area revealed. The events are sent
    // directly to the viewport, so clicks and hovers reach it there all the same.
    const int busCentre = bus->m_rect.left + (bus->m_rect.right - bus->m_rect.left) / 2;
    struct Case {
        const char* what;
        CDBCElementDrawBase* selected;
        QPoint at;
        Qt::CursorShape shape;
    } cases[] = {
        {"bus middle handle", bus, Device(busCentre, busMiddle), Qt::SizeVerCursor},
        {"bus elsewhere", bus, Device(busCentre - 100, busMiddle), Qt::ArrowCursor},
        {"message length handle", message, Device(message->m_rect.right, barMiddle), Qt::SizeHorCursor},
        {"message marker", message, Device(message->m_markerX, barMiddle), Qt::SizeHorCursor},
        {"message corner button", message, Device(message->m_rect.right, message->m_rect.y2), Qt::ArrowCursor},
        {"message body", message, Device(message->m_rect.left + 100, barMiddle), Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Selects only when the element changes. The click on empty space has to come first,
        // because a click on another element would merely deselect the current one.
        if (Container().m_current != c.selected) {
            Click(QPoint(5, 5));
            QTRY_COMPARE(Container().m_current, nullptr);
            Click(Centre(c.selected->m_rect));
            QTRY_COMPARE(Container().m_current, c.selected);
        }
        Hover(c.at);
        EXPECT_EQ(ViewCursor(view), c.shape);
    }
}

TEST_F(Diagram, PointerWhileDragging)
{
    NewDiagram();
    CBusViewElement* bus = Container().m_busElement;
    Click(Centre(bus->m_rect));
    QTRY_COMPARE(bus->m_displayState, int(DISPLAY_SELECTED));
    const int mid = bus->m_rect.y2 - 20;
    const QPoint handle = Device(1300, mid);
    Hover(handle);
    EXPECT_EQ(ViewCursor(view), Qt::SizeHorCursor);
    // Stretching the bus keeps the stretch pointer; the release brings the arrow back.
    Press(handle);
    MoveHeld(handle + QPoint(40, 0));
    // Dragging a handle counts as editing and not as moving: the bus itself stays docked where it
    // is.
    EXPECT_EQ(Container().m_state, STATE_EDITING);
    EXPECT_EQ(ViewCursor(view), Qt::SizeHorCursor);
    Release(handle + QPoint(40, 0));
    EXPECT_EQ(ViewCursor(view), Qt::ArrowCursor);
    // Panning empty space shows the closed hand.
    Click(QPoint(5, 5));
    QTRY_COMPARE(Container().m_current, nullptr);
    // Nothing may be selected and nothing may lie under this point, otherwise the same gesture
    // would edit or move an element instead of panning.
    Press(QPoint(300, 100));
    MoveHeld(QPoint(330, 120));
    EXPECT_EQ(Container().m_state, STATE_PANNING);
    EXPECT_EQ(ViewCursor(view), Qt::ClosedHandCursor);
    Release(QPoint(330, 120));
    EXPECT_EQ(ViewCursor(view), Qt::ArrowCursor);
}

TEST_F(Diagram, PointerWhileMovingANode)
{
    OpenDemo();
    CNODEViewElement* tcm = NodeView("TCM");
    Reveal(900, 100);
    const QPoint from = Centre(tcm->m_rect);
    Press(from);
    MoveHeld(from + QPoint(30, 0));
    EXPECT_EQ(Container().m_state, STATE_MOVING);
    EXPECT_EQ(ViewCursor(view), Qt::ClosedHandCursor);
    RightRelease(from + QPoint(30, 0)); // cancels the move
    EXPECT_EQ(ViewCursor(view), Qt::ArrowCursor);
    // The left button is still held when the right one cancels the move. This release completes
    // the gesture, so no press is left open.
    Release(from + QPoint(30, 0));
}

TEST_F(Diagram, ScrollElementIntoViewBringsItIntoTheViewport)
{
    OpenDemo();
    CNODEViewElement* far = NodeView("Vector__XXX");
    view.horizontalScrollBar()->setValue(0);
    view.verticalScrollBar()->setValue(0);
    view.ScrollElementIntoView(far);
    const QRect shown = view.viewport()->rect();
    EXPECT_TRUE(shown.contains(Device(far->m_rect.Left(), far->m_rect.Top())));
    // Taken one unit inside the lower right corner, because a point exactly on that edge may map
    // to the first pixel outside the viewport.
    EXPECT_TRUE(shown.contains(Device(far->m_rect.Right() - 1, far->m_rect.Bottom() + 1)));
    // Already visible: nothing moves.
    const int x = view.horizontalScrollBar()->value(), y = view.verticalScrollBar()->value();
    view.ScrollElementIntoView(far);
    EXPECT_EQ(view.horizontalScrollBar()->value(), x);
    EXPECT_EQ(view.verticalScrollBar()->value(), y);
}

TEST_F(Diagram, MaximumSignalRowsDialog)
{
    OpenDemo();
    ModalGuard guard;
    // Accepted are 6 to 100, rounded down to a multiple of 3, so 10 gives 9 and 100 gives 99. The
    // second choice stores -1 and ignores the number. Each case opens the dialog with what the one
    // before left.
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
        {1, "0", -1, false}, // not set: the number does not matter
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
            static_cast<QDialog*>(dialog)->accept();
            // A refused number leaves the dialog open after accept. It must then be rejected here,
            // or its modal loop would never return to the test.
            stayed = dialog->isVisible();
            if (stayed)
                static_cast<QDialog*>(dialog)->reject();
        });
        ASSERT_TRUE(view.OnCmdMsg(32788));
        EXPECT_EQ(shownChoice, before == -1 ? 1 : 0);
        // When no limit is set, the stored -1 is not shown; the number field starts at 0 instead.
        EXPECT_EQ(shownNumber, QString::number(before == -1 ? 0 : before));
        EXPECT_EQ(stayed, c.refused);
        EXPECT_EQ(messages.messages.size(), c.refused ? 1 : 0);
        EXPECT_EQ(Container().m_maxSignalRows, c.stored);
    }
}

// ---- rendering -------------------------------------------------------------------------

class Rendering : public Diagram {
protected:
    // The whole diagram at a quarter of its size.
    QImage Render(double scale)
    {
        const DiagramLayout& layout = Container().m_layout;
        // One extra pixel in each direction keeps lines on the far edges of the diagram inside the
        // image.
        QImage image(int(layout.width * scale) + 1, int(layout.height * scale) + 1, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Turns the upward logical y into the image's downward one: y 0 lands at height * scale,
        // the bottom, and the top of the diagram at 0.
        const QTransform toDevice(scale, 0, 0, -scale, 0, layout.height * scale);
        view.RenderTo(painter, toDevice, scale, LRect{0, 0, layout.width, layout.height});
        painter.end();
        // The probes below map logical points with this transform, so an image has to be rendered
        // before it is examined, and only the latest one matches.
        transform = toDevice;
        return image;
    }
    // Part of the diagram, enlarged.
    QImage RenderArea(const LRect& area, double scale)
    {
        QImage image(int(area.Width() * scale), int(area.Height() * scale), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Moves the upper left corner of the area to pixel (0, 0). An area 40 units wide at scale
        // 4 gives an image of 160 pixels.
        transform = QTransform(scale, 0, 0, -scale, -area.Left() * scale, area.Top() * scale);
        view.RenderTo(painter, transform, scale, area);
        painter.end();
        return image;
    }
    // Whether the pixel at the middle of the logical unit square (x, y) is dark.
    bool DarkAt(const QImage& image, int x, int y) const
    {
        return Dark(image.pixel(transform.map(QPointF(x + 0.5, y + 0.5)).toPoint()));
    }
    // The threshold also counts greys, so a thin line softened by antialiasing or scaling still
    // registers as ink.
    static bool Dark(QRgb pixel) { return qGray(pixel) < 160; }
    // Whether some pixel within `radius` of the logical point is dark.
    bool InkNear(const QImage& image, int x, int y, int radius = 1) const
    {
        const QPoint centre = transform.map(QPointF(x, y)).toPoint();
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint p = centre + QPoint(dx, dy);
                // The bounds are checked before the pixel is read, so a probe near the border of
                // the image simply finds nothing beyond it.
                if (image.rect().contains(p) && Dark(image.pixel(p)))
                    return true;
            }
        return false;
    }
    QTransform transform;
};

TEST_F(Rendering, DemoDiagramShowsBusNodesAndMessagesWhereTheGeometrySays)
{
    OpenDemo();
    const QImage image = Render(0.5);
    if (qEnvironmentVariableIsSet("PELMORA_DIAGRAM_PNG")) // to look at it
        image.save(qEnvironmentVariable("PELMORA_DIAGRAM_PNG"));
    const LRect bus = Container().m_busElement->m_rect;
    // The bus outline, top and bottom, along its length; empty inside.
    for (int x : {bus.left + 50, 1000, 2500, bus.right - 50}) {
        // Probed with a tolerance of one pixel, since a line at half size can fall on either
        // neighbouring pixel.
        EXPECT_TRUE(InkNear(image, x, bus.y1)) << x;
        EXPECT_TRUE(InkNear(image, x, bus.y2)) << x;
    }
    for (CNODEData* node : Manager().m_nodes) {
        SCOPED_TRACE(node->m_name);
        const LRect box = node->GetFirstView()->m_rect;
        EXPECT_TRUE(InkNear(image, box.left, box.Bottom() + 10));
        EXPECT_TRUE(InkNear(image, box.right, box.Bottom() + 10));
        EXPECT_TRUE(InkNear(image, box.left + 30, box.Bottom()));
    }
    int bars = 0;
    for (CMSGData* message : Manager().m_messages) {
        SCOPED_TRACE(message->m_name);
        const LRect bar = message->GetFirstView()->m_rect;
        EXPECT_TRUE(InkNear(image, bar.left + 100, bar.Top()));
        EXPECT_TRUE(InkNear(image, bar.left + 100, bar.Bottom()));
        EXPECT_TRUE(InkNear(image, bar.right, bar.Bottom() + 15));
        ++bars;
    }
    EXPECT_EQ(bars, 14);
    // Far from every element the picture is empty.
    EXPECT_FALSE(InkNear(image, 400, 700, 3));
    // The same bus that shows its outline above must be blank inside, which tells an outlined bar
    // from a filled one.
    EXPECT_FALSE(InkNear(image, 3500, 150 + 20, 3)); // inside the bus bar, away from its text
}

TEST_F(Rendering, SelectedMessagesShowTheirCornerButtons)
{
    OpenDemo();
    CMSGViewElement* plain = MessageView(513);
    CMSGViewElement* multi = MessageView(1792);
    ASSERT_NE(dynamic_cast<CMulSendMSGViewElement*>(multi), nullptr);
    for (CMSGViewElement* message : {plain, multi}) {
        message->SetState(DISPLAY_SELECTED);
        const LRect bar = message->m_rect;
        // Only 20 units around the right end of the bar are drawn, four times enlarged, so a probe
        // a few units from a handle's centre falls clearly on the handle or on its triangle.
        const QImage image = RenderArea(LRect{bar.right - 20, bar.y1 - 20, bar.right + 20, bar.y2 + 20}, 4.0);
        SCOPED_TRACE(message == plain ? "plain" : "multi-send");
        // Handle 1 at the upper right corner: black, with a white triangle pointing right.
        EXPECT_FALSE(DarkAt(image, bar.right - 3, bar.y2));
        EXPECT_FALSE(DarkAt(image, bar.right, bar.y2));
        EXPECT_TRUE(DarkAt(image, bar.right + 3, bar.y2 + 3)); // the handle's corner beside the tip
        EXPECT_TRUE(DarkAt(image, bar.right + 3, bar.y2 - 4));
        // Handle 0, the length handle, is plain black.
        const int middle = bar.y2 - 15;
        EXPECT_TRUE(DarkAt(image, bar.right - 3, middle));
        // Handle 4 at the lower right corner: only the multi-send element has it.
        EXPECT_EQ(DarkAt(image, bar.right + 3, bar.y1 - 4), message == multi);
        if (message == multi) {
            EXPECT_FALSE(DarkAt(image, bar.right - 3, bar.y1)); // its triangle
        }
    }
}

TEST_F(Rendering, PrintedPageShowsBusAndNodesAtTheBottom)
{
    OpenDemo();
    const QRect page(0, 0, 1100, 850);
    QImage image(page.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.RenderPage(painter, page);
    painter.end();
    const DiagramLayout& layout = Container().m_layout;
    // Uses the same mapping as the page itself, so the probes look where the diagram was printed.
    // No scale is wanted back, hence the null pointer.
    transform = CPelmora4View::PrintTransform(layout.width, layout.height, page.width(), page.height(), nullptr);
    const LRect bus = Container().m_busElement->m_rect;
    for (int x : {bus.left + 50, 2500, bus.right - 50}) {
        EXPECT_TRUE(InkNear(image, x, bus.y1)) << x;
        EXPECT_TRUE(InkNear(image, x, bus.y2)) << x;
    }
    for (CNODEData* node : Manager().m_nodes) {
        SCOPED_TRACE(node->m_name);
        const LRect box = node->GetFirstView()->m_rect;
        EXPECT_TRUE(InkNear(image, box.left, box.Bottom() + 25));
        EXPECT_TRUE(InkNear(image, box.right, box.Bottom() + 25));
    }
    // The wide diagram fills the page's width at its bottom; above it the page is blank.
    const QPoint top = transform.map(QPointF(0, layout.height)).toPoint();
    EXPECT_EQ(transform.map(QPointF(0, 0)).toPoint(), QPoint(0, page.height()));
    // Samples every seventh pixel, enough to notice stray drawing without reading the whole page.
    // ASSERT stops at the first hit instead of reporting each one, and the last row before the
    // diagram is left out for rounding.
    for (int y = 0; y < top.y() - 1; y += 7)
        for (int x = 0; x < page.width(); x += 7)
            ASSERT_FALSE(Dark(image.pixel(x, y))) << x << "," << y;
}

// The page set-up command edits the application's printer; printing must use it.
TEST_F(Rendering, PrintingUsesThePrinterOfThePageSetUp)
{
    ModalGuard guard;
    QPrinter setUp(QPrinter::HighResolution);
    setUp.setPageOrientation(QPageLayout::Landscape);
    view.SetPrinter(&setUp);
    OpenDemo();
    QPrinter* used = nullptr;
    WhenModalShown([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QPrintPreviewDialog*>(modal))
            used = dialog->printer();
        modal->close();
    });
    EXPECT_TRUE(view.OnCmdMsg(57609));
    EXPECT_EQ(used, &setUp);
    // The view is a member of the fixture and outlives the local printer, so its pointer is taken
    // back before the printer is destroyed.
    view.SetPrinter(nullptr);
}

TEST_F(Rendering, PrintPreviewCommandPrintsTheDiagramToPdf)
{
    ModalGuard guard;
    auto printToPdf = [this](const QString& path) {
        int pages = -1;
        WhenModalShown([&](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(path);
            auto* preview = dialog->findChild<QPrintPreviewWidget*>();
            ASSERT_NE(preview, nullptr);
            // Renders the pages again after the switch to PDF, so that the page count belongs to
            // the output about to be printed.
            preview->updatePreview();
            pages = preview->pageCount();
            preview->print();
            dialog->reject();
        });
        EXPECT_TRUE(view.OnCmdMsg(57609));
        EXPECT_EQ(pages, 1);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    NewDiagram();
    // The empty diagram contains only the bus and serves as the base size. Comparing the two files
    // avoids a fixed size, which would depend on the fonts and the PDF writer.
    const QByteArray empty = printToPdf(workspace.Path(QStringLiteral("empty.pdf")));
    OpenDemo();
    const QByteArray demo = printToPdf(workspace.Path(QStringLiteral("demo.pdf")));
    EXPECT_TRUE(demo.startsWith("%PDF"));
    // The nodes, messages and their texts make the demo's page far larger than the bus alone.
    EXPECT_GT(demo.size(), empty.size() + 4000) << empty.size() << " / " << demo.size();
}

TEST_F(Rendering, OnlyElementsInTheVisibleAreaAreDrawn)
{
    OpenDemo();
    const DiagramLayout& layout = Container().m_layout;
    QImage image(int(layout.width * 0.5), int(layout.height * 0.5), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    transform = QTransform(0.5, 0, 0, -0.5, 0, layout.height * 0.5);
    // Only the left 1000 units are visible: the last node is not drawn.
    view.RenderTo(painter, transform, 0.5, LRect{0, 0, 1000, layout.height});
    painter.end();
    // GW stands at 125 + 5 * 600 = 3125, far past the visible 1000 units, while ECM at 125 is
    // inside. The image is wide enough for both, so the blank spot comes from the area passed and
    // not from the image's edge.
    const LRect gw = NodeView("GW")->m_rect;
    const LRect ecm = NodeView("ECM")->m_rect;
    EXPECT_TRUE(InkNear(image, ecm.left, ecm.Bottom() + 10));
    EXPECT_FALSE(InkNear(image, gw.left, gw.Bottom() + 10));
}

TEST_F(Rendering, ViewPaintsTheDiagramOnScreen)
{
    OpenDemo();
    Reveal(500, 150);
    const QImage grab = view.viewport()->grab().toImage();
    const QPoint bus = Device(500, 150);
    ASSERT_TRUE(grab.rect().contains(bus));
    bool ink = false;
    // Looks one pixel above and below as well, because the edge line at y 150 may round to a
    // neighbouring row.
    for (int dy = -1; dy <= 1; ++dy)
        ink = ink || Dark(grab.pixel(bus + QPoint(0, dy)));
    EXPECT_TRUE(ink);
    EXPECT_FALSE(Dark(grab.pixel(Device(500, 170)))); // inside the bar
}

} // namespace
