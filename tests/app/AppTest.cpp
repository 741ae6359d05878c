/*
 * Runs the program against temporary workspaces and checks what a user would see: captions, panes,
 * menus, the status bar, the search box and files on disk. The App fixture starts a program from
 * the workspace's environment, and a test then drives it through its window, with answers to
 * message boxes and file dialogs queued in advance. Programs started in one test share that
 * workspace, so a second start shows what the first one stored. Tests normally end with Close,
 * which clears the modified flag so that no question appears. AppSearch builds on the fixture with
 * a loaded file and diagram elements to mark, and the AppIdentity tests check application-wide Qt
 * state without starting the program.
 */
#include "TestSupport.h"

#include "app/AppIdentity.h"
#include "app/CAboutDlg.h"
#include "app/CExMFCToolBarComboBoxButton.h"
#include "app/CExToolBarComboBoxEdit.h"
#include "app/CMainFrame.h"
#include "app/CPelmora4Doc.h"
#include "app/CQuorrelToolbar.h"
#include "common/CommandIds.h"
#include "app/ReadingNotesNotice.h"
#include "common/TextCodec.h"

#include "diagram/CDBCElementDrawBase.h"
#include "diagram/CPelmora4View.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTranslator>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Answer = MessageBoxes::Answer;

// The whole program started as a user would, in a test workspace.
class App : public testing::Test {
protected:
    // The caller owns the returned program. Arguments are appended after the program name, as on a
    // real command line, so a path given here is opened during InitInstance.
    std::unique_ptr<CPelmora4App> Start(const QStringList& arguments = {}, InstallSettings install = {})
    {
        // The environment comes from the fixture's workspace, so a second Start in the same test
        // meets the settings, recent files and layout that the first one left.
        AppEnvironment environment = workspace.Environment();
        environment.install = install;
        auto app = std::make_unique<CPelmora4App>(std::move(environment));
        // This has to be an EXPECT: GoogleTest's fatal ASSERT macros return without a value and do
        // not compile in a function that returns one.
        EXPECT_TRUE(app->InitInstance(QStringList{QStringLiteral("Pelmora4")} + arguments));
        // A failed start does not end the function, so the frame is tested before it is waited
        // for. Waiting for exposure lets the tests rely on visibility, geometry and focus.
        if (app->MainFrame()) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(app->MainFrame()));
        }
        return app;
    }
    // Writes a file into the workspace and returns its path. Tests that just need a file that
    // opens leave out the contents and get SmallDbc().
    QString Dbc(const QString& name, const QByteArray& contents = SmallDbc())
    {
        return workspace.WriteFile(name, contents);
    }
    // Ends a program without a question, whatever the test edited. The program object lives on
    // until its owner releases it.
    static void Close(CPelmora4App& app)
    {
        // The flag must go first: closing a modified document asks whether to save, which would
        // use up a queued answer or add to the recorded questions.
        app.Document()->SetModifiedFlag(false);
        app.MainFrame()->close();
    }

    // Fixture members outlive the programs held in a test's local variables, so the folder and the
    // recorder are still there while those programs are destroyed.
    TestWorkspace workspace;
    // Collects messages and questions and supplies the answers set in `answers`. It counts over
    // the whole test, so tests with several stages clear `messages` between them.
    MessageRecorder recorder;
};

TEST_F(App, StartsWithAnEmptyNewDocumentInTheMainWindow)
{
    auto app = Start();
    CMainFrame* frame = app->MainFrame();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Pelmora4 :: Create New dbc file"));
    EXPECT_NE(app->Document()->m_dataManager.m_bus, nullptr); // the view attached a new bus
    // Compares addresses: the model must point at the very container that the active view owns,
    // not at an equal one.
    EXPECT_EQ(app->Document()->m_dataManager.m_diagram, &frame->GetActiveView()->m_container);
    EXPECT_EQ(frame->centralWidget(), frame->GetActiveView());
    EXPECT_EQ(frame->IdleText()->text(), QStringLiteral("就绪"));
    // menuWidget() only reports what is set, whereas QMainWindow::menuBar() would create an empty
    // menu bar just by being asked.
    EXPECT_EQ(frame->menuWidget(), nullptr);

    // The labelled buttons, in order; undo and redo are shown, disabled with nothing to undo.
    QStringList labels;
    for (QAction* action : frame->MainToolbar()->actions()) {
        // An action may be shown by something other than a tool button, such as a separator or the
        // search box; the cast below gives null for those and they are left out.
        QWidget* button = frame->MainToolbar()->widgetForAction(action);
        // The action's visibility is asked, not the widget's, so a button the toolbar has no room
        // for at this width still counts.
        if (auto* tool = qobject_cast<QToolButton*>(button); tool && action->isVisible())
            labels << tool->text();
    }
    EXPECT_EQ(labels, (QStringList{"新建", "打开", "保存", "打印", "检查", "撤消", "重做"}));
    EXPECT_FALSE(frame->Action(Cmd::EditUndo)->isEnabled());
    EXPECT_FALSE(frame->Action(Cmd::EditRedo)->isEnabled());
    const QList<QAction*> saveMenu = frame->findChild<QToolButton*>(QStringLiteral("ToolButton57603"))->menu()->actions();
    // Fatal, because the next line reads index 2.
    ASSERT_EQ(saveMenu.size(), 3);
    EXPECT_EQ(saveMenu[2]->text(), QStringLiteral("按标准格式保存"));
    EXPECT_EQ(frame->findChild<QToolButton*>(QStringLiteral("ToolButton57607"))->menu()->actions().size(), 3);

    // The two element panes are tabs of one pane, the feature view in front; OPT beside.
    EXPECT_EQ(frame->ElementTreePane()->windowTitle(), QStringLiteral("元素视图"));
    EXPECT_EQ(frame->AttrDefPane()->windowTitle(), QStringLiteral("特征视图"));
    EXPECT_EQ(frame->OperationPane()->windowTitle(), QStringLiteral("OPT"));
    // tabifiedDockWidgets() leaves out the pane it is asked about, so a list holding just the
    // feature pane means exactly two tabs.
    EXPECT_EQ(frame->tabifiedDockWidgets(frame->ElementTreePane()), QList<QDockWidget*>{frame->AttrDefPane()});
    // The visible region tells which tab is in front; a dock widget behind another tab can still
    // report itself as visible.
    EXPECT_FALSE(frame->AttrDefPane()->visibleRegion().isEmpty());
    EXPECT_TRUE(frame->OperationPane()->isVisible());
    EXPECT_LT(frame->OperationPane()->width(), 60);
    for (QDockWidget* pane : {frame->ElementTreePane(), frame->AttrDefPane(), frame->OperationPane()})
        EXPECT_FALSE(pane->features() & QDockWidget::DockWidgetClosable) << pane->windowTitle().toStdString();
    Close(*app);
}

// Covers the path from the argument list to an opened document. The recent file list must gain the
// file too, just as if the user had opened it.
TEST_F(App, AFileOnTheCommandLineIsOpened)
{
    const QString path = Dbc(QStringLiteral("cmd.dbc"), DemoDbc());
    auto app = Start({path});
    EXPECT_EQ(app->MainFrame()->windowTitle(), path + QStringLiteral(":: OpenCorrect"));
    EXPECT_EQ(app->Document()->m_loaded, 1);
    EXPECT_FALSE(app->Document()->m_dataManager.m_messages.empty());
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(app->RecentFiles().Files(), QStringList{path});
    Close(*app);
}

TEST_F(App, ReadingNotesAreCountedInTheStatusBarAndListedOnRequest)
{
    // A GBK node name the file does not list (发动机), and a comment on a missing message.
    const QString path = Dbc(QStringLiteral("notes.dbc"),
        "BU_: A\nBO_ 1 M: 8 \xB7\xA2\xB6\xAF\xBB\xFA\nCM_ BO_ 7 \"x\";\n");
    // Started without a file so that the code page can be set before the reading. The node name's
    // bytes are not valid UTF-8, so they depend on GBK being chosen first.
    auto started = Start();
    started->SetDbcEncoding(QStringLiteral("GBK"));
    ASSERT_TRUE(started->Document()->OnOpenDocument(path));
    EXPECT_TRUE(recorder.messages.isEmpty());
    ReadingNotesNotice* notice = started->MainFrame()->ReadingNotes();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("ReadingNotesCount"))->text(),
        QStringLiteral("读取文件时有 4 条提示"));
    ASSERT_EQ(notice->Lines().size(), 4);
    EXPECT_EQ(notice->Lines()[2],
        QStringLiteral("第 2 行，第 1 列：发送节点 发动机 不在节点列表 (BU_) 中：已作为节点加入"));
    // One language on every line: the UI's.
    for (const QString& line : notice->Lines())
        EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("[a-z]{4,}")))) << line.toStdString();

    // The click returns only because the list is not modal; a dialog run with its own event loop
    // would hold the test here.
    QTest::mouseClick(notice->findChild<QToolButton*>(QStringLiteral("ShowReadingNotes")), Qt::LeftButton);
    auto* list = started->MainFrame()->findChild<QWidget*>(QStringLiteral("ReadingNotesList"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(list->isModal());
    EXPECT_TRUE(list->findChild<QPlainTextEdit*>()->toPlainText().contains(QStringLiteral("引用了未定义的消息 7")));

    // The notes belong to the document that was read, so replacing it with a new one must hide the
    // notice.
    started->Document()->OnNewDocument();
    EXPECT_FALSE(notice->isVisible());
    Close(*started);
}

TEST_F(App, ACommandLineFileThatFailsLeavesTheProgramRunningWithAnEmptyDocument)
{
    const QString bad = Dbc(QStringLiteral("bad.dbc"), "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: A\nBO_ x\n");
    auto app = Start({bad});
    EXPECT_TRUE(app->MainFrame()->isVisible());
    // A file that was found but could not be read puts its path and an error in the caption, while
    // a missing file, further down, leaves the caption of a new document.
    EXPECT_EQ(app->MainFrame()->windowTitle(), bad + QStringLiteral(":: OpenError"));
    EXPECT_TRUE(app->Document()->m_dataManager.m_messages.empty());
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("第 8 行"))) << recorder.messages[0].toStdString();
    Close(*app);

    // The recorder is shared by both halves of the test, so it is emptied for the count below to
    // cover the missing file alone.
    recorder.messages.clear();
    auto missing = Start({workspace.Path(QStringLiteral("missing.dbc"))});
    EXPECT_TRUE(missing->MainFrame()->isVisible());
    EXPECT_EQ(missing->MainFrame()->windowTitle(), CPelmora4Doc::NewCaption());
    EXPECT_EQ(recorder.messages.size(), 1);
    Close(*missing);
}

// The size limit of DBC files is the user's setting MaxDbcFileMB (default 1024); a value
// that is no number of megabytes from 1 on leaves the default.
TEST_F(App, TheSizeLimitOfDbcFilesIsTheSettingMaxDbcFileMB)
{
    // 2 << 20 is 2,097,152 line feeds, which with the small database in front makes a file just
    // over 2 MB: too large for a limit of 1, within a limit of 3. The added blank lines do not
    // stop it from being read.
    const QString over = Dbc(QStringLiteral("over.dbc"), SmallDbc() + QByteArray(2 << 20, '\n'));
    struct Case {
        const char* setting; // nullptr: not set
        int64_t limit;
        bool opened;
    };
    // "0" and "many" are the two kinds of unusable value, a number below 1 and a text that is no
    // number; both must behave like the case where nothing is set.
    for (const Case& c : {Case{nullptr, 1024, true}, Case{"1", 1, false}, Case{"3", 3, true}, Case{"0", 1024, true},
             Case{"many", 1024, true}}) {
        SCOPED_TRACE(c.setting ? c.setting : "(not set)");
        {
            // The inner block matters: QSettings writes its changes out when destroyed, so the
            // file is complete before the program started below reads it.
            QSettings settings(workspace.SettingsFile(), QSettings::IniFormat);
            if (c.setting)
                settings.setValue(QStringLiteral("Settings/MaxDbcFileMB"), QString::fromLatin1(c.setting));
            else
                settings.remove(QStringLiteral("Settings/MaxDbcFileMB"));
        }
        // Messages of the previous case would otherwise count in this one.
        recorder.messages.clear();
        auto app = Start({over});
        EXPECT_EQ(app->Settings().MaxDbcFileMB(), c.limit);
        // The document carries the path only if the file was opened, so this comparison stands for
        // success or refusal.
        EXPECT_EQ(app->Document()->GetPathName() == over, c.opened);
        EXPECT_EQ(recorder.messages.size(), c.opened ? 0 : 1);
        // The size check above is not fatal, so the list is tested again before its first entry is
        // read.
        if (!c.opened && !recorder.messages.isEmpty()) {
            EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("超过了 1 MB 的上限")))
                << recorder.messages[0].toStdString();
        }
        Close(*app);
    }
}

// Follows the list through opening, reopening, a restart, a pick from the menu and a file that has
// disappeared.
TEST_F(App, TheRecentFileListKeepsTheFourNewestAndSurvivesARestart)
{
    // Index and file name differ by one: files[0] is recent1.dbc and files[4] is recent5.dbc.
    QStringList files;
    for (int i = 1; i <= 5; ++i)
        files << Dbc(QStringLiteral("recent%1.dbc").arg(i));
    auto app = Start();
    for (const QString& file : files)
        ASSERT_TRUE(app->OpenDocumentFile(file));
    ASSERT_TRUE(app->OpenDocumentFile(files[2])); // reopening moves it to the front
    // After five openings the list is files 4, 3, 2, 1 by index, and files[0] has dropped out.
    // Reopening files[2] moves it to the front without a second entry, which gives 2, 4, 3, 1.
    const QStringList expected{files[2], files[4], files[3], files[1]};
    EXPECT_EQ(app->RecentFiles().Files(), expected);
    EXPECT_EQ(app->MainFrame()->RecentFilesMenu()->actions().size(), 4);
    Close(*app);

    auto again = Start();
    EXPECT_EQ(again->RecentFiles().Files(), expected);
    // The third entry of the open button's list opens that file.
    again->MainFrame()->RecentFilesMenu()->actions()[2]->trigger();
    // Index 2 of the menu was files[3]. Opening it moves it to the front, so the order is now 3,
    // 2, 4, 1 and files[1] stands last.
    EXPECT_EQ(again->Document()->GetPathName(), files[3]);
    // A recent file that is gone is taken off the list.
    QFile::remove(files[1]);
    // Index 3, counted from 0, is therefore the file just deleted. The call must fail, show one
    // message and take the entry off.
    EXPECT_FALSE(again->OpenRecentFile(3));
    EXPECT_FALSE(again->RecentFiles().Files().contains(files[1]));
    EXPECT_EQ(recorder.messages.size(), 1);
    Close(*again);
}

TEST_F(App, DroppedFilesAreOpenedInTurnAndTheLastStays)
{
    auto app = Start();
    app->Document()->AddElement(CREATE_NODE, nullptr); // an edit: each replacement prompts
    QList<QUrl> urls;
    for (int i = 1; i <= 3; ++i)
        urls << QUrl::fromLocalFile(Dbc(QStringLiteral("drop%1.dbc").arg(i)));
    // A single answer is enough: No discards the edited document, and the files opened after it
    // are unmodified when the next one replaces them.
    recorder.answers = {Answer::No};
    QMimeData mime;
    mime.setUrls(urls);
    // The events are built by hand and sent straight to the frame, so no real drag runs. `mime` is
    // only pointed to and has to outlive both of them.
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(app->MainFrame(), &enter);
    // Qt delivers a drop only to a widget that accepted the drag, so a refusal here would make
    // dropping impossible in real use.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(app->MainFrame(), &drop);

    EXPECT_EQ(recorder.questions.size(), 1); // only the modified document asked
    EXPECT_EQ(app->Document()->GetPathName(), urls[2].toLocalFile());
    EXPECT_EQ(app->MainFrame()->windowTitle(), urls[2].toLocalFile() + QStringLiteral(":: OpenCorrect"));
    // The three files were really opened one after another; had only the last been taken, the list
    // would hold one entry.
    EXPECT_EQ(app->RecentFiles().Files().size(), 3);
    Close(*app);
}

// Goes through two answers on the same window: Cancel must leave it open, Yes must save and then
// close it. The helper Close is not used, since the question is what is tested.
TEST_F(App, ClosingAModifiedDocumentAsksFirst)
{
    const QString path = Dbc(QStringLiteral("close.dbc"));
    auto app = Start({path});
    CMainFrame* frame = app->MainFrame();
    // The node is given a name so that it can be looked up in the saved file.
    app->Document()->AddElement(CREATE_NODE, nullptr)->m_name = "Added";

    recorder.answers = {Answer::Cancel};
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());

    recorder.answers = {Answer::Yes};
    EXPECT_TRUE(frame->close());
    // Counts both attempts: a cancelled close must not silence the question the next time.
    EXPECT_EQ(recorder.questions.size(), 2);
    // The file is read into a separate document with a codec of the same name, so the node can
    // only come from what was saved, not from the program's memory.
    TextCodec codec(app->Codec().Name());
    CPelmora4Doc reread(codec, *workspace.Dialogs());
    ASSERT_TRUE(reread.OnOpenDocument(path));
    EXPECT_NE(reread.m_dataManager.FindNodeByName("Added"), nullptr);
}

TEST_F(App, KeyboardAcceleratorsReachTheirCommands)
{
    auto app = Start();
    CMainFrame* frame = app->MainFrame();
    // Shortcuts depend on the active window and the focus, so both are set before any key is sent.
    frame->activateWindow();
    frame->GetActiveView()->setFocus();
    app->Document()->AddElement(CREATE_NODE, nullptr);

    // Ctrl+N on a modified document prompts; No gives a new document.
    recorder.answers = {Answer::No};
    QTest::keyClick(frame->GetActiveView(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(recorder.questions.size(), 1);
    // The new document starts unmodified, so the saving and opening that follow raise no further
    // question.
    EXPECT_FALSE(app->Document()->IsModified());

    // Ctrl+S on a document without a name asks for one; Ctrl+O offers the DBC filter.
    workspace.Dialogs()->saveAnswers.push_back(workspace.Path(QStringLiteral("keys.dbc")));
    QTest::keyClick(frame->GetActiveView(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(frame->windowTitle(), workspace.Path(QStringLiteral("keys.dbc")) + QStringLiteral(":: SaveCorrect"));
    const QString opened = Dbc(QStringLiteral("opened.dbc"));
    // File dialogs take their results from queues in the workspace; the path has to be queued
    // before the key that opens the dialog.
    workspace.Dialogs()->openAnswers.push_back(opened);
    QTest::keyClick(frame->GetActiveView(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(workspace.Dialogs()->offeredFilters.last(), QStringLiteral("DBC File(*.dbc)"));
    EXPECT_EQ(frame->windowTitle(), opened + QStringLiteral(":: OpenCorrect"));

    // The diagram prints; page set-up edits the printer that printing uses.
    for (int id : {Cmd::FilePrint, Cmd::FilePrintPreview, Cmd::FilePageSetup})
        EXPECT_TRUE(frame->Action(id)->isEnabled()) << id;
    // The edit and pane commands have no handler: disabled.
    for (int id : {Cmd::EditCopy, Cmd::EditCut, Cmd::EditPaste, Cmd::EditUndo, Cmd::NextPane, Cmd::PrevPane})
        EXPECT_FALSE(frame->Action(id)->isEnabled()) << id;
    EXPECT_EQ(frame->Action(Cmd::FileNew)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(frame->Action(Cmd::EditPaste)->shortcuts().size(), 2);
    Close(*app);
}

TEST_F(App, TheWindowLayoutOfTheLastSessionIsRestored)
{
    auto app = Start();
    CMainFrame* frame = app->MainFrame();
    // Above the minimum of 800 by 600, so the window can take exactly this size and the comparison
    // after the restart can be exact.
    frame->resize(1010, 710);
    frame->addDockWidget(Qt::RightDockWidgetArea, frame->OperationPane());
    // Lets the new size and dock position take effect before the window closes and the layout is
    // stored.
    QApplication::processEvents();
    Close(*app);
    // The first program is destroyed before the second starts, so the size and dock area can only
    // come from the stored settings.
    app.reset();

    auto again = Start();
    EXPECT_EQ(again->MainFrame()->size(), QSize(1010, 710));
    EXPECT_EQ(again->MainFrame()->dockWidgetArea(again->MainFrame()->OperationPane()), Qt::RightDockWidgetArea);
    Close(*again);
}

TEST_F(App, TheWindowCannotBeMadeSmallerThan800By600)
{
    auto app = Start();
    CMainFrame* frame = app->MainFrame();
    frame->resize(500, 400);
    QApplication::processEvents();
    // At least, not exactly: 500 by 400 must be refused, but the window may settle on something
    // larger than the minimum.
    EXPECT_GE(frame->width(), 800);
    EXPECT_GE(frame->height(), 600);
    Close(*app);
}

TEST_F(App, TheSystemMenuOpensBelowTheToolbarWithItsCommands)
{
    auto app = Start();
    CMainFrame* frame = app->MainFrame();
    frame->setGeometry(0, 0, 800, 600); // inside the offscreen screen, so the menu need not move
    QApplication::processEvents();
    QTest::mouseClick(frame->MainToolbar()->SystemButton(), Qt::LeftButton);
    QMenu* menu = frame->SystemMenu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QRect toolbar(frame->MainToolbar()->mapToGlobal(QPoint(0, 0)), frame->MainToolbar()->size());
    // QRect::right() and bottom() name the last pixel inside, hence the + 1 to reach the edge.
    // With an 800 pixel wide toolbar at x = 0 that is 799 + 1 - 200 = 600, and the menu's top lies
    // 2 pixels below the toolbar.
    EXPECT_EQ(menu->pos(), QPoint(toolbar.right() + 1 - 200, toolbar.bottom() + 1 + 2));

    // Separators are written as "-" so that one comparison covers both the order and the grouping.
    QStringList items;
    for (QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, (QStringList{"信号最大显示行数", "-", "加载DLL", "-", "与文件比较…", "与已保存的文件比较", "-",
                         "帮助文档", "关于Pelmora4", "-", "退出(&X)"}));
    // The diagram answers for its command while a database is open (the new one here).
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    menu->close();
    Close(*app);
}

// An element left away from every slot blocks saving: the status bar names it, and a
// click there selects it.
TEST_F(App, TheStatusBarNamesElementsThatAreNotDockedAndFindsThem)
{
    auto app = Start({Dbc(QStringLiteral("small.dbc"))});
    CMainFrame* frame = app->MainFrame();
    CPelmora4View* view = frame->GetActiveView();
    CViewElementContain& diagram = view->m_container;
    EXPECT_FALSE(frame->FloatingNotice()->isVisible());
    // A node left far above the bus (a placement by the user always docks, so it is
    // built for a model node as a program would).
    ASSERT_TRUE(view->OnCmdMsg(Cmd::AddNode));
    const int x = 100, y = diagram.m_layout.height - 100;
    // The hover and the click are handed to the diagram directly at the same point. The click
    // carries a node created in the model, bypassing the document's own edit calls.
    diagram.HandleEvent(EV_HOVER, x, y);
    diagram.HandleEvent(EV_CLICK, x, y, 0, diagram.m_manager->CreateElement(CREATE_NODE));
    emit app->Document()->modelEdited(); // as the edit layer announces a change
    // Fatal, because front() on an empty list is undefined.
    ASSERT_EQ(diagram.m_floating.size(), 1u);
    CDBCElementDrawBase* floating = diagram.m_floating.front();
    const QString name = QString::fromStdString(floating->m_element->m_name);
    ASSERT_TRUE(frame->FloatingNotice()->isVisible());
    EXPECT_TRUE(frame->FloatingNotice()->text().contains(QStringLiteral("节点 ") + name))
        << frame->FloatingNotice()->text().toStdString();
    // Selection and current element are cleared first, so that finding the node current and
    // selected afterwards proves the click on the notice did it.
    diagram.DeselectAll();
    diagram.m_current = nullptr;
    QTest::mouseClick(frame->FloatingNotice(), Qt::LeftButton);
    EXPECT_EQ(diagram.m_current, floating);
    EXPECT_EQ(floating->m_displayState, int(DISPLAY_SELECTED));
    // Docked again (undo is refused while it floats; deleting it docks nothing left).
    QTest::keyClick(view, Qt::Key_Delete);
    // The Delete key acted on the element the notice had just selected. Its entry must leave the
    // floating list, and the notice must go with it.
    EXPECT_TRUE(diagram.m_floating.empty());
    EXPECT_FALSE(frame->FloatingNotice()->isVisible());
    Close(*app);
}

// The window system shows the caption as the document writes it ("path:: OpenCorrect"):
// Qt appends the display name to every title once one is set, so none is.
TEST(AppIdentityTest, NoDisplayNameIsAddedToTheCaption)
{
    // Application names are global to the process, so the old values are kept and put back for the
    // tests that run after this one.
    const QString testName = QCoreApplication::applicationName();
    const QString testOrganisation = QCoreApplication::organizationName();
    AppIdentity::SetNames();
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Pelmora4"));
    // A probe: Qt returns the application name as display name until one is set. Had SetNames set
    // a display name, it would stay "Pelmora4" here and not follow to "Probe".
    QCoreApplication::setApplicationName(QStringLiteral("Probe"));
    // The display name follows the name only while none was set.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Probe"));
    QCoreApplication::setApplicationName(testName);
    QCoreApplication::setOrganizationName(testOrganisation);
}

// Qt's standard buttons and dialogs speak the language of the rest of the program.
TEST(AppIdentityTest, QtsOwnTextsAreChinese)
{
    QTranslator* translator = AppIdentity::InstallQtTranslation();
    // Without this fatal check a missing translation package would show up below as untranslated
    // buttons, which hides the cause.
    ASSERT_NE(translator, nullptr) << "Qt's translations are missing (qt6-translations-l10n)";
    QMessageBox box(QMessageBox::Question, QStringLiteral("Pelmora4"), QStringLiteral("?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QStringList texts;
    for (QAbstractButton* button : box.buttons())
        texts << button->text();
    texts.sort();
    // Only the English texts are ruled out; the exact Chinese wording belongs to Qt and may change
    // with its translations.
    EXPECT_FALSE(texts.contains(QStringLiteral("&Yes"))) << texts.join(u' ').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("&No"))) << texts.join(u' ').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Cancel"))) << texts.join(u' ').toStdString();
    // An installed translator affects the whole process, so it is taken off before it is deleted
    // and later tests see Qt's texts as before.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

TEST_F(App, TheSearchBoxAndTheSystemButtonKeepTheirPlaceAtTheRightEnd)
{
    auto app = Start();
    CMainFrame* frame = app->MainFrame();
    // Two widths show that the distances are kept from the right edge: a control placed from the
    // left would pass at one width at most.
    for (int width : {900, 1400}) {
        frame->resize(width, 700);
        QApplication::processEvents();
        CQuorrelToolbar* toolbar = frame->MainToolbar();
        EXPECT_EQ(toolbar->width(), frame->width());
        const QRect system = toolbar->SystemButton()->geometry();
        const QRect search = toolbar->SearchBox()->geometry();
        // The right edge is x + width, since QRect::right() would be one less. In a toolbar 900
        // pixels wide the button ends at 890 and the search box at 820.
        EXPECT_EQ(toolbar->width() - (system.x() + system.width()), 10) << width;
        EXPECT_EQ(toolbar->width() - (search.x() + search.width()), 80) << width;
        EXPECT_TRUE(toolbar->SystemButton()->isVisible());
        EXPECT_FALSE(system.intersects(search)) << width;
    }
    Close(*app);
}

// The search box driven with the keyboard and its drop-down.
class AppSearch : public App {
protected:
    // Marks live on diagram elements, not on the model, so each node, message and signal needs one
    // before a search can be checked.
    void SetUp() override
    {
        app = Start({Dbc(QStringLiteral("search.dbc"))});
        frame = app->MainFrame();
        // Diagram elements for every node, message and signal, as the diagram makes them.
        CDBCDataElementManager& model = app->Document()->m_dataManager;
        // The diagram takes ownership of the new element through the unique_ptr.
        auto adopt = [this](CDBCElement* element) {
            frame->GetActiveView()->m_container.Adopt(std::make_unique<CDBCElementDrawBase>(element));
        };
        for (CDBCElement* node : model.m_nodes)
            adopt(node);
        for (CDBCElement* message : model.m_messages)
            adopt(message);
        for (CDBCElement* signal : model.m_signals)
            adopt(signal);
        edit = frame->SearchBox()->Edit();
        edit->setFocus();
    }
    // Closes the window; the program itself goes with the fixture's members, which are destroyed
    // before the workspace in the base class.
    void TearDown() override { Close(*app); }

    // Returns the names of the marked elements, nodes first, then messages, then signals; the
    // expected lists rely on that order. It reads each element's first view unchecked, so it needs
    // the elements made in SetUp.
    QStringList Marked() const
    {
        QStringList names;
        const CDBCDataElementManager& model = app->Document()->m_dataManager;
        auto collect = [&names](const auto& elements) {
            for (const CDBCElement* element : elements) {
                if (element->GetFirstView()->m_displayState == DISPLAY_FOUND)
                    names << QString::fromStdString(element->m_name);
            }
        };
        collect(model.m_nodes);
        collect(model.m_messages);
        collect(model.m_signals);
        return names;
    }
    // Searches as a user does. Clearing first matters twice: the old text would be searched along
    // with the new, and the key filter judges each key by the text already present.
    void Type(const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    std::unique_ptr<CPelmora4App> app;
    CMainFrame* frame = nullptr;
    CExToolBarComboBoxEdit* edit = nullptr;
};

TEST_F(AppSearch, StartsWithOption1SelectedAndNoSearchText)
{
    EXPECT_EQ(frame->SearchBox()->currentText(), QStringLiteral("OPTION1"));
    EXPECT_EQ(frame->SearchBox()->count(), 2);
    // The box shows OPTION1 from the start, but a text that is merely shown is not a search.
    EXPECT_TRUE(frame->SearchText().isEmpty());
    EXPECT_TRUE(Marked().isEmpty());
}

TEST_F(AppSearch, TypedTextsMarkWhatTheyFind)
{
    Type(QStringLiteral("0x1A"));
    EXPECT_EQ(Marked(), QStringList{"Twenty6"});
    // The prefix and the hexadecimal digits are taken in either case: 0x1A and 0X1a are both 26.
    Type(QStringLiteral("0X1a"));
    EXPECT_EQ(Marked(), QStringList{"Twenty6"});
    // A bare 5 must not mark the names containing 15, which the next search finds; numbers are not
    // matched as part of a longer one.
    Type(QStringLiteral("5"));
    EXPECT_EQ(Marked(), QStringList{"Five"});
    Type(QStringLiteral("15"));
    EXPECT_EQ(Marked(), (QStringList{"Body15", "Msg15", "Lamp15"}));
    Type(QStringLiteral("T"));
    EXPECT_EQ(Marked(), (QStringList{"Twenty6", "Temp"}));
    Type(QString());
    const CDBCDataElementManager& model = app->Document()->m_dataManager;
    // An empty text marks all elements, so the count is the sum of the three lists.
    EXPECT_EQ(Marked().size(), qsizetype(model.m_nodes.size() + model.m_messages.size() + model.m_signals.size()));
    EXPECT_EQ(frame->SearchText(), QString());
    // Typed texts join the drop-down once; the empty text does not.
    Type(QStringLiteral("15"));
    QStringList items;
    for (int i = 0; i < frame->SearchBox()->count(); ++i)
        items << frame->SearchBox()->itemText(i);
    // 15 was typed twice and stands once, at its first place. 0x1A and 0X1a remain two entries
    // although they find the same element, so entries are compared by exact text.
    EXPECT_EQ(items, (QStringList{"OPTION1", "OPTION2", "0x1A", "0X1a", "5", "15", "T"}));
}

TEST_F(AppSearch, PickingAnItemFromTheDropDownSearchesForIt)
{
    CExMFCToolBarComboBoxButton* box = frame->SearchBox();
    // Moves off OPTION1 first, so that picking it is a change of the current item.
    box->setCurrentIndex(1);
    box->showPopup();
    QAbstractItemView* list = box->view();
    // The item's rectangle and the click are only meaningful once the popup is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    const QRect item = list->visualRect(box->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(frame->SearchText(), QStringLiteral("OPTION1"));
    // The search did run, as the line above shows; no element matches the text.
    EXPECT_TRUE(Marked().isEmpty());
}

// One key press: the text in the box before it, the key, and whether the key may add to that text.
struct KeyCase {
    const char* before;
    Qt::Key key;
    bool accepted;
};

class AppSearchKeys : public AppSearch, public testing::WithParamInterface<KeyCase> { };

TEST_P(AppSearchKeys, TheKeyFilterLooksAtTheTextBeforeTheKey)
{
    const KeyCase& c = GetParam();
    edit->setText(QString::fromLatin1(c.before));
    // Puts the cursor at the end without selecting; a selection would be replaced by the key, and
    // the length would no longer tell whether it was accepted.
    edit->end(false);
    QTest::keyClick(edit, c.key);
    EXPECT_EQ(edit->text().size() > qsizetype(strlen(c.before)), c.accepted) << c.before << " " << c.key;
    // The same case is put to the static rule directly, so the rule and the live edit field cannot
    // drift apart.
    EXPECT_EQ(CExToolBarComboBoxEdit::AcceptsKey(QString::fromLatin1(c.before), c.key), c.accepted);
}

// After 0x or 0X only hexadecimal digits pass: F does, G and the underscore do not. After plain
// digits, letters and the space are refused while a digit or a minus passes. Empty or other text
// leaves letters free, and X after a lone 0 has to pass or the prefix could never be typed.
INSTANTIATE_TEST_SUITE_P(Keys, AppSearchKeys,
    testing::Values(KeyCase{"0x1", Qt::Key_0, true}, KeyCase{"0x1", Qt::Key_9, true}, KeyCase{"0x1", Qt::Key_A, true},
        KeyCase{"0x1", Qt::Key_F, true}, KeyCase{"0x1", Qt::Key_G, false}, KeyCase{"0X", Qt::Key_Underscore, false},
        KeyCase{"12", Qt::Key_3, true}, KeyCase{"12", Qt::Key_A, false}, KeyCase{"12", Qt::Key_Space, false},
        KeyCase{"", Qt::Key_Q, true}, KeyCase{"0", Qt::Key_X, true}, KeyCase{"Ab", Qt::Key_Z, true},
        KeyCase{"12", Qt::Key_Minus, true}));

// Only Enter or a pick from the list searches: leaving the box with the text of a list
// entry typed does not.
TEST_F(AppSearch, LeavingTheBoxDoesNotSearch)
{
    // Focus changes are real only in an active window, and this test depends on the box actually
    // losing the focus.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("OPTION2"));
    frame->GetActiveView()->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
    EXPECT_TRUE(frame->SearchText().isEmpty());
    EXPECT_TRUE(Marked().isEmpty());
}

TEST_F(AppSearch, EscapeClearsTheBox)
{
    // setText() puts the text in without passing the key filter, so this tests Escape alone.
    edit->setText(QStringLiteral("0x12"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(App, AStyleCommandIsStoredButTheNextStartUsesTheBasicStyle)
{
    auto app = Start();
    CMainFrame* frame = app->MainFrame();
    EXPECT_EQ(frame->ApplicationLook(), 210);
    // Starts from a style other than the one expected, so that Fusion below can only be the work
    // of the command.
    QApplication::setStyle(QStringLiteral("Windows"));
    frame->RouteCommand(217);
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#dfe3e9"));
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(217)->isChecked());
    EXPECT_FALSE(frame->Action(210)->isChecked());
    // The black scheme, then an Office 2007 command without a scheme keeps black.
    frame->RouteCommand(216);
    frame->RouteCommand(212);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#535353"));
    // Returns to 217, so that this is the last command given and the number the next start should
    // have stored.
    frame->RouteCommand(217);
    Close(*app);
    app.reset();

    auto again = Start();
    // The process still had Fusion when the first program ended. The new start goes back to the
    // basic style, yet 217 remains the stored look and keeps its mark in the menu.
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("windows"));
    EXPECT_EQ(again->MainFrame()->ApplicationLook(), 217);
    // The look menu of the toolbar's context menu shows the mark on 217.
    std::unique_ptr<QMenu> popup(again->MainFrame()->createPopupMenu());
    // The look menu is found by position, as the first entry of the context menu.
    QMenu* looks = popup->actions().first()->menu();
    ASSERT_NE(looks, nullptr);
    QStringList checked;
    for (QAction* action : looks->actions()) {
        if (action->isChecked())
            checked << action->text();
    }
    EXPECT_EQ(checked, QStringList{"银色样式(&S)"});
    EXPECT_EQ(looks->actions().size(), 11);
    Close(*again);
}

TEST_F(App, TheCodePageOfDbcFilesIsChosenFromTheToolbarMenuAndKept)
{
    // A signal whose unit is 度 in GBK: not UTF-8, so read in the code page.
    const QString path = Dbc(QStringLiteral("gbk.dbc"),
        "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: A\n\nBO_ 1 M: 8 A\n SG_ S : 0|8@1+ (1,0) [0|255] \"\xB6\xC8\" A\n");
    auto app = Start({path});
    std::unique_ptr<QMenu> popup(app->MainFrame()->createPopupMenu());
    QMenu* encodings = popup->findChild<QMenu*>(QStringLiteral("EncodingMenu"));
    ASSERT_NE(encodings, nullptr);
    ASSERT_EQ(encodings->actions().size(), 6); // four code pages, a separator, "reopen"
    EXPECT_TRUE(encodings->actions()[0]->isChecked()); // the default
    EXPECT_EQ(app->Codec().Name(), CPelmora4App::DefaultCodePage());
    // Goes through the menu's action, as a click would, so codec, document text and status bar all
    // have to follow from this one step.
    encodings->actions()[2]->trigger();                 // GBK
    EXPECT_EQ(app->Codec().Name(), QStringLiteral("GBK"));
    // The model keeps the file's bytes; the text appears only through the codec. B6 C8 is 度 in
    // GBK.
    EXPECT_EQ(app->Codec().ToUnicode(app->Document()->m_dataManager.m_signals[0]->m_unit), QStringLiteral("度"));
    EXPECT_EQ(app->MainFrame()->EncodingButton()->text(), QStringLiteral("GBK"));
    Close(*app);

    // Started without a file, so the code page can only come from the stored setting.
    auto again = Start();
    EXPECT_EQ(again->Codec().Name(), QStringLiteral("GBK"));
    std::unique_ptr<QMenu> next(again->MainFrame()->createPopupMenu());
    EXPECT_TRUE(next->findChild<QMenu*>(QStringLiteral("EncodingMenu"))->actions()[2]->isChecked());
    Close(*again);
}

// Each document has its encoding: UTF-8 for a file that is valid UTF-8, the code page
// for others; shown in the status bar, chosen anew by reading the file again, and kept
// when saving.
TEST_F(App, EachFileIsReadInItsOwnEncodingAndSavedInIt)
{
    // The literal is split after \xB0 because a hexadecimal escape takes in as many hex digits as
    // follow, and the C of "°C" is one.
    const QByteArray windows1252 =
        "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: A\n\nBO_ 1 M: 8 A\n SG_ T : 0|8@1+ (1,0) [0|255] \"\xB0" "C\" A\n";
    // E5 BA A6 is 度 in UTF-8, so this file is valid UTF-8 while the lone B0 of the other one is
    // not. That difference decides the encoding.
    const QByteArray utf8 =
        "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: A\n\nBO_ 1 M: 8 A\n SG_ T : 0|8@1+ (1,0) [0|255] \"\xE5\xBA\xA6\" A\n";
    const QString latinPath = Dbc(QStringLiteral("latin.dbc"), windows1252);
    const QString utf8Path = Dbc(QStringLiteral("utf8.dbc"), utf8);
    auto app = Start({latinPath});
    CPelmora4Doc* document = app->Document();
    QToolButton* status = app->MainFrame()->EncodingButton();
    // Looks the signal up anew at each call, because opening or reading again replaces the model's
    // contents.
    auto unit = [&] { return app->Codec().ToUnicode(document->m_dataManager.m_signals[0]->m_unit); };
    EXPECT_EQ(app->Codec().Name(), QStringLiteral("WINDOWS-1252")); // the default where the locale gives UTF-8
    EXPECT_EQ(unit(), QStringLiteral("°C"));
    EXPECT_EQ(status->text(), QStringLiteral("WINDOWS-1252"));

    ASSERT_TRUE(app->OpenDocumentFile(utf8Path));
    EXPECT_EQ(app->Codec().Name(), QStringLiteral("UTF-8"));
    EXPECT_EQ(unit(), QStringLiteral("度"));
    EXPECT_EQ(status->text(), QStringLiteral("UTF-8"));

    // Read again as Windows-1252 from the status bar's menu: the same bytes, other texts.
    QMenu* reopen = status->menu();
    ASSERT_NE(reopen, nullptr);
    reopen->actions()[2]->trigger(); // WINDOWS-1252
    EXPECT_EQ(status->text(), QStringLiteral("WINDOWS-1252"));
    // Windows-1252 gives each of the bytes E5, BA and A6 a character of its own, so one Chinese
    // character turns into three.
    EXPECT_EQ(unit(), QString::fromUtf8("\xC3\xA5\xC2\xBA\xC2\xA6")); // å º ¦
    EXPECT_EQ(document->GetPathName(), QFileInfo(utf8Path).absoluteFilePath());

    // Saving writes the bytes as they were read; an edit is written in the document's encoding.
    document->m_dataManager.m_signals[0]->m_comment = app->Codec().FromUnicode(QStringLiteral("Grad °"));
    // The comment was written straight into the model; the commit makes it an edit of the document
    // before it is saved.
    document->CommitEdit(QStringLiteral("test"));
    ASSERT_TRUE(document->DoFileSave());
    QFile saved(utf8Path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray written = saved.readAll();
    EXPECT_TRUE(written.contains("\"\xE5\xBA\xA6\"")) << written.constData();
    // The degree sign must be the single byte B0 of Windows-1252. Written as UTF-8 it would be C2
    // B0, and the quoted text would not match.
    EXPECT_TRUE(written.contains("\"Grad \xB0\"")) << written.constData();
    Close(*app);
}

// Receives the addresses the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Qt calls this slot by its name, given as a string to setUrlHandler, so renaming it or
    // changing its parameter compiles but no longer catches anything.
    void Open(const QUrl& url) { urls << url; }
};

TEST_F(App, F1OpensTheInstallationsHelpPage)
{
    UrlCatcher catcher;
    // From here on https addresses reach the catcher and no browser is started. The handler is
    // global to the process.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    InstallSettings install;
    install.helpUrl = QStringLiteral("https://help.example.invalid/pelmora4/");
    auto app = Start({}, install);
    app->MainFrame()->GetActiveView()->setFocus();
    QTest::keyClick(app->MainFrame()->GetActiveView(), Qt::Key_F1);
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl(install.helpUrl)});
    Close(*app);

    // Without an address the command is off and opens nothing.
    auto plain = Start();
    EXPECT_FALSE(plain->MainFrame()->Action(Cmd::HelpPage)->isEnabled());
    QTest::keyClick(plain->MainFrame()->GetActiveView(), Qt::Key_F1);
    // The count still includes the first program's address, so 1 means the second F1 added
    // nothing.
    EXPECT_EQ(catcher.urls.size(), 1);
    // The catcher is a local object, so Qt must forget it before the test returns.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    Close(*plain);
}

TEST_F(App, TheAboutBoxShowsTheVersionAndTheReleaseHistory)
{
    auto app = Start();
    ModalGuard guard;
    QString caption, version, history;
    bool readOnly = false;
    // Registered before the command, because a modal dialog keeps RouteCommand from returning
    // until it is closed. The callback copies the texts out for checks after the dialog has gone,
    // and then clicks the button that closes it.
    WhenModalShown([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        version = dialog->findChild<QLabel*>(QStringLiteral("VersionText"))->text();
        auto* box = dialog->findChild<QPlainTextEdit*>(QStringLiteral("ReleaseHistory"));
        history = box->toPlainText();
        readOnly = box->isReadOnly();
        QPushButton* ok = dialog->findChild<QPushButton*>();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    app->MainFrame()->RouteCommand(Cmd::AppAbout);
    EXPECT_EQ(caption, QStringLiteral("关于 Pelmora4 Draft"));
    EXPECT_EQ(version, QStringLiteral("Pelmora4，版本 4.0"));
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(history.startsWith(QStringLiteral("4.0")));
    // The history runs from the newest release down, so 3.3 must stand before 3.0. The line feed
    // ties the second search to a line ending in 3.0.
    EXPECT_LT(history.indexOf(QStringLiteral("3.3")), history.indexOf(QStringLiteral("3.0\n")));
    Close(*app);
}

TEST_F(App, TheStatusBarShowsACommandsPromptWhileItIsHotAndIdlesWithReady)
{
    auto app = Start();
    CMainFrame* frame = app->MainFrame();
    // Sends the status tip as Qt does when the mouse rests on the action, so no pointer has to be
    // moved.
    frame->Action(Cmd::FileNew)->showStatusText(frame);
    EXPECT_EQ(frame->statusBar()->currentMessage(), QStringLiteral("创建新文档"));
    // An empty tip is what Qt sends when the pointer leaves. The braces keep this a variable; with
    // round brackets it would declare a function.
    QStatusTipEvent leave{QString()};
    QApplication::sendEvent(frame, &leave);
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
    // QStatusBar hides its ordinary widgets while a temporary message is shown, so the idle text
    // must come back once the message is cleared.
    EXPECT_TRUE(frame->IdleText()->isVisible());
    EXPECT_EQ(frame->IdleText()->text(), QStringLiteral("就绪"));
    Close(*app);
}

TEST_F(App, ToolbarCustomisationMakesUserToolbarsWithTheCustomiseButton)
{
    auto app = Start();
    CMainFrame* frame = app->MainFrame();
    ModalGuard guard;
    // As with the about box, the callback has to be in place before the command, which waits for
    // the dialog. It makes a toolbar, adds the command offered and accepts.
    WhenModalShown([](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("NewToolbarButton")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("AddCommandButton")), Qt::LeftButton);
        static_cast<QDialog*>(dialog)->accept();
    });
    frame->RouteCommand(Cmd::CustomizeToolbar);
    QToolBar* user = frame->findChild<QToolBar*>(QStringLiteral("UserToolbar0"));
    ASSERT_NE(user, nullptr);
    // Two actions result although one command was added: the customise button is put first in each
    // user toolbar made here. The check is fatal because both are read below.
    ASSERT_EQ(user->actions().size(), 2);
    EXPECT_EQ(user->actions()[0]->text(), QStringLiteral("自定义..."));
    EXPECT_EQ(user->actions()[1]->data().toInt(), Cmd::MaxSignalRows); // the first command offered
    Close(*app);
}

} // namespace

#include "AppTest.moc"
