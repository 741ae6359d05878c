#pragma once

#include <algorithm>

// Layout constants of the topology diagram, in logical units (x right, y up, origin at
// the diagram's bottom-left corner).
constexpr int kMargin = 100;
constexpr int kBusBase = 50;
constexpr int kFirstMessageGap = 132;
constexpr int kMessageHeight = 30;
constexpr int kMessageWidth = 448;
constexpr int kRowHeight = 66;
constexpr int kNodePitch = 600;
constexpr int kBusHeight = 40;
constexpr int kNodeSize = 50;
constexpr int kBitWidth = 7;
constexpr int kInitialDiagramWidth = 1400;
constexpr int kInitialDiagramHeight = 828;

// A rectangle as the diagram stores it: left, first y, right, second y (for most
// elements the first y is the lower one). Tests on it normalise it first.
struct LRect {
    int left = 0;
    int y1 = 0;
    int right = 0;
    int y2 = 0;

    int Bottom() const { return std::min(y1, y2); }
    int Top() const { return std::max(y1, y2); }
    int Left() const { return std::min(left, right); }
    int Right() const { return std::max(left, right); }
    int Width() const { return Right() - Left(); }
    int Height() const { return Top() - Bottom(); }
    bool IsEmpty() const { return Width() == 0 || Height() == 0; }
    // Like the platform's point-in-rectangle test: the right and upper edges are outside.
    bool Contains(int x, int y) const { return x >= Left() && x < Right() && y >= Bottom() && y < Top(); }
    bool Intersects(const LRect& other) const
    {
        return Left() < other.Right() && other.Left() < Right() && Bottom() < other.Top() && other.Bottom() < Top();
    }
    void Offset(int dx, int dy)
    {
        left += dx;
        right += dx;
        y1 += dy;
        y2 += dy;
    }
    bool operator==(const LRect&) const = default;
};

// The diagram's changing layout values: its total size and the visible part (lower y
// first). One per container, so that two views never share them.
struct DiagramLayout {
    int width = kInitialDiagramWidth;
    int height = kInitialDiagramHeight;
    LRect visible{0, 0, kInitialDiagramWidth, kInitialDiagramHeight};
};

// A place for a child element in its parent.
struct ChildElementsPos_t {
    LRect rect;
    int anchorX = 0;
    int anchorY = 0;
    int occupied = 0;
    class CDBCElementDrawBase* element = nullptr;
    int rows = 2;
    int reserved = 0;
    int enabled = 1;
    int muxValue = -1;
};

// An edit handle: an 8 x 8 square around a point.
struct EditPoint {
    LRect rect;
    int enabled = 1;
};

// Events of the container's state machine.
enum DiagramEvent : int {
    EV_CLICK = 2,
    EV_DOUBLE_CLICK = 3,
    EV_CREATE = 4,
    EV_HOVER = 5,
    EV_DRAG = 6,
    EV_DRAG_END = 7,
    EV_KEY_UP = 8,
    EV_CANCEL = 9,
    EV_EDIT_DONE = 10,
};

// The key code EV_KEY_UP carries for Delete (its virtual-key code).
constexpr int kDeleteKey = 46;

enum DiagramState : int {
    STATE_IDLE = 0,
    STATE_PLACING = 1,
    STATE_EDITING = 2,
    STATE_MOVING = 3,
    STATE_PANNING = 4,
};

// Kinds of diagram elements (m_drawKind).
enum DrawKind : int {
    DRAW_BUS = 0,
    DRAW_NODE = 1,
    DRAW_MESSAGE = 2,
    DRAW_SIGNAL = 3,
    DRAW_SWITCH = 4,
    DRAW_MUX = 5,
    DRAW_GROUP = 6,
};

// The pointer shapes the diagram asks for.
enum DiagramCursor : int {
    CURSOR_ARROW = 0,
    CURSOR_HAND = 1,     // the closed hand of moving and panning
    CURSOR_SIZE_HOR = 2, // horizontal stretch: length handles
    CURSOR_SIZE_VER = 3, // vertical stretch: the bus's middle handle
};
