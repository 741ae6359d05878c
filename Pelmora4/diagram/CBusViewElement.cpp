/*
 * Draws the bus bar and keeps three things in step: the diagram width in the owner's layout, the
 * bar rectangle derived from it, and the row of node slots. A width change goes into
 * m_owner->m_layout first; SetRectFromLayout then recomputes m_rect, and Layout derives ears,
 * handles and marker from m_rect, so that order must hold. Stretching runs through DragEditPoint,
 * which moves the marker without touching the slots, and EndEditPointDrag, which turns the
 * marker's position into added or removed slots.
 */
#include "CBusViewElement.h"

#include "CViewElementContain.h"
#include "DiagramPainter.h"

#include "common/TextCodec.h"
#include "model/CDBCElement.h"

#include <cstdlib>

CBusViewElement::CBusViewElement(CViewElementContain* owner)
    : CDBCElementDrawBase(nullptr, owner, DRAW_BUS)
{
}

LRect CBusViewElement::BusRect() const
{
    const int first = kBusBase + 2 * kNodeSize;
    return LRect{kMargin, first, m_owner->m_layout.width - kMargin, first + kBusHeight};
}

// Depends on the index alone, so a slot can be appended without moving the others. With a pitch of
// 100, slot 3 is anchored 300 right of slot 0.
ChildElementsPos_t CBusViewElement::NodeSlot(int index)
{
    ChildElementsPos_t slot;
    slot.anchorX = kMargin + kNodeSize + index * kNodePitch;
    slot.anchorY = kBusBase + 2 * kNodeSize - kNodeSize / 2 - kNodeSize;
    slot.rect = LRect{slot.anchorX - 25, slot.anchorY - 25, slot.anchorX + 25, slot.anchorY + 25};
    slot.rows = 2;
    slot.enabled = 1;
    return slot;
}

void CBusViewElement::Layout()
{
    // The ears straddle the bar's ends and take the middle half of its height: on a bar 40 high
    // they run from y1 + 10 to y1 + 30.
    const int h = m_rect.y2 - m_rect.y1;
    const int earLow = m_rect.y1 + h / 4;
    m_leftEar = LRect{m_rect.left - 5, earLow, m_rect.left + 5, earLow + h / 2};
    m_rightEar = LRect{m_rect.right - 5, earLow, m_rect.right + 5, earLow + h / 2};
    BuildEditPoints();
    m_markerX = m_rect.right;
    m_markerY1 = m_rect.y1;
    m_markerY2 = m_rect.y2;
}

void CBusViewElement::BuildEditPoints()
{
    const int h = m_rect.y2 - m_rect.y1;
    const int mid = m_rect.y2 - h / 2;
    m_editPoints = {HandleAround(m_rect.right, mid), HandleAround(m_rect.left + (m_rect.right - m_rect.left) / 2, mid)};
}

int CBusViewElement::HitEditPoint(int x, int y)
{
    const int handle = CDBCElementDrawBase::HitEditPoint(x, y);
    if (handle >= 0)
        return handle;
    // The handles win over the marker line. The marker answers with the index after the last
    // handle, which DragEditPoint does not accept here, so the bar is stretched by handle 0.
    const int low = std::min(m_markerY1, m_markerY2), high = std::max(m_markerY1, m_markerY2);
    if (y > low && y < high && std::abs(x - m_markerX) < 5)
        return int(m_editPoints.size());
    return -1;
}

void CBusViewElement::DragEditPoint(int mode, int x, int, int)
{
    if (mode != STATE_EDITING || m_activeEditPoint != 0)
        return;
    m_editMode = 1;
    const int n = int(m_childSlots.size());
    int limit = 0;
    bool found = false;
    // Looks from the right for an occupied slot directly followed by a free one. With slots 0 to 2
    // of 5 occupied, j is 3 and the limit is the left edge of slot 3.
    for (int j = n - 1; j >= 1; --j) {
        if (m_childSlots[size_t(j - 1)].occupied && !m_childSlots[size_t(j)].occupied) {
            // Keeps slots 0 and 1 in a shrink: with just slot 0 occupied, j is 1 but the limit
            // comes from slot 2.
            const int d = std::max(j, 2);
            limit = d < n ? m_childSlots[size_t(d)].rect.Left() : m_childSlots[1].rect.Right() + kNodePitch;
            found = true;
            break;
        }
    }
    if (!found && n > 0)
        limit = m_childSlots.back().anchorX + kNodePitch;
    // A position at or left of the limit is ignored, and the marker stays at the last accepted
    // place.
    if (x > limit)
        m_markerX = x;
}

void CBusViewElement::EndEditPointDrag()
{
    if (m_editMode == 1) {
        bool changed = false;
        DiagramLayout& layout = m_owner->m_layout;
        if (m_markerX > m_rect.right) {
            // Whole pitches count: a drag of 2.5 pitches adds two slots.
            const int k = (m_markerX - m_rect.right) / kNodePitch;
            for (int i = 0; i < k; ++i)
                m_childSlots.push_back(NodeSlot(int(m_childSlots.size())));
            if (k > 0) {
                layout.width += kNodePitch * k;
                changed = true;
            }
        } else if (m_markerX < m_rect.right) {
            const int n = int(m_childSlots.size());
            for (int i = n - 2; i >= 0; --i) {
                // The marker must lie strictly between the right edges of slots i and i + 1; the
                // slots after i then come off the end, one pitch of width each. Beyond the last
                // slot's right edge nothing matches and the bar keeps its length.
                if (m_childSlots[size_t(i)].rect.Right() < m_markerX && m_markerX < m_childSlots[size_t(i + 1)].rect.Right()) {
                    for (int last = n - 1; last > i; --last) {
                        if (m_childSlots[size_t(last)].occupied)
                            break; // never happens with the drag limit; keeps occupied slots safe
                        m_childSlots.pop_back();
                        layout.width -= kNodePitch;
                        changed = true;
                    }
                    break;
                }
            }
        }
        if (changed) {
            SetRectFromLayout();
            Layout();
            m_owner->NotifySizeChanged();
            m_owner->NotifyModified(QStringLiteral("改变总线长度"), EditEffect::PictureOnly);
        }
    }
    m_activeEditPoint = -1;
    m_editMode = 0;
    // Without a change Layout has not run, so the marker is put back on the bar's end here.
    m_markerX = m_rect.right;
}

void CBusViewElement::AddChildSlot(int)
{
    // The new slot needs one pitch between its anchor and the diagram's edge; if that is lacking,
    // the diagram first grows by a single pitch.
    const int n = int(m_childSlots.size());
    if (m_owner->m_layout.width < kMargin + kNodeSize + kNodePitch * (n + 1))
        Grow();
    m_childSlots.push_back(NodeSlot(n));
}

void CBusViewElement::Grow()
{
    m_owner->m_layout.width += kNodePitch;
    m_owner->NotifySizeChanged();
    SetRectFromLayout();
    Layout();
}

void CBusViewElement::PlaceAt(int, int)
{
    // The coordinates are ignored because the bar's place follows from the layout. The slots are
    // rebuilt empty, so nodes have to be docked after this call. A bar 950 long with a pitch of
    // 200 gets 4 slots.
    SetRectFromLayout();
    const int n = (m_rect.right - m_rect.left) / kNodePitch;
    m_childSlots.clear();
    for (int i = 0; i < n; ++i)
        m_childSlots.push_back(NodeSlot(i));
    Layout();
}

void CBusViewElement::OnAttachFinished(bool isNew)
{
    if (isNew || !m_element)
        return;
    const int count = m_element->GetChildCount();
    // Replaces the base behaviour of adding a slot. The layout width changes here, but m_rect
    // follows at the next SetRectFromLayout.
    if (count > 2) {
        m_owner->m_layout.width = count * kNodePitch + 200;
        m_owner->NotifySizeChanged();
    }
}

void CBusViewElement::AttachModel(CDBCElement* model)
{
    CDBCElementDrawBase::AttachModel(model);
    SetState(DISPLAY_NORMAL);
}

void CBusViewElement::Draw(DiagramPainter& painter)
{
    if (!m_rect.Intersects(m_owner->m_layout.visible))
        return;
    const DiagramResources& res = m_owner->m_res;
    const bool selected = m_displayState == DISPLAY_SELECTED;
    const QPen& outline = selected ? res.penSelected : res.penNormal;
    painter.Rect(m_rect, outline, Qt::white);
    painter.Rect(m_leftEar, outline, Qt::white);
    painter.Rect(m_rightEar, outline, Qt::white);
    if (m_element) {
        const QString name = m_owner->ToText(m_element->m_name);
        const int fontHeight = kBusHeight / 2;
        const int width = DiagramPainter::AverageCharWidth(res.fontBus, fontHeight);
        // Centred by estimate, from the average character width: 6 characters of 10 units start 30
        // left of the middle.
        const int x = m_rect.left + (m_rect.right - m_rect.left) / 2 - int(name.size()) * width / 2;
        const int y = m_rect.y2 + (m_rect.y1 - m_rect.y2) / 2 + fontHeight / 2;
        painter.Text(x, y, name, res.fontBus, fontHeight, selected ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }
    if (selected) {
        DrawEditPoints(painter);
        if (m_editMode == 1)
            painter.Line(m_markerX, m_markerY1, m_markerX, m_markerY2, res.penMarker);
    }
}

void CBusViewElement::DrawTargetSlots(DiagramPainter& painter)
{
    // No brush, so whatever was drawn under the outline stays visible.
    for (const ChildElementsPos_t& slot : m_childSlots)
        painter.Rect(slot.rect, m_owner->m_res.penSlotOutline, Qt::NoBrush);
}
