// The editors inside the running program: what they store is an edit of the document
// (modified flag, element tree, undo and redo).
#include "EditorFixture.h"

#include "app/CMainFrame.h"
#include "app/CPelmora4Doc.h"
#include "editors/CMSGEditDlg.h"
#include "editors/CSIGDataValDes.h"
#include "editors/SignalFieldsPanel.h"
#include "panes/CFileView.h"

#include <gtest/gtest.h>

namespace {

// Runs the message editor inside a started application on a small file written to a temporary
// workspace, then checks that its edits belong to the document. A rename and an added value
// description go through the editor's buttons, which should leave two undo steps, the rename below
// the value. The element tree is read next, and the steps are undone and redone to compare the
// model after them.
TEST(EditorsInTheProgram, MessageEditorStepsAreUndoneAndRedone)
{
    TestWorkspace workspace;
    MessageRecorder recorder;
    const QString path = workspace.WriteFile(QStringLiteral("editors.dbc"),
        QByteArray("VERSION \"\"\n\nNS_ :\n\nBS_:\n\n") + EditorDbc());
    CPelmora4App app(workspace.Environment());
    ASSERT_TRUE(app.InitInstance({QStringLiteral("Pelmora4"), path}));
    CMainFrame* frame = app.MainFrame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    CPelmora4Doc* document = app.Document();
    CDBCDataElementManager* manager = &document->m_dataManager;

    {
        // The editor lives in its own block, so it is destroyed before undo and redo change the
        // model it was showing.
        CMSGEditDlg editor(*document, *manager->FindMessageById(100), nullptr, frame);
        editor.show();
        CSIGData* speed = manager->FindSignalInMessage(manager->FindMessageById(100), "Speed");
        ClickItem(editor.Tree(), editor.ItemOf(speed));
        TypeInto(editor.Panel()->NameEdit(), "Velocity");
        Click(editor.Panel()->ApplyButton());
        TypeInto(editor.Panel()->ValuePage()->ValueEdit(), "3");
        TypeInto(editor.Panel()->ValuePage()->TextEdit(), "Three");
        Click(editor.Panel()->ValuePage()->AddButton());
        Click(editor.CloseButton());
        EXPECT_TRUE(recorder.questions.isEmpty());
    }
    EXPECT_TRUE(document->IsModified());
    // The element tree reads the new name.
    bool treeShowsIt = false;
    for (QTreeWidgetItemIterator it(frame->FileView()->Tree()); *it; ++it)
        treeShowsIt = treeShowsIt || (*it)->text(0).startsWith(QStringLiteral("Velocity"));
    EXPECT_TRUE(treeShowsIt);

    document->Undo();
    CMSGData* engine = manager->FindMessageById(100);
    CSIGData* velocity = manager->FindSignalInMessage(engine, "Velocity");
    ASSERT_NE(velocity, nullptr);
    // The first undo takes back the added value 3, leaving the two descriptions from the file,
    // while the earlier rename still holds.
    EXPECT_EQ(velocity->m_valueDescs.size(), 2u);
    document->Undo();
    EXPECT_NE(manager->FindSignalInMessage(manager->FindMessageById(100), "Speed"), nullptr);
    EXPECT_FALSE(document->IsModified());
    document->Redo();
    document->Redo();
    velocity = manager->FindSignalInMessage(manager->FindMessageById(100), "Velocity");
    ASSERT_NE(velocity, nullptr);
    EXPECT_EQ(velocity->m_valueDescs.size(), 3u);
    // Redo has left the document modified again, so the flag is cleared before the window is
    // closed.
    document->SetModifiedFlag(false);
    frame->close();
}

} // namespace
