/*
 * Tests the signal grid on three levels: the pixel arithmetic of the grid, the cells and outline
 * of one signal, and the widget that paints a message. The first two call plain functions and need
 * no window. The widget tests share a fixture that reads one small message file and holds a host
 * whose fields stand for the surrounding dialog. A widget gets its data, then a layout, then a
 * repaint; only after that do its shapes, picture and tooltips mean anything. Expected pixels are
 * mostly worked out from the grid's own geometry, so a test can name a row and a bit.
 */
#include "editors/CMSGSIGStatic.h"
#include "editors/CMSGSIGStatic1.h"
#include "editors/SignalGridHost.h"
#include "editors/SignalShapes.h"
#include "common/TextCodec.h"
#include "model/CMSGData.h"
#include "model/CSIGData.h"
#include "support/TestModel.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// Answers the grid's questions from plain fields. The defaults describe editing a signal inside a
// message with no multiplexer filter. A test sets the fields before it makes a grid, because the
// choice of signals is made while the grid repaints.
struct FakeHost : SignalGridHost {
    int mode = 2;
    int kind = 1;
    int filter = -1;
    int GridMode() const override { return mode; }
    int ContextKind() const override { return kind; }
    int SwitchFilter() const override { return filter; }
};

// Centre of cell (row, bit) in picture coordinates.
QPoint CellCentre(const GridGeometry& g, int row, int bit)
{
    // Bits run from right to left, so the left edge has the smaller x. With cells 33 pixels wide,
    // bit 0 spans x 261 to 294 and its centre is 277.
    return QPoint((g.CellLeft(bit) + g.CellRight(bit)) / 2, g.RowMiddle(row));
}

// To look at a picture: PELMORA_GRID_PNG_DIR=/some/folder (with an enlarged copy for
// the details).
void SaveToLookAt(const QImage& picture, const QString& name)
{
    const QString folder = qEnvironmentVariable("PELMORA_GRID_PNG_DIR");
    // Without the variable nothing is written, so an ordinary run leaves no files behind.
    if (folder.isEmpty())
        return;
    // A picture that cannot be written, for instance because the folder does not exist, fails the
    // test instead of being lost unnoticed.
    EXPECT_TRUE(picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    EXPECT_TRUE(picture.scaled(picture.size() * 3).save(folder + QLatin1Char('/') + name + QStringLiteral("-3x.png")));
}

// ---- Geometry -------------------------------------------------------------------

TEST(SignalGridGeometry, RowsPictureAndBitAreaFollowTheClientSize)
{
    struct Case {
        const char* name;
        QSize client;
        int rows;
        int rowCount, rowHeight;
        bool scrollBar;
        QSize picture;
        int bitWidth;
    };
    // The numbers follow from integer division. A row is 1/16 of the client height (320 / 16 = 20,
    // and 335 / 16 also gives 20), so more than 16 rows need the scroll bar, which takes 20 pixels
    // of width. A cell gets an eighth of what is left after the 30 pixel margin: (300 - 30) / 8 =
    // 33, or (280 - 30) / 8 = 31 beside the scroll bar.
    const Case cases[] = {
        {"8 rows fill half", {300, 320}, 8, 8, 20, false, {300, 160}, 33},
        {"16 rows still fit", {300, 320}, 16, 16, 20, false, {300, 320}, 33},
        {"17 rows scroll", {300, 320}, 17, 17, 20, true, {280, 340}, 31},
        {"64 rows scroll", {300, 320}, 64, 64, 20, true, {280, 1280}, 31},
        {"rows below 1 are 1", {300, 320}, 0, 1, 20, false, {300, 20}, 33},
        {"rows above 64 are 64", {300, 320}, 100, 64, 20, true, {280, 1280}, 31},
        {"height rounds down", {400, 335}, 8, 8, 20, false, {400, 160}, 46},
        {"no room", {10, 10}, 8, 8, 0, false, {10, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GridGeometry g = ComputeGridGeometry(c.client, c.rows);
        EXPECT_EQ(g.rowCount, c.rowCount);
        EXPECT_EQ(g.rowHeight, c.rowHeight);
        EXPECT_EQ(g.scrollBar, c.scrollBar);
        EXPECT_EQ(g.picture, c.picture);
        EXPECT_EQ(g.bitWidth, c.bitWidth);
        EXPECT_EQ(g.gridLeft, 30);
        // The right edge comes from whole cells, not from the client width: 30 + 8 * 33 = 294,
        // which leaves 6 of the 300 pixels unused.
        EXPECT_EQ(g.gridRight, 30 + 8 * c.bitWidth);
        EXPECT_EQ(g.gridBottom, c.picture.height());
        // Bit 0 is the rightmost cell, bit 7 starts at the grid's left.
        EXPECT_EQ(g.CellRight(0), g.gridRight);
        EXPECT_EQ(g.CellLeft(7), g.gridLeft);
    }
}

TEST(SignalGridGeometry, RowCountIsTheMessageLength)
{
    // With false as first argument the length is ignored and the grid has eight rows; with true
    // the length counts, held within 1 to 64.
    EXPECT_EQ(GridRowCount(false, 64), 8);
    EXPECT_EQ(GridRowCount(true, 5), 5);
    EXPECT_EQ(GridRowCount(true, 64), 64);
    EXPECT_EQ(GridRowCount(true, 0), 1);
    EXPECT_EQ(GridRowCount(true, 200), 64);
}

// ---- Shape of one signal -----------------------------------------------------------

struct ShapeCase {
    const char* name;
    int startBit, length, byteOrder, dlc;
    // Rows are listed from the least to the most significant bit, so a Motorola signal lists its
    // higher row first. The end bit is one past the last, so a full row is 0 to 8.
    std::vector<std::tuple<int, int, int>> rows; // (row, first bit, end bit), LSB row first
    // A plain block of full rows has 4 corners, and each ragged end adds 2.
    int vertices;
};

TEST(SignalGridShape, RowsOutlineTickAndArrowFollowTheBitsOfTheByteOrder)
{
    // Motorola 3|16 shows the order: its most significant bits are bits 3 to 0 of row 0, then
    // comes all of row 1, then bits 7 to 4 of row 2. Read from the least significant end this is
    // {2, 4, 8}, {1, 0, 8}, {0, 0, 4}, with both ends ragged and therefore 8 corners.
    const ShapeCase cases[] = {
        {"Intel 6|4 over two rows", 6, 4, BYTE_ORDER_INTEL, 8, {{0, 6, 8}, {1, 0, 2}}, 8},
        {"Motorola 15|16, rows 2 then 1", 15, 16, BYTE_ORDER_MOTOROLA, 8, {{2, 0, 8}, {1, 0, 8}}, 4},
        {"Motorola 39|8 in 5 bytes: row 4", 39, 8, BYTE_ORDER_MOTOROLA, 5, {{4, 0, 8}}, 4},
        {"Intel full row", 8, 8, BYTE_ORDER_INTEL, 8, {{1, 0, 8}}, 4},
        {"Intel one bit", 13, 1, BYTE_ORDER_INTEL, 8, {{1, 5, 6}}, 4},
        {"Intel over three rows", 4, 16, BYTE_ORDER_INTEL, 8, {{0, 4, 8}, {1, 0, 8}, {2, 0, 4}}, 8},
        {"Motorola over three rows", 3, 16, BYTE_ORDER_MOTOROLA, 8, {{2, 4, 8}, {1, 0, 8}, {0, 0, 4}}, 8},
        {"Intel ragged start, full end", 4, 12, BYTE_ORDER_INTEL, 8, {{0, 4, 8}, {1, 0, 8}}, 6},
        {"Motorola in the first byte of 64", 7, 8, BYTE_ORDER_MOTOROLA, 64, {{0, 0, 8}}, 4},
        {"Intel past the payload: cut at the last row", 60, 8, BYTE_ORDER_INTEL, 8, {{7, 4, 8}}, 4},
        {"Intel of huge length: the whole grid", 0, 2147483647, BYTE_ORDER_INTEL, 8,
            {{0, 0, 8}, {1, 0, 8}, {2, 0, 8}, {3, 0, 8}, {4, 0, 8}, {5, 0, 8}, {6, 0, 8}, {7, 0, 8}}, 4},
        {"length 0: nothing", 0, 0, BYTE_ORDER_INTEL, 8, {}, 0},
        {"Motorola start beyond the payload: nothing", 70, 4, BYTE_ORDER_MOTOROLA, 8, {}, 0},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GridGeometry g = ComputeGridGeometry(QSize(300, 320), c.dlc);
        CSIGData signal;
        signal.m_startBit = c.startBit;
        signal.m_bitLength = c.length;
        signal.m_byteOrder = c.byteOrder;
        // Must follow the three assignments, since the low bit index passed on below is derived
        // from them and from the message length.
        signal.UpdateLayout(c.dlc);
        const SignalShape shape =
            BuildSignalShape(g, signal.m_lowBitIndex, signal.m_bitLength, c.byteOrder == BYTE_ORDER_INTEL, c.dlc);

        // Stops the case on a mismatch, because the loop below indexes the shape's rows by the
        // expected count.
        ASSERT_EQ(shape.rows.size(), c.rows.size());
        std::set<std::pair<int, int>> covered;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const auto [row, first, end] = c.rows[i];
            const ShapeRow& part = shape.rows[i];
            EXPECT_EQ(part.row, row) << "row part " << i;
            EXPECT_EQ(part.firstBit, first) << "row part " << i;
            EXPECT_EQ(part.endBit, end) << "row part " << i;
            // A row part runs from right to left. Its end is the right edge of the bit after the
            // last one, which is the left edge of the last bit; for end bit 8 that is the left
            // side of the grid.
            EXPECT_EQ(part.startX, g.CellRight(first));
            EXPECT_EQ(part.endX, g.CellRight(end));
            EXPECT_EQ(part.middleY, g.RowTop(row) + 10);
            for (int bit = first; bit < end; ++bit)
                covered.insert({row, bit});
        }
        EXPECT_EQ(shape.outline.size(), c.vertices);
        // The outline encloses exactly the covered cells.
        for (int row = 0; row < g.rowCount; ++row) {
            for (int bit = 0; bit < 8; ++bit) {
                // Cell centres stay clear of the outline itself, where inside and outside would be
                // a matter of rounding. An empty outline contains no point, so the cases that draw
                // nothing pass through the same check.
                EXPECT_EQ(shape.outline.containsPoint(CellCentre(g, row, bit), Qt::OddEvenFill),
                    covered.count({row, bit}) == 1)
                    << "cell " << row * 8 + bit;
            }
        }
    }
}

// The ends of a band: the tick inside the least significant bit's cell, the arrowhead
// at the outer edge of the most significant bit's cell.
TEST(SignalGridShape, TickAndArrowheadSitAtTheLeastAndMostSignificantBits)
{
    struct Case {
        const char* name;
        int startBit, length, byteOrder;
        int lsbCell, msbCell; // linear cell numbers 8 * row + bit
    };
    // Motorola 15|16 has its least significant bit in cell 16 (row 2, bit 0) and its most
    // significant in cell 15 (row 1, bit 7). Intel 6|4 runs upwards from cell 6 to cell 9, across
    // the row break.
    const Case cases[] = {
        {"Intel 6|4", 6, 4, BYTE_ORDER_INTEL, 6, 9},
        {"Motorola 15|16", 15, 16, BYTE_ORDER_MOTOROLA, 16, 15},
        {"Motorola 3|16", 3, 16, BYTE_ORDER_MOTOROLA, 20, 3},
    };
    const GridGeometry g = ComputeGridGeometry(QSize(300, 320), 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSIGData signal;
        signal.m_startBit = c.startBit;
        signal.m_bitLength = c.length;
        signal.m_byteOrder = c.byteOrder;
        signal.UpdateLayout(8);
        const SignalShape shape =
            BuildSignalShape(g, signal.m_lowBitIndex, signal.m_bitLength, c.byteOrder == BYTE_ORDER_INTEL, 8);
        // The first and last row parts are read below, which is undefined for an empty list.
        ASSERT_FALSE(shape.rows.empty());
        const ShapeRow& first = shape.rows.front();
        EXPECT_EQ(first.row * 8 + first.firstBit, c.lsbCell);
        EXPECT_EQ(first.startX, g.CellRight(c.lsbCell % 8)); // the tick is drawn 2 pixels inside
        const ShapeRow& last = shape.rows.back();
        // The end bit is exclusive, hence the minus 1: for Intel 6|4 the last part is row 1 with
        // end bit 2, giving 8 + 2 - 1 = 9.
        EXPECT_EQ(last.row * 8 + last.endBit - 1, c.msbCell);
        EXPECT_EQ(last.endX, g.CellLeft(c.msbCell % 8));
    }
}

TEST(SignalGridShape, IntelTwoRowOutlineWalksBothSides)
{
    const GridGeometry g = ComputeGridGeometry(QSize(300, 320), 8);
    const SignalShape shape = BuildSignalShape(g, 6, 4, true, 8);
    const int right = g.gridRight, left = g.gridLeft, w = g.bitWidth;
    // Bits 6 and 7 of row 0 and bits 0 and 1 of row 1 do not touch, yet they form one polygon. The
    // walk goes up the right side of the lower part, along y = 20 to the upper part, around it,
    // and back along y = 20. The stretch between the parts is passed in both directions, so it
    // encloses nothing.
    const QPolygon expected({QPoint(right, 40), QPoint(right, 20), QPoint(right - 6 * w, 20), QPoint(right - 6 * w, 0),
        QPoint(left, 0), QPoint(left, 20), QPoint(right - 2 * w, 20), QPoint(right - 2 * w, 40)});
    EXPECT_EQ(shape.outline, expected);
}

TEST(SignalGridShape, PaletteRepeatsEveryEightSignals)
{
    EXPECT_EQ(SignalPaletteColour(0), QColor(128, 255, 255));
    EXPECT_EQ(SignalPaletteColour(7), QColor(193, 222, 223));
    // The index wraps after eight: 9 and 1 give the same colour.
    EXPECT_EQ(SignalPaletteColour(9), SignalPaletteColour(1));
}

// ---- The widget ----------------------------------------------------------------------

const char* const kGridDbc =
    "BU_: N\n"
    "BO_ 100 Shared: 8 N\n"
    " SG_ Low : 0|4@1+ (1,0) [0|15] \"\" N\n"
    " SG_ Over : 3|4@1+ (1,0) [0|15] \"\" N\n"
    " SG_ Cross : 6|4@1+ (1,0) [0|15] \"\" N\n"
    " SG_ Moto : 15|16@0+ (1,0) [0|65535] \"\" N\n"
    " SG_ Far : 62|4@1+ (1,0) [0|15] \"\" N\n"
    "BO_ 200 Long: 64 N\n"
    " SG_ First : 0|8@1+ (1,0) [0|255] \"\" N\n"
    " SG_ Last : 504|8@1+ (1,0) [0|255] \"\" N\n"
    "BO_ 300 Muxed: 8 N\n"
    " SG_ Plain : 8|8@1+ (1,0) [0|255] \"\" N\n"
    " SG_ Sw M : 0|8@1+ (1,0) [0|255] \"\" N\n"
    " SG_ One m1 : 16|8@1+ (1,0) [0|255] \"\" N\n"
    " SG_ Two m2 : 16|8@1+ (1,0) [0|255] \"\" N\n"
    " SG_ TwoB m2 : 24|8@1+ (1,0) [0|255] \"\" N\n";

// Each test gets a new model and a new host, so a test may change lengths, signals or host fields
// without affecting the next.
class SignalGrid : public testing::Test {
protected:
    void SetUp() override
    {
        model = ReadModel(kGridDbc);
        // A fatal failure here keeps the test body from running, so the tests can use the messages
        // without checking that the text was read.
        ASSERT_EQ(model->result, 0);
    }

    // A grid of the usual dialog size showing `message` with `focus`, painted.
    template <typename Grid = CMSGSIGStatic>
    std::unique_ptr<Grid> MakeGrid(CMSGData* message, CSIGData* focus, int switchValue = -1)
    {
        // The order matters: the layout needs both the widget's size and the message's length, and
        // the repaint builds the shapes and the picture on that layout. A switch value of -1
        // stands for no chosen value.
        auto grid = std::make_unique<Grid>(host);
        grid->resize(300, 320);
        grid->SetGridData(message, focus, switchValue);
        grid->LayoutGrid();
        grid->RepaintGrid();
        return grid;
    }

    static QStringList Names(const CMSGSIGStatic& grid)
    {
        // Names come in drawing order, bottom first, so comparing the list also checks which band
        // lies on top.
        QStringList names;
        for (const SignalShape& shape : grid.Shapes())
            names << shape.name;
        return names;
    }

    // The grids are given pointers to messages and signals of this model. As a member it outlives
    // the grids made inside a test body, and so does the host below.
    std::unique_ptr<TestModel> model;
    FakeHost host;
};

TEST_F(SignalGrid, NothingIsDrawnBeforeTheDataIsSet)
{
    CMSGSIGStatic grid(host);
    grid.resize(300, 320);
    // A repaint may come before any data; it must leave the picture null instead of drawing an
    // empty grid.
    grid.RepaintGrid();
    EXPECT_TRUE(grid.Picture().isNull());
    EXPECT_TRUE(grid.Shapes().empty());
}

TEST_F(SignalGrid, EightByteMessageHasNoScrollBarAndSixtyFourBytesScroll)
{
    auto small = MakeGrid(model->Message(100), nullptr);
    EXPECT_EQ(small->Geometry().rowCount, 8);
    // Asks for the hidden state because the grid itself is never shown in this test: a visibility
    // query would say no for both grids.
    EXPECT_TRUE(small->ScrollBar()->isHidden());
    EXPECT_EQ(small->Picture().size(), QSize(300, 160));

    auto large = MakeGrid(model->Message(200), nullptr);
    const GridGeometry& g = large->Geometry();
    EXPECT_EQ(g.rowCount, 64);
    EXPECT_EQ(g.rowHeight, small->Geometry().rowHeight);
    EXPECT_FALSE(large->ScrollBar()->isHidden());
    EXPECT_EQ(large->ScrollBar()->geometry(), QRect(280, 0, 20, 320));
    EXPECT_EQ(large->Picture().size(), QSize(280, 64 * 20));
    // The scroll bar costs each of the eight cells 2 pixels (33 becomes 31), so the bit area
    // shrinks by 16.
    EXPECT_EQ(g.gridRight - g.gridLeft, small->Geometry().gridRight - small->Geometry().gridLeft - 8 * 2);
    // The last page ends with the last row.
    EXPECT_EQ(large->ScrollBar()->maximum(), 64 * 20 - 320);
    // One step is half a row.
    EXPECT_EQ(large->ScrollBar()->singleStep(), 10);
}

// A change of the message's length the host did not lay out for still gives one row
// per byte.
TEST_F(SignalGrid, RepaintFollowsTheMessageLength)
{
    CMSGData* message = model->Message(100);
    auto grid = MakeGrid(message, nullptr);
    // Writes the length directly and skips the layout call, so the repaint itself has to notice
    // it. Twenty rows are more than the 16 that fit, hence the scroll bar below.
    message->m_dlc = 20;
    grid->RepaintGrid();
    EXPECT_EQ(grid->Geometry().rowCount, 20);
    EXPECT_FALSE(grid->ScrollBar()->isHidden());
}

TEST_F(SignalGrid, CellsOfMoreThanOneSignalAreFramedInRed)
{
    CMSGData* message = model->Message(100);
    // The red frames come from the message's bit map, which therefore has to be filled before the
    // grid paints; -1 counts the signals of every multiplexer value.
    message->BuildBitMap(-1);
    auto grid = MakeGrid(message, nullptr);
    const GridGeometry& g = grid->Geometry();
    const QImage& picture = grid->Picture();
    // A quarter of the way down the row, clear of its border and of the middle line of a band.
    const int y = g.RowTop(0) + g.rowHeight / 4;
    // The samples lie one pixel inside a cell's edge, since the edge itself is shared with the
    // neighbour. The comparison is exact, so a red blended with a band underneath would not count.
    auto redAt = [&](int x, int y) { return picture.pixelColor(x, y) == QColor(Qt::red); };
    EXPECT_TRUE(redAt(g.CellLeft(3) + 1, y));  // bit 3: Low and Over
    EXPECT_TRUE(redAt(g.CellRight(3) - 1, y));
    EXPECT_FALSE(redAt(g.CellLeft(2) + 1, y)); // bit 2: Low alone
    EXPECT_FALSE(redAt(g.CellLeft(4) + 1, y)); // bit 4: Over alone
    // Bit 6 belongs to both Over (3 to 6) and Cross (6 to 9), so bit 7 is the first cell that
    // Cross has to itself.
    EXPECT_FALSE(redAt(g.CellLeft(7) + 1, y)); // bit 7: Cross alone
    EXPECT_FALSE(redAt(g.CellLeft(2) + 1, g.RowTop(3) + 5)); // bit 26: free
    // Cross (bits 6..9) and Moto (bytes 1 and 2) share bits 8 and 9 in the second row.
    EXPECT_TRUE(redAt(g.CellLeft(0) + 1, g.RowTop(1) + 5));
    EXPECT_TRUE(redAt(g.CellLeft(1) + 1, g.RowTop(1) + 5));
    EXPECT_FALSE(redAt(g.CellLeft(2) + 1, g.RowTop(1) + 5));
    SaveToLookAt(picture, QStringLiteral("signal-grid-shared-bit"));

    // Without a message there is no bit map to frame.
    host.mode = 1;
    // Mode 1 draws the signal on its own. A grid without a message also has eight rows, so the
    // positions worked out for the first grid still apply.
    auto alone = MakeGrid(nullptr, model->Signal(100, "Over"));
    EXPECT_FALSE(alone->Picture().pixelColor(g.CellLeft(3) + 1, y) == QColor(Qt::red));
}

// The background and the fill: white grid, grey lines, the focus band in the first
// colour at alpha 150 over white, other bands in their own colour.
TEST_F(SignalGrid, BandsAreTranslucentPaletteColours)
{
    CMSGData* message = model->Message(300);
    host.kind = 7; // under the switch, value 2: "One" is not drawn below "Two"
    auto grid = MakeGrid(message, model->Signal(300, "Two"), 2);
    const GridGeometry& g = grid->Geometry();
    const QImage& picture = grid->Picture();
    auto blend = [](QColor c) {
        // Alpha 150 over white, per channel: a red of 128 becomes (128 * 150 + 255 * 105) / 255 =
        // 180, while 255 stays 255.
        return QColor((c.red() * 150 + 255 * 105) / 255, (c.green() * 150 + 255 * 105) / 255,
            (c.blue() * 150 + 255 * 105) / 255);
    };
    auto near = [](QColor a, QColor b) {
        // Allows 2 steps per channel, because the painter may round the blend differently from the
        // integer division above.
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
    };
    // A point of each cell clear of the number, the middle line and the grid lines.
    auto sample = [&](int row, int bit) { return picture.pixelColor(g.CellLeft(bit) + 3, g.RowTop(row) + g.rowHeight - 3); };
    // "Two" is fourth in the message but takes the first colour as the focus. "Plain" has that
    // colour too, by its position, while "TwoB" keeps the fifth.
    EXPECT_TRUE(near(sample(2, 4), blend(SignalPaletteColour(0)))) << sample(2, 4).name().toStdString(); // focus "Two"
    EXPECT_TRUE(near(sample(1, 4), blend(SignalPaletteColour(0)))) << sample(1, 4).name().toStdString(); // "Plain", first
    EXPECT_TRUE(near(sample(3, 4), blend(SignalPaletteColour(4)))) << sample(3, 4).name().toStdString(); // "TwoB", fifth
    EXPECT_EQ(sample(5, 4), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(g.CellRight(4), g.RowTop(5) + 3), QColor(127, 127, 127));
    EXPECT_EQ(picture.pixelColor(0, 50), QColor(Qt::black)); // the frame
    // The middle line of the focus band is black.
    EXPECT_EQ(picture.pixelColor(g.CellLeft(4) + 3, g.RowMiddle(2)), QColor(Qt::black));
    SaveToLookAt(picture, QStringLiteral("signal-grid-muxed"));
}

TEST_F(SignalGrid, TooltipNamesTheTopmostShapeUnderThePointer)
{
    CMSGData* message = model->Message(100);
    message->BuildBitMap(-1);
    auto grid = MakeGrid(message, nullptr);
    grid->show();
    // Pointer moves and tooltips need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    const GridGeometry& g = grid->Geometry();

    QTest::mouseMove(grid.get(), CellCentre(g, 0, 3));
    EXPECT_EQ(grid->TipText(), QStringLiteral("Over")); // drawn after Low
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Over"));
    QTest::mouseMove(grid.get(), CellCentre(g, 0, 1));
    EXPECT_EQ(grid->TipText(), QStringLiteral("Low"));
    QEvent leave(QEvent::Leave);
    // The leave event is sent directly, so the result does not depend on where the real pointer
    // is.
    QApplication::sendEvent(grid.get(), &leave);
    EXPECT_EQ(grid->TipText(), QString());
    QTest::mouseMove(grid.get(), CellCentre(g, 1, 0)); // bit 8: Cross, then Moto on top
    EXPECT_EQ(grid->TipText(), QStringLiteral("Moto"));
    QTest::mouseMove(grid.get(), CellCentre(g, 3, 3));
    EXPECT_EQ(grid->TipText(), QString());
    // The tip fades out after a short delay of its own.
    for (int i = 0; i < 100 && QToolTip::isVisible(); ++i)
        QTest::qWait(20);
    // The wait ends after 100 rounds of 20 ms, so a tip that stays up fails here instead of
    // hanging the test.
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(SignalGrid, ScrollingShiftsThePicture)
{
    auto grid = MakeGrid(model->Message(200), nullptr);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    // One wheel notch towards the user: an angle of -120 and no pixel distance.
    QWheelEvent down(QPointF(100, 100), grid->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.get(), &down);
    const int offset = grid->ScrollOffset();
    EXPECT_GT(offset, 0);
    // The wheel moves by whole steps of 10 pixels, however many lines the system sets for a notch.
    EXPECT_EQ(offset % 10, 0);

    grid->ScrollBar()->setValue(grid->ScrollBar()->maximum());
    EXPECT_EQ(grid->ScrollOffset(), 64 * 20 - 320);
    // Resizing keeps the top row at the top.
    grid->ScrollBar()->setValue(10 * 20);
    // Twice the height makes the rows 40 pixels high, so row 10 starts at 400 instead of 200. What
    // is kept is the row, not the pixel offset.
    grid->resize(300, 640);
    EXPECT_EQ(grid->ScrollOffset(), 10 * 40);
    grid->resize(300, 320);
    EXPECT_EQ(grid->ScrollOffset(), 10 * 20);
    grid->ScrollBar()->setValue(grid->ScrollBar()->maximum());
    // The last row's band ("Last", bits 504..511) is now at the bottom of the window.
    const QImage shown = grid->grab().toImage();
    const GridGeometry& g = grid->Geometry();
    const QPoint inPicture(g.CellLeft(4) + 3, g.RowTop(63) + g.rowHeight - 3);
    // Picture and window differ by the scroll offset: y is 63 * 20 + 17 = 1277 in the picture and,
    // with an offset of 960, 317 in the window.
    EXPECT_EQ(shown.pixelColor(inPicture - QPoint(0, grid->ScrollOffset())), grid->Picture().pixelColor(inPicture));
    // Guards the comparison above, which two blank pixels would also pass.
    EXPECT_NE(grid->Picture().pixelColor(inPicture), QColor(Qt::white));
    SaveToLookAt(shown, QStringLiteral("signal-grid-64-bytes-scrolled"));

    // The tooltip finds the shapes in the scrolled picture.
    QTest::mouseMove(grid.get(), CellCentre(g, 63, 2) - QPoint(0, grid->ScrollOffset()));
    EXPECT_EQ(grid->TipText(), QStringLiteral("Last"));
}

// Which signals the dialogs' grid draws, by the host's mode and context kind.
TEST_F(SignalGrid, SignalDialogsDrawBySituation)
{
    struct Case {
        const char* name;
        int mode, kind;
        int messageId;        // 0: no message
        const char* focus;    // in the message of messageId or 300
        int switchValue;
        QStringList expected; // in drawing order
    };
    // Mode 0 is a new signal, 1 an edit without a message, 2 an edit inside one. Under a switch of
    // value 2, "One" (m1) drops out because it is not sent together with the focus. "Far" is
    // missing from message 100 because bits 62 to 65 exceed its 64 bits.
    const Case cases[] = {
        {"edit in message: others, focus last", 2, 1, 300, "Plain", -1, {"Sw", "One", "Two", "TwoB", "Plain"}},
        {"multi-transmitter message", 2, 2, 300, "Plain", -1, {"Sw", "One", "Two", "TwoB", "Plain"}},
        {"switch in message", 2, 3, 300, "Sw", -1, {"Plain", "One", "Two", "TwoB", "Sw"}},
        {"under a switch of value 2", 2, 7, 300, "Two", 2, {"Plain", "Sw", "TwoB", "Two"}},
        {"kind without a message", 2, 0, 300, "Plain", -1, {"Plain"}},
        {"edit without message", 1, 0, 0, "Plain", -1, {"Plain"}},
        {"edit mode but no message: nothing", 2, 1, 0, "Plain", -1, {}},
        {"new signal in message", 0, 1, 300, "Plain", -1, {"Sw", "One", "Two", "TwoB", "Plain"}},
        {"new signal without message", 0, 0, 0, "Plain", -1, {"Plain"}},
        {"signals that do not fit are left out", 2, 1, 100, "Low", -1, {"Over", "Cross", "Moto", "Low"}},
        {"unknown mode: nothing", 3, 1, 300, "Plain", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.mode = c.mode;
        host.kind = c.kind;
        CMSGData* message = c.messageId ? model->Message(c.messageId) : nullptr;
        // The cases without a message borrow their signal from message 300, so the focus exists
        // while the grid gets no message.
        CSIGData* focus = model->Signal(c.messageId ? c.messageId : 300, c.focus);
        ASSERT_NE(focus, nullptr);
        auto grid = MakeGrid(message, focus, c.switchValue);
        // Order counts: the other signals keep their order in the message, and the focus comes
        // last so that its band lies on top.
        EXPECT_EQ(Names(*grid), c.expected);
        // The focus signal is always in the first colour.
        for (const SignalShape& shape : grid->Shapes()) {
            if (shape.signal == focus) {
                EXPECT_EQ(shape.colour, SignalPaletteColour(0));
            }
        }
    }
}

// Repair of a signal that does not fit: drawn once it fits, else only the grid.
TEST_F(SignalGrid, RepairModeDrawsTheSignalOnlyWhenItFits)
{
    host.mode = 4;
    CMSGData* message = model->Message(100);
    CSIGData* far = model->Signal(100, "Far");
    ASSERT_EQ(far->m_inRange, 0);
    // The picture to compare with: the bare grid of the same message. It is held by value because
    // the grid that painted it is gone at the end of this statement.
    const QImage empty = MakeGrid(message, nullptr)->Picture();

    struct Case {
        int startBit;
        bool drawn;
    };
    for (const Case c : {Case{62, false}, Case{61, false}, Case{60, true}}) {
        SCOPED_TRACE(c.startBit);
        far->m_startBit = c.startBit; // bits start .. start + 3: 61 ends at bit 64
        // Needed after the start bit changes, as whether the signal fits is derived from it: 60 +
        // 4 = 64 just fits into 8 bytes, 61 + 4 = 65 does not.
        far->UpdateLayout(8);
        auto grid = MakeGrid(message, far);
        EXPECT_EQ(grid->Shapes().size(), c.drawn ? 1u : 0u);
        // Compares whole pictures, so even a stray mark of a signal that does not fit would show.
        EXPECT_EQ(grid->Picture() == empty, !c.drawn);
    }
}

TEST_F(SignalGrid, MessageEditorFiltersByTheChosenMultiplexerValue)
{
    CMSGData* message = model->Message(300);
    struct Case {
        int filter;
        const char* focus; // nullptr: none selected
        QStringList expected;
    };
    // Signals that are not multiplexed and the switch itself pass every filter. -1 lets all values
    // through, and 5, which no signal uses, leaves just those two. A selected signal moves to the
    // end of the order.
    const Case cases[] = {
        {2, nullptr, {"Plain", "Sw", "Two", "TwoB"}},
        {1, nullptr, {"Plain", "Sw", "One"}},
        {-1, nullptr, {"Plain", "Sw", "One", "Two", "TwoB"}},
        {2, "Plain", {"Sw", "Two", "TwoB", "Plain"}},
        {5, nullptr, {"Plain", "Sw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // This grid takes the value from the host; the switch value handed over with the data
        // stays at its default of -1.
        host.filter = c.filter;
        CSIGData* focus = c.focus ? model->Signal(300, c.focus) : nullptr;
        auto grid = MakeGrid<CMSGSIGStatic1>(message, focus);
        EXPECT_EQ(Names(*grid), c.expected);
        // Colours by position in the message; the selected signal takes the first.
        for (const SignalShape& shape : grid->Shapes()) {
            // With nothing selected the focus is null and matches no shape, so only the colour by
            // position is checked.
            if (shape.signal == focus) {
                EXPECT_EQ(shape.colour, SignalPaletteColour(0));
            } else if (shape.name == QStringLiteral("TwoB")) {
                // "TwoB" keeps the fifth colour even when the filter hides "One": colours count
                // positions in the message, not among the drawn signals.
                EXPECT_EQ(shape.colour, SignalPaletteColour(4));
            }
        }
    }
}

TEST_F(SignalGrid, MotorolaRowsAreMirroredWithinTheMessage)
{
    // A 5-byte message: Motorola 39|8 is the last byte, drawn in row 4.
    CMSGData* message = model->Message(100);
    message->m_dlc = 5;
    CSIGData* low = model->Signal(100, "Low");
    low->m_byteOrder = BYTE_ORDER_MOTOROLA;
    low->m_startBit = 39;
    low->m_bitLength = 8;
    // Runs after all three fields are set and with the new length, because a Motorola position is
    // counted from the end of the message. Bits 39 to 32 are byte 4, the last of five; mirrored
    // over eight bytes they would land in row 7.
    low->UpdateLayout(5);
    // This mode draws only the focus signal, so exactly one shape is expected.
    host.mode = 4;
    auto grid = MakeGrid(message, low);
    ASSERT_EQ(grid->Shapes().size(), 1u);
    EXPECT_EQ(grid->Shapes()[0].rows.front().row, 4);
    EXPECT_EQ(grid->Geometry().rowCount, 5);
}

} // namespace

namespace {

// Names are bytes in the file's code page: the tooltip shows them converted.
TEST_F(SignalGrid, NamesAreShownInTheCodePageOfTheModel)
{
    CSIGData* low = model->Signal(100, "Low");
    low->m_name = "\xcb\xd9\xb6\xc8"; // "速度" in GBK
    TextCodec gbk(QStringLiteral("GBK"));
    CMSGSIGStatic grid(host);
    grid.resize(300, 320);
    // Set before the repaint, which is when the names are converted for the shapes. The codec is
    // declared before the grid and so outlives the pointer the grid is given.
    grid.SetTextCodec(&gbk);
    grid.SetGridData(model->Message(100), low, -1);
    grid.LayoutGrid();
    grid.RepaintGrid();
    ASSERT_FALSE(grid.Shapes().empty());
    // The focus signal is drawn last, so its name is at the end of the list.
    EXPECT_EQ(grid.Shapes().back().name, QStringLiteral("速度"));
}

// Lengths a file can hold but no message has, and a grid with no room: no crash, one
// row per byte within 1..64.
TEST_F(SignalGrid, OddLengthsAndSizesAreDrawnWithoutFailing)
{
    CMSGData* message = model->Message(100);
    struct Case {
        int dlc;
        QSize size;
        int rows;
    };
    // 0 and -3 are raised to one row and 100 is cut to 64. The last two sizes give rows of height
    // 0, and 25 pixels is even narrower than the left margin of 30, yet the row count still
    // follows the length.
    for (const Case c : {Case{0, {300, 320}, 1}, Case{-3, {300, 320}, 1}, Case{100, {300, 320}, 64},
             Case{8, {0, 0}, 8}, Case{64, {25, 15}, 64}}) {
        SCOPED_TRACE(c.dlc);
        message->m_dlc = c.dlc;
        message->BuildBitMap(-1);
        auto grid = std::make_unique<CMSGSIGStatic1>(host);
        // A minimum size would make the resize below stop short; the assertion after it confirms
        // that the tiny size was really reached.
        grid->setMinimumSize(0, 0);
        grid->resize(c.size);
        ASSERT_EQ(grid->size(), c.size);
        grid->SetGridData(message, model->Signal(100, "Moto"), -1);
        grid->LayoutGrid();
        grid->RepaintGrid();
        EXPECT_EQ(grid->Geometry().rowCount, c.rows);
        // The widget is never shown here, so grabbing it is what makes it run its painting code.
        grid->grab(); // paints
    }
}

} // namespace
