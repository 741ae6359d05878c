// The comparison in the running program: the document with its unsaved edits against
// its saved file or a file the user picks; the differences dock, its filter, a click
// that selects the element, and the list greyed once the document changes.
#include "TestSupport.h"

#include "app/CMainFrame.h"
#include "app/CPelmora4Doc.h"
#include "app/ComparePane.h"
#include "common/CommandIds.h"
#include "diagram/CDBCElementDrawBase.h"
#include "model/ModelEdits.h"
#include "panes/CFileView.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Each test runs the whole program with small.dbc already open, so a comparison starts from a
// document equal to its saved file, and each difference listed comes from what the test itself
// does. The manager points into the app's document and is valid only while app lives.
class Compare : public testing::Test {
protected:
    void SetUp() override
    {
        path = workspace.WriteFile(QStringLiteral("small.dbc"), SmallDbc());
        app = std::make_unique<CPelmora4App>(workspace.Environment());
        ASSERT_TRUE(app->InitInstance({QStringLiteral("Pelmora4"), path}));
        frame = app->MainFrame();
        // The tests click into the window and ask whether docks are visible, and both need a
        // window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        manager = &app->Document()->m_dataManager;
    }
    void TearDown() override
    {
        // The tests leave their edits unsaved, and SaveModified asks about a modified document, so
        // the flag is cleared before the window closes.
        app->Document()->SetModifiedFlag(false);
        frame->close();
    }
    // CommitEdit turns the changed model into an undo step and is what makes an earlier comparison
    // stale. A refused rename ends only this helper: the test is marked failed but runs on.
    void Rename(CDBCElement* element, const char* name)
    {
        ASSERT_EQ(ModelEdits::Rename(*manager, *element, name), ModelEdits::Refusal::None);
        app->Document()->CommitEdit(QStringLiteral("重命名"));
    }
    // The lines of the dock as the user reads them: group, then its lines indented.
    QStringList Lines() const
    {
        // This is the model behind the view, so the lines read are those left after the filter,
        // not everything the comparison found.
        QAbstractItemModel* model = frame->Comparison()->View()->model();
        QStringList lines;
        for (int group = 0; group < model->rowCount(); ++group) {
            const QModelIndex heading = model->index(group, 0);
            lines << heading.data().toString();
            for (int row = 0; row < model->rowCount(heading); ++row)
                lines << "  " + model->index(row, 0, heading).data().toString();
        }
        return lines;
    }
    void ClickLine(int group, int row)
    {
        QTreeView* view = frame->Comparison()->View();
        const QModelIndex heading = view->model()->index(group, 0);
        // A negative row means the heading of the group itself.
        const QModelIndex index = row < 0 ? heading : view->model()->index(row, 0, heading);
        // The rectangle of a line is given in viewport coordinates, so a line scrolled out of
        // sight would put the click outside the viewport. Scrolling comes first for that reason.
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    int State(const CDBCElement* element) const
    {
        const CDBCElementDrawBase* drawn = element->GetFirstView();
        return drawn ? drawn->m_displayState : -1;
    }

    TestWorkspace workspace;
    MessageRecorder recorder;
    QString path;
    std::unique_ptr<CPelmora4App> app;
    CMainFrame* frame = nullptr;
    CDBCDataElementManager* manager = nullptr;
};

TEST_F(Compare, TheUnsavedEditsAgainstTheSavedFileLeadToTheirElements)
{
    CSIGData* temp = manager->FindSignalInMessage(manager->FindMessageById(26), "Temp");
    Rename(temp, "Coolant");
    Rename(manager->FindMessageById(5), "Engine5");
    // Neither rename was saved, so the file still says Five and Temp. The message is matched by
    // its identifier 5, which is why its new name shows as one renamed line and not as a message
    // removed and another added.
    frame->Action(Cmd::CompareWithSaved)->trigger();
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
    ASSERT_TRUE(frame->CompareDock()->isVisible());
    EXPECT_EQ(frame->Comparison()->Summary()->text(), QStringLiteral("与 small.dbc 比较：2 处不同"));
    // Identifiers 5 and 26 appear as 0x5 and 0x1A, in that order although 26 was edited first. The
    // number in brackets counts the lines of the group, and the headings carry the document's new
    // names.
    EXPECT_EQ(Lines(), (QStringList{"message 0x5 Engine5 (1)", "  renamed Five -> Engine5", "message 0x1A Twenty6 (1)",
                           "  signal Coolant: renamed Temp -> Coolant"}));

    // A line selects its element in the tree and the diagram; a group's line its message.
    ClickLine(1, 0);
    EXPECT_EQ(frame->FileView()->Tree()->currentItem(), frame->FileView()->ItemOf(temp));
    EXPECT_EQ(State(temp), DISPLAY_SELECTED);
    ClickLine(0, -1);
    EXPECT_EQ(frame->FileView()->Tree()->currentItem(), frame->FileView()->ItemOf(manager->FindMessageById(5)));

    // Another edit: the list stays, greyed, and leads nowhere.
    Rename(manager->FindMessageById(21), "Lamps");
    EXPECT_TRUE(frame->Comparison()->IsStale());
    EXPECT_FALSE(frame->Comparison()->View()->isEnabled());
    EXPECT_TRUE(frame->Comparison()->Summary()->text().endsWith(QStringLiteral("（文档已更改，请重新比较）")));
    // The saved file has not changed, so the new comparison finds all three renames: Engine5,
    // Coolant and Lamps.
    frame->Action(Cmd::CompareWithSaved)->trigger();
    EXPECT_FALSE(frame->Comparison()->IsStale());
    EXPECT_EQ(frame->Comparison()->Model()->ShownCount(), 3);
}

TEST_F(Compare, TheFilterShowsOnlyTheKindsTicked)
{
    // The file lacks a signal the document has and has a message the document lacks.
    const QString other = workspace.WriteFile(QStringLiteral("other.dbc"),
        SmallDbc().replace(" SG_ Lamp15 : 0|1@1+ (1,0) [0|1] \"\" Engine\n", "") + "BO_ 64 Extra: 2 Engine\n");
    // With this edit there is one difference of each kind: Lamp15 is added, Extra is removed and
    // the length of message 26 is changed.
    ASSERT_EQ(ModelEdits::SetMessageLength(*manager->FindMessageById(26), 4), ModelEdits::Refusal::None);
    app->Document()->CommitEdit(QStringLiteral("长度"));
    workspace.Dialogs()->openAnswers.push_back(other);
    frame->Action(Cmd::CompareWithFile)->trigger();
    ASSERT_EQ(frame->Comparison()->Model()->ShownCount(), 3);

    QCheckBox* added = frame->Comparison()->Filter(DifferenceModel::Kind::Added);
    QCheckBox* removed = frame->Comparison()->Filter(DifferenceModel::Kind::Removed);
    QCheckBox* changed = frame->Comparison()->Filter(DifferenceModel::Kind::Changed);
    EXPECT_EQ(QStringList({added->text(), removed->text(), changed->text()}),
        QStringList({QStringLiteral("新增"), QStringLiteral("删除"), QStringLiteral("修改")}));
    auto click = [](QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center()); };
    // All three boxes start ticked, as the count of 3 shows, so each first click hides a kind. A
    // group left without lines loses its heading too: 0x1A goes with its only line.
    click(changed);
    EXPECT_EQ(Lines(), (QStringList{"message 0x15 Msg15 (1)", "  signal Lamp15: added", "message 0x40 Extra (1)", "  removed"}));
    click(removed);
    EXPECT_EQ(Lines(), (QStringList{"message 0x15 Msg15 (1)", "  signal Lamp15: added"}));
    click(added);
    EXPECT_EQ(Lines(), QStringList{});
    click(changed);
    EXPECT_EQ(Lines(), (QStringList{"message 0x1A Twenty6 (1)", "  length 8 -> 4"}));

    // Groups 0x15 and 0x1A are shown now. The click on row 0 of group 0 must find Lamp15 although
    // the filter has hidden other lines.
    click(added);
    ClickLine(0, 0);
    EXPECT_EQ(frame->FileView()->Tree()->currentItem(),
        frame->FileView()->ItemOf(manager->FindSignalInMessage(manager->FindMessageById(21), "Lamp15")));
}

TEST_F(Compare, WithAFileTheUserPicks)
{
    // Only Speed differs in its numbers: factor 0.5 and maximum 32767.5 in the file, 1 and 65535
    // in the document. Each changed property gets a line of its own.
    const QString other = workspace.WriteFile(QStringLiteral("other.dbc"),
        SmallDbc().replace("(1,0) [0|65535]", "(0.5,0) [0|32767.5]") + "BO_ 64 Extra: 2 Engine\n");
    workspace.Dialogs()->openAnswers.push_back(other);
    frame->Action(Cmd::CompareWithFile)->trigger();
    // value(0) gives an empty string if no dialog was opened, so the check fails without reading
    // past the end of the list.
    EXPECT_EQ(workspace.Dialogs()->offeredFilters.value(0), CPelmora4Doc::FileFilter());
    // The file is the old side, the document the new one.
    EXPECT_EQ(Lines(), (QStringList{"message 0x5 Five (2)", "  signal Speed: factor 0.5 -> 1",
                           "  signal Speed: max 32767.5 -> 65535", "message 0x40 Extra (1)", "  removed"}));

    // Cancelled: the last comparison stays; an unreadable file is told and changes nothing.
    frame->Action(Cmd::CompareWithFile)->trigger();
    EXPECT_EQ(frame->Comparison()->Model()->ShownCount(), 3);
    workspace.Dialogs()->openAnswers.push_back(workspace.WriteFile(QStringLiteral("bad.dbc"), "BO_ x"));
    frame->Action(Cmd::CompareWithFile)->trigger();
    EXPECT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages.value(0).startsWith(QStringLiteral("无法读取DBC文件"))) << recorder.messages.value(0).toStdString();
    EXPECT_EQ(frame->Comparison()->Model()->ShownCount(), 3);
}

TEST_F(Compare, ANewDocumentHasNoSavedFileToCompareWith)
{
    // The enabled state is brought up to date here and again after the new document, before each
    // reading. The first reading shows the command enabled for an opened file, so the later
    // refusal is due to the new document.
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(Cmd::CompareWithSaved)->isEnabled());
    frame->Action(Cmd::FileNew)->trigger();
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->Action(Cmd::CompareWithSaved)->isEnabled());
    EXPECT_TRUE(frame->Action(Cmd::CompareWithFile)->isEnabled());
    EXPECT_TRUE(frame->SystemMenu()->actions().contains(frame->Action(Cmd::CompareWithSaved)));
    EXPECT_EQ(frame->Action(Cmd::CompareWithFile)->text(), QStringLiteral("与文件比较…"));
}

} // namespace
