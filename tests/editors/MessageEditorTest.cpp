// The message editor, driven as a user would: select in the tree, type, apply, save,
// delete, change a multiplexer value, close.
#include "EditorFixture.h"

#include "editors/CMSGEditDlg.h"
#include "editors/CMSGSIGStatic1.h"
#include "editors/CSIGDataProperty.h"
#include "editors/CSIGDataValDes.h"
#include "editors/SignalDiagramLink.h"
#include "editors/SignalFieldsPanel.h"
#include "dbcfile/AtomicFile.h"
#include "support/CorpusFiles.h"

#include <QComboBox>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// Drives the message editor through its widgets over an in-memory document, then compares the
// tree, the grid, the model, the recorded steps and the message boxes. Most tests build an
// EditorOn for one message, select a signal by name, type into the panel and press a button. A
// MessageRecorder collects messages and questions and supplies prepared answers, so it is set up
// before the click that needs it. The last tests compare the written database line by line and
// render the window to an image.
QStringList TreeTexts(QTreeWidget* tree)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QString indent;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            indent += QLatin1Char(' ');
        texts << indent + (*it)->text(0);
    }
    return texts;
}

// Members are initialised in the order they are declared, not in the order of the initialiser
// list. The document comes first because the message reference points into its model and the
// editor uses both; destruction runs the other way, so the editor goes before the model it refers
// to.
struct EditorOn {
    EditorOn(int64_t id, const char* dbc = EditorDbc())
        : document(dbc)
        , message(*document.model->Message(id))
        , editor(document, message, nullptr)
    {
        editor.show();
    }
    // The signal is looked up by its present name at the time of the call, so after a rename the
    // new name must be passed.
    void Select(const char* name) { ClickItem(editor.Tree(), editor.ItemOf(document.model->Signal(message.m_id, name))); }
    SignalFieldsPanel* Panel() { return editor.Panel(); }

    RecordingDocument document;
    CMSGData& message;
    CMSGEditDlg editor;
};

TEST(MessageEditor, TreeAndSwitchValuesShowTheMessage)
{
    EditorOn muxed(200);
    // One leading space stands for one level below the root: the switch is a child of the message,
    // and the multiplexed signals are children of the switch with their value in brackets.
    EXPECT_EQ(TreeTexts(muxed.editor.Tree()),
        (QStringList{"Muxed", " Mode(SW)", "  PageA(0)", "  PageB(1)", "  PageC(2)"}));
    EXPECT_EQ(muxed.editor.SwitchNameEdit()->text(), "Mode");
    QStringList values;
    for (int i = 0; i < muxed.editor.SwitchValueBox()->count(); ++i)
        values << muxed.editor.SwitchValueBox()->itemText(i);
    EXPECT_EQ(values, (QStringList{"0", "1", "2"}));

    EditorOn plain(100);
    EXPECT_EQ(TreeTexts(plain.editor.Tree()), (QStringList{"Engine", " Speed", " Temp"}));
    EXPECT_TRUE(plain.editor.SwitchNameEdit()->text().isEmpty());
    EXPECT_FALSE(plain.editor.SwitchValueBox()->isEnabled());
    plain.Select("Speed");
    // Speed is not multiplexed, so there is no switch value to move it from.
    EXPECT_FALSE(plain.editor.ChangeButton()->isEnabled());
    EXPECT_EQ(plain.Panel()->NameEdit()->text(), "Speed");
    EXPECT_EQ(plain.Panel()->CommentEdit()->toPlainText(), "Vehicle speed");
    // Receivers are listed in the order of the BU_ line, ECU, TCU, ABS, so index 1 is TCU, which
    // the file names as a receiver of Speed.
    EXPECT_EQ(plain.Panel()->Receivers()->topLevelItem(1)->checkState(0), Qt::Checked);
}

// The diagram's order of the signals on the message (a link as the diagram gives it).
struct OrderLink : SignalDiagramLink {
    // Holds plain pointers into the document's model, which must outlive the link's use.
    std::vector<CSIGData*> order;
    void SignalChanged(CSIGData&) override { }
    bool MayDeleteSignal(CSIGData&) override { return true; }
    void DeleteSignal(CSIGData&) override { }
    bool MoveSignalToMuxValue(CSIGData&, int) override { return false; }
    std::vector<CSIGData*> SignalOrder(const CMSGData&) override { return order; }
};

// The tree lists the signals as the diagram shows them on the message; signals the
// diagram does not show follow in the file's order, which is the order without one.
TEST(MessageEditor, TreeListsTheSignalsInTheDiagramsOrder)
{
    // In the third case PageB is left out of the diagram's order and so comes last. Mode is named
    // second yet still heads the others, because the order applies among the signals under the
    // switch.
    const struct {
        int64_t id;
        std::vector<const char*> diagramOrder;
        QStringList tree;
    } cases[] = {
        {100, {"Temp", "Speed"}, {"Engine", " Temp", " Speed"}},
        {100, {}, {"Engine", " Speed", " Temp"}},
        {200, {"PageC", "Mode", "PageA"}, {"Muxed", " Mode(SW)", "  PageC(2)", "  PageA(0)", "  PageB(1)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        RecordingDocument document(EditorDbc());
        OrderLink link;
        // The order is filled in before the editor is constructed, as the tree is read straight
        // afterwards without any further refresh.
        for (const char* name : c.diagramOrder)
            link.order.push_back(document.model->Signal(c.id, name));
        CMSGEditDlg editor(document, *document.model->Message(c.id), &link);
        EXPECT_EQ(TreeTexts(editor.Tree()), c.tree);
    }
}

// Only signals that can be sent in one frame overlap: PageA (0), PageB (1) and PageC
// (2) share bits but are never sent together; the switch is sent with every value.
TEST(MessageEditor, OverlapFramesOnlyBetweenSignalsSentTogether)
{
    EditorOn editor(200);
    EXPECT_EQ(RedCells(*editor.editor.Grid()), std::vector<int>{});
    editor.Select("PageB");
    // Selecting a multiplexed signal sets the filter to its own value, and PageB is sent with
    // value 1.
    EXPECT_EQ(editor.editor.SwitchFilter(), 1);
    EXPECT_EQ(RedCells(*editor.editor.Grid()), std::vector<int>{});
    editor.Select("PageC");
    // Start 0 with 16 bits makes PageC cover bits 0 to 15. That crosses Mode in bits 0 to 3 and
    // PageA and PageB from bit 8 on, but those two have other switch values.
    TypeInto(editor.Panel()->StartBitEdit(), "0");
    TypeInto(editor.Panel()->SizeEdit(), "16");
    Click(editor.Panel()->ApplyButton());
    // The red cells below mean something only if the new layout was stored, so the test stops here
    // if Apply was refused.
    ASSERT_EQ(editor.document.model->Signal(200, "PageC")->m_startBit, 0);
    EXPECT_EQ(RedCells(*editor.editor.Grid()), BitRange(0, 3)); // with Mode, not with PageA or PageB
}

TEST(MessageEditor, ApplyAndSaveNeedASelectedSignal)
{
    MessageRecorder recorder;
    EditorOn editor(100);
    Click(editor.Panel()->ApplyButton());
    Click(editor.editor.DeleteButton());
    // Apply and Delete each give the same request to select a signal, hence the text twice.
    EXPECT_EQ(recorder.messages, (QStringList{QStringLiteral("请从左边的树选择一个信号"), QStringLiteral("请从左边的树选择一个信号")}));
    // Without a signal the value page has nothing to change.
    TypeInto(editor.Panel()->ValuePage()->ValueEdit(), "5");
    Click(editor.Panel()->ValuePage()->AddButton());
    Click(editor.editor.SaveButton());
    // Covers all four buttons pressed above: none of them may commit a step without a selected
    // signal.
    EXPECT_TRUE(editor.document.steps.isEmpty());
}

TEST(MessageEditor, ApplyStoresTheLayoutAndRenamesTheItem)
{
    MessageRecorder recorder;
    EditorOn editor(200);
    editor.Select("PageA");
    EXPECT_EQ(editor.editor.SwitchFilter(), 0);
    TypeInto(editor.Panel()->NameEdit(), "PageX");
    TypeInto(editor.Panel()->StartBitEdit(), "24");
    Click(editor.Panel()->ApplyButton());
    CSIGData* pageX = editor.document.model->Signal(200, "PageX");
    // Finding the signal under its new name proves the rename reached the model; the pointer is
    // used below, so a null must end the test.
    ASSERT_NE(pageX, nullptr);
    EXPECT_EQ(pageX->m_startBit, 24);
    EXPECT_EQ(editor.editor.ItemOf(pageX)->text(0), "PageX(0)");
    EXPECT_EQ(editor.editor.Grid()->FocusSignal(), pageX);
    // Name and start bit were both changed, yet one press of Apply commits one step, labelled with
    // the new name.
    EXPECT_EQ(editor.document.steps, QStringList{QStringLiteral("应用信号 PageX")});

    // Motorola from bit 7 with 16 bits is the ordinary big-endian pair of bytes.
    editor.Select("PageB");
    // Index 1 of the box is Motorola. The size field is left alone, so PageB keeps its 16 bits.
    editor.Panel()->ByteOrderBox()->setCurrentIndex(1);
    TypeInto(editor.Panel()->StartBitEdit(), "7");
    Click(editor.Panel()->ApplyButton());
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
    // Bit 56 is the lowest bit of byte 7, the last of the 8. Motorola order takes one bit there
    // and would need the other 15 from byte 8 onwards.
    TypeInto(editor.Panel()->StartBitEdit(), "56"); // the second byte would be past the payload
    Click(editor.Panel()->ApplyButton());
    EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("Wrong Start Bit / Size or Intel/Moto selection")});
    // The refused Apply must leave the layout of the accepted one before it, start bit 7, not the
    // typed 56.
    EXPECT_EQ(editor.document.model->Signal(200, "PageB")->m_startBit, 7);
}

TEST(MessageEditor, SaveStoresEveryFieldOrNothing)
{
    MessageRecorder recorder;
    EditorOn editor(100);
    CSIGData* temp = editor.document.model->Signal(100, "Temp");
    editor.Select("Temp");
    // This start bit is valid by itself. It is typed together with a bad maximum to show that one
    // bad field holds back the good ones as well.
    TypeInto(editor.Panel()->StartBitEdit(), "31");
    TypeInto(editor.Panel()->PropertyPage()->MaximumEdit(), "many");
    editor.Panel()->CommentEdit()->setPlainText("Coolant");
    Click(editor.editor.SaveButton());
    EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("请输入一个数字。")});
    EXPECT_EQ(temp->m_startBit, 23);
    EXPECT_EQ(temp->m_comment, "");

    // Only the bad field is typed again. Start bit 31 and the comment are still in the panel after
    // the refused save and are stored by the next one.
    TypeInto(editor.Panel()->PropertyPage()->MaximumEdit(), "210");
    // Index 2 is ABS. Temp had TCU alone as its receiver, so ticking this box should give the two
    // names checked below.
    editor.Panel()->Receivers()->topLevelItem(2)->setCheckState(0, Qt::Checked);
    Click(editor.editor.SaveButton());
    EXPECT_EQ(temp->m_startBit, 31);
    EXPECT_EQ(temp->m_lowBitIndex, 32); // save derives the layout position too (byte 3 big-endian)
    EXPECT_DOUBLE_EQ(temp->m_maximum, 210.0);
    EXPECT_EQ(temp->m_comment, "Coolant");
    EXPECT_EQ(editor.document.model->RelatedNames(temp), (std::vector<std::string>{"TCU", "ABS"}));
    // A single step in the list also shows that the refused save committed nothing.
    EXPECT_EQ(editor.document.steps, QStringList{QStringLiteral("保存信号 Temp")});
}

// Of two messages with identifier 100 the file names ECU's first ("CM_ SG_ 100 Speed"
// is about its Speed): a comment of the other's Speed is refused with the reason, one of
// a signal only the other has is stored.
TEST(MessageEditor, SaveRefusesACommentTheIdentifierCannotAddress)
{
    MessageRecorder recorder;
    EditorOn editor(100, R"(BU_: ECU TCU
BO_ 100 Later: 8 TCU
 SG_ Speed : 0|16@1+ (1,0) [0|0] "" ECU
 SG_ Own : 16|8@1+ (1,0) [0|0] "" ECU
BO_ 100 First: 8 ECU
 SG_ Speed : 0|8@1+ (1,0) [0|0] "" TCU
)");
    ASSERT_EQ(editor.message.m_name, "Later");
    CSIGData* speed = editor.document.model->manager->FindSignalInMessage(&editor.message, "Speed");
    editor.Select("Speed");
    editor.Panel()->CommentEdit()->setPlainText("Wheel speed");
    Click(editor.editor.SaveButton());
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("ID"))) << recorder.messages[0].toStdString();
    EXPECT_EQ(speed->m_comment, "");
    EXPECT_TRUE(editor.document.steps.isEmpty());

    editor.Select("Own");
    editor.Panel()->CommentEdit()->setPlainText("Own value");
    Click(editor.editor.SaveButton());
    EXPECT_EQ(editor.document.model->manager->FindSignalInMessage(&editor.message, "Own")->m_comment, "Own value");
    EXPECT_EQ(editor.document.steps, QStringList{QStringLiteral("保存信号 Own")});
}

TEST(MessageEditor, DeleteRemovesTheSignalButNotASwitchInUse)
{
    MessageRecorder recorder;
    EditorOn editor(200);
    editor.Select("Mode");
    Click(editor.editor.DeleteButton());
    // Mode still has three signals depending on it, so Delete answers with a message and leaves it
    // in place.
    EXPECT_EQ(recorder.messages.size(), 1);
    EXPECT_NE(editor.document.model->Signal(200, "Mode"), nullptr);

    CSIGData* pageB = editor.document.model->Signal(200, "PageB");
    editor.Select("PageB");
    // Apply with nothing changed is used here to make PageB the grid's focus signal. Without that,
    // the later check that the focus was cleared would pass even if Delete never touched it.
    Click(editor.Panel()->ApplyButton());
    ASSERT_EQ(editor.editor.Grid()->FocusSignal(), pageB);
    Click(editor.editor.DeleteButton());
    EXPECT_EQ(editor.document.model->Signal(200, "PageB"), nullptr);
    // After the deletion pageB serves as an address to compare and is not dereferenced.
    EXPECT_EQ(editor.document.removedTreeItems, std::vector<CDBCElement*>{pageB});
    EXPECT_EQ(editor.editor.Grid()->FocusSignal(), nullptr);
    EXPECT_EQ(editor.editor.SelectedSignal(), nullptr);
    EXPECT_EQ(TreeTexts(editor.editor.Tree()), (QStringList{"Muxed", " Mode(SW)", "  PageA(0)", "  PageC(2)"}));
    // Looks at the last step because the Apply above may have committed one of its own.
    EXPECT_EQ(editor.document.steps.last(), QStringLiteral("删除信号 PageB"));
}

TEST(MessageEditor, ChangeMovesAMultiplexedSignalToAnotherValue)
{
    struct Case {
        const char* typed;
        bool accepted;
    };
    // The switch has 4 bits, so 0 to 15 can be sent. Value 0 is already used by PageA and 2 by
    // PageC, while 3 and 15 are new to the message.
    const Case cases[] = {
        {"3", true}, {"0", true}, {"15", true}, {"2", true}, // values may be shared
        {"1", false},  // its value already
        {"16", false}, // more than the 4-bit switch can send
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MessageRecorder recorder;
        // A fresh document for each case puts PageB back at value 1, so no case depends on the one
        // before.
        EditorOn editor(200);
        CSIGData* pageB = editor.document.model->Signal(200, "PageB");
        editor.Select("PageB");
        ASSERT_TRUE(editor.editor.ChangeButton()->isEnabled());
        TypeInto(editor.editor.SwitchToEdit(), QString::fromLatin1(c.typed));
        Click(editor.editor.ChangeButton());
        if (c.accepted) {
            EXPECT_EQ(pageB->m_muxValue, QString::fromLatin1(c.typed).toInt());
            EXPECT_EQ(editor.editor.ItemOf(pageB)->text(0), QStringLiteral("PageB(%1)").arg(c.typed));
            // The value box must follow the moved signal, also to a value such as 15 that was not
            // in its list of 0, 1 and 2 before.
            EXPECT_EQ(editor.editor.SwitchValueBox()->currentText(), QString::fromLatin1(c.typed));
            EXPECT_EQ(editor.document.steps.size(), 1);
        } else {
            EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("不合法的多路选择开关值")});
            EXPECT_EQ(pageB->m_muxValue, 1);
        }
    }
}

TEST(MessageEditor, ChoosingASwitchValueFiltersTheGrid)
{
    EditorOn editor(200);
    QComboBox* values = editor.editor.SwitchValueBox();
    values->setFocus();
    // The index is set by code to get a known starting point; the key presses then choose as a
    // user does, which is what makes a combo box emit its activated signal. Two steps down from
    // index 0 reach the value 2.
    values->setCurrentIndex(0);
    QTest::keyClick(values, Qt::Key_Down); // "1"
    QTest::keyClick(values, Qt::Key_Down); // "2"
    EXPECT_EQ(editor.editor.SwitchFilter(), 2);
    // Selecting a plain signal goes back to all values.
    EditorOn plain(100);
    plain.Select("Speed");
    // -1 means no filter. It cannot be 0, since 0 is a real switch value, the one PageA is sent
    // with.
    EXPECT_EQ(plain.editor.SwitchFilter(), -1);
}

// Typed fields are not dropped without a word: leaving asks save / discard / stay.
TEST(MessageEditor, ClosingWithTypedFieldsAsks)
{
    using MessageBoxes::Answer;
    // The last column is the start bit the model must hold afterwards: the typed 40 if saved,
    // otherwise the 0 from the file.
    const struct {
        const char* what;
        Answer answer;
        bool closed;
        int startBit;
    } cases[] = {
        {"save", Answer::Yes, true, 40},
        {"discard", Answer::No, true, 0},
        {"stay", Answer::Cancel, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageRecorder recorder;
        // The answer is set before the click, because the question is asked and answered while the
        // close button's click is being handled.
        recorder.answers = {c.answer};
        EditorOn editor(100);
        editor.Select("Speed");
        TypeInto(editor.Panel()->StartBitEdit(), "40");
        Click(editor.editor.CloseButton());
        EXPECT_EQ(recorder.questions.size(), 1);
        EXPECT_EQ(editor.editor.isVisible(), !c.closed);
        EXPECT_EQ(editor.document.model->Signal(100, "Speed")->m_startBit, c.startBit);
    }
    // Nothing typed: nothing asked. Another signal selected with typed fields: asked too.
    MessageRecorder recorder;
    recorder.answers = {Answer::Cancel};
    EditorOn editor(100);
    editor.Select("Speed");
    TypeInto(editor.Panel()->SizeEdit(), "8");
    editor.Select("Temp");
    EXPECT_EQ(recorder.questions.size(), 1);
    // Cancel must undo the change of selection too: the tree click went to Temp, but the panel
    // still holds the fields typed for Speed.
    EXPECT_EQ(editor.editor.SelectedSignal(), editor.document.model->Signal(100, "Speed"));
    // 16 is the size Speed has in the model. Typing it back leaves nothing to save, so what counts
    // is the difference from the stored value, not that keys were pressed.
    TypeInto(editor.Panel()->SizeEdit(), "16");
    Click(editor.editor.CloseButton());
    // The count is still the one from the selection change, so closing asked nothing.
    EXPECT_EQ(recorder.questions.size(), 1);
    EXPECT_FALSE(editor.editor.isVisible());
}

// Editing a signal changes exactly the fields edited in the saved file, nothing else.
TEST(MessageEditor, SavedFileChangesOnlyTheEditedSignal)
{
    // Points into the model owned by the document below, which is therefore declared outside the
    // loop and kept once a signal is found. Replacing the document frees the previous model, which
    // is harmless while nothing has been chosen from it.
    CSIGData* chosen = nullptr;
    std::unique_ptr<RecordingDocument> document;
    for (const std::filesystem::path& file : CorpusFiles(PELMORA_CORPUS_DIR)) {
        std::string contents;
        if (!AtomicFile::ReadAll(file.string(), contents, nullptr))
            continue;
        document = std::make_unique<RecordingDocument>(ReadRaw(contents), QStringLiteral("UTF-8"));
        if (document->model->result != 0)
            continue;
        for (CSIGData* signal : document->model->manager->m_signals) {
            CMSGData* message = signal->GetMessage();
            // Picks a signal with a simple layout: in range, 8 bits, Intel, starting on a byte
            // boundary and outside any multiplexing. A signal may have no message, so that is
            // tested before the rest.
            if (message && signal->m_inRange && signal->m_bitLength == 8 && signal->m_byteOrder == 0
                && signal->m_startBit % 8 == 0 && signal->m_muxRole == MUX_PLAIN) {
                chosen = signal;
                break;
            }
        }
        if (chosen)
            break;
    }
    // Without a suitable corpus file there is nothing to compare, so the test is skipped, not
    // failed.
    if (!chosen)
        GTEST_SKIP() << "no corpus file with a plain byte-aligned Intel signal at " << PELMORA_CORPUS_DIR;
    // The comparison is between two outputs of the writer, not with the file's bytes, so
    // differences in formatting between file and writer do not count as changes.
    const std::string before = document->model->Write();
    CMSGData& message = *chosen->GetMessage();
    CMSGEditDlg editor(*document, message, nullptr);
    editor.show();
    ClickItem(editor.Tree(), editor.ItemOf(chosen));
    TypeInto(editor.Panel()->PropertyPage()->FactorEdit(), "0.25");
    Click(editor.SaveButton());
    const std::string after = document->model->Write();

    std::vector<std::string> changedBefore;
    std::vector<std::string> changedAfter;
    auto lines = [](const std::string& text) {
        std::vector<std::string> result;
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find('\n', start);
            // For a last line without a line break, end is npos and the length is still large
            // enough for substr to take the rest. "a\nb" and "a\nb\n" both give two lines.
            result.push_back(text.substr(start, end - start));
            start = end == std::string::npos ? text.size() : end + 1;
        }
        return result;
    };
    const auto a = lines(before);
    const auto b = lines(after);
    // Lines are compared by index, which makes sense only if the edit neither added nor removed
    // one.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            changedBefore.push_back(a[i]);
            changedAfter.push_back(b[i]);
        }
    }
    ASSERT_EQ(changedAfter.size(), 1u);
    // The spaces around the name keep a longer name that starts the same way from matching.
    EXPECT_NE(changedAfter[0].find(" SG_ " + chosen->m_name + " "), std::string::npos);
    // The line is the old one with the factor replaced (written in the file's style).
    auto factorOf = [](const std::string& line) {
        // Gives the position and length of the text between the bracket and the comma. For
        // "(0.1,0)" the bracket is at 0 and the comma at 4, so the result is position 1 and length
        // 3.
        const size_t open = line.find('(');
        return std::make_pair(open + 1, line.find(',', open) - open - 1);
    };
    const auto [at, length] = factorOf(changedAfter[0]);
    // Compared as a number, since the writer may choose how to spell it; 0.25 is exact in binary.
    EXPECT_DOUBLE_EQ(std::stod(changedAfter[0].substr(at, length)), 0.25) << changedAfter[0];
    const auto [oldAt, oldLength] = factorOf(changedBefore[0]);
    std::string expected = changedBefore[0];
    // Puts the factor text as written into the old line. The two lines then match only if offset,
    // range, unit, receivers and spacing are untouched.
    expected.replace(oldAt, oldLength, changedAfter[0].substr(at, length));
    EXPECT_EQ(changedAfter[0], expected);
}

} // namespace

namespace {

// The editor as the user sees it, on a multiplexed message with PageB applied: the grid
// shows the switch and the value-1 signals, PageB on top in the first colour. Set
// PELMORA_EDITOR_PNG_DIR to keep the picture.
TEST(MessageEditor, LooksRightOnAMultiplexedMessage)
{
    EditorOn editor(200);
    editor.editor.resize(1200, 640);
    editor.Select("PageB");
    Click(editor.Panel()->ApplyButton());
    // The window is rendered whether or not a folder is set, so the painting code runs in every
    // test run.
    const QImage picture = editor.editor.grab().toImage();
    const QString folder = qEnvironmentVariable("PELMORA_EDITOR_PNG_DIR");
    if (!folder.isEmpty())
        picture.save(folder + QStringLiteral("/message-editor.png"));
    // PageB (bits 8..23) is drawn in the first palette colour, over bits the switch does not use.
    const auto& shapes = editor.editor.Grid()->Shapes();
    // The filter is at PageB's value 1, which leaves Mode and PageB; PageA (0) and PageC (2) have
    // no shape. The last shape is the one on top.
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes.back().signal, editor.document.model->Signal(200, "PageB"));
}

} // namespace
