/*
 * Loads real plugin libraries through the program's own command and checks what reaches the
 * dialogs, the message boxes and the document. The fixture starts the program with the demo
 * database, and Load() queues a file name that the scripted dialog hands back when the command
 * asks for it. Failures are seen as recorded messages, successful runs as changes to the model,
 * its modified flag or an exported file.
 */
#include "TestSupport.h"

#include "app/CMainFrame.h"
#include "app/CPelmora4Doc.h"
#include "common/CommandIds.h"
#include "app/PluginHandOff.h"

#include "diagram/CDBCElementDrawBase.h"
#include "diagram/CPelmora4View.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QFileDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Plugin : public testing::Test {
protected:
    void SetUp() override
    {
        // The remembered library outlives a single program object, so without this one test's
        // library would be proposed in the next.
        PluginHandOff::ForgetLastLoaded();
        AppEnvironment environment = workspace.Environment();
        app = std::make_unique<CPelmora4App>(std::move(environment));
        // The demo file is opened as a command line argument, which gives the tests a model whose
        // first message they can look at.
        ASSERT_TRUE(app->InitInstance({QStringLiteral("Pelmora4"), workspace.WriteFile("demo.dbc", DemoDbc())}));
        frame = app->MainFrame();
    }
    void TearDown() override
    {
        app->Document()->SetModifiedFlag(false);
        frame->close();
    }
    // Picks the library in the file dialog and runs the command as the system menu does.
    void Load(const QString& library)
    {
        // Queued before the trigger, because the dialog takes its answer while the command runs.
        // With no answer queued it returns an empty name, which is how the tests cancel.
        workspace.Dialogs()->openAnswers.push_back(library);
        frame->Action(Cmd::LoadPlugin)->trigger();
    }

    TestWorkspace workspace;
    MessageRecorder recorder;
    std::unique_ptr<CPelmora4App> app;
    CMainFrame* frame = nullptr;
};

// A library someone left in the working folder (a shared download folder, say) must not
// be selected in the dialog, one Enter away from running: the dialog proposes nothing
// until the user has loaded a library, then that one.
TEST_F(Plugin, TheDialogProposesOnlyALibraryTheUserLoadedBefore)
{
    QTemporaryDir downloads;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_PLUGIN_FULL_PATH), downloads.filePath(QStringLiteral("DBCExportDLLApp.so"))));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(downloads.path());
    frame->Action(Cmd::LoadPlugin)->trigger(); // cancelled
    // The working folder belongs to the whole process, so it is restored before the checks and
    // before the temporary folder is removed.
    QDir::setCurrent(previous);
    EXPECT_EQ(workspace.Dialogs()->offeredFilters, QStringList{QStringLiteral("动态库(*.so)")});
    // One entry that is empty: the dialog did open, but proposed nothing.
    EXPECT_EQ(workspace.Dialogs()->proposedPaths, QStringList{QString()});
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_FALSE(app->Document()->IsModified());

    Load(QStringLiteral(TEST_PLUGIN_INIT_ONLY_PATH)); // loads, then reports the missing export
    frame->Action(Cmd::LoadPlugin)->trigger();
    // A library is remembered once it has loaded, even though its hand-off then failed.
    EXPECT_EQ(workspace.Dialogs()->proposedPaths.last(), QStringLiteral(TEST_PLUGIN_INIT_ONLY_PATH));
}

// Two modal windows are nested here. Load() blocks while the plugin's window is open, so the outer
// action is armed first and runs inside that window's event loop. Its click blocks in turn on the
// file dialog, which the inner action fills in and confirms.
TEST_F(Plugin, TheSamplePluginShowsTheMessagesAndSignalsAndExportsCsv)
{
    const QString csv = workspace.Path(QStringLiteral("export.csv"));
    // Closes a window that a missed step leaves open, so the test fails instead of hanging.
    ModalGuard guard;
    int rows = -1;
    QString firstMessage;
    WhenModalShown([&](QWidget* window) {
        auto* table = window->findChild<QTableView*>(QStringLiteral("SignalTable"));
        rows = table->model()->rowCount();
        firstMessage = table->model()->index(0, 0).data().toString();
        // The export button asks for a file name in a dialog of its own.
        WhenModalShown([&, window](QWidget* fileDialog) {
            auto* dialog = qobject_cast<QFileDialog*>(fileDialog);
            ASSERT_NE(dialog, nullptr);
            // The name is typed over the proposed one in the name box (which has the focus,
            // so selectFile would leave it), then the dialog is confirmed.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(csv);
            EXPECT_EQ(dialog->selectedFiles(), QStringList{csv});
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
            // Queued because the export button's handler is still running beneath this call; the
            // window is closed after control has gone back to its event loop.
            QMetaObject::invokeMethod(window, [window] { static_cast<QDialog*>(window)->accept(); },
                Qt::QueuedConnection);
        });
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("ExportCsvButton")), Qt::LeftButton);
    });
    Load(QStringLiteral(PELMORA_SAMPLE_PLUGIN));

    const CDBCDataElementManager& model = app->Document()->m_dataManager;
    int expectedRows = 0; // a row per signal, and one for a message without signals
    for (const CMSGData* message : model.m_messages) {
        std::vector<int> signalIndices;
        message->GetRelatedIndices(signalIndices);
        // A message with three signals adds 3 rows, one without signals adds 1.
        expectedRows += std::max<int>(1, int(signalIndices.size()));
    }
    EXPECT_EQ(rows, expectedRows);
    EXPECT_EQ(firstMessage.toStdString(), model.m_messages.front()->m_name);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // These three bytes are the UTF-8 byte order mark.
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF"));
    // The header line and one line per row, each ended by CR LF.
    EXPECT_EQ(text.count("\r\n"), rows + 1);
    // The maximum follows from the other columns: 16 unsigned bits reach 65535, and 65535 * 0.25 +
    // 0 = 16383.75.
    EXPECT_TRUE(text.contains("EngineData1,0x100,8,ECM,EngineSpeed,0,16,Intel,unsigned,0.25,0,0,16383.75,rpm"))
        << text.left(400).toStdString();
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_FALSE(app->Document()->IsModified()); // it only read the model
}

TEST_F(Plugin, APluginThatChangesTheModelMarksTheDocumentModified)
{
    Load(QStringLiteral(TEST_PLUGIN_FULL_PATH));
    EXPECT_TRUE(recorder.messages.isEmpty());
    // The plugin works on the document's own model, not on a copy, so its new name is seen here
    // directly.
    EXPECT_EQ(app->Document()->m_dataManager.m_messages.front()->m_name, "RenamedByPlugin");
    EXPECT_TRUE(app->Document()->IsModified());
}

struct FailureCase {
    const char* name;
    const char* library;
    const char* message;
};

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second testing::Test base.
class PluginFailures : public Plugin, public testing::WithParamInterface<FailureCase> { };

TEST_P(PluginFailures, AreReportedAndLeaveTheModelAlone)
{
    const std::string before = app->Document()->m_dataManager.m_messages.front()->m_name;
    QString library = QString::fromUtf8(GetParam().library);
    // A marker, not a path: the file has to be written into the workspace of the running test.
    if (library == QLatin1String("NOT_A_LIBRARY"))
        library = workspace.WriteFile(QStringLiteral("fake.so"), "not a library");
    Load(library);
    EXPECT_EQ(recorder.messages, QStringList{QString::fromUtf8(GetParam().message)});
    EXPECT_EQ(app->Document()->m_dataManager.m_messages.front()->m_name, before);
    EXPECT_FALSE(app->Document()->IsModified());
}

// The first two fail while loading and share a message. The other two load: NoExports stops at the
// first function looked up, InitOnly has that one and stops at the second.
INSTANTIATE_TEST_SUITE_P(Libraries, PluginFailures,
    testing::Values(FailureCase{"NotALibrary", "NOT_A_LIBRARY", "加载DLL 失败！"},
        FailureCase{"Missing", "/no/such/library.so", "加载DLL 失败！"},
        FailureCase{"NoExports", TEST_PLUGIN_NONE_PATH, "DLL中InitPelmoraDLL函数寻找失败"},
        FailureCase{"InitOnly", TEST_PLUGIN_INIT_ONLY_PATH, "DLL中ShowPelmoraDLLMainWnd函数寻找失败"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Plugin, FloatingDiagramElementsRefuseTheHandOff)
{
    CViewElementContain& container = frame->GetActiveView()->m_container;
    // The container takes ownership; the plain pointer only serves as the entry in the floating
    // list.
    CDBCElementDrawBase* floating = container.Adopt(std::make_unique<CDBCElementDrawBase>(nullptr));
    container.m_floating.push_back(floating);
    Load(QStringLiteral(TEST_PLUGIN_FULL_PATH));
    EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("请先把没有停靠好的节点、消息、信号停靠完")});
    EXPECT_TRUE(workspace.Dialogs()->offeredFilters.isEmpty()); // no dialog either
    EXPECT_FALSE(app->Document()->IsModified());
    // Taken out again, so that TearDown closes a diagram with nothing floating.
    container.m_floating.clear();
}

} // namespace
