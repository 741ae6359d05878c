// The database check in the running program: the diagram's marks, the status bar, the
// findings list and the refusal while elements float.
#include "TestSupport.h"

#include "app/CMainFrame.h"
#include "app/CPelmora4Doc.h"
#include "app/CheckFindingsPane.h"
#include "common/CommandIds.h"
#include "diagram/CDBCElementDrawBase.h"
#include "diagram/CPelmora4View.h"
#include "diagram/CViewElementContain.h"
#include "model/ModelEdits.h"
#include "panes/CFileView.h"
#include "common/TextCodec.h"
#include "dbcfile/DatabaseCheck.h"
#include "support/TestModel.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Two messages share identifier 100, one has no payload, two signals share bits.
const QByteArray kFaultyDbc = QByteArrayLiteral(
    "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: ECU TCU\n\n"
    "BO_ 100 First: 8 ECU\n SG_ A : 0|8@1+ (1,0) [0|0] \"\" TCU\n SG_ B : 4|8@1+ (1,0) [0|0] \"\" TCU\n\n"
    "BO_ 100 Second: 8 TCU\n SG_ C : 0|8@1+ (1,0) [0|0] \"\" ECU\n\n"
    "BO_ 300 Empty: 0 ECU\n\n");

class Check : public testing::Test {
protected:
    void SetUp() override
    {
        path = workspace.WriteFile(QStringLiteral("faulty.dbc"), kFaultyDbc);
        app = std::make_unique<CPelmora4App>(workspace.Environment());
        ASSERT_TRUE(app->InitInstance({QStringLiteral("Pelmora4"), path}));
        frame = app->MainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        manager = &app->Document()->m_dataManager;
    }
    void TearDown() override
    {
        app->Document()->SetModifiedFlag(false);
        frame->close();
    }
    CMSGData* Message(const char* name) const
    {
        for (CMSGData* message : manager->m_messages)
            if (message->m_name == name)
                return message;
        return nullptr;
    }
    int State(const CDBCElement* element) const
    {
        const CDBCElementDrawBase* drawn = element->GetFirstView();
        return drawn ? drawn->m_displayState : -1;
    }
    void RunCheck() { frame->Action(Cmd::CheckDbc)->trigger(); }

    TestWorkspace workspace;
    MessageRecorder recorder;
    QString path;
    std::unique_ptr<CPelmora4App> app;
    CMainFrame* frame = nullptr;
    CDBCDataElementManager* manager = nullptr;
};

TEST_F(Check, MarksTheDiagramAndListsWhatItFound)
{
    ASSERT_NE(Message("Second"), nullptr);
    RunCheck();
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(State(Message("First")), DISPLAY_FLAGGED);
    EXPECT_EQ(State(Message("Second")), DISPLAY_FLAGGED);
    EXPECT_EQ(State(Message("Empty")), DISPLAY_FLAGGED);
    EXPECT_EQ(manager->FindSignalInMessage(Message("First"), "A")->m_overlap, 1);
    EXPECT_EQ(manager->FindSignalInMessage(Message("Second"), "C")->m_overlap, 0);

    const size_t found = app->Document()->Findings().size();
    ASSERT_GE(found, 3u);
    EXPECT_EQ(frame->CheckNotice()->text(), QStringLiteral("检查发现 %1 个问题").arg(found));
    EXPECT_TRUE(frame->FindingsDock()->isVisible());
    QListWidget* list = frame->Findings()->List();
    ASSERT_EQ(list->count(), int(found));
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    EXPECT_TRUE(lines.contains(QStringLiteral("消息ID重复：First (0x64) 与 Second (0x64)"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("消息长度不在 1 到 64 字节之间：Empty (0x12c)，长度 0")));

    // A line leads to its element: selected in the tree and in the diagram.
    const int emptyLine = lines.indexOf(QStringLiteral("消息长度不在 1 到 64 字节之间：Empty (0x12c)，长度 0"));
    QListWidgetItem* line = list->item(emptyLine);
    list->scrollToItem(line);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(line).center());
    EXPECT_EQ(State(Message("Empty")), DISPLAY_SELECTED);
    EXPECT_EQ(frame->FileView()->Tree()->currentItem(), frame->FileView()->ItemOf(Message("Empty")));
}

// Each check clears the marks of the one before: a repaired element is drawn normally.
TEST_F(Check, ARepairedElementIsNoLongerMarked)
{
    RunCheck();
    ASSERT_EQ(State(Message("Second")), DISPLAY_FLAGGED);
    ASSERT_EQ(ModelEdits::SetMessageId(*Message("Second"), 101), ModelEdits::Refusal::None);
    ASSERT_EQ(ModelEdits::SetMessageLength(*Message("Empty"), 8), ModelEdits::Refusal::None);
    app->Document()->CommitEdit(QStringLiteral("修复"));
    EXPECT_TRUE(frame->Findings()->IsStale());
    RunCheck();
    EXPECT_FALSE(frame->Findings()->IsStale());
    EXPECT_EQ(State(Message("First")), DISPLAY_NORMAL);
    EXPECT_EQ(State(Message("Second")), DISPLAY_NORMAL);
    EXPECT_EQ(State(Message("Empty")), DISPLAY_NORMAL);
    EXPECT_EQ(app->Document()->Findings().size(), 2u); // A and B still overlap
}

// The findings list tells each finding in the user's words, numbers as the editors
// show them.
TEST(CheckFindingLines, AMinimumAboveTheMaximum)
{
    auto model = ReadModel("BU_: ECU\nBO_ 100 Gear: 8 ECU\n SG_ Ratio : 0|8@1+ (0.0001,0) [0.0255|0.0001] \"\" ECU\n");
    ASSERT_EQ(model->result, 0);
    const auto findings = DatabaseCheck::Run(*model->manager);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(CheckFindingsPane::LineText(findings[0], TextCodec(QStringLiteral("UTF-8"))),
        QStringLiteral("信号最小值大于最大值：Ratio，最小值 0.0255，最大值 0.0001，消息 Gear (0x64)"));
}

TEST_F(Check, RefusedWhileAnElementFloats)
{
    CPelmora4View* view = frame->GetActiveView();
    // A node left floating away from the bus (a placement by the user always docks, so
    // it is built for a model node as a program would).
    ASSERT_TRUE(view->OnCmdMsg(Cmd::AddNode));
    view->m_container.HandleEvent(EV_HOVER, 2000, 1500);
    view->m_container.HandleEvent(EV_CLICK, 2000, 1500, 0, manager->CreateElement(CREATE_NODE));
    ASSERT_FALSE(manager->m_diagram->m_floating.empty());
    RunCheck();
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].startsWith(QStringLiteral("请先把没有停靠好的节点、消息、信号停靠完")));
    EXPECT_EQ(State(Message("Second")), DISPLAY_NORMAL);
    EXPECT_FALSE(frame->CheckNotice()->isVisible());
}

} // namespace
