/*
 * Exercises the document without the program's window: opening, saving, undo, the prompt before
 * changes are lost, and adding elements. The panes are replaced by a recorder, the file dialogs
 * answer from a prepared list, and message boxes are collected for checking. A typical test writes
 * a text into its workspace, opens it, acts on the document and then compares caption, path,
 * modified flag, messages and the bytes on disk. Tests that change the locale, the file size limit
 * or the rights of a folder put them back before they check results.
 */
#include "TestSupport.h"

#include "app/CPelmora4Doc.h"
#include "app/DocumentPanes.h"
#include "common/TextCodec.h"

#include "dbcfile/DBCFileOperation.h"
#include "common/CommandIds.h"
#include "model/ModelEdits.h"
#include "support/LineDiff.h"

#include "diagram/CDBCElementDrawBase.h"
#include "diagram/CViewElementContain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty, so a comparison with expected text fails instead of
// crashing.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Records what the document asks of the panes.
class RecordingPanes : public DocumentPanes {
public:
    void ClearPanes() override { ++clears; }
    void* InsertTreeItem(CDBCElement* element) override
    {
        // The pointers are kept only to be counted and compared, never followed. ClearPanes leaves
        // them in the list, so entries from an earlier model may still be there.
        inserted.push_back(element);
        return element; // any non-null handle
    }
    bool HasTreeItem(const CDBCElement* element) const override
    {
        return std::find(inserted.begin(), inserted.end(), element) != inserted.end();
    }
    void SetAttrDefCounts(int network, int node, int message, int signal) override
    {
        // Each call replaces the last one, and the list stays empty until the document reports for
        // the first time.
        counts = {network, node, message, signal};
    }

    int clears = 0;
    std::vector<CDBCElement*> inserted;
    std::vector<int> counts;
};

// Members are built in the order they are declared and destroyed in reverse. The codec, the
// dialogs and the panes therefore exist before the document that is given them and outlive it;
// keep document last.
class Document : public testing::Test {
protected:
    Document()
        : document(codec, dialogs)
    {
        document.SetPanes(&panes);
    }

    QString Write(const QString& name, const QByteArray& contents) { return workspace.WriteFile(name, contents); }

    TestWorkspace workspace;
    MessageRecorder recorder;
    TextCodec codec{QStringLiteral("UTF-8")};
    ScriptedFileDialogs dialogs;
    RecordingPanes panes;
    CPelmora4Doc document;
};

TEST_F(Document, NewDocumentHasItsCaptionAndIsUnmodified)
{
    // A spy sees only signals sent after it is made, so it comes before the call. A count of 1
    // means the new caption is announced exactly once.
    QSignalSpy captions(&document, &CPelmora4Doc::captionChanged);
    ASSERT_TRUE(document.OnNewDocument());
    EXPECT_EQ(document.Caption(), QStringLiteral("Pelmora4 :: Create New dbc file"));
    EXPECT_EQ(captions.count(), 1);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.m_loaded, 0);
    EXPECT_EQ(panes.clears, 1);
    EXPECT_EQ(document.GetTitle(), QStringLiteral("Pelmora4"));
}

TEST_F(Document, OpeningAValidFileFillsTheModelAndReportsTheCounts)
{
    const QString path = Write(QStringLiteral("demo.dbc"), DemoDbc());
    ASSERT_TRUE(document.OnOpenDocument(path));
    EXPECT_EQ(document.Caption(), path + QStringLiteral(":: OpenCorrect"));
    EXPECT_EQ(document.m_loaded, 1);
    EXPECT_EQ(document.m_readResult, 0);
    EXPECT_EQ(document.GetPathName(), path);
    EXPECT_FALSE(document.m_dataManager.m_messages.empty());
    const CDBCDataElementManager& model = document.m_dataManager;
    // The order is network, node, message, signal, as SetAttrDefCounts stores them; swapped counts
    // would fail here when the sizes differ.
    EXPECT_EQ(panes.counts, (std::vector<int>{int(model.m_busAttrDefs.size()), int(model.m_nodeAttrDefs.size()),
                                int(model.m_msgAttrDefs.size()), int(model.m_sigAttrDefs.size())}));
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(Document, ARejectedTextShowsTheReasonWithItsLineAndEmptiesTheModel)
{
    // A valid file is opened first so that there are messages and nodes for the failed opening to
    // throw away.
    ASSERT_TRUE(document.OnOpenDocument(Write(QStringLiteral("good.dbc"), SmallDbc())));
    const QString bad = Write(QStringLiteral("bad.dbc"), "\n\nBO_ 1 X 8 A\n");
    EXPECT_FALSE(document.OnOpenDocument(bad));
    EXPECT_EQ(document.Caption(), bad + QStringLiteral(":: OpenError"));
    // ReadFailed means the file was opened but its text was rejected. The old model is gone by
    // then and the path is empty, unlike NotOpened, which leaves both as they were.
    EXPECT_EQ(document.LastOpenOutcome(), CPelmora4Doc::OpenOutcome::ReadFailed);
    EXPECT_TRUE(document.m_dataManager.m_messages.empty());
    EXPECT_TRUE(document.m_dataManager.m_nodes.empty());
    EXPECT_TRUE(document.GetPathName().isEmpty());
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("第 3 行"))) << recorder.messages[0].toStdString();
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("followed by ':'")));
}

// The reader's error quotes a name as the file's bytes; the document shows it in the
// file's encoding, even when the GBK bytes (值: D6 B5) would also read as UTF-8.
TEST_F(Document, ARejectedTextShowsNamesInTheFileEncoding)
{
    // GBK bytes that are not UTF-8 ("温度"): the file is read in the configured code page.
    document.SetCodePage(QStringLiteral("GBK"));
    // The fault is the stray x where the colon should follow the name. Column 2 is where SG_
    // starts after the leading space, counted from 1.
    const QString bad = Write(QStringLiteral("gbk.dbc"), "BU_: A\nBO_ 1 M: 8 A\n SG_ \xCE\xC2\xB6\xC8 x : 0|8@1+\n");
    EXPECT_FALSE(document.OnOpenDocument(bad));
    EXPECT_EQ(document.Caption(), bad + QStringLiteral(":: OpenError"));
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("第 3 行，第 2 列：signal 温度: expected ':'")))
        << recorder.messages[0].toStdString();
}

TEST_F(Document, AFileWithReadingNotesOpensWithoutAMessageBox)
{
    // Message M has 1 byte, bits 0 to 7, while the switch Sw starts at bit 8. The signal line is
    // the tenth of the text, which is the line the note must carry.
    const QString path = Write(QStringLiteral("switch.dbc"),
        "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: A\n\nBO_ 1 M: 1 A\n SG_ Sw M : 8|8@1+ (1,0) [0|255] \"\" A\n");
    QSignalSpy changed(&document, &CPelmora4Doc::readNotesChanged);
    ASSERT_TRUE(document.OnOpenDocument(path));
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('|').toStdString();
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(document.ReadNotes().size(), 1u);
    EXPECT_EQ(document.ReadNotes()[0].code, DbcNoteCode::SwitchDoesNotFit);
    EXPECT_EQ(document.ReadNotes()[0].line, 10);
    // The signal stays, marked as not fitting, for the repair dialog.
    const CSIGData* sw = document.m_dataManager.FindSignalInMessage(document.m_dataManager.FindMessageById(1), "Sw");
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->m_inRange, 0);

    // Dropping the notes is announced as well, which brings the count from 1 to 2.
    document.OnNewDocument();
    EXPECT_TRUE(document.ReadNotes().empty());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(Document, AFileThatCannotBeOpenedLeavesTheDocumentAsItWas)
{
    const QString good = Write(QStringLiteral("good.dbc"), SmallDbc());
    ASSERT_TRUE(document.OnOpenDocument(good));
    // The flag is set by hand to show that a failed opening does not clear it, since the unsaved
    // edits are still in the document.
    document.SetModifiedFlag(true);
    const size_t messages = document.m_dataManager.m_messages.size();
    EXPECT_FALSE(document.OnOpenDocument(workspace.Path(QStringLiteral("missing.dbc"))));
    EXPECT_EQ(document.LastOpenOutcome(), CPelmora4Doc::OpenOutcome::NotOpened);
    EXPECT_EQ(document.Caption(), good + QStringLiteral(":: OpenCorrect"));
    EXPECT_EQ(document.m_dataManager.m_messages.size(), messages);
    EXPECT_TRUE(document.IsModified());
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("missing.dbc")));
}

// Files over the size limit (MaxDbcFileMB, 1 MB here) are refused before they are
// read: a sparse file far over it would otherwise be read whole, /dev/zero without end.
TEST_F(Document, FilesOverTheSizeLimitAreRefusedBeforeTheyAreRead)
{
    document.SetMaxFileMB(1);
    const QString good = Write(QStringLiteral("good.dbc"), SmallDbc());
    ASSERT_TRUE(document.OnOpenDocument(good));
    const size_t messages = document.m_dataManager.m_messages.size();

    const QString sparse = Write(QStringLiteral("sparse.dbc"), QByteArray());
    // The shift needs 64 bits: 64 << 30 is 68719476736, too large for an int. Resizing only sets
    // the length, so on a file system with sparse files hardly any disk space is used.
    const qint64 size = qint64{64} << 30; // read, 64 GB of zeros would take minutes
    if (!QFile(sparse).resize(size))
        GTEST_SKIP() << "no sparse file of 64 GB here";
    const QString justOver = Write(QStringLiteral("over.dbc"), QByteArray());
    // One byte over the limit: 1 MB counts as 1 << 20 = 1048576 bytes, so 1048577 must already be
    // refused.
    ASSERT_TRUE(QFile(justOver).resize((qint64{1} << 20) + 1));
    struct Case {
        QString path;
        QString size; // as the message names it
    };
    // The device reports a size of 0, so a check of the size alone would let it through, and
    // reading it would never end. Its message names no size, hence the empty string.
    for (const Case& c : {Case{sparse, QStringLiteral("（68719476736 字节）")},
             Case{justOver, QStringLiteral("（1048577 字节）")}, Case{QStringLiteral("/dev/zero"), QString()}}) {
        SCOPED_TRACE(c.path.toStdString());
        // Each case expects exactly one message, so those of the case before must go.
        recorder.messages.clear();
        EXPECT_FALSE(document.OnOpenDocument(c.path));
        EXPECT_EQ(document.LastOpenOutcome(), CPelmora4Doc::OpenOutcome::NotOpened);
        EXPECT_EQ(document.GetPathName(), good);
        EXPECT_EQ(document.m_dataManager.m_messages.size(), messages);
        ASSERT_EQ(recorder.messages.size(), 1);
        // Both values go into one arg call, so a percent sign in the path is not taken for a
        // placeholder.
        EXPECT_EQ(recorder.messages[0], QStringLiteral("文件 %1%2超过了 1 MB 的上限，没有读取。\n上限由设置 MaxDbcFileMB 决定。")
                                            .arg(QDir::toNativeSeparators(c.path), c.size));
    }

    // Under the limit, a file opens as always.
    recorder.messages.clear();
    // The small text is padded with 524288 line feeds, half the limit, which the reader accepts as
    // empty lines.
    const QString under = Write(QStringLiteral("under.dbc"), SmallDbc() + QByteArray(1 << 19, '\n'));
    EXPECT_TRUE(document.OnOpenDocument(under));
    EXPECT_EQ(document.GetPathName(), under);
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(Document, SavingWritesTheModelAndReportsIt)
{
    ASSERT_TRUE(document.OnOpenDocument(Write(QStringLiteral("small.dbc"), SmallDbc())));
    // Set by hand so that the cleared flag afterwards can only come from the save.
    document.SetModifiedFlag(true);
    const QString target = workspace.Path(QStringLiteral("saved.dbc"));
    ASSERT_TRUE(document.OnSaveDocument(target));
    EXPECT_EQ(document.Caption(), target + QStringLiteral(":: SaveCorrect"));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.GetPathName(), target);
    EXPECT_EQ(ReadAll(target), QByteArray(SmallDbc())); // nothing edited: the file as it was

    // What was written reads back to the same text.
    CPelmora4Doc again(codec, dialogs);
    ASSERT_TRUE(again.OnOpenDocument(target));
    EXPECT_EQ(again.m_dataManager.m_fileOp->WriteDbc(), document.m_dataManager.m_fileOp->WriteDbc());
}

// A file as a code generator writes it: several database comments (the model keeps the
// last), numbers in its own spelling, line feeds only.
const QByteArray kGeneratedDbc = "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: A B\n\n"
                                 "BO_ 256 Data: 8 A\n SG_ Speed : 0|16@1+ (1E-1,0) [0|6553.5] \"\" B\n"
                                 " SG_ Gear : 16|4@1+ (1,0) [0|15] \"\" B\n\n"
                                 "CM_ \"IMPORT base.dbc\";\nCM_ \"IMPORT more.dbc\";\nCM_ \"generated\";\n";

TEST_F(Document, ASaveRewritesOnlyWhatEditsChangedAndUndoneEditsNothing)
{
    ASSERT_TRUE(document.OnOpenDocument(Write(QStringLiteral("generated.dbc"), kGeneratedDbc)));
    CDBCDataElementManager& model = document.m_dataManager;
    const QString target = workspace.Path(QStringLiteral("saved.dbc"));
    // Every call saves to the same target and returns its bytes. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    auto saved = [&] {
        EXPECT_TRUE(document.OnSaveDocument(target));
        return ReadAll(target).toStdString();
    };

    // The factor is written straight into the model; CommitEdit then makes it an undo step of its
    // own, separate from the rename that follows.
    model.FindSignalInMessage(model.FindMessageById(256), "Speed")->m_factor = 0.5;
    document.CommitEdit(QStringLiteral("factor"));
    ASSERT_EQ(ModelEdits::Rename(model, *model.FindNodeByName("B"), "Body"), ModelEdits::Refusal::None);
    document.CommitEdit(QStringLiteral("rename"));
    LineDiff both = DiffLines(kGeneratedDbc.toStdString(), saved());
    EXPECT_EQ(both.removed, (std::set<int>{7, 10, 11})); // the node list and the two signals that name B

    document.Undo(); // the rename
    const std::string factorOnly = saved();
    LineDiff diff = DiffLines(kGeneratedDbc.toStdString(), factorOnly);
    EXPECT_EQ(diff.removed, std::set<int>{10});
    ASSERT_EQ(diff.added.size(), 1u);
    EXPECT_EQ(diff.added[0].rfind(" SG_ Speed : 0|16@1+ (0.5", 0), 0u) << diff.added[0];

    document.Undo();
    // The factor must return as 1E-1, the file's own spelling, and not as another way to write
    // 0.1.
    EXPECT_EQ(saved(), kGeneratedDbc.toStdString()); // byte for byte, all three comments
    document.Redo();
    EXPECT_EQ(saved(), factorOnly);

    // The standard format rewrites the whole file, and later saves keep that form.
    ASSERT_TRUE(document.OnCmdMsg(Cmd::FileSaveStandard));
    // The command asks for no name: the earlier saves made target the document's path, and the
    // standard text goes there.
    EXPECT_EQ(ReadAll(target).toStdString(), model.m_fileOp->WriteDbc());
    model.FindSignalInMessage(model.FindMessageById(256), "Gear")->m_unit = "-";
    document.CommitEdit(QStringLiteral("unit"));
    // The unit changes only Gear, yet the whole file must equal the model's standard text. A save
    // that went back to patching the generated text would fail here.
    EXPECT_EQ(saved(), model.m_fileOp->WriteDbc());
}

TEST_F(Document, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
    // Root ignores the rights of a folder, so the save would succeed and the test would prove
    // nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    ASSERT_TRUE(document.OnOpenDocument(Write(QStringLiteral("small.dbc"), SmallDbc())));
    const QString folder = workspace.Path(QStringLiteral("locked"));
    const QString target = Write(QStringLiteral("locked/old.dbc"), "old contents");
    // The folder loses its write right, but old.dbc itself stays writable. The save must fail all
    // the same, which it does only if it needs to create a file in that folder rather than write
    // over the old one.
    chmod(QFile::encodeName(folder).constData(), 0555);
    document.SetModifiedFlag(true);
    const bool saved = document.OnSaveDocument(target);
    // The rights come back before any check, so that the workspace can be removed even when a
    // check fails.
    chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadAll(target), QByteArray("old contents"));
    EXPECT_TRUE(document.IsModified());
    EXPECT_FALSE(document.Caption().endsWith(QStringLiteral(":: SaveCorrect")));
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("原有文件没有被改动")));
}

// The disk fills up while the new text is written: the file size limit makes every
// write past 200 bytes fail, as a full disk would (also for root).
TEST_F(Document, ASaveOntoAFullDiskKeepsTheOldFile)
{
    ASSERT_TRUE(document.OnOpenDocument(Write(QStringLiteral("demo.dbc"), DemoDbc())));
    const QString target = Write(QStringLiteral("full/old.dbc"), "old contents");
    // A text of 200 bytes or less would fit under the limit, and the save would not fail.
    ASSERT_GT(document.m_dataManager.m_fileOp->WriteDbc().size(), 200u);

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = 200;
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, the write
    // returns an error that the save can handle. It must be in place before the limit is set.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool ok = document.OnSaveDocument(target);
    // The limit holds for the whole process, including any report the test run writes to a file,
    // so it is lifted before the checks.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadAll(target), QByteArray("old contents"));
    // No half-written file may stay behind next to the old one.
    EXPECT_EQ(QDir(workspace.Path(QStringLiteral("full"))).entryList(QDir::Files), QStringList{"old.dbc"});
    EXPECT_FALSE(document.Caption().endsWith(QStringLiteral(":: SaveCorrect")));
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("原有文件没有被改动")));
}

// The program runs with the user's locale (the application object sets it from the
// environment); numbers in the file must not follow it.
TEST_F(Document, NumbersAreWrittenTheSameInEveryLocale)
{
    ASSERT_TRUE(document.OnOpenDocument(Write(QStringLiteral("demo.dbc"), DemoDbc())));
    // The name is copied because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    const QString plain = workspace.Path(QStringLiteral("c.dbc"));
    const bool savedPlain = document.OnSaveDocument(plain);
    // The same locale goes by different spellings on different systems. A failed call leaves the
    // current locale unchanged, and the second is tried only when the first fails.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8")) {
        std::setlocale(LC_ALL, previous.c_str());
        GTEST_SKIP() << "no German locale on this machine";
    }
    const QString german = workspace.Path(QStringLiteral("de.dbc"));
    const bool savedGerman = document.OnSaveDocument(german);
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_TRUE(savedPlain && savedGerman);
    EXPECT_EQ(ReadAll(german), ReadAll(plain));
    // German writes 0.25 with a comma, which in a DBC file separates factor and offset. This line
    // also makes sure the text has a fraction at all; without one the two files would be equal in
    // any case.
    EXPECT_TRUE(ReadAll(german).contains("(0.25"));
}

TEST_F(Document, AFailedSaveIntoAMissingFolderIsReported)
{
    ASSERT_TRUE(document.OnNewDocument());
    // The save does not create the folders on the way. The caption stays that of a new document,
    // and the user is told once.
    EXPECT_FALSE(document.OnSaveDocument(workspace.Path(QStringLiteral("no/such/folder/x.dbc"))));
    EXPECT_EQ(document.Caption(), CPelmora4Doc::NewCaption());
    EXPECT_EQ(recorder.messages.size(), 1);
}

TEST_F(Document, FloatingDiagramElementsRefuseTheSave)
{
    CViewElementContain container;
    container.SetManager(&document.m_dataManager);
    document.m_dataManager.m_diagram = &container;
    // Adopt takes over ownership and returns a plain pointer; m_floating only refers to the
    // element, and one entry is enough to block the save.
    CDBCElementDrawBase* floating = container.Adopt(std::make_unique<CDBCElementDrawBase>(nullptr));
    container.m_floating.push_back(floating);
    const QString target = workspace.Path(QStringLiteral("never.dbc"));
    EXPECT_FALSE(document.OnSaveDocument(target));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("请先把没有停靠好的节点、消息、信号停靠完")});
    // The container ends with this function, before the document of the fixture does, so the
    // document must not keep a pointer to it.
    document.m_dataManager.m_diagram = nullptr;
}

TEST_F(Document, SaveAsAsksForANameAndAddsTheExtension)
{
    ASSERT_TRUE(document.OnNewDocument());
    dialogs.saveAnswers.push_back(workspace.Path(QStringLiteral("named")));
    // A new document has no path, so saving has to ask for one. The answer "named" has no
    // extension and becomes named.dbc.
    ASSERT_TRUE(document.DoFileSave());
    EXPECT_EQ(document.GetPathName(), workspace.Path(QStringLiteral("named.dbc")));
    EXPECT_EQ(dialogs.offeredFilters, QStringList{QStringLiteral("DBC File(*.dbc)")});
    // A cancelled dialog saves nothing.
    EXPECT_FALSE(document.DoSave(QString()));
}

// proceeds is what SaveModified returns, that is, whether the caller may go on; saved tells
// whether the change reached the disk. No is the case where they differ: go on, but write nothing.
struct PromptCase {
    const char* name;
    MessageBoxes::Answer answer;
    bool proceeds;
    bool saved;
};

class DocumentSavePrompt : public Document, public testing::WithParamInterface<PromptCase> { };

TEST_P(DocumentSavePrompt, AnswersDecideWhetherToSaveAndGoOn)
{
    const QString path = Write(QStringLiteral("prompt.dbc"), SmallDbc());
    ASSERT_TRUE(document.OnOpenDocument(path));
    // Adding the node marks the document modified, and its name serves as a mark to look for in
    // the file on disk.
    document.AddElement(CREATE_NODE, nullptr)->m_name = "Added";
    ASSERT_TRUE(document.IsModified());
    recorder.answers.push_back(GetParam().answer);
    EXPECT_EQ(document.SaveModified(), GetParam().proceeds);
    ASSERT_EQ(recorder.questions.size(), 1);
    EXPECT_EQ(recorder.questions[0], QStringLiteral("是否将更改保存到 %1?").arg(path));
    EXPECT_EQ(ReadAll(path).contains("Added"), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(Answers, DocumentSavePrompt,
    testing::Values(PromptCase{"Yes", MessageBoxes::Answer::Yes, true, true},
        PromptCase{"No", MessageBoxes::Answer::No, true, false},
        PromptCase{"Cancel", MessageBoxes::Answer::Cancel, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Document, AnUnmodifiedDocumentIsNotPrompted)
{
    ASSERT_TRUE(document.OnNewDocument());
    EXPECT_TRUE(document.SaveModified());
    EXPECT_TRUE(recorder.questions.isEmpty());
}

TEST_F(Document, AddElementCreatesEntersAndMarksModified)
{
    ASSERT_TRUE(document.OnNewDocument());
    CDBCDataElementManager& model = document.m_dataManager;

    CDBCElement* bus = document.AddElement(CREATE_BUS, nullptr);
    ASSERT_EQ(bus, model.m_bus);
    EXPECT_FALSE(document.IsModified()); // the bus never marks the document
    // The bus brings its grouping elements into the tree with it, so one call inserts four items.
    EXPECT_EQ(panes.inserted.size(), 4u);  // bus and three grouping elements
    EXPECT_TRUE(panes.HasTreeItem(bus));

    for (int code : {CREATE_NODE, CREATE_MESSAGE, CREATE_SIGNAL, CREATE_SWITCH_SIGNAL, CREATE_MULTIPLEXED_SIGNAL}) {
        // Cleared for every code, so that each kind of element has to set the flag itself.
        document.SetModifiedFlag(false);
        CDBCElement* element = document.AddElement(code, nullptr);
        ASSERT_NE(element, nullptr) << code;
        EXPECT_TRUE(document.IsModified()) << code;
        EXPECT_TRUE(panes.HasTreeItem(element)) << code;
    }
    // The signals lie in the order they were made: plain at 0, switch at 1, multiplexed at 2.
    EXPECT_EQ(static_cast<CSIGData*>(model.m_signals[1])->m_muxRole, MUX_SWITCH);
    EXPECT_EQ(static_cast<CSIGData*>(model.m_signals[2])->m_muxRole, MUX_MULTIPLEXED);

    // A given signal already in the tree comes back untouched.
    document.SetModifiedFlag(false);
    const size_t inserted = panes.inserted.size();
    EXPECT_EQ(document.AddElement(CREATE_SIGNAL, model.m_signals[0]), model.m_signals[0]);
    EXPECT_EQ(panes.inserted.size(), inserted);
    EXPECT_FALSE(document.IsModified());
    // An unknown code creates nothing and gives null.
    EXPECT_EQ(document.AddElement(99, nullptr), nullptr);
}

TEST_F(Document, TheLoadedBusStaysWhenTheDiagramAttachesIt)
{
    ASSERT_TRUE(document.OnOpenDocument(Write(QStringLiteral("small.dbc"), SmallDbc())));
    CDBCPrjBusData* loaded = document.m_dataManager.m_bus;
    // The comment marks this very bus: a fresh one put in its place would not have it. Attaching
    // it may add the grouping elements but must not count as an edit.
    loaded->m_comment = "network comment";
    EXPECT_EQ(document.AddElement(CREATE_BUS, loaded), loaded);
    EXPECT_EQ(document.m_dataManager.m_bus, loaded);
    EXPECT_EQ(loaded->m_comment, "network comment");
    EXPECT_NE(document.m_dataManager.m_nodeGroup, nullptr);
    EXPECT_FALSE(document.IsModified());
}

} // namespace
