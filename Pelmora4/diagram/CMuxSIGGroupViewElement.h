#pragma once

#include "CSIGViewBase.h"

// Multiplexed signals of one value under a switch: takes the value's slot, keeps its
// members in the order of their start bit and lays them out. It has no model element and
// is never drawn or hit; it is dissolved when one member is left.
class CMuxSIGGroupViewElement : public CSIGViewBase {
public:
    explicit CMuxSIGGroupViewElement(CViewElementContain* owner);

    void InsertChild(CDBCElementDrawBase* child, CDBCElementDrawBase* after) override;
    void LayoutChildren() override;
    void PlaceOnParent() override { LayoutChildren(); }
    void SetHidden(int hidden) override;
    void Layout() override { }
    bool HitTest(int, int) override { return false; }
    bool IsVisible() override { return false; }
    void Draw(DiagramPainter&) override { }
    void PlaceAt(int, int) override { }
    void OnDoubleClick(int) override { }
    bool IsMovable() override { return false; }
};
