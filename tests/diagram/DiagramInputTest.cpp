// The view with real events: zoom, scrolling, panning, clicks and the pointer.
#include "DiagramFixture.h"

namespace {

// The pointer shape is read from the viewport, not from the view itself, because the viewport is
// the widget the simulated mouse events go to.
Qt::CursorShape ViewCursor(const CPelmora4View& view)
{
    return view.viewport()->cursor().shape();
}

// ---- the view with real events ---------------------------------------------------------

TEST_F(Diagram, CtrlWheelZoomsBetweenOneAndTheSmallestStep)
{
    // The pointer stays at one spot, so the factor alone is under test. Each notch out divides it
    // by 1.25: ten notches give about 0.107, still above 0.1, so an eleventh is taken and ends at
    // about 0.086. There the lower stop takes effect.
    OpenDemo();
    const QPoint at(400, 300);
    Wheel(at, 120, Qt::ControlModifier); // away from the user at 1.0: nothing
    EXPECT_FLOAT_EQ(view.ZoomScale(), 1.0);
    float expected = 1.0f;
    for (int step = 0; step < 11; ++step) {
        Wheel(at, -120, Qt::ControlModifier);
        expected /= 1.25f;
        EXPECT_FLOAT_EQ(view.ZoomScale(), expected) << step;
    }
    EXPECT_LE(view.ZoomScale(), 0.1);
    Wheel(at, -120, Qt::ControlModifier); // at or below 0.1: stops
    EXPECT_FLOAT_EQ(view.ZoomScale(), expected);
    // Eleven notches undo the way out; the four left over check that zooming in stops at 1.0.
    for (int step = 0; step < 15; ++step)
        Wheel(at, 120, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(view.ZoomScale(), 1.0);
}

TEST_F(Diagram, ZoomCentresOnThePointUnderThePointer)
{
    OpenDemo();
    // Away from the diagram's edges the scroll bars have room to centre the point; at the end of
    // their range they could not.
    Reveal(2000, 500);
    const QPoint at(300, 200);
    // Taken before the wheel event, since the same device point maps to another logical point
    // afterwards.
    const QPointF before = view.ToLogical(at);
    Wheel(at, -120, Qt::ControlModifier);
    const QPointF centre = view.ToLogical(QPointF(view.viewport()->width() / 2, view.viewport()->height() / 2));
    // Scroll bars move in whole pixels, and at factor 0.8 one pixel covers 1.25 logical units, so
    // the match can only be approximate.
    EXPECT_NEAR(centre.x(), before.x(), 3);
    EXPECT_NEAR(centre.y(), before.y(), 3);
    // The total scroll size follows the factor.
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), int(Container().m_layout.width * 0.8) - view.viewport()->width());
}

TEST_F(Diagram, WheelWithoutCtrlScrolls)
{
    OpenDemo();
    const int before = view.verticalScrollBar()->value();
    // The view starts at the bottom, where the bus is.
    EXPECT_EQ(before, view.verticalScrollBar()->maximum());
    // A positive delta scrolls up, the only direction left when the bar is at its maximum.
    Wheel(QPoint(400, 300), 120, Qt::NoModifier);
    EXPECT_NE(view.verticalScrollBar()->value(), before);
    EXPECT_FLOAT_EQ(view.ZoomScale(), 1.0);
}

TEST_F(Diagram, DraggingEmptySpacePansWithThePointer)
{
    OpenDemo();
    Reveal(2000, 500);
    // A point on no element along a row (signal labels count as their signals).
    QPoint from(500, 200);
    // Converts a viewport point to the whole logical coordinates the container searches with; null
    // means empty space.
    auto hitAt = [this](QPoint device) {
        const QPointF p = view.ToLogical(device);
        return Container().FindElementAt(int(p.x()), int(p.y()));
    };
    // Steps right in tens until nothing is hit. The assertion below ends the test if the row holds
    // no gap up to x 900, since a drag from an element would move it instead of panning.
    while (from.x() < 900 && hitAt(from))
        from.rx() += 10;
    const QPointF logical = view.ToLogical(from);
    ASSERT_EQ(hitAt(from), nullptr);
    Drag(from, from + QPoint(-120, 60));
    // The diagram followed the pointer: the same logical point is under it.
    const QPointF after = view.ToLogical(from + QPoint(-120, 60));
    EXPECT_NEAR(after.x(), logical.x(), 1);
    EXPECT_NEAR(after.y(), logical.y(), 1);
    EXPECT_EQ(Container().m_state, STATE_IDLE);
}

TEST_F(Diagram, ClickSelectsAndAClickElsewhereOnlyDeselects)
{
    OpenDemo();
    CNODEViewElement* tcm = NodeView("TCM");
    CNODEViewElement* abs = NodeView("ABS");
    // Puts logical x 900 at device x 400. TCM's centre (750) then lies at 250 and ABS's (1350) at
    // 850, so both can be clicked without scrolling in between.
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

TEST_F(Diagram, DoubleClickSendsNoClick)
{
    OpenDemo();
    CNODEViewElement* tcm = NodeView("TCM");
    Reveal(900, 100);
    const QPoint at = Centre(tcm->m_rect);
    // The first press and release alone would count as a click once the wait ran out; the
    // double-click has to arrive before that.
    Press(at);
    Release(at);
    Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Release(at);
    // Waits past the click delay, so that a click still pending would have shown its effect before
    // the checks.
    WaitForClick();
    EXPECT_EQ(Container().m_state, STATE_EDITING);
    EXPECT_EQ(Container().m_current, tcm);
    EXPECT_EQ(tcm->m_displayState, int(DISPLAY_NORMAL)); // no click selected it
}

TEST_F(Diagram, PointerShowsWhatAHandleDoes)
{
    OpenDemo();
    CBusViewElement* bus = Container().m_busElement;
    // With 4 of 8 bytes the marker is at 224 of the bar's 448 units, well apart from the length
    // handle at the right end.
    CMSGViewElement* message = MessageView(513); // 4 bytes: the marker is inside the bar
    Reveal(message->m_rect.left + 200, message->m_rect.y1 - 150);
    // The bus is 40 units high and the message bar 30, so 20 and 15 below their upper edges are
    // the middles, where the handles are tried.
    const int busMiddle = bus->m_rect.y2 - 20;
    const int barMiddle = message->m_rect.y2 - 15;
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
    // Neighbouring rows share a selection. When the element changes, a click on empty space must
    // come first, because a click on another element only deselects the current one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (Container().m_current != c.selected) {
            Click(QPoint(5, 5));
            QTRY_COMPARE(Container().m_current, nullptr);
            Click(Centre(c.selected->m_rect));
            QTRY_COMPARE(Container().m_current, c.selected);
        }
        // The event is sent straight to the viewport widget, so a point scrolled out of sight,
        // such as the bus centre, still reaches the view.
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
    // Stretching by a handle uses the same state as the in-place edit box.
    EXPECT_EQ(Container().m_state, STATE_EDITING);
    EXPECT_EQ(ViewCursor(view), Qt::SizeHorCursor);
    Release(handle + QPoint(40, 0));
    EXPECT_EQ(ViewCursor(view), Qt::ArrowCursor);
    // Panning empty space shows the closed hand.
    Click(QPoint(5, 5));
    QTRY_COMPARE(Container().m_current, nullptr);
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
    // The node needs no selection first: press and drag move it directly.
    MoveHeld(from + QPoint(30, 0));
    EXPECT_EQ(Container().m_state, STATE_MOVING);
    EXPECT_EQ(ViewCursor(view), Qt::ClosedHandCursor);
    // The left button is passed as still held, so the press reports both buttons, as a real mouse
    // would in the middle of a drag.
    RightClick(from + QPoint(30, 0), Qt::LeftButton); // cancels the move
    EXPECT_EQ(ViewCursor(view), Qt::ArrowCursor);
    Release(from + QPoint(30, 0));
}

TEST_F(Diagram, ScrollElementIntoViewBringsItIntoTheViewport)
{
    OpenDemo();
    // The file's six nodes fill the first six slots, so this one starts at x 3725 or beyond, far
    // outside a view scrolled to 0.
    CNODEViewElement* far = NodeView("Vector__XXX");
    view.horizontalScrollBar()->setValue(0);
    view.verticalScrollBar()->setValue(0);
    view.ScrollElementIntoView(far);
    const QRect shown = view.viewport()->rect();
    EXPECT_TRUE(shown.contains(Device(far->m_rect.Left(), far->m_rect.Top())));
    // Logical y grows upwards, so this is the corner opposite the one above. It is taken one unit
    // inside the box; with both corners shown, the whole box is.
    EXPECT_TRUE(shown.contains(Device(far->m_rect.Right() - 1, far->m_rect.Bottom() + 1)));
    // Already visible: nothing moves.
    const int x = view.horizontalScrollBar()->value(), y = view.verticalScrollBar()->value();
    view.ScrollElementIntoView(far);
    EXPECT_EQ(view.horizontalScrollBar()->value(), x);
    EXPECT_EQ(view.verticalScrollBar()->value(), y);
}


} // namespace
