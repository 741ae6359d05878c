#pragma once

#include "CDBCElementDrawBase.h"

// The horizontal bus bar at the bottom of the diagram, with one slot per node position.
// Its right-end handle changes its length, which adds or removes node positions.
class CBusViewElement : public CDBCElementDrawBase {
public:
    explicit CBusViewElement(CViewElementContain* owner);

    LRect m_leftEar, m_rightEar;
    int m_markerX = 0;
    int m_markerY1 = 0, m_markerY2 = 0;

    // The bus rectangle from the layout constants and the diagram width.
    LRect BusRect() const;
    void SetRectFromLayout() { m_rect = BusRect(); }
    static ChildElementsPos_t NodeSlot(int index);

    void Layout() override;
    void BuildEditPoints() override;
    int HitEditPoint(int x, int y) override;
    void DragEditPoint(int mode, int x, int y, int radius) override;
    void EndEditPointDrag() override;
    // Handle 0 stretches the bus horizontally; handle 1, its middle, shows vertical.
    int HandleCursor(int handle) const override
    {
        return handle == 0 ? CURSOR_SIZE_HOR : handle == 1 ? CURSOR_SIZE_VER : CURSOR_ARROW;
    }
    void AddChildSlot(int) override;
    void Grow() override;
    void PlaceAt(int x, int y) override;
    void OnModelAttached(CDBCElementDrawBase*, bool) override { m_childSlots.clear(); }
    void OnAttachFinished(bool isNew) override;
    void AttachModel(CDBCElement* model) override;
    bool IsMovable() override { return false; }
    bool CanDelete() override { return false; }
    bool CommitDrop() override { return true; }
    void FinishDrop() override { Layout(); }
    void Draw(DiagramPainter& painter) override;
    void DrawTargetSlots(DiagramPainter& painter) override;
};
