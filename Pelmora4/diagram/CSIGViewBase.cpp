/*
 * Places and draws one signal's box on its message's bar, with the text label above it, the leader
 * joining the two and the links to receiving nodes. The model's bit cells become runs, the runs a
 * rectangle, and Layout derives edit points, label and leader from that rectangle, so Layout has
 * to run again whenever the rectangle changes. Label positions also depend on sibling signals of
 * the same message, which ties each result to the order of the message's children. Drawing and hit
 * testing then work from these stored positions, and both leave the label out for an FD message.
 */
#include "CSIGViewBase.h"
#include "model/SignalEdits.h"

#include "CBusViewElement.h"
#include "CMSGViewElement.h"
#include "CNODEViewElement.h"
#include "CViewElementContain.h"
#include "DiagramPainter.h"

#include "model/CDBCDataElementManager.h"
#include "model/CMSGData.h"
#include "model/CSIGData.h"

#include <algorithm>

namespace {
// Cells from this number on get no run, so a signal lying wholly beyond the bar ends up with no
// runs and a zero-width box.
constexpr int kBarBits = 64;
constexpr int kLabelIndent = 21;
constexpr int kLabelGap = 2; // kept free before a leader that cuts a label
}

CSIGViewBase::CSIGViewBase(CViewElementContain* owner, int drawKind, const LRect& rect)
    : CDBCElementDrawBase(nullptr, owner, drawKind)
{
    m_rect = rect;
    Layout();
}

CSIGData* CSIGViewBase::Signal() const
{
    return dynamic_cast<CSIGData*>(m_element);
}

CMSGViewElement* CSIGViewBase::ParentMessage() const
{
    return dynamic_cast<CMSGViewElement*>(m_parent);
}

std::vector<std::pair<int, int>> CSIGViewBase::CellRuns(const CMSGViewElement& message) const
{
    return CellRunsIn(dynamic_cast<const CMSGData*>(message.m_element));
}

// Joins consecutive cells into inclusive (first, last) pairs: cells 4 to 7 and 12 to 15 give (4,7)
// and (12,15). A cell is joined only when it directly follows the one visited before it. A missing
// signal or model gives an empty list.
std::vector<std::pair<int, int>> CSIGViewBase::CellRunsIn(const CMSGData* model) const
{
    std::vector<std::pair<int, int>> runs;
    const CSIGData* signal = Signal();
    if (!signal || !model)
        return runs;
    // The model's rule gives the cells (byte * 8 + bit); the bar shows the first 64.
    model->SignalBits(*signal).ForEach([&runs](int cell) {
        if (cell >= kBarBits)
            return;
        if (!runs.empty() && runs.back().second + 1 == cell)
            runs.back().second = cell;
        else
            runs.emplace_back(cell, cell);
    });
    return runs;
}

LRect CSIGViewBase::BitRect(const CMSGViewElement& message) const
{
    // One unit is taken off below and above, so the box lies inside the message's own outline.
    return RunsRect(CellRuns(message), message.m_rect.left, message.m_rect.y1 + 1, message.m_rect.y2 - 1);
}

// Bounding box over the runs, gaps included. Only the first run's start and the last run's end are
// read, so the runs must be in ascending order. Runs (4,7) and (12,15) span x0 + 4 * kBitWidth to
// x0 + 16 * kBitWidth; the + 1 is there because the last cell is inclusive.
LRect CSIGViewBase::RunsRect(const std::vector<std::pair<int, int>>& runs, int x0, int y1, int y2)
{
    if (runs.empty())
        return LRect{x0, y1, x0, y2};
    return LRect{x0 + runs.front().first * kBitWidth, y1, x0 + (runs.back().second + 1) * kBitWidth, y2};
}

// Refreshes the runs, the x they are counted from and the rectangle together, since DrawFrame
// combines all three. Without a parent message the rectangle stays as it is and the runs are
// cleared, which makes DrawFrame draw a single plain box.
void CSIGViewBase::PlaceOnParent()
{
    if (CMSGViewElement* message = ParentMessage()) {
        m_runs = CellRuns(*message);
        m_runsLeft = message->m_rect.left;
        m_rect = BitRect(*message);
    } else {
        m_runs.clear();
    }
    Layout();
}

QString CSIGViewBase::LabelText() const
{
    const CSIGData* signal = Signal();
    if (!signal)
        return QString();
    // "Name(M|7:8)", built by appending: every signal's layout asks for it, and a
    // rebuild of a big diagram spent a third of its time in QString::arg here.
    QString text = m_owner->ToText(signal->m_name);
    text.reserve(text.size() + 32);
    text += u'(';
    text += signal->m_byteOrder == BYTE_ORDER_MOTOROLA ? u'M' : u'I';
    text += u'|';
    text += QString::number(signal->m_startBit);
    text += u':';
    text += QString::number(signal->m_bitLength);
    text += u')';
    return text;
}

// Sets the point where the leader meets the label. A detached signal, or one without a parent
// message, gets a fixed offset from its own box. Inside a message the result reads the position
// and text of an earlier sibling, so the children must be laid out in list order.
void CSIGViewBase::ComputeLabelPos()
{
    if (!m_attached) {
        m_labelX = m_rect.left + kLabelIndent;
        m_labelY = m_rect.y2 + 132;
        return;
    }
    if (m_rect.IsEmpty()) {
        m_labelX = m_labelY = 0;
        return;
    }
    CMSGViewElement* message = ParentMessage();
    if (!message) {
        m_labelX = m_rect.left + kLabelIndent;
        m_labelY = m_rect.y2 + 108;
        return;
    }
    // The labels are staggered over 3 lines per signal row, the first signal's on the
    // top line; a later one goes after the label L places earlier when its box starts
    // under that label, so that the two do not overlap.
    const std::vector<CDBCElementDrawBase*>& siblings = message->m_children;
    // A signal not yet among the children gets k equal to their count, the place it would have if
    // appended.
    const int k = int(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
    const int rows = message->m_rows;
    const int lines = LabelLines(rows);
    const int height = (kRowHeight * rows - 20) / lines;
    const int barTop = message->m_rect.Top();
    if (k >= lines) {
        if (const auto* earlier = dynamic_cast<const CSIGViewBase*>(siblings[size_t(k - lines)])) {
            // The earlier label may itself have been pushed right, so shifts add up along a line.
            // The width is an estimate from the average character width and the text length.
            const int end = earlier->m_labelX + m_owner->m_textAveWidth * int(earlier->m_labelText.size());
            if (m_rect.left < end) {
                m_labelX = end;
                m_labelY = earlier->m_labelY;
                return;
            }
        }
    }
    m_labelX = m_rect.left + kLabelIndent;
    // With 3 lines, k = 0 lands at barTop + 3 * height, k = 2 at barTop + height, and k = 3 is
    // back on the top line.
    m_labelY = barTop + (lines - k % lines) * height;
}

// The leader rises from the box's top edge to the label's line, then runs sideways to the label.
// It needs m_labelX and m_labelY, so ComputeLabelPos must come first.
void CSIGViewBase::ComputeLeader()
{
    if (m_rect.IsEmpty()) {
        m_leader[0] = m_leader[1] = m_leader[2] = QPoint(0, 0);
        return;
    }
    const int x = m_rect.left + 4;
    m_leader[0] = QPoint(x, m_rect.y2);
    m_leader[1] = QPoint(x, m_labelY);
    m_leader[2] = QPoint(m_labelX, m_labelY);
}

// Route of one link: from the box's lower left corner to just under the bar, sideways to the
// sending node's lifeline, along it to the bus level, across to the receiver and on to its upper
// edge. The result is empty when the message has no node as parent or there is no bus element;
// callers must check for that.
std::vector<QPoint> CSIGViewBase::ComputeLinkPoints(const CDBCElementDrawBase& receiver) const
{
    const CMSGViewElement* message = MessageElement();
    const auto* node = message ? dynamic_cast<const CNODEViewElement*>(message->m_parent) : nullptr;
    const CBusViewElement* bus = m_owner->m_busElement;
    if (!node || !bus)
        return {};
    // The horizontal stretch runs half the bus height beyond the bus's y2 edge: for y1 = 100 and
    // y2 = 120 it lies at 130.
    const int busY = bus->m_rect.y2 + (bus->m_rect.y2 - bus->m_rect.y1) / 2;
    const int lifelineX = node->m_lifeline.size() > 1 ? node->m_lifeline[1].x() : node->m_rect.left + 10;
    const int underBar = message->m_rect.y1 - 2;
    const int receiverX = receiver.m_rect.right - 3;
    return {QPoint(m_rect.left, m_rect.y1), QPoint(m_rect.left, underBar), QPoint(lifelineX, underBar),
        QPoint(lifelineX, busY), QPoint(receiverX, busY), QPoint(receiverX, receiver.m_rect.y2)};
}

// An element without a signal can be deleted freely; otherwise the model's own check decides.
bool CSIGViewBase::CanDelete()
{
    const CSIGData* signal = Signal();
    return !signal || SignalEdits::CheckDelete(*signal) == SignalEdits::Refusal::None;
}

// Collects what an edit of this signal needs. The place stays Other when the parent is neither
// kind of message element, and the multiplexer value and switch signal are filled in only for a
// multiplexed signal.
SignalEditTarget CSIGViewBase::EditTarget() const
{
    SignalEditTarget target;
    target.signal = Signal();
    CMSGViewElement* message = ParentMessage();
    target.message = message ? dynamic_cast<CMSGData*>(message->m_element) : nullptr;
    SignalPlace place = SignalPlace::Other;
    if (!m_parent)
        place = SignalPlace::Free;
    else if (dynamic_cast<CMulSendMSGViewElement*>(m_parent))
        place = SignalPlace::MultiSendMessage;
    else if (message)
        place = SignalPlace::Message;
    const int role = target.signal ? static_cast<int>(target.signal->m_muxRole) : MUX_PLAIN;
    if (target.signal && role == MUX_MULTIPLEXED) {
        target.muxValue = target.signal->m_muxValue;
        if (target.message)
            target.switchSignal = target.message->FindSwitchSignal();
    }
    target.contextKind = SignalEditTarget::ContextKind(role, place);
    return target;
}

// The order matters: the leader ends at the label position. The text is stored here as well,
// because later siblings measure it to find where this label ends.
void CSIGViewBase::Layout()
{
    BuildEditPoints();
    m_labelText = LabelText();
    ComputeLabelPos();
    ComputeLeader();
}

void CSIGViewBase::BuildEditPoints()
{
    m_editPoints = {HandleAround(m_rect.right, m_rect.y1)};
}

void CSIGViewBase::AttachModel(CDBCElement* model)
{
    CDBCElementDrawBase::AttachModel(model);
    SetState(DISPLAY_NORMAL);
}

// Must follow the same position and cut as DrawLabel, so that a click lands on the text that is
// seen. With a text height of 20 and m_labelY = 100 the label reaches from 91 to 111.
LRect CSIGViewBase::LabelRect() const
{
    if (!m_attached || m_labelText.isEmpty() || m_rect.IsEmpty())
        return LRect{};
    // Drawn from its top (m_labelY + half a line + 1) one text height down.
    const int top = m_labelY + m_owner->m_textHeight / 2 + 1;
    const int left = LabelTextX();
    int width = m_owner->m_textAveWidth * int(m_labelText.size());
    if (const int room = LabelRoom(); room >= 0)
        width = std::min(width, room);
    return LRect{left, top - m_owner->m_textHeight, left + width, top};
}

// Width left for the label before the nearest sibling leader crossing its line: -1 means no limit,
// 0 means no space. It reads the leaders of later siblings too, so the answer holds only once they
// have all been laid out.
int CSIGViewBase::LabelRoom() const
{
    const CMSGViewElement* message = ParentMessage();
    if (!message || m_drawKind != DRAW_SIGNAL)
        return -1;
    const int start = LabelTextX();
    const int halfLine = m_owner->m_textHeight / 2;
    int room = -1;
    for (const CDBCElementDrawBase* child : message->m_children) {
        const auto* other = dynamic_cast<const CSIGViewBase*>(child);
        if (!other || other == this || other->m_hidden || other->m_rect.IsEmpty())
            continue;
        // Its leader runs up at x from its box to its label line.
        const int x = other->m_leader[1].x();
        // The leader's vertical part counts as crossing when its range overlaps the band of half a
        // text height either side of m_labelY.
        const bool crosses = other->m_leader[1].y() >= m_labelY - halfLine && other->m_leader[0].y() <= m_labelY + halfLine;
        // With the text starting at 200, a leader at 260 leaves 58 units; one at 201 leaves 0, as
        // the gap alone exceeds the distance.
        if (crosses && x > start && (room < 0 || x - start - kLabelGap < room))
            room = std::max(0, x - start - kLabelGap);
    }
    return room;
}

// The box and handles are tried first through the base class; a hit on the label is then reported
// as part 0.
bool CSIGViewBase::HitTest(int x, int y)
{
    if (m_hidden) {
        m_hitPart = -1;
        return false;
    }
    if (CDBCElementDrawBase::HitTest(x, y))
        return true;
    const CMSGViewElement* message = MessageElement();
    if (message && message->m_isFD) // no labels drawn
        return false;
    if (LabelRect().Contains(x, y))
        m_hitPart = 0;
    return m_hitPart == 0;
}

// Tests box and label together, so a signal whose box is scrolled out is still drawn while its
// label shows. The label counts at its uncut width, which can only make the extent larger.
bool CSIGViewBase::IsVisible()
{
    const int labelEnd = m_labelX + m_owner->m_textAveWidth * int(m_labelText.size());
    const LRect extent{std::min(m_rect.Left(), m_labelX), std::min(m_rect.Bottom(), m_labelY),
        std::max(m_rect.Right(), labelEnd), std::max(m_rect.Top(), m_labelY + m_owner->m_textHeight)};
    return extent.Intersects(m_owner->m_layout.visible);
}

// The coordinates are not used: the box moves only when snapped to a message, where the signal's
// bits dictate its position.
void CSIGViewBase::PlaceAt(int, int)
{
    if (m_snapped && m_dropTarget) {
        if (auto* message = dynamic_cast<CMSGViewElement*>(m_dropTarget))
            m_rect = BitRect(*message);
    }
    Layout();
}

// The display state outranks the overlap mark, so an overlapping signal that is selected shows the
// selection pen.
const QPen& CSIGViewBase::OutlinePen() const
{
    const DiagramResources& res = m_owner->m_res;
    if (!m_attached)
        return res.penNormal;
    switch (m_displayState) {
    case DISPLAY_FOUND:
        return res.penFound;
    case DISPLAY_SELECTED:
        return res.penSelected;
    case DISPLAY_FLAGGED:
        return res.penFlagged;
    default: {
        const CSIGData* signal = Signal();
        return signal && signal->m_overlap == 1 ? res.penOverlap : res.penSignal;
    }
    }
}

// Unlike the outline, the text reacts only to selection; a found or flagged signal keeps its
// overlap or normal colour.
QColor CSIGViewBase::TextColour() const
{
    if (m_displayState == DISPLAY_SELECTED)
        return QColor(255, 0, 0);
    const CSIGData* signal = Signal();
    return signal && signal->m_overlap == 1 ? QColor(255, 140, 85) : QColor(0, 150, 50);
}

void CSIGViewBase::Draw(DiagramPainter& painter)
{
    if (m_hidden || m_rect.IsEmpty() || !IsVisible())
        return;
    DrawFrame(painter);
    if (!m_attached)
        return;
    CMSGViewElement* message = MessageElement();
    if (message && message->m_isFD)
        return;
    DrawLabel(painter);
    // Links need a message whose parent is itself attached to something.
    if (message && message->m_parent && message->m_parent->m_parent)
        DrawReceiverLinks(painter);
}

void CSIGViewBase::DrawFrame(DiagramPainter& painter)
{
    const QPen& pen = OutlinePen();
    CMSGViewElement* message = ParentMessage();
    // A message with several transmitters shows its signals hollow (its element is the
    // multi-send kind exactly then).
    const QBrush brush = dynamic_cast<CMulSendMSGViewElement*>(message) ? QBrush(Qt::NoBrush) : QBrush(Qt::white);
    // With one run m_rect is exact, and with none it is all there is to draw.
    if (m_runs.size() < 2) {
        painter.Rect(m_rect, pen, brush);
        return;
    }
    // A Motorola signal across bytes: one box per byte piece, over its own bits only.
    for (const auto& [first, last] : m_runs) {
        const int x0 = m_runsLeft;
        painter.Rect(LRect{x0 + first * kBitWidth, m_rect.y1, x0 + (last + 1) * kBitWidth, m_rect.y2}, pen, brush);
    }
}

void CSIGViewBase::DrawLabel(DiagramPainter& painter)
{
    // The model may have changed since the last layout (a rename); a label too small to
    // be written is not made again.
    const QPen& pen = OutlinePen();
    // The leader is drawn even when the text is left out as too small or for lack of room.
    painter.Polyline({m_leader[0], m_leader[1], m_leader[2]}, pen);
    // Below two device pixels the text is skipped: a height of 20 at scale 0.09 gives 1.8.
    if (m_owner->m_textHeight * painter.Scale() < 2.0)
        return;
    m_labelText = LabelText();
    // Cut (with an ellipsis) where a sibling's leader would strike through it.
    const int room = LabelRoom();
    // Zero has to be caught here; a negative value goes on to the painter as no limit.
    if (room == 0)
        return;
    painter.Text(LabelTextX(), m_labelY + m_owner->m_textHeight / 2 + 1, m_labelText, m_owner->m_res.fontSignal,
        m_owner->m_textHeight, TextColour(), 0, room);
}

// Draws a link when either end is selected. A selected signal shows the links to all its receivers
// that have an element; otherwise only those to selected nodes appear, in the other colour.
void CSIGViewBase::DrawReceiverLinks(DiagramPainter& painter)
{
    const CSIGData* signal = Signal();
    CDBCDataElementManager* manager = m_owner->m_manager;
    if (!signal || !manager)
        return;
    const DiagramResources& res = m_owner->m_res;
    const bool selected = m_displayState == DISPLAY_SELECTED;
    std::vector<int> receivers;
    signal->GetRelatedIndices(receivers);
    for (int index : receivers) {
        // An index outside the node list is skipped, as it would read past the vector.
        if (index < 0 || index >= int(manager->m_nodes.size()))
            continue;
        const CDBCElementDrawBase* receiver = manager->m_nodes[size_t(index)]->GetFirstView();
        if (!receiver || (!selected && receiver->m_displayState != DISPLAY_SELECTED))
            continue;
        const std::vector<QPoint> link = ComputeLinkPoints(*receiver);
        if (link.empty())
            continue;
        const QPen& pen = selected ? res.penLinkSelected : res.penLinkToNode;
        const QBrush& brush = selected ? res.brushLinkSelected : res.brushLinkToNode;
        painter.Polyline(link, pen);
        const QPoint tip = link.back();
        // The arrowhead's base lies 6 units above the tip, y growing upwards, so it points down
        // onto the receiver's upper edge.
        painter.Polygon({tip, QPoint(tip.x() - 3, tip.y() + 6), QPoint(tip.x() + 3, tip.y() + 6)}, pen, brush);
    }
}
