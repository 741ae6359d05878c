#pragma once

#include <QColor>
#include <QPolygon>
#include <QSize>
#include <QString>

#include <vector>

class CSIGData;

// Where the rows and bit cells of the signal layout grid lie for a widget size: pure
// arithmetic, so that the picture and the tests share one source of coordinates.
// Bit j of byte row k is the cell showing the number 8k + j; bit 0 is the rightmost.
struct GridGeometry {
    static constexpr int kVisibleRows = 16;    // rows that fit without scrolling
    static constexpr int kScrollBarWidth = 20; // taken from the bit area when scrolling
    static constexpr int kLabelWidth = 30;     // "BYTE%d" column left of the bits

    int rowCount = 8;
    int rowHeight = 0;
    bool scrollBar = false;
    QSize picture;     // the off-screen picture (all rows, scrolled as one)
    int gridLeft = kLabelWidth;
    int gridTop = 0;
    int gridRight = kLabelWidth;
    int gridBottom = 0;
    int bitWidth = 0;

    int RowTop(int row) const { return row * rowHeight; }
    int RowMiddle(int row) const { return RowTop(row) + rowHeight / 2; }
    // Left and right edges of bit `bit` (0..7) in any row.
    int CellLeft(int bit) const { return gridRight - (bit + 1) * bitWidth; }
    int CellRight(int bit) const { return gridRight - bit * bitWidth; }
};

// The layout for a client area of `client` pixels and `rowCount` byte rows (clamped to
// 1..64): 16 rows fill the height; more rows scroll, with the bit area narrowed by the
// scroll bar.
GridGeometry ComputeGridGeometry(QSize client, int rowCount);

// The number of byte rows the grid shows for a message length (8 without a message).
int GridRowCount(bool hasMessage, int messageBytes);

// One byte row a signal covers: bits firstBit .. endBit - 1 of row `row`.
struct ShapeRow {
    int row = 0;
    int firstBit = 0;
    int endBit = 0;
    int startX = 0;  // the side of the lower bits (right)
    int endX = 0;    // the side of the higher bits (left)
    int middleY = 0;
};

// A signal drawn as a band over its bits: the row parts from its least significant
// bit (rows.front(), startX) to its most significant bit (rows.back(), endX), and the
// outline of their union.
struct SignalShape {
    QPolygon outline;              // at most 8 vertices
    std::vector<ShapeRow> rows;
    QColor colour;
    QString name;
    bool intel = true;
    const CSIGData* signal = nullptr; // not owned
};

// The shape of a signal whose bits are the linear indices lowBitIndex ..
// lowBitIndex + bitLength - 1 of its byte order in a message of `messageBytes` bytes:
// Intel index k lies in row k / 8, Motorola index k in row messageBytes - 1 - k / 8,
// bit k % 8. Bits outside the geometry's rows are left out; the shape has no rows when
// none is left.
SignalShape BuildSignalShape(const GridGeometry& geometry, long long lowBitIndex, long long bitLength, bool intel,
    int messageBytes);

// The fill colour of the signal at `position` in its message's signal list; the
// signal being edited always takes position 0.
QColor SignalPaletteColour(int position);
