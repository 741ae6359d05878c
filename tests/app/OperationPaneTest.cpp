// The operation pane: its creation buttons, the rules that enable them, and the tab
// drawing of the element panes.
#include "TestSupport.h"

#include "app/CMainFrame.h"
#include "app/COperateDockToolbar.h"
#include "app/CPelmora4Doc.h"
#include "app/OperationButtons.h"
#include "common/CommandIds.h"
#include "diagram/CPelmora4View.h"
#include "diagram/CViewElementContain.h"
#include "panes/CExMFCTabCtrl.h"
#include "support/TestModel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Feeds small databases to OperationButtons::For without a diagram, so the signal buttons depend
// on the messages alone. In the DBC text, the "M" after a signal's name marks it as the
// multiplexer switch of its message.
TEST(OperationButtons, SignalButtonsFollowTheDatabase)
{
    const struct {
        const char* what;
        const char* dbc;
        // The expected states. A switch can be added while some message has none, a switched
        // signal once some message has one. With one switch among two messages both hold: M takes
        // switched signals and N can still get a switch.
        bool signal, muxSwitch, muxSwitched;
    } cases[] = {
        {"no message", "BU_: A\n", false, false, false},
        {"a message without switch", "BU_: A\nBO_ 1 M: 8 A\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" A\n", true, true, false},
        {"every message has a switch",
            "BU_: A\nBO_ 1 M: 8 A\n SG_ S M : 0|8@1+ (1,0) [0|0] \"\" A\n"
            "BO_ 2 N: 8 A\n SG_ T M : 0|8@1+ (1,0) [0|0] \"\" A\n",
            true, false, true},
        {"one of two has a switch",
            "BU_: A\nBO_ 1 M: 8 A\n SG_ S M : 0|8@1+ (1,0) [0|0] \"\" A\nBO_ 2 N: 8 A\n", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = ReadModel(c.dbc);
        const OperationButtons buttons = OperationButtons::For(model->manager.get(), nullptr);
        EXPECT_TRUE(buttons.node);
        EXPECT_FALSE(buttons.normalMessage); // no diagram: no node to send it
        EXPECT_EQ(buttons.normalSignal, c.signal);
        EXPECT_EQ(buttons.muxSwitchSignal, c.muxSwitch);
        EXPECT_EQ(buttons.muxSwitchedSignal, c.muxSwitched);
    }
    // Without a model even the node button is off, unlike in the cases above.
    const OperationButtons none = OperationButtons::For(nullptr, nullptr);
    for (int command : {Cmd::AddNode, Cmd::AddNormalMessage, Cmd::AddMultiSendMessage, Cmd::AddNormalSignal,
             Cmd::AddMuxSwitchSignal, Cmd::AddMuxSwitchedSignal})
        EXPECT_FALSE(none.Enabled(command)) << command;
}

// Runs the whole program in a temporary workspace, so that the buttons are tested with real mouse
// events on the real view.
class OperationPane : public testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<CPelmora4App>(workspace.Environment());
        ASSERT_TRUE(app->InitInstance({QStringLiteral("Pelmora4")}));
        frame = app->MainFrame();
        // The tests click on the pane and the view, so the window has to be on the screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        pane = frame->OperationButtons();
        view = frame->GetActiveView();
    }
    void TearDown() override
    {
        // Cleared before the close, so that there is no unsaved change left to ask about.
        app->Document()->SetModifiedFlag(false);
        frame->close();
    }
    // The states in the order of the toolbar's actions. UpdateButtons() is called directly, so the
    // result doesn't depend on when the program would refresh them itself.
    std::vector<bool> Enabled()
    {
        pane->UpdateButtons();
        std::vector<bool> states;
        for (QAction* action : pane->ToolBar()->actions())
            states.push_back(action->isEnabled());
        return states;
    }
    // Delivers the event to the viewport before returning. "button" is the one that caused the
    // event and "buttons" those down after it, so a release passes LeftButton and then NoButton.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button, buttons, {});
        QApplication::sendEvent(view->viewport(), &event);
    }
    // Presses the pane's button and clicks where the new node goes (logical x, y).
    void PlaceNodeAt(int x, int y)
    {
        QWidget* button = pane->ToolBar()->widgetForAction(pane->Button(Cmd::AddNode));
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(50);
        // Mouse events need viewport pixels, while the tests give logical diagram coordinates.
        const QPoint at = view->ToDevice(QPointF(x, y)).toPoint();
        Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        // Lets the view's own click delay run out before the state is polled; going on earlier
        // could meet a placement still under way.
        QTest::qWait(CPelmora4View::kClickWaitMs * 3);
        QTRY_COMPARE(view->m_container.m_state, int(STATE_IDLE));
    }

    // A node left floating at (x, y): a placement by the user always docks, so it is
    // built for a model node as a program would.
    void FloatNodeAt(int x, int y)
    {
        CViewElementContain& diagram = view->m_container;
        // The command starts the placing; the hover and the click then go straight to the
        // container, and the click brings the model node along.
        ASSERT_TRUE(view->OnCmdMsg(Cmd::AddNode));
        diagram.HandleEvent(EV_HOVER, x, y);
        diagram.HandleEvent(EV_CLICK, x, y, 0, diagram.m_manager->CreateElement(CREATE_NODE));
    }

    // Members are destroyed in reverse order, so the program goes before the recorder and the
    // workspace it works with.
    TestWorkspace workspace;
    MessageRecorder recorder;
    std::unique_ptr<CPelmora4App> app;
    CMainFrame* frame = nullptr;
    COperateDockToolbar* pane = nullptr;
    CPelmora4View* view = nullptr;
};

TEST_F(OperationPane, ButtonsFollowTheDiagramAndStartPlacing)
{
    QStringList tooltips;
    for (QAction* action : pane->ToolBar()->actions())
        tooltips << action->toolTip();
    // This also fixes the order of the buttons, on which the lists of states below rely.
    EXPECT_EQ(tooltips, (QStringList{"Add New Node", "Add New Normal MSG", "Add New Multi Send MSG",
                            "Add New Normal Signal", "Add New Mux Switch Signal", "Add New Mux Switched Signal"}));
    // A new database: only a node can be added.
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false, false, false, false}));

    PlaceNodeAt(125, 50); // over the bus's first slot
    ASSERT_EQ(view->m_container.m_floating.size(), 0u);
    // One docked node is enough for a normal message, but not for a multi-send message. The signal
    // buttons stay off because there is no message yet.
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false, false, false, false}));

    // A second node still floating does not count while the bus has nodes.
    FloatNodeAt(2000, 1500);
    ASSERT_EQ(view->m_container.m_floating.size(), 1u);
    // The same states as with one node: if the floating node counted, the third button could come
    // on.
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false, false, false, false}));
}

TEST(TabDrawing, ExactlyTheActiveTabIsGreen)
{
    CExMFCTabCtrl tabs;
    // addTab takes over the new widget, so the tab control frees the pages.
    for (const char* name : {"A", "B", "C", "D"})
        tabs.addTab(new QWidget, QString::fromLatin1(name));
    tabs.resize(400, 200);
    tabs.setCurrentIndex(2);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    QTabBar* bar = tabs.tabBar();
    const QImage picture = bar->grab().toImage();
    int green = 0;
    for (int i = 0; i < bar->count(); ++i) {
        const QRect rect = bar->tabRect(i);
        // A point 3 pixels in from the left and bottom edges shows the tab's fill and keeps clear
        // of its outline and of the label.
        const QColor fill = picture.pixelColor(rect.left() + 3, rect.bottom() - 3);
        if (fill == CExMFCTabBar::ActiveColour()) {
            ++green;
            EXPECT_EQ(i, 2);
        } else {
            EXPECT_EQ(fill, CExMFCTabBar::InactiveColour()) << i;
        }
    }
    // Needed besides the check of the index: if no tab were green, each one would pass as inactive
    // in the loop.
    EXPECT_EQ(green, 1);
}

} // namespace
