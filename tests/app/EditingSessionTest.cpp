// The whole program driven as a user drives it: mouse and keys go through the window
// system (a double-click is two clicks, a right-click opens the context menu on its
// press), on the example database with the element tree pane in front. What is checked
// is what the user meets afterwards: the tree shows the model it holds, undo works, the
// next click acts.
#define QTEST_QPA_MOUSE_HANDLING // QTest's mouse events through the window system
#include "TestSupport.h"
#include "diagram/DiagramFixture.h"

#include "app/CMainFrame.h"
#include "app/CPelmora4Doc.h"
#include "app/CheckFindingsPane.h"
#include "common/CSupperEditBase.h"
#include "common/CommandIds.h"
#include "diagram/CBusViewElement.h"
#include "diagram/CMSGViewElement.h"
#include "diagram/CPelmora4View.h"
#include "diagram/CSIGViewBase.h"
#include "editors/CSIGDataProperty.h"
#include "editors/CSIGEditDlg.h"
#include "editors/SignalFieldsPanel.h"
#include "model/CDBCDataElementManager.h"
#include "model/CMSGData.h"
#include "model/CNODEData.h"
#include "model/CSIGData.h"
#include "panes/CExListCtrl.h"
#include "panes/CFileView.h"

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <set>

namespace {

class EditingSession : public testing::Test {
protected:
    void SetUp() override
    {
        const QString path = workspace.WriteFile(QStringLiteral("demo.dbc"), DemoDbc());
        app = std::make_unique<CPelmora4App>(workspace.Environment());
        ASSERT_TRUE(app->InitInstance({QStringLiteral("Pelmora4"), path}));
        frame = app->MainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        view = frame->GetActiveView();
        document = app->Document();
    }
    void TearDown() override
    {
        if (!app)
            return;
        document->SetModifiedFlag(false);
        frame->close();
    }

    CDBCDataElementManager& Model() { return document->m_dataManager; }
    QWidget* Viewport() { return view->viewport(); }

    // Clicks the tab of the element tree pane, which shares its place with the attribute
    // definition pane.
    void ShowElementTree()
    {
        for (QTabBar* bar : frame->findChildren<QTabBar*>()) {
            for (int i = 0; i < bar->count(); ++i) {
                if (bar->tabText(i) == QStringLiteral("元素视图")) {
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                    QTRY_VERIFY(frame->FileView()->Tree()->isVisible());
                    return;
                }
            }
        }
        FAIL() << "no tab 元素视图";
    }
    // The middle of a logical rectangle, scrolled into the viewport.
    QPoint OnScreen(const LRect& rect)
    {
        const QPointF middle(rect.Left() + rect.Width() / 2.0, rect.Bottom() + rect.Height() / 2.0);
        QPoint device = view->ToDevice(middle).toPoint();
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + device.x() - Viewport()->width() / 2);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + device.y() - Viewport()->height() / 2);
        return view->ToDevice(middle).toPoint();
    }
    // Where the element itself is hit (a bar is partly covered by its signals): the
    // middle of its longest uncovered run along the rectangle's middle line.
    QPoint OnScreen(CDBCElementDrawBase* element)
    {
        const LRect& r = element->m_rect;
        OnScreen(r); // hit tests look at what is in sight
        const int y = r.Bottom() + r.Height() / 2;
        int bestStart = 0, bestLength = 0, start = 0, length = 0;
        for (int x = r.Left(); x < r.Right(); ++x) {
            if (view->m_container.FindElementAt(x, y) == element) {
                if (length++ == 0)
                    start = x;
                if (length > bestLength) {
                    bestStart = start;
                    bestLength = length;
                }
            } else {
                length = 0;
            }
        }
        EXPECT_GT(bestLength, 0) << "the element is covered everywhere";
        LRect spot = r;
        spot.left = bestStart;
        spot.right = bestStart + bestLength;
        return OnScreen(spot);
    }
    CMSGViewElement* Bar(int64_t id)
    {
        CMSGData* message = Model().FindMessageById(id);
        return message ? dynamic_cast<CMSGViewElement*>(message->GetFirstView()) : nullptr;
    }
    CDBCElementDrawBase* Box(const char* signal)
    {
        for (CSIGData* s : Model().m_signals) {
            if (s->m_name == signal)
                return s->GetFirstView();
        }
        return nullptr;
    }
    // A click, and the wait in which the view looks for a double-click.
    void Click(QPoint at)
    {
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, at);
        QTest::qWait(CPelmora4View::kClickWaitMs + 60);
    }
    void DoubleClick(QPoint at)
    {
        QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, at);
        QTest::qWait(CPelmora4View::kClickWaitMs + 60);
    }
    // Right-click at the point and choose the entry; false when it was disabled.
    bool ChooseFromMenu(QPoint at, const QString& entry)
    {
        bool chosen = false;
        bool shown = false;
        WhenPopupShown([&chosen, &shown, entry](QMenu* menu) {
            shown = true;
            chosen = MenuEntries(menu)[entry];
            if (chosen)
                Choose(menu, entry);
            else
                menu->close();
        });
        // The press, then the context menu X11 opens on it (whose loop takes the
        // release), sent as the window system sends them.
        const QPoint global = Viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(Viewport(), &press);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, global);
        QApplication::sendEvent(Viewport(), &menuEvent);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Viewport(), &release);
        QTest::qWait(20);
        EXPECT_TRUE(shown) << "no context menu";
        return chosen;
    }
    void Undo() { QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier); }
    bool UndoEnabled() { return frame->Action(Cmd::EditUndo)->isEnabled(); }

    // Every item of the element tree stands for an element the model holds now, and
    // painting the tree and the property list reads only those.
    void ExpectPanesShowTheModel()
    {
        std::set<const void*> held{Model().m_bus, Model().m_nodeGroup, Model().m_msgGroup, Model().m_sigGroup};
        for (const CDBCElement* e : Model().m_nodes)
            held.insert(e);
        for (const CDBCElement* e : Model().m_messages)
            held.insert(e);
        for (const CDBCElement* e : Model().m_signals)
            held.insert(e);
        QTreeWidget* tree = frame->FileView()->Tree();
        std::vector<QTreeWidgetItem*> pending;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            pending.push_back(tree->topLevelItem(i));
        size_t items = 0;
        while (!pending.empty()) {
            QTreeWidgetItem* item = pending.back();
            pending.pop_back();
            ++items;
            const void* element = item->data(0, Qt::UserRole).value<void*>();
            EXPECT_TRUE(held.count(element)) << "a tree item of an element the model no longer holds";
            for (int i = 0; i < item->childCount(); ++i)
                pending.push_back(item->child(i));
        }
        EXPECT_EQ(items, held.size() - held.count(nullptr));
        const CDBCElement* current = frame->FileView()->CurrentElement();
        EXPECT_TRUE(!current || held.count(current));
        (void)tree->grab();
        (void)frame->FileView()->PropertyList()->grab();
    }

    TestWorkspace workspace;
    MessageRecorder recorder;
    std::unique_ptr<CPelmora4App> app;
    CMainFrame* frame = nullptr;
    CPelmora4View* view = nullptr;
    CPelmora4Doc* document = nullptr;
};

TEST_F(EditingSession, UndoOfCanFdWithTheElementTreeInFrontShowsTheModelItHolds)
{
    ShowElementTree();
    QTreeWidget* tree = frame->FileView()->Tree();
    ASSERT_NE(Bar(0x200), nullptr);
    const QPoint bar = OnScreen(Bar(0x200));
    Click(bar);
    ASSERT_EQ(view->m_container.m_current, Bar(0x200));
    // The message's tree item is the current one, so the property list shows it too.
    tree->setCurrentItem(frame->FileView()->ItemOf(Model().FindMessageById(0x200)));
    ASSERT_TRUE(ChooseFromMenu(bar, QStringLiteral("CAN FD")));
    ASSERT_TRUE(Bar(0x200)->m_isFD);
    {
        SCOPED_TRACE("after CAN FD");
        ExpectPanesShowTheModel();
    }
    ASSERT_TRUE(UndoEnabled());
    Undo();
    QTest::qWait(50);
    EXPECT_FALSE(Bar(0x200)->m_isFD);
    ExpectPanesShowTheModel();
    Redo();
    QTest::qWait(50);
    EXPECT_TRUE(Bar(0x200)->m_isFD);
    ExpectPanesShowTheModel();
}

TEST_F(EditingSession, AfterTheSignalDialogUndoIsReadyAndTheNextClickActs)
{
    ShowElementTree();
    CDBCElementDrawBase* box = Box("GearSelected");
    ASSERT_NE(box, nullptr);
    const QPoint at = OnScreen(box);
    ModalGuard guard;
    WhenModalShown([](QWidget* modal) {
        auto* dialog = dynamic_cast<CSIGEditDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        QLineEdit* unit = dialog->Panel()->PropertyPage()->UnitEdit();
        unit->selectAll();
        QTest::keyClicks(unit, QStringLiteral("gear"));
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("确定"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    DoubleClick(at);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The window manager gives the main window back its activation (offscreen does not).
    frame->activateWindow();
    QTRY_VERIFY(frame->isActiveWindow());
    CSIGData* gear = static_cast<CSIGData*>(Box("GearSelected")->m_element);
    ASSERT_EQ(gear->m_unit, "gear");
    // At rest: undo is offered at once, and takes the edit back.
    EXPECT_EQ(view->m_container.m_state, int(STATE_IDLE));
    EXPECT_TRUE(UndoEnabled());
    Undo();
    QTest::qWait(50);
    EXPECT_EQ(static_cast<CSIGData*>(Box("GearSelected")->m_element)->m_unit, "");
    ExpectPanesShowTheModel();

    // The first click after the dialog selects, and the menu's entries are there for it.
    const QPoint bar = OnScreen(Bar(0x200));
    Click(bar);
    EXPECT_EQ(view->m_container.m_current, Bar(0x200));
    EXPECT_TRUE(ChooseFromMenu(bar, QStringLiteral("CAN FD")));
    EXPECT_TRUE(Bar(0x200)->m_isFD);
}

TEST_F(EditingSession, UndoIsReadyAfterAnInPlaceRenameAndADragOfASelectedNode)
{
    // Rename a message in place: double-click its name, type, Enter.
    CMSGViewElement* bar = Bar(0x200);
    const QPoint name = OnScreen(bar->m_nameTextRect);
    DoubleClick(name);
    CSupperEditBase* box = view->EditBox();
    ASSERT_TRUE(box->isVisible());
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("Gearbox"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::qWait(20);
    ASSERT_EQ(Model().FindMessageById(0x200)->m_name, "Gearbox");
    EXPECT_EQ(view->m_container.m_state, int(STATE_IDLE));
    EXPECT_TRUE(UndoEnabled());
    Undo();
    EXPECT_EQ(Model().FindMessageById(0x200)->m_name, "TransmissionStatus");

    // Drag a node onto a free slot of the bus, the node nearest to it so that both are
    // in sight.
    const ChildElementsPos_t* free = nullptr;
    for (const ChildElementsPos_t& slot : view->m_container.m_busElement->m_childSlots) {
        if (!slot.occupied && !free)
            free = &slot;
    }
    ASSERT_NE(free, nullptr);
    CDBCElementDrawBase* node = nullptr;
    for (CNODEData* candidate : Model().m_nodes) {
        CDBCElementDrawBase* drawn = candidate->GetFirstView();
        if (drawn && (!node || std::abs(drawn->m_rect.left - free->anchorX) < std::abs(node->m_rect.left - free->anchorX)))
            node = drawn;
    }
    ASSERT_NE(node, nullptr);
    const QPointF grip = view->ToLogical(OnScreen(node));
    const QPointF slot(free->anchorX + 3 - kNodeSize / 2, free->anchorY + 3);
    // Both in sight: the middle between them in the middle of the view.
    const QPoint shift = (view->ToDevice(slot).toPoint() - view->ToDevice(grip).toPoint()) / 2;
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + shift.x());
    const QPoint from = view->ToDevice(grip).toPoint();
    const QPoint to = view->ToDevice(slot).toPoint();
    ASSERT_TRUE(Viewport()->rect().contains(from) && Viewport()->rect().contains(to));
    ASSERT_FALSE(document->History().CanUndo());
    // Selected first: a drag away from its handles still moves it.
    Click(from);
    ASSERT_EQ(view->m_container.m_current, node);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(Viewport(), from + (to - from) * i / 5);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, to);
    QTest::qWait(20);
    EXPECT_EQ(view->m_container.m_state, int(STATE_IDLE));
    EXPECT_TRUE(view->m_container.m_floating.empty());
    EXPECT_TRUE(document->History().CanUndo());
    EXPECT_TRUE(UndoEnabled());
}

TEST_F(EditingSession, OpeningAnotherFileOrANewOneClearsTheFindings)
{
    frame->Action(Cmd::CheckDbc)->trigger();
    auto* notice = frame->findChild<QLabel*>(QStringLiteral("CheckNotice"));
    auto* pane = frame->findChild<CheckFindingsPane*>();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(notice->isVisible());
    const QString other = workspace.WriteFile(QStringLiteral("small.dbc"), SmallDbc());
    ASSERT_TRUE(app->OpenDocumentFile(other));
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(pane->List()->count(), 0);

    frame->Action(Cmd::CheckDbc)->trigger();
    EXPECT_TRUE(notice->isVisible());
    document->OnNewDocument();
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(pane->List()->count(), 0);
}

} // namespace
