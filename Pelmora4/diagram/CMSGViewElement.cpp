/*
 * Shows one CAN message as a bar on a node's lifeline: places and docks it, lets the user drag its
 * length, reserves rows for its signal labels and edits its ID and name in place. m_rect is the
 * source of the geometry: Layout derives handles, byte lines, marker, used area, child slots and
 * text boxes from it. Length drags change the display first and reach the model through ModelEdits
 * in EndEditPointDrag. When signals change, SetMessageRows must settle the row count before
 * PlaceMessageSignals puts the labels into those rows. The CMulSendMSGViewElement variant adds one
 * more corner button and its own outline and hint text.
 */
#include "CMSGViewElement.h"

#include "CNODEViewElement.h"
#include "CSIGViewBase.h"
#include "CSWSIGViewElement.h"
#include "CMuxSIGViewElement.h"
#include "CViewElementContain.h"
#include "DiagramPainter.h"

#include "model/CDBCDataElementManager.h"
#include "common/EditRefusalText.h"
#include "model/CMSGData.h"
#include "model/CSIGData.h"
#include "model/ModelEdits.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kMessageFontHeight = kMessageHeight / 2;
// From the middle of a node's lifeline (its left + 10) to a docked bar (its left + 21).
constexpr int kLifelineToBar = 11;
}

// The owner must not be null, because Layout reads its character width at once. During
// construction that call runs this class's own BuildEditPoints, so it makes four handles even for
// a CMulSendMSGViewElement.
CMSGViewElement::CMSGViewElement(CViewElementContain* owner, int x, int y)
    : CDBCElementDrawBase(nullptr, owner, DRAW_MESSAGE)
{
    m_rect = LRect{x, y, x + kMessageWidth, y + kMessageHeight};
    // Placed, the bar hangs level with the pointer and just right of it, where it lies
    // in its slot when the pointer is on the node's lifeline.
    m_grabX = -kLifelineToBar;
    m_grabY = kMessageHeight / 2;
    Layout();
}

// The lines mark the right edge of bytes 1 to 8. The last one is set to the bar's edge, so the
// remainder of the integer division goes to byte 8: a bar 100 wide has lines at 12, 24 up to 84,
// and then 100.
void CMSGViewElement::UpdateByteLines()
{
    const int w = (m_rect.right - m_rect.left) / 8;
    for (int k = 0; k < 7; ++k)
        m_byteLineX[k] = m_rect.left + (k + 1) * w;
    m_byteLineX[7] = m_rect.right;
}

// For CAN FD the bar stands for 64 bytes (0.015625 is 1/64), so a length of 16 puts the marker a
// quarter of the way along. Otherwise the marker sits on a byte line, so UpdateByteLines must have
// run for the present rectangle; a length outside 1 to 8 leaves the marker where it was.
void CMSGViewElement::UpdateMarker()
{
    if (m_isFD)
        m_markerX = m_rect.left + int((m_rect.right - m_rect.left) * m_dataLength * 0.015625);
    else if (m_dataLength >= 1 && m_dataLength <= 8)
        m_markerX = m_byteLineX[m_dataLength - 1];
}

void CMSGViewElement::SetFormat(bool fd)
{
    // The length shown is always the model's.
    const auto* message = dynamic_cast<const CMSGData*>(m_element);
    ShowFormat(fd ? 1 : 0, message ? message->m_dlc : m_dataLength);
}

// Changes what is displayed and leaves the model alone. The used area ends at the marker, so the
// marker has to be updated first.
void CMSGViewElement::ShowFormat(int isFD, int dataLength)
{
    m_isFD = isFD;
    m_dataLength = dataLength;
    UpdateMarker();
    m_usedRect = m_rect;
    m_usedRect.right = m_markerX;
}

// The order matters: the marker reads the byte lines, and the used area reads the marker. Call
// this after each change of m_rect, or hit tests and drawing work with the old place.
void CMSGViewElement::Layout()
{
    BuildEditPoints();
    UpdateByteLines();
    UpdateMarker();
    m_usedRect = m_rect;
    m_usedRect.right = m_markerX;
    LayoutChildSlots();
    ComputeTextRects(m_owner->MessageCharWidth(), kMessageFontHeight);
}

// The positions in this list are the handle numbers used elsewhere: 0 is the right middle, which
// drags the length, then come the top right, top left and left middle. Reordering them changes
// what a drag does.
void CMSGViewElement::BuildEditPoints()
{
    const int middle = m_rect.y2 - (m_rect.y2 - m_rect.y1) / 2;
    m_editPoints = {HandleAround(m_rect.right, middle), HandleAround(m_rect.right, m_rect.y2),
        HandleAround(m_rect.left, m_rect.y2), HandleAround(m_rect.left, middle)};
}

// The extra handle is appended so that numbers 0 to 3 keep their meaning. It becomes number 4, and
// the length marker, numbered by the list's size, moves from 4 to 5.
void CMulSendMSGViewElement::BuildEditPoints()
{
    CMSGViewElement::BuildEditPoints();
    m_editPoints.push_back(HandleAround(m_rect.right, m_rect.y1));
}

int CMSGViewElement::HitEditPoint(int x, int y)
{
    const int handle = CDBCElementDrawBase::HitEditPoint(x, y);
    if (handle >= 0)
        return handle;
    // The length marker is no entry of m_editPoints; it answers with the number one past the last
    // handle. It is caught less than 5 units to either side, strictly between the bar's lower and
    // upper edge.
    if (y > m_rect.Bottom() && y < m_rect.Top() && std::abs(x - m_markerX) < 5)
        return int(m_editPoints.size());
    return -1;
}

// Turns a pointer position into a length in bytes. With classic lines at 10, 20, 30 and so on, x =
// 5 gives 1, x = 20 gives exactly 2, and x = 25 lies between the second and third line and gives
// 3. Past the seventh line the answer is 8.
int CMSGViewElement::DlcFromX(int x) const
{
    const int* l = m_byteLineX;
    if (!m_isFD) {
        if (x < l[0])
            return 1;
        for (int k = 0; k < 7; ++k) {
            // Exactly on the line after byte k + 1: that many bytes (not 0, which
            // would leave every signal outside the message).
            if (x == l[k])
                return k + 1;
        }
        if (l[0] < x && x < l[6]) {
            for (int k = 0; k < 6; ++k) {
                if (l[k] < x && x < l[k + 1])
                    return k + 2;
            }
        }
        return 8;
    }
    if (x > l[0] && x >= m_rect.right)
        return 64;
    // The position is taken as a share of 64 bytes, so the middle of the bar asks for 32. At or
    // left of the first line, an eighth of the bar, the result below is 8, the shortest length a
    // CAN FD drag can give.
    if (l[0] < x && x < m_rect.right) {
        // Only some lengths exist above 8 bytes: the nearest one.
        return ModelEdits::NearestFdLength(double(x - m_rect.left) / double(m_rect.right - m_rect.left) * 64.0);
    }
    return 8;
}

// Previews the new length without touching the model. Handle 0 and the marker both drag it; other
// handles are ignored.
void CMSGViewElement::DragEditPoint(int mode, int x, int, int)
{
    const bool onMarker = m_activeEditPoint == int(m_editPoints.size());
    if (mode != STATE_EDITING || !(m_activeEditPoint == 0 || onMarker))
        return;
    // Tells EndEditPointDrag that a length drag took place; without it the new length would not be
    // written to the model.
    m_editMode = 1;
    const int byteWidth = (m_rect.right - m_rect.left) / 8;
    // Positions outside the bar, or within the first half byte, are skipped, so the marker and
    // length stay at the last accepted position.
    if (x < m_rect.right + 1 && x > m_rect.left + byteWidth / 2) {
        const int dataLength = DlcFromX(x);
        // The marker stops before it would cut a multiplexer switch signal.
        const auto* message = dynamic_cast<const CMSGData*>(m_element);
        if (message && !message->SwitchesFit(dataLength))
            return;
        m_markerX = x;
        m_dataLength = dataLength;
    }
}

// Writes the previewed length to the model. On any refusal the display goes back to the model's
// length, and the layout steps below then snap the marker from the raw pointer position to the
// place of the final length.
void CMSGViewElement::EndEditPointDrag()
{
    if (m_editMode == 1) {
        if (auto* message = dynamic_cast<CMSGData*>(m_element)) {
            const ModelEdits::Refusal refusal = ModelEdits::SetMessageLength(*message, m_dataLength);
            // Signals cut off lose their elements (and come back when the message grows
            // again); Motorola signals move with the length.
            if (refusal == ModelEdits::Refusal::None)
                m_owner->SyncSignalElements(message);
            if (refusal == ModelEdits::Refusal::None)
                m_owner->NotifyModified(QStringLiteral("修改消息 %1 的长度为 %2")
                                            .arg(m_owner->ToText(message->m_name))
                                            .arg(m_dataLength));
            else
                m_dataLength = message->m_dlc;
        }
    }
    BuildEditPoints();
    UpdateByteLines();
    UpdateMarker();
    m_usedRect = m_rect;
    m_usedRect.right = m_markerX;
    m_editMode = 0;
    m_activeEditPoint = -1;
}

// Replaces all slots with three new ones, whatever the index passed, so what the old slots
// recorded is gone. The third starts disabled and is therefore not drawn as a drop target.
void CMSGViewElement::AddChildSlot(int)
{
    m_childSlots.assign(3, ChildElementsPos_t{});
    m_childSlots[2].enabled = 0;
    LayoutChildSlots();
}

void CMSGViewElement::LayoutChildSlots()
{
    if (m_childSlots.size() < 3)
        return;
    const int middle = m_rect.y2 - (m_rect.y2 - m_rect.y1) / 2;
    // Each triple holds the anchor x, then the left and right edge of the slot. For a bar starting
    // at 100 the slots span 65 to 93, 93 to 100 and 100 to 107, the last one lying on the bar
    // itself.
    const int xs[3][3] = {{m_rect.left - 35, m_rect.left - 35, m_rect.left - 7},
        {m_rect.left - 7, m_rect.left - 7, m_rect.left}, {m_rect.left, m_rect.left, m_rect.left + 7}};
    for (int i = 0; i < 3; ++i) {
        ChildElementsPos_t& slot = m_childSlots[size_t(i)];
        slot.anchorX = xs[i][0];
        slot.anchorY = middle;
        slot.rect = LRect{xs[i][1], m_rect.y1, xs[i][2], m_rect.y2};
    }
}

// The pointer position is not used: a snapped bar takes the rectangle of its target slot, and
// otherwise it stays where the preview left it. The slots are made before Layout runs, so that it
// can place them.
void CMSGViewElement::PlaceAt(int, int)
{
    if (m_snapped && m_dropTarget && m_slotIndex >= 0 && m_slotIndex < int(m_dropTarget->m_childSlots.size()))
        m_rect = m_dropTarget->m_childSlots[size_t(m_slotIndex)].rect;
    AddChildSlot(0);
    Layout();
}

CDBCElementDrawBase* CMSGViewElement::FindDropTarget(int mode, int x, int y, int)
{
    if (mode != STATE_PLACING && mode != STATE_MOVING)
        return nullptr;
    // A node's lifeline (and its message column) is the target: the message goes into
    // the node's free slot nearest the pointer's height, shown there at once.
    CDBCElementDrawBase* node = m_owner->FindTargetFor(this, x, y);
    // Stays -1 when there is no node under the pointer or the node has no free slot; the bar then
    // follows the pointer. In the second case the node is still returned as the target.
    const int slot = node ? FreeSlotNearestHeight(*node, y) : -1;
    PreviewDrop(node, slot, x, y);
    return node;
}

void CMSGViewElement::FinishDrop()
{
    UpdateRelations();
    CDBCElementDrawBase* node = m_dropTarget;
    if (!node)
        return;
    if (m_slotIndex >= 0 && m_slotIndex < int(node->m_childSlots.size()))
        m_rect = node->m_childSlots[size_t(m_slotIndex)].rect;
    Layout();
    // A bar that is already a child of this node must not be inserted again. Otherwise it leaves
    // its old parent first, so that it is never listed under two nodes.
    if (m_parent != node) {
        if (m_parent)
            m_parent->RemoveChild(this);
        node->InsertChild(this, nullptr);
    }
    // The slot needs the row count before the node lays out its slots, since the rows decide how
    // much height the message takes. Afterwards the node gets a fresh slot if this message filled
    // the last free one.
    if (m_slotIndex >= 0 && m_slotIndex < int(node->m_childSlots.size()))
        node->m_childSlots[size_t(m_slotIndex)].rows = ComputeRowCount();
    node->LayoutChildSlots();
    node->LayoutChildren();
    if (!node->HasFreeChildSlot())
        node->AddChildSlot(0);
    m_dropTarget = nullptr;
    m_snapped = 0;
}

void CMSGViewElement::BeginMove()
{
    CDBCElementDrawBase::BeginMove();
    // The node no longer sends the message while it floats; docking links it again.
    if (m_parent && m_parent->m_element && m_element && m_parent->m_element->m_manager)
        ModelEdits::Unlink(*m_parent->m_element->m_manager, *m_parent->m_element, *m_element);
    LeaveParentForMove();
}

void CMSGViewElement::OnChildLeft(int)
{
    RelayoutMessage(this);
}

void CMSGViewElement::LayoutChildren()
{
    if (m_isFD)
        return;
    for (CDBCElementDrawBase* child : m_children) {
        if (auto* signal = dynamic_cast<CSIGViewBase*>(child))
            signal->PlaceOnParent();
    }
    UpdateLabelReach();
}

// Estimates how far the labels extend from the bar's left edge, using the average character width,
// and never less than the bar's width. A label starting 700 to the right with 10 characters of
// width 8 reaches 780. Multiplexed signals are asked through their switch element.
// SignalsMayBeVisible relies on this value, so it must be renewed after labels move.
void CMSGViewElement::UpdateLabelReach()
{
    int reach = kMessageWidth;
    auto take = [&](const CSIGViewBase* signal) {
        reach = std::max(reach, signal->m_labelX + m_owner->m_textAveWidth * int(signal->m_labelText.size()) - m_rect.left);
    };
    for (const CDBCElementDrawBase* child : m_children) {
        if (const auto* signal = dynamic_cast<const CSIGViewBase*>(child))
            take(signal);
        if (const auto* sw = dynamic_cast<const CSWSIGViewElement*>(child))
            for (const CMuxSIGViewElement* mux : sw->MuxElements())
                take(mux);
    }
    m_labelReach = reach;
}

bool CMSGViewElement::SignalsMayBeVisible() const
{
    // The boxes lie on the bar, the labels in the rows above it (and one text line more).
    const LRect area{m_rect.left, m_rect.Bottom(), m_rect.left + m_labelReach,
        m_rect.Top() + m_rows * kRowHeight + m_owner->m_textHeight};
    return area.Intersects(m_owner->m_layout.visible);
}

// The lowest bit the signal occupies in the message, or -1 when either model is absent or of
// another type; such children therefore sort before the signals.
int CMSGViewElement::ChildOrder(const CDBCElementDrawBase* child) const
{
    const auto* message = dynamic_cast<const CMSGData*>(m_element);
    const auto* signal = child ? dynamic_cast<const CSIGData*>(child->m_element) : nullptr;
    return message && signal ? message->SignalBits(*signal).Lowest() : -1;
}

// The sibling passed in is ignored. Equal positions go after those already there: with signals at
// bits 0, 8 and 24, another one at bit 8 lands just before 24. A child that precedes all others is
// put at the front directly.
void CMSGViewElement::InsertChild(CDBCElementDrawBase* child, CDBCElementDrawBase*)
{
    // Signals stay in the order of their first bit: the labels are staggered in it.
    const int order = ChildOrder(child);
    CDBCElementDrawBase* after = nullptr;
    for (CDBCElementDrawBase* sibling : m_children) {
        if (ChildOrder(sibling) <= order)
            after = sibling;
    }
    if (after)
        CDBCElementDrawBase::InsertChild(child, after);
    else {
        m_children.insert(m_children.begin(), child);
        child->m_parent = this;
    }
}

// Records the part hit, which OnDoubleClick interprets: 0 is the bar with 50 units of margin at
// each end, 1 the ID text, 2 the name text. The bar is tested first, so it wins where areas
// overlap.
bool CMSGViewElement::HitTest(int x, int y)
{
    LRect wide = m_rect;
    wide.left = m_rect.Left() - 50;
    wide.right = m_rect.Right() + 50;
    if (wide.Contains(x, y))
        m_hitPart = 0;
    else if (m_idTextRect.Contains(x, y))
        m_hitPart = 1;
    else if (m_nameTextRect.Contains(x, y))
        m_hitPart = 2;
    else
        m_hitPart = -1;
    return m_hitPart >= 0;
}

bool CMSGViewElement::AcceptsDropAt(int x, int y)
{
    // The bar itself and the signal rows above it: a signal goes where the user sees it.
    return m_rect.left - 50 < x && x < m_rect.right + 50 && m_rect.y1 <= y && y < m_rect.y1 + m_rows * kRowHeight;
}

bool CMulSendMSGViewElement::AcceptsDropAt(int x, int y)
{
    return m_children.empty() && CMSGViewElement::AcceptsDropAt(x, y);
}

void CMSGViewElement::AttachModel(CDBCElement* model)
{
    CDBCElementDrawBase::AttachModel(model);
    SetState(DISPLAY_NORMAL);
    if (auto* message = dynamic_cast<CMSGData*>(model)) {
        m_dataLength = message->m_dlc;
        if (m_owner->m_manager)
            m_isFD = ModelEdits::IsCanFd(*m_owner->m_manager, *message) ? 1 : 0;
    }
    UpdateMarker();
    m_usedRect = m_rect;
    m_usedRect.right = m_markerX;
}

bool CMSGViewElement::CanDelete()
{
    // Both tests are needed: the model can hold signals while the bar has no elements for them.
    return m_children.empty() && (!m_element || m_element->GetChildCount() == 0);
}

bool CMSGViewElement::IsVisible()
{
    return m_rect.Intersects(m_owner->m_layout.visible);
}

// CAN FD messages do not show their signals, and a classic message that floats without a node
// always may. A limit of -1 means none; otherwise a message may take a third of it, rounded down:
// a limit of 10 allows 3 rows but not 4.
bool CMSGViewElement::CanShowSignals(int rows) const
{
    if (m_isFD)
        return false;
    if (!m_parent)
        return true;
    const int maxRows = m_owner->m_maxSignalRows;
    return maxRows == -1 || maxRows / 3 >= rows;
}

// Estimates the rows from the total label text, counting 11 characters on top of each name.
// Fifteen signals with 29-character names make 600 characters; at width 8 that is 4800 / 600 = 8,
// and int(8 / 3 + 1) gives 3 rows. Below 6 the result is 2, the minimum.
int CMSGViewElement::ComputeRowCount() const
{
    int sum = 0;
    int switchRows = 0;
    for (const CDBCElementDrawBase* child : m_children) {
        if (child->m_drawKind == DRAW_SIGNAL && child->m_element)
            sum += int(child->m_element->m_name.size()) + 11;
        else if (const auto* sw = dynamic_cast<const CSWSIGViewElement*>(child))
            switchRows = std::max(switchRows, sw->GetRowCount());
    }
    const double x = sum * m_owner->m_textAveWidth / 600.0;
    const int rows = x < 6.0 ? 2 : int(x / 3 + 1);
    // The switch's value slots rise through the rows: the message reserves them all.
    return std::max(rows, switchRows);
}

// Stores the rows in the bar and in its node's slot, then moves the slots below. With
// SlotLayout::Later only the lowest slot index to start from is remembered, so several changes can
// share one reflow: a pending 5 followed by a 3 leaves 3, and a negative value means nothing is
// pending.
void CMSGViewElement::SetRowCount(int rows, SlotLayout below)
{
    if (rows == m_rows)
        return;
    m_rows = rows;
    auto* node = dynamic_cast<CNODEViewElement*>(m_parent);
    if (!node || m_slotIndex < 0 || m_slotIndex >= int(node->m_childSlots.size()))
        return;
    node->m_childSlots[size_t(m_slotIndex)].rows = rows;
    node->LayoutChildSlots();
    const int from = m_slotIndex + 1;
    if (below == SlotLayout::Later)
        node->m_deferredReflowFrom = node->m_deferredReflowFrom < 0 ? from : std::min(node->m_deferredReflowFrom, from);
    else
        node->ReflowFrom(from);
}

// A message whose signals cannot be shown gets the minimum of 2 rows. Afterwards the node grows if
// the rows and bar of its last slot would rise above the diagram's height; this is done just for a
// node that has a parent itself.
void SetMessageRows(CMSGViewElement* message, SlotLayout below)
{
    if (!message)
        return;
    const int rows = message->ComputeRowCount();
    if (message->CanShowSignals(rows)) {
        if (rows != message->m_rows)
            message->SetRowCount(rows, below);
    } else {
        message->SetRowCount(2, below);
    }
    auto* node = dynamic_cast<CNODEViewElement*>(message->m_parent);
    if (node && node->m_parent && !node->m_childSlots.empty()) {
        const ChildElementsPos_t& last = node->m_childSlots.back();
        if ((last.rows + 2) * kRowHeight + last.anchorY + kMessageHeight > message->m_owner->m_layout.height)
            node->Grow();
    }
}

// Shows and places all signals of the message or hides them all, so they share one state, which
// SignalsFolded reads from the first child. The label reach is measured last because it depends on
// the new label positions.
void PlaceMessageSignals(CMSGViewElement* message)
{
    if (!message)
        return;
    if (message->CanShowSignals(message->ComputeRowCount())) {
        // In list order: a label may go after the label of a signal before it.
        for (CDBCElementDrawBase* child : message->m_children) {
            if (auto* signal = dynamic_cast<CSIGViewBase*>(child)) {
                signal->SetHidden(0);
                signal->PlaceOnParent();
            }
        }
        message->UpdateLabelReach();
    } else {
        for (CDBCElementDrawBase* child : message->m_children) {
            if (auto* signal = dynamic_cast<CSIGViewBase*>(child))
                signal->SetHidden(1);
        }
    }
}

void RelayoutMessage(CMSGViewElement* message)
{
    SetMessageRows(message, SlotLayout::Now);
    PlaceMessageSignals(message);
}

// Sets the click areas of the ID and name below the bar. The ID area is two characters wider than
// its text, for the two spaces LabelText puts in between: 0x1a3 has 5 characters, so its area is 7
// wide and the name starts 8 character widths from the bar's left edge.
void CMSGViewElement::ComputeTextRects(int charWidth, int charHeight)
{
    const int idLength = IdTextLength();
    const int nameLength = m_element ? int(m_element->m_name.size()) : 0;
    const int left = m_rect.left + charWidth;
    const int low = m_rect.y1 - charHeight - 3;
    const int idRight = left + (std::max(idLength, 0) + 2) * charWidth;
    m_idTextRect = LRect{left, low, idRight, low + charHeight};
    m_nameTextRect = LRect{idRight, low, idRight + (nameLength + 1) * charWidth, low + charHeight};
}

// Must agree with the ID that LabelText writes: one character for 0, otherwise the prefix 0x and
// one digit for every 4 bits, so 0x1a3 gives 2 + 3 = 5. The unsigned conversion makes the shifting
// end at zero for any value.
int CMSGViewElement::IdTextLength() const
{
    auto* message = dynamic_cast<const CMSGData*>(m_element);
    if (!message)
        return 0;
    if (message->m_id == 0)
        return 1;
    int digits = 0;
    for (qulonglong rest = qulonglong(message->m_id); rest != 0; rest >>= 4)
        ++digits;
    return 2 + digits;
}

// The two spaces are more than looks: OnDoubleClick cuts the ID out of this text at the first
// pair, and ComputeTextRects allows for them.
QString CMSGViewElement::LabelText() const
{
    auto* message = dynamic_cast<const CMSGData*>(m_element);
    if (!message)
        return QString();
    const QString id = message->m_id == 0 ? QStringLiteral("0") : QStringLiteral("0x") + QString::number(qulonglong(message->m_id), 16);
    return id + QStringLiteral("  ") + m_owner->ToText(message->m_name);
}

const QPen& CMSGViewElement::OutlinePen() const
{
    const DiagramResources& res = m_owner->m_res;
    switch (m_displayState) {
    case DISPLAY_FOUND:
        return res.penFound;
    case DISPLAY_SELECTED:
    case DISPLAY_FLAGGED:
        return res.penSelected;
    default:
        return res.penNormal;
    }
}

const QPen& CMulSendMSGViewElement::OutlinePen() const
{
    return m_owner->m_res.penMultiSend;
}

void CMSGViewElement::DrawBody(DiagramPainter& painter)
{
    const DiagramResources& res = m_owner->m_res;
    painter.Rect(m_rect, OutlinePen(), Qt::white);
    const int charWidth = m_owner->MessageCharWidth();
    // Texts too small to be written are not made.
    if (m_attached && kMessageFontHeight * painter.Scale() >= 2.0) {
        painter.Text(m_rect.left + charWidth, m_rect.y1 - 3, LabelText(), res.fontMessage, kMessageFontHeight, Qt::black);
        // Keeps the click areas in step with the label just drawn, whose ID or name may have
        // changed since the last Layout.
        ComputeTextRects(charWidth, kMessageFontHeight);
    }
    // The fill comes before the byte lines so that they are drawn on top of it. For CAN FD it
    // covers the used length, for folded signals the whole bar.
    if (m_isFD)
        painter.FillRect(m_usedRect, res.brushUsedBytes);
    else if (SignalsFolded())
        painter.FillRect(LRect{m_rect.left - 1, m_rect.y1 - 1, m_rect.right + 1, m_rect.y2 + 1}, res.brushUsedBytes);
    for (int k = 0; k < 7; ++k)
        painter.Line(m_byteLineX[k], m_rect.y1, m_byteLineX[k], m_rect.y2, res.penByteLine);
}

void CMulSendMSGViewElement::DrawBody(DiagramPainter& painter)
{
    CMSGViewElement::DrawBody(painter);
    const DiagramResources& res = m_owner->m_res;
    const int charWidth = m_owner->MessageCharWidth();
    painter.Text(m_rect.left + 10 * charWidth, m_rect.y2 - 10, QStringLiteral("Multi Send Message,click right cornor button:)"),
        res.fontMessage, kMessageFontHeight / 2 + 2, QColor(166, 0, 166));
}

void CMSGViewElement::Draw(DiagramPainter& painter)
{
    if (!IsVisible())
        return;
    const DiagramResources& res = m_owner->m_res;
    DrawBody(painter);
    if (m_displayState == DISPLAY_SELECTED) {
        DrawEditPoints(painter);
        painter.Line(m_markerX, m_rect.y1, m_markerX, m_rect.y2, res.penMarker);
    }
    if (m_attached) {
        painter.Text(m_rect.right + 5, m_rect.y2 + 3, m_isFD ? QStringLiteral("CAN FD") : QStringLiteral("CAN2.0"),
            res.fontMessage, kMessageFontHeight, Qt::black);
        painter.Text(m_rect.right + 5, m_rect.y2 - 10, QString::number(m_dataLength), res.fontMessage, kMessageFontHeight, Qt::black);
        if ((m_isFD || SignalsFolded()) && m_element) {
            // Inside the bar: the length number stands right of it.
            const int summaryLeft = m_rect.left + 56;
            painter.Text(summaryLeft, m_rect.y1 + kMessageFontHeight + 4,
                QStringLiteral("%1 Signal Inside,double click to edit signals").arg(m_element->GetChildCount()), res.fontMessage,
                kMessageFontHeight, Qt::black, 0, m_rect.right - 5 - summaryLeft);
        }
    }
}

void CMSGViewElement::DrawTargetSlots(DiagramPainter& painter)
{
    for (const ChildElementsPos_t& slot : m_childSlots) {
        if (slot.enabled)
            painter.Rect(slot.rect, m_owner->m_res.penSlotOutline, Qt::white);
    }
}

bool CMSGViewElement::ClickHit(int x, int y)
{
    // The pointer was over the corner button when the click came (the hover said so).
    if (m_activeEditPoint == kFormatButton && m_owner->m_host) {
        m_activeEditPoint = -1;
        m_owner->m_host->ShowFormatMenu(x, y);
        return true;
    }
    return m_rect.Contains(x, y);
}

// The transmitters button is asked first; other clicks get the base behaviour, including the
// format button. Clearing the active handle before calling the host keeps this hover from counting
// for another click.
bool CMulSendMSGViewElement::ClickHit(int x, int y)
{
    if (m_activeEditPoint == kTransmittersButton && m_owner->m_host) {
        m_activeEditPoint = -1;
        m_owner->m_host->SelectOtherTransmitters(this);
        return true;
    }
    return CMSGViewElement::ClickHit(x, y);
}

// Draws a triangle pointing right inside the handle's box; a handle number not in the list draws
// nothing. The cosmetic pen keeps its width at every zoom.
void CMSGViewElement::DrawButtonTriangle(DiagramPainter& painter, int handle) const
{
    if (handle < 0 || handle >= int(m_editPoints.size()))
        return;
    const LRect& r = m_editPoints[size_t(handle)].rect;
    const int middle = r.Bottom() + r.Height() / 2;
    QPen white(Qt::white);
    white.setCosmetic(true);
    painter.Polygon({QPoint(r.Left(), r.Bottom()), QPoint(r.Left(), r.Top()), QPoint(r.Right() - 1, middle)}, white,
        Qt::white);
}

void CMSGViewElement::DrawEditPoints(DiagramPainter& painter)
{
    CDBCElementDrawBase::DrawEditPoints(painter);
    DrawButtonTriangle(painter, kFormatButton);
}

void CMulSendMSGViewElement::DrawEditPoints(DiagramPainter& painter)
{
    CMSGViewElement::DrawEditPoints(painter);
    DrawButtonTriangle(painter, kTransmittersButton);
}

// Takes the part number set by HitTest. The bar opens the message editor; the ID and name open an
// edit box of fixed width, 10 or 32 characters, whatever the present text. m_editPart remembers
// which one for CommitInPlaceEdit.
void CMSGViewElement::OnDoubleClick(int part)
{
    if (!m_element || !m_owner->m_host)
        return;
    if (part == 0) {
        if (m_owner->m_host->EditMessage(this))
            m_owner->MessageEdited(this);
        return;
    }
    if (part != 1 && part != 2)
        return;
    m_editPart = part;
    const int charWidth = m_owner->MessageCharWidth();
    if (part == 1) {
        LRect box = m_idTextRect;
        box.right = box.left + charWidth * 10;
        const QString label = LabelText();
        m_owner->m_host->BeginInPlaceEdit(BOX_MSG_ID, box, label.left(label.indexOf(QLatin1String("  "))));
    } else {
        LRect box = m_nameTextRect;
        box.right = box.left + charWidth * 32;
        m_owner->m_host->BeginInPlaceEdit(BOX_MSG_NAME, box, m_owner->ToText(m_element->m_name));
    }
}

void CMSGViewElement::CommitInPlaceEdit()
{
    auto* message = dynamic_cast<CMSGData*>(m_element);
    if (!message || !m_owner->m_host || m_editPart < 0)
        return;
    const int part = m_editPart;
    // Cleared before the edit box is closed, so a second commit, even one triggered by the closing
    // itself, returns at the check above.
    m_editPart = -1;
    const QString text = m_owner->m_host->EndInPlaceEdit();
    // Taken before the rename, because the change note names the old name as well as the new one.
    const QString name = m_owner->ToText(message->m_name);
    if (part == 1) {
        int64_t id = 0;
        QString why;
        if (!CViewElementContain::ParseMessageId(text, &id, &why)) {
            m_owner->m_host->ShowMessage(why);
            return;
        }
        const ModelEdits::Refusal refusal = ModelEdits::SetMessageId(*message, id);
        // An unchanged value is neither noted as a modification nor reported to the user; other
        // refusals are shown as a message.
        if (refusal == ModelEdits::Refusal::None)
            m_owner->NotifyModified(QStringLiteral("修改消息 %1 的ID为 %2").arg(name, text.trimmed()));
        else if (refusal != ModelEdits::Refusal::Unchanged)
            m_owner->m_host->ShowMessage(EditRefusalText(refusal, text));
        return;
    }
    const ModelEdits::Refusal refusal = ModelEdits::Rename(*m_owner->m_manager, *message, m_owner->FromText(text));
    if (refusal == ModelEdits::Refusal::None)
        m_owner->NotifyModified(QStringLiteral("重命名消息 %1 为 %2").arg(name, text));
    else if (refusal != ModelEdits::Refusal::Unchanged)
        m_owner->m_host->ShowMessage(EditRefusalText(refusal, text));
}

// False for a message without child elements, since nothing is hidden then.
bool CMSGViewElement::SignalsFolded() const
{
    const auto* first = m_children.empty() ? nullptr : dynamic_cast<const CSIGViewBase*>(m_children.front());
    return first && first->m_hidden;
}
