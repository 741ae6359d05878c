#pragma once

#include "CDBCElementDrawBase.h"

#include <QPoint>

// A node box hanging below the bus, joined to it by two lines, with its lifeline above
// the bus along which its message elements are stacked in slots.
class CNODEViewElement : public CDBCElementDrawBase {
public:
    // Created floating with its first corner at (x, y).
    CNODEViewElement(CViewElementContain* owner, int x, int y);

    int m_line1[4] = {};
    int m_line2[4] = {};
    std::vector<QPoint> m_lifeline;
    int m_acceptLeft = 0, m_acceptRight = 0;

    // y where the lifeline starts (the bus's upper edge when the node sits in a bus slot).
    int LifelineFoot() const { return m_rect.y2 + kNodeSize + kBusHeight; }
    // Anchor y of the last occupied message slot, or the lifeline's foot.
    int LifelineTop() const;

    void Layout() override;
    void LayoutChildSlots() override;
    void AddChildSlot(int) override;
    void Grow() override;
    void PlaceAt(int x, int y) override;
    CDBCElementDrawBase* FindDropTarget(int mode, int x, int y, int radius) override;
    void FinishDrop() override;
    void BeginMove() override;
    void OnChildLeft(int slotIndex) override;
    bool AcceptsDropAt(int x, int y) override;
    void AttachModel(CDBCElement* model) override;
    // Refused while messages sit on the lifeline: they would keep a deleted node.
    bool CanDelete() override { return m_children.empty(); }
    bool IsVisible() override;
    void OnDoubleClick(int part) override;
    void CommitInPlaceEdit() override;
    // Only reads what Layout computed.
    void Draw(DiagramPainter& painter) override;
    void DrawTargetSlots(DiagramPainter& painter) override;

    // Lays out the message elements of the slots from `slotIndex` on at their slots.
    void ReflowFrom(int slotIndex);
    // A rebuild defers that reflow: the first slot whose messages moved meanwhile
    // (none: -1), reflowed by ReflowDeferred.
    int m_deferredReflowFrom = -1;
    void ReflowDeferred();

private:
    ChildElementsPos_t MessageSlot(int anchorY) const;
    void UpdateLifeline();
};
