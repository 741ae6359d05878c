// The message editor's frame panel ("报文解码"), driven as a user would: bytes typed,
// physical values typed and value descriptions chosen in the table, rows clicked, and
// layout edits applied in the editor beside it.
#include "EditorFixture.h"

#include "editors/CMSGEditDlg.h"
#include "editors/CMSGSIGStatic1.h"
#include "editors/CSIGDataValDes.h"
#include "editors/FramePanel.h"
#include "editors/FrameSignalModel.h"
#include "editors/SignalFieldsPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>

#include <gtest/gtest.h>

#include <set>

namespace {

// Plain Intel and Motorola signals with value descriptions (one beyond its 16 bits),
// multiplexed messages (one with extended multiplexing, one with a signal on the
// switch's bits) and one shorter than a signal needs.
const char* PanelDbc()
{
    return R"(BU_: ECU TCU
BO_ 100 Engine: 8 ECU
 SG_ Speed : 0|16@1+ (0.1,0) [0|250] "km/h" TCU
 SG_ Temp : 23|8@0- (1,-40) [-40|215] "C" TCU
 SG_ Gear : 28|12@0+ (1,0) [0|3] "" TCU
BO_ 200 Muxed: 8 ECU
 SG_ Mode M : 0|4@1+ (1,0) [0|15] "" TCU
 SG_ PageA m0 : 8|8@1+ (1,0) [0|255] "" TCU
 SG_ PageB m1 : 8|16@1+ (1,0) [0|0] "" TCU
 SG_ PageC m2 : 16|8@1+ (0.5,0) [0|0] "%" TCU
BO_ 300 Short: 4 ECU
 SG_ Low : 0|8@1+ (1,0) [0|0] "" TCU
 SG_ Wide : 24|16@1+ (1,0) [0|0] "" TCU
BO_ 400 Nested: 8 ECU
 SG_ Top M : 0|8@1+ (1,0) [0|0] "" TCU
 SG_ Inner m1M : 8|8@1+ (1,0) [0|0] "" TCU
 SG_ Leaf m2 : 16|8@1+ (1,0) [0|0] "" TCU
VAL_ 100 Speed 0 "Stop" 70000 "Overflow" ;
VAL_ 100 Gear 0 "P" 1 "R" 2 "N" 3 "D" 4 "Reserved" 5 "Reserved" 4095 "Invalid" ;
BO_ 500 Shared: 2 ECU
 SG_ Sel M : 0|4@1+ (1,0) [0|0] "" TCU
 SG_ Part m3 : 2|4@1+ (1,0) [0|0] "" TCU
SG_MUL_VAL_ 400 Leaf Inner 2-2;
)";
}

struct PanelOn {
    explicit PanelOn(int64_t id, const char* dbc = PanelDbc())
        : document(dbc)
        , message(*document.model->Message(id))
        , editor(document, message, nullptr)
    {
        editor.show();
    }

    FramePanel& Frame() { return *editor.Frame(); }
    QTableView* Table() { return Frame().Table(); }
    CSIGData* SignalNamed(const char* name) { return document.model->Signal(message.m_id, name); }
    QModelIndex Index(const char* signal, int column)
    {
        const int row = Frame().RowOf(SignalNamed(signal));
        EXPECT_GE(row, 0) << signal;
        return Table()->model()->index(row, column);
    }
    QString Cell(const char* signal, int column) { return Index(signal, column).data().toString(); }
    // The cells of the signal's row, name to state.
    QStringList Row(const char* signal)
    {
        QStringList cells;
        for (int column = 0; column < FrameSignalModel::kColumnCount; ++column)
            cells << Cell(signal, column);
        return cells;
    }
    bool Grey(const char* signal)
    {
        const QVariant brush = Index(signal, FrameSignalModel::kName).data(Qt::ForegroundRole);
        return brush.isValid() && brush.value<QBrush>().color() == QColor(Qt::gray);
    }

    void TypePayload(const QString& text)
    {
        TypeInto(Frame().PayloadEdit(), text);
        QTest::keyClick(Frame().PayloadEdit(), Qt::Key_Return);
    }
    QString PayloadText() { return Frame().PayloadEdit()->text(); }

    // Double-clicks the cell and returns the in-place editor it opened (or null).
    template <typename Editor>
    Editor* OpenCell(const char* signal, int column)
    {
        const QModelIndex index = Index(signal, column);
        Table()->scrollTo(index);
        const QPoint centre = Table()->visualRect(index).center();
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(Table()->viewport(), Qt::LeftButton, {}, centre);
        // Editors closed before are hidden until they are deleted.
        for (Editor* editor : Table()->viewport()->findChildren<Editor*>()) {
            if (editor->isVisible())
                return editor;
        }
        return nullptr;
    }
    // Types a physical value into the signal's cell and presses Enter.
    void EnterPhysical(const char* signal, const QString& text)
    {
        QLineEdit* edit = OpenCell<QLineEdit>(signal, FrameSignalModel::kPhysical);
        ASSERT_NE(edit, nullptr) << signal << " has no physical value to edit";
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents(); // the view commits an editor's Enter queued
    }
    // Opens the description cell's list and chooses its entry `entry`; returns the entries.
    QStringList ChooseDescription(const char* signal, int entry)
    {
        auto* combo = OpenCell<QComboBox>(signal, FrameSignalModel::kDescription);
        if (!combo) {
            ADD_FAILURE() << signal << " has no description list";
            return {};
        }
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // The list opened, moved down to the entry, Enter.
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        for (int step = 0; step < combo->count() && list->currentIndex().row() < entry; ++step)
            QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentIndex().row(), entry);
        QTest::keyClick(list, Qt::Key_Return);
        QApplication::processEvents();
        return items;
    }
    void ClickRow(const char* signal)
    {
        const QModelIndex index = Index(signal, FrameSignalModel::kName);
        Table()->scrollTo(index);
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, {}, Table()->visualRect(index).center());
    }
    void SelectInTree(const char* signal) { ClickItem(editor.Tree(), editor.ItemOf(SignalNamed(signal))); }

    RecordingDocument document;
    CMSGData& message;
    CMSGEditDlg editor;
};

// The bits the grid frames in the mark colour.
std::vector<int> MarkedCells(const CMSGSIGStatic& grid)
{
    const GridGeometry& g = grid.Geometry();
    std::vector<int> cells;
    for (int row = 0; row < g.rowCount; ++row) {
        for (int bit = 0; bit < 8; ++bit) {
            if (grid.Picture().pixelColor(g.CellLeft(bit) + 3, g.RowTop(row) + g.rowHeight / 2) == CMSGSIGStatic::MarkColour())
                cells.push_back(row * 8 + bit);
        }
    }
    return cells;
}

// The cells of the band the grid draws for the signal.
std::vector<int> ShapeCells(const CMSGSIGStatic& grid, const CSIGData* signal)
{
    std::set<int> cells;
    for (const SignalShape& shape : grid.Shapes()) {
        if (shape.signal != signal)
            continue;
        for (const ShapeRow& part : shape.rows) {
            for (int bit = part.firstBit; bit < part.endBit; ++bit)
                cells.insert(part.row * 8 + bit);
        }
    }
    return {cells.begin(), cells.end()};
}

std::vector<int> Cells(std::initializer_list<std::pair<int, int>> ranges)
{
    std::vector<int> cells;
    for (const auto& [first, last] : ranges) {
        for (int bit = first; bit <= last; ++bit)
            cells.push_back(bit);
    }
    return cells;
}

TEST(FramePanel, StartsWithAZeroPayloadOfTheMessagesLength)
{
    const struct {
        int64_t id;
        const char* payload;
        int rows;
    } cases[] = {
        {100, "00 00 00 00 00 00 00 00", 3},
        {300, "00 00 00 00", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        PanelOn panel(c.id);
        EXPECT_EQ(panel.PayloadText(), QString::fromLatin1(c.payload));
        EXPECT_EQ(panel.Table()->model()->rowCount(), c.rows);
        EXPECT_EQ(panel.Frame().title(), QStringLiteral("报文解码"));
    }
    PanelOn engine(100);
    EXPECT_EQ(engine.Row("Speed"), (QStringList{"Speed", "0", "0", "km/h", "Stop", ""}));
    EXPECT_EQ(engine.Row("Temp"), (QStringList{"Temp", "0", "-40", "C", "", ""}));
    EXPECT_EQ(engine.Row("Gear"), (QStringList{"Gear", "0", "0", "", "P", ""}));
}

TEST(FramePanel, TypedBytesAreDecoded)
{
    MessageRecorder recorder;
    PanelOn panel(100);
    // Speed 0x2710 = 10000 (1000 km/h, above 250); Temp byte 2 = -26 (-66 C, below -40);
    // Gear, Motorola from bit 28: bits 4..0 of byte 3 and 7..1 of byte 4 = 0x003.
    panel.TypePayload("10 27 e6 00 02 00 00 00");
    EXPECT_EQ(panel.PayloadText(), "10 27 E6 00 02 00 00 00");
    EXPECT_EQ(panel.Row("Speed"), (QStringList{"Speed", "10000", "1000", "km/h", "", QStringLiteral("超出范围 [0|250]")}));
    EXPECT_EQ(panel.Row("Temp"), (QStringList{"Temp", "-26", "-66", "C", "", QStringLiteral("超出范围 [-40|215]")}));
    EXPECT_EQ(panel.Row("Gear"), (QStringList{"Gear", "1", "1", "", "R", ""}));
    EXPECT_EQ(panel.Index("Speed", FrameSignalModel::kState).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));

    panel.TypePayload("1027 E600 0200 0000"); // the same bytes as runs of pairs
    EXPECT_EQ(panel.PayloadText(), "10 27 E6 00 02 00 00 00");
    EXPECT_EQ(panel.Cell("Gear", FrameSignalModel::kRaw), "1");
    panel.TypePayload("00:00:00:00:1F:fe:00:00");
    EXPECT_EQ(panel.Row("Gear"), (QStringList{"Gear", "15", "15", "", "", QStringLiteral("超出范围 [0|3]")}));
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
}

TEST(FramePanel, BadBytesAreRefusedAndThePayloadStays)
{
    const struct {
        const char* typed;
        QString reason;
    } cases[] = {
        {"10 27 0G 00 00 00 00 00", QStringLiteral("“G”不是十六进制数字（第 8 个字符）")},
        {"10 27", QStringLiteral("报文长 8 个字节，输入的是 2 个字节")},
        {"10 27 00 00 00 00 00 00 00", QStringLiteral("报文长 8 个字节，输入的是 9 个字节")},
        {"102 00 00 00 00 00 00 00", QStringLiteral("“102”的数字个数是奇数")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        MessageRecorder recorder;
        PanelOn panel(100);
        panel.TypePayload("01 00 00 00 00 00 00 00");
        panel.TypePayload(QString::fromLatin1(c.typed));
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_TRUE(recorder.messages[0].contains(c.reason)) << recorder.messages[0].toStdString();
        EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("报文保持不变")));
        EXPECT_EQ(panel.PayloadText(), "01 00 00 00 00 00 00 00");
        EXPECT_EQ(panel.Frame().Payload(), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(panel.Cell("Speed", FrameSignalModel::kRaw), "1");
    }
}

TEST(FramePanel, APhysicalValueTypedIsEncodedIntoThePayload)
{
    MessageRecorder recorder;
    PanelOn panel(100);
    const std::string before = panel.document.model->Write();
    panel.TypePayload("00 00 00 FF FF 00 00 00"); // Gear all ones; bits around it must stay
    panel.EnterPhysical("Speed", "12.3");
    EXPECT_EQ(panel.PayloadText(), "7B 00 00 FF FF 00 00 00");
    EXPECT_EQ(panel.Cell("Speed", FrameSignalModel::kPhysical), "12.3");
    EXPECT_EQ(panel.Frame().StatusLabel()->text(), "");

    // Rounded to the raw step: told, with what was sent.
    panel.EnterPhysical("Speed", "12.34");
    EXPECT_EQ(panel.PayloadText(), "7B 00 00 FF FF 00 00 00");
    EXPECT_EQ(panel.Frame().StatusLabel()->text(), QStringLiteral("Speed 的 12.34 取整为 12.3（原始值 123）"));

    // Motorola, signed, with an offset: -50 C is raw -10 in byte 2.
    panel.EnterPhysical("Temp", "-50");
    EXPECT_EQ(panel.PayloadText(), "7B 00 F6 FF FF 00 00 00");
    EXPECT_EQ(panel.Cell("Temp", FrameSignalModel::kRaw), "-10");
    // Motorola across bytes 3 and 4: the other bits of both bytes stay.
    panel.EnterPhysical("Gear", "2");
    EXPECT_EQ(panel.PayloadText(), "7B 00 F6 E0 05 00 00 00");
    EXPECT_EQ(panel.Cell("Gear", FrameSignalModel::kDescription), "N");
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
    // The payload is the panel's: the document is neither changed nor told of an edit.
    EXPECT_EQ(panel.document.model->Write(), before);
    EXPECT_TRUE(panel.document.steps.isEmpty());
}

TEST(FramePanel, AValueTheBitsCannotHoldIsRefusedWithTheReason)
{
    const struct {
        const char* signal;
        const char* typed;
        QString message;
    } cases[] = {
        {"Speed", "7000", QStringLiteral("信号 Speed 的值 7000 不能放入报文：原始值大于它的位能表示的最大值。")},
        {"Speed", "-1", QStringLiteral("信号 Speed 的值 -1 不能放入报文：原始值小于它的位能表示的最小值。")},
        {"Temp", "100", QStringLiteral("信号 Temp 的值 100 不能放入报文：原始值大于它的位能表示的最大值。")},
        {"Speed", "fast", QStringLiteral("请输入一个数字。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        MessageRecorder recorder;
        PanelOn panel(100);
        panel.TypePayload("01 02 03 04 05 06 07 08");
        panel.EnterPhysical(c.signal, QString::fromLatin1(c.typed));
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_TRUE(recorder.messages[0].startsWith(c.message)) << recorder.messages[0].toStdString();
        EXPECT_EQ(panel.PayloadText(), "01 02 03 04 05 06 07 08");
        EXPECT_EQ(panel.Cell("Speed", FrameSignalModel::kRaw), "513");
    }
}

TEST(FramePanel, ChoosingAValueDescriptionEncodesItsValue)
{
    MessageRecorder recorder;
    PanelOn panel(100);
    panel.TypePayload("05 00 00 00 00 00 00 00");
    // Speed 5 has no description; "Stop" is 0.
    EXPECT_EQ(panel.ChooseDescription("Speed", 0), (QStringList{"Stop (0)", "Overflow (70000)"}));
    EXPECT_EQ(panel.PayloadText(), "00 00 00 00 00 00 00 00");
    EXPECT_EQ(panel.Cell("Speed", FrameSignalModel::kDescription), "Stop");
    // "Overflow" is beyond 16 bits: refused, the payload stays.
    panel.ChooseDescription("Speed", 1);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].startsWith(QStringLiteral("信号 Speed 的值 “Overflow” 不能放入报文：原始值大于")))
        << recorder.messages[0].toStdString();
    EXPECT_EQ(panel.PayloadText(), "00 00 00 00 00 00 00 00");

    // Of two entries with one text, the one chosen is sent: the second "Reserved" is 5.
    panel.ChooseDescription("Gear", 5); // P R N D Reserved Reserved
    EXPECT_EQ(panel.Cell("Gear", FrameSignalModel::kRaw), "5");
    EXPECT_EQ(panel.Cell("Gear", FrameSignalModel::kDescription), "Reserved");
    EXPECT_EQ(panel.Cell("Gear", FrameSignalModel::kState), QStringLiteral("超出范围 [0|3]"));
    // A signal without descriptions has no list to open.
    EXPECT_FALSE(panel.Index("Temp", FrameSignalModel::kDescription).flags() & Qt::ItemIsEditable);
}

TEST(FramePanel, TheSwitchValueChoosesTheMultiplexedRows)
{
    MessageRecorder recorder;
    PanelOn panel(200);
    const QString notDecoded = QStringLiteral("—");
    EXPECT_EQ(panel.Row("PageA"), (QStringList{"PageA(0)", "0", "0", "", "", ""}));
    EXPECT_EQ(panel.Row("PageB"), (QStringList{"PageB(1)", notDecoded, notDecoded, "", "", QStringLiteral("多路值 1（开关为 0）")}));
    EXPECT_TRUE(panel.Grey("PageB"));
    EXPECT_FALSE(panel.Grey("PageA"));
    EXPECT_EQ(panel.Frame().StatusLabel()->text(), QStringLiteral("多路选择开关 Mode = 0"));

    panel.TypePayload("01 34 12 00 00 00 00 00");
    EXPECT_EQ(panel.Row("Mode"), (QStringList{"Mode(SW)", "1", "1", "", "", ""}));
    EXPECT_EQ(panel.Row("PageB"), (QStringList{"PageB(1)", "4660", "4660", "", "", ""}));
    EXPECT_TRUE(panel.Grey("PageA"));
    EXPECT_TRUE(panel.Grey("PageC"));
    EXPECT_FALSE(panel.Grey("PageB"));
    EXPECT_EQ(panel.Cell("PageA", FrameSignalModel::kState), QStringLiteral("多路值 0（开关为 1）"));

    // A value typed for a signal of another value sets the switch to that value; the
    // bits it shares with PageB are overwritten, the rest stay.
    panel.EnterPhysical("PageC", "10.5");
    EXPECT_EQ(panel.PayloadText(), "02 34 15 00 00 00 00 00");
    EXPECT_EQ(panel.Row("PageC"), (QStringList{"PageC(2)", "21", "10.5", "%", "", ""}));
    EXPECT_TRUE(panel.Grey("PageB"));
    EXPECT_EQ(panel.Frame().StatusLabel()->text(), QStringLiteral("多路选择开关 Mode = 2；多路选择开关 Mode 设为 2"));
    panel.EnterPhysical("PageC", "1"); // the switch has the value already: nothing to tell
    EXPECT_EQ(panel.PayloadText(), "02 34 02 00 00 00 00 00");
    EXPECT_EQ(panel.Frame().StatusLabel()->text(), QStringLiteral("多路选择开关 Mode = 2"));
    // A switch value no signal uses: every multiplexed row is grey.
    panel.TypePayload("0F 00 00 00 00 00 00 00");
    for (const char* name : {"PageA", "PageB", "PageC"})
        EXPECT_TRUE(panel.Grey(name)) << name;
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
}

// A signal on the switch's bits loses them to the switch set for it: what the payload
// holds afterwards is told.
TEST(FramePanel, ASignalSharingTheSwitchsBitsIsReadBackAsSent)
{
    MessageRecorder recorder;
    PanelOn panel(500);
    panel.EnterPhysical("Part", "15"); // bits 2..5 all ones, then Sel = 3 in bits 0..3
    EXPECT_EQ(panel.PayloadText(), "33 00");
    EXPECT_EQ(panel.Cell("Part", FrameSignalModel::kRaw), "12");
    EXPECT_EQ(panel.Frame().StatusLabel()->text(),
        QStringLiteral("多路选择开关 Sel = 3；多路选择开关 Sel 设为 3；Part 与其他信号共用位，写入原始值 15 后读回 12"));
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
}

TEST(FramePanel, NotesTellWhatTheFrameLacks)
{
    const struct {
        int64_t id;
        QString notes;
    } cases[] = {
        {100, QString()},
        {300, QStringLiteral("报文只有 4 个字节，这些信号未解码：Wide（需要 5 个字节）")},
        {400, QStringLiteral("这个报文使用扩展多路复用（SG_MUL_VAL_），未予应用：信号只按简单的多路值解码。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        PanelOn panel(c.id);
        EXPECT_EQ(panel.Frame().NotesLabel()->text(), c.notes);
        EXPECT_EQ(panel.Frame().NotesLabel()->isVisible(), !c.notes.isEmpty());
    }
    PanelOn shortMessage(300);
    EXPECT_EQ(shortMessage.Row("Wide"), (QStringList{"Wide", QStringLiteral("—"), QStringLiteral("—"), "", "", QStringLiteral("报文太短：需要 5 个字节")}));
    EXPECT_TRUE(shortMessage.Grey("Wide"));
    EXPECT_FALSE(shortMessage.Index("Wide", FrameSignalModel::kPhysical).flags() & Qt::ItemIsEditable);
    EXPECT_EQ(shortMessage.Cell("Low", FrameSignalModel::kRaw), "0");
}

// The grid marks the bits of the row clicked, where the grid draws the signal's band:
// the codec's placement and the grid's numbering agree, for Intel and Motorola.
TEST(FramePanel, ClickingARowMarksTheSignalsBitsInTheGrid)
{
    const struct {
        int64_t id;
        const char* signal;
        std::vector<int> cells;
    } cases[] = {
        {100, "Speed", Cells({{0, 15}})},
        {100, "Temp", Cells({{16, 23}})},
        {100, "Gear", Cells({{24, 28}, {33, 39}})},
        {200, "PageC", Cells({{16, 23}})}, // a value the grid's switch filter does not show
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        PanelOn panel(c.id);
        EXPECT_EQ(MarkedCells(*panel.editor.Grid()), std::vector<int>{});
        panel.ClickRow(c.signal);
        EXPECT_EQ(panel.Frame().SelectedSignal(), panel.SignalNamed(c.signal));
        EXPECT_EQ(MarkedCells(*panel.editor.Grid()), c.cells);
        if (c.id == 100) {
            EXPECT_EQ(ShapeCells(*panel.editor.Grid(), panel.SignalNamed(c.signal)), c.cells);
        }
    }
}

// "应用" and "保存修改" decode the same payload with the new layout at once, and the
// marked bits follow the signal.
TEST(FramePanel, ALayoutChangeDecodesTheSamePayloadAgain)
{
    MessageRecorder recorder;
    PanelOn panel(100);
    panel.TypePayload("34 12 00 78 56 00 00 00");
    EXPECT_EQ(panel.Cell("Speed", FrameSignalModel::kRaw), "4660"); // 0x1234, Intel
    panel.ClickRow("Speed");

    panel.SelectInTree("Speed");
    panel.editor.Panel()->ByteOrderBox()->setCurrentIndex(1); // Motorola
    TypeInto(panel.editor.Panel()->StartBitEdit(), "7");
    Click(panel.editor.Panel()->ApplyButton());
    ASSERT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
    EXPECT_EQ(panel.PayloadText(), "34 12 00 78 56 00 00 00");
    EXPECT_EQ(panel.Cell("Speed", FrameSignalModel::kRaw), "13330"); // 0x3412
    EXPECT_EQ(panel.Cell("Speed", FrameSignalModel::kPhysical), "1333");
    EXPECT_EQ(panel.Frame().SelectedSignal(), panel.SignalNamed("Speed"));
    EXPECT_EQ(MarkedCells(*panel.editor.Grid()), Cells({{0, 15}}));

    // Moved to bytes 3 and 4 (Motorola from bit 31): 0x7856, the marks move with it.
    TypeInto(panel.editor.Panel()->StartBitEdit(), "31");
    Click(panel.editor.SaveButton());
    EXPECT_EQ(panel.Cell("Speed", FrameSignalModel::kRaw), "30806");
    EXPECT_EQ(MarkedCells(*panel.editor.Grid()), Cells({{24, 39}}));
    EXPECT_EQ(panel.document.steps, (QStringList{QStringLiteral("应用信号 Speed"), QStringLiteral("保存信号 Speed")}));
    // A value typed now goes where the signal lies now.
    panel.EnterPhysical("Speed", "0.1");
    EXPECT_EQ(panel.PayloadText(), "34 12 00 00 01 00 00 00");
}

// A value description added on the signal's page shows at once (the codec's texts are
// the list that changed), and a deleted signal's row goes with its marks.
TEST(FramePanel, EditsOfTheSignalsRebuildTheTable)
{
    MessageRecorder recorder;
    PanelOn panel(200);
    panel.TypePayload("01 05 00 00 00 00 00 00");
    panel.SelectInTree("PageB");
    TypeInto(panel.editor.Panel()->ValuePage()->ValueEdit(), "5");
    TypeInto(panel.editor.Panel()->ValuePage()->TextEdit(), "Five");
    Click(panel.editor.Panel()->ValuePage()->AddButton());
    ASSERT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
    EXPECT_EQ(panel.Cell("PageB", FrameSignalModel::kDescription), "Five");
    EXPECT_TRUE(panel.Index("PageB", FrameSignalModel::kDescription).flags() & Qt::ItemIsEditable);

    panel.ClickRow("PageB");
    ASSERT_EQ(MarkedCells(*panel.editor.Grid()), Cells({{8, 23}}));
    Click(panel.editor.DeleteButton());
    ASSERT_EQ(panel.SignalNamed("PageB"), nullptr);
    EXPECT_EQ(panel.Table()->model()->rowCount(), 3);
    EXPECT_EQ(panel.Frame().SelectedSignal(), nullptr);
    EXPECT_EQ(MarkedCells(*panel.editor.Grid()), std::vector<int>{});
    EXPECT_EQ(panel.PayloadText(), "01 05 00 00 00 00 00 00");
    // Moved to value 1, PageC is decoded from the same payload.
    panel.SelectInTree("PageC");
    TypeInto(panel.editor.SwitchToEdit(), "1");
    Click(panel.editor.ChangeButton());
    EXPECT_EQ(panel.Row("PageC"), (QStringList{"PageC(1)", "0", "0", "%", "", ""}));
}

// The editor at its old size keeps the grid at its full minimum and shows a few rows of
// the table; at the size it opens with, every row of a small message. Set
// PELMORA_EDITOR_PNG_DIR to keep the pictures.
TEST(FramePanel, FitsTheEditor)
{
    PanelOn panel(200);
    panel.TypePayload("01 34 12 00 00 00 00 00");
    panel.ClickRow("PageB");
    const QString folder = qEnvironmentVariable("PELMORA_EDITOR_PNG_DIR");
    if (!folder.isEmpty())
        panel.editor.grab().toImage().save(folder + QStringLiteral("/frame-panel.png"));
    QTableView* table = panel.Table();
    const int rowHeight = table->verticalHeader()->defaultSectionSize();
    EXPECT_GE(table->viewport()->height(), 4 * rowHeight);

    panel.editor.resize(1100, 600);
    QApplication::processEvents();
    if (!folder.isEmpty())
        panel.editor.grab().toImage().save(folder + QStringLiteral("/frame-panel-small.png"));
    EXPECT_GE(panel.editor.Grid()->height(), panel.editor.Grid()->minimumHeight());
    EXPECT_GE(table->viewport()->height(), 2 * rowHeight);
    EXPECT_TRUE(panel.Frame().PayloadEdit()->isVisible());
}

} // namespace
