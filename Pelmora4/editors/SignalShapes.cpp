#include "SignalShapes.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kMaxRows = 64;

// One side of a band, row by row in the order the outline walks it: the side's x and
// the y where the walk enters and leaves the row.
struct SideStep {
    int x;
    int enterY;
    int leaveY;
};

// Appends the corners of one side. Where two neighbouring rows share the side's x the
// two corners between them lie on one straight edge and are left out.
void AppendSide(QPolygon& outline, const std::vector<SideStep>& steps)
{
    for (size_t i = 0; i < steps.size(); ++i) {
        const bool joinsPrevious = i > 0 && steps[i - 1].x == steps[i].x;
        const bool joinsNext = i + 1 < steps.size() && steps[i + 1].x == steps[i].x;
        if (!joinsPrevious)
            outline << QPoint(steps[i].x, steps[i].enterY);
        if (!joinsNext)
            outline << QPoint(steps[i].x, steps[i].leaveY);
    }
}

} // namespace

GridGeometry ComputeGridGeometry(QSize client, int rowCount)
{
    GridGeometry geometry;
    geometry.rowCount = std::clamp(rowCount, 1, kMaxRows);
    geometry.rowHeight = std::max(0, client.height()) / GridGeometry::kVisibleRows;
    geometry.scrollBar = geometry.rowCount > GridGeometry::kVisibleRows;
    const int width = std::max(0, client.width() - (geometry.scrollBar ? GridGeometry::kScrollBarWidth : 0));
    geometry.picture = QSize(width, geometry.rowCount * geometry.rowHeight);
    geometry.bitWidth = std::max(0, width - GridGeometry::kLabelWidth) / 8;
    geometry.gridRight = geometry.gridLeft + geometry.bitWidth * 8;
    // The bit area ends with the last row (a multiple of 8 is no use here: the rows
    // are as high as the client allows, not 8-pixel units).
    geometry.gridBottom = geometry.picture.height();
    return geometry;
}

int GridRowCount(bool hasMessage, int messageBytes)
{
    return hasMessage ? std::clamp(messageBytes, 1, kMaxRows) : 8;
}

SignalShape BuildSignalShape(const GridGeometry& geometry, long long lowBitIndex, long long bitLength, bool intel,
    int messageBytes)
{
    SignalShape shape;
    shape.intel = intel;
    if (bitLength < 1)
        return shape;
    // Cut the run to the linear indices whose rows the grid shows, first: a run
    // from a file can be absurdly long or start far outside the payload.
    const long long rows = geometry.rowCount;
    const long long bytes = intel ? rows : messageBytes;
    const long long visibleFirst = intel ? 0 : std::max(0LL, (bytes - rows) * 8);
    const long long visibleLast = bytes * 8 - 1;
    const long long first = std::max(lowBitIndex, visibleFirst);
    const long long last = std::min(lowBitIndex + std::min(bitLength, 1LL << 40) - 1, visibleLast);
    if (first > last)
        return shape;

    for (long long linearRow = first / 8; linearRow <= last / 8; ++linearRow) {
        ShapeRow part;
        part.row = static_cast<int>(intel ? linearRow : bytes - 1 - linearRow);
        part.firstBit = linearRow == first / 8 ? static_cast<int>(first % 8) : 0;
        part.endBit = linearRow == last / 8 ? static_cast<int>(last % 8) + 1 : 8;
        part.startX = geometry.CellRight(part.firstBit);
        part.endX = geometry.CellRight(part.endBit);
        part.middleY = geometry.RowMiddle(part.row);
        shape.rows.push_back(part);
    }

    // The walk goes up the lower-bit side from the last row to the first, then back
    // along the higher-bit side. Intel rows follow each other downwards, Motorola
    // rows upwards (mirrored), which decides the edge where a row meets the next.
    std::vector<SideStep> lowSide;
    std::vector<SideStep> highSide;
    for (const ShapeRow& part : shape.rows) {
        const int top = geometry.RowTop(part.row);
        const int bottom = top + geometry.rowHeight;
        const int towardsPrevious = intel ? top : bottom;
        const int towardsNext = intel ? bottom : top;
        lowSide.insert(lowSide.begin(), SideStep{part.startX, towardsNext, towardsPrevious});
        highSide.push_back(SideStep{part.endX, towardsPrevious, towardsNext});
    }
    AppendSide(shape.outline, lowSide);
    AppendSide(shape.outline, highSide);
    return shape;
}

QColor SignalPaletteColour(int position)
{
    static const std::array<QColor, 8> kPalette = {QColor(128, 255, 255), QColor(120, 253, 109),
        QColor(223, 254, 129), QColor(253, 222, 130), QColor(129, 194, 254), QColor(156, 154, 228),
        QColor(235, 170, 247), QColor(193, 222, 223)};
    const int count = static_cast<int>(kPalette.size());
    return kPalette[static_cast<size_t>(((position % count) + count) % count)];
}
