#pragma once

#include "CSIGViewElement.h"

#include <QPoint>

#include <vector>

class CMuxSIGViewElement;
class CMuxSIGGroupViewElement;

// The multiplexer switch signal: a box on its message's bar like a plain signal, and a
// column of value slots rising above the bar, one per multiplexer value in use plus at
// least one free one. Each multiplexed signal lies at its own bits in the row of its
// value's slot; signals sharing a value are gathered under a group, whose slot is three
// rows high so that their labels can be staggered. A vertical bracket joins the slots.
class CSWSIGViewElement : public CSIGViewElement {
public:
    explicit CSWSIGViewElement(CViewElementContain* owner);

    static constexpr int kSlotHeight = 22;
    static constexpr int kSlotWidth = 4 * kBitWidth;
    static constexpr int kInitialSlots = 5;

    QPoint m_bracket[2];

    // The message rows the slot column needs: 3 slots per row, a group's slot counts 3.
    int GetRowCount() const;
    // The first slot holding the value, else the first free slot (-1 without one).
    int FindSlotForValue(int value) const;
    // Every multiplexed signal element under the switch, direct or in a group.
    std::vector<CMuxSIGViewElement*> MuxElements() const;
    // The values the occupied slots hold, slot `except` left out.
    std::vector<int> UsedValues(int except = -1) const;
    // The left edge of the bar the switch's bits are counted on (its message's, or while
    // it floats, where that edge would be).
    int BarLeft() const;
    // Puts a multiplexed signal element, whose model value is set, under the switch: it
    // joins or forms the group of its value, or becomes a direct child. The caller
    // updates the slot.
    void InsertMux(CMuxSIGViewElement* element);
    // Takes a multiplexed signal element out of the switch: its slot is freed when it
    // was alone in it, its group dissolved when one member is left.
    void TakeOutMux(CMuxSIGViewElement* element);
    // Gives a multiplexed signal element under the switch another value (the model is
    // changed through the checked operation): it moves to that value's slot or to a
    // free one. False when refused; the element then stays where it was.
    bool ReassignMuxValue(CMuxSIGViewElement* element, int value);
    // Appends a free slot when every slot is taken.
    void KeepFreeSlot();

    bool AcceptsDropAt(int x, int y) override;
    bool CanDelete() override { return m_children.empty(); }
    void AddChildSlot(int) override;
    void LayoutChildSlots() override;
    void LayoutChildren() override;
    void InsertChild(CDBCElementDrawBase* child, CDBCElementDrawBase* after) override;
    void OnAttachFinished(bool) override { }
    void PlaceAt(int x, int y) override;
    void PlaceOnParent() override;
    void SetHidden(int hidden) override;
    void Layout() override;
    void ComputeLabelPos() override;
    bool IsVisible() override;
    CDBCElementDrawBase* FindDropTarget(int mode, int x, int y, int radius) override;
    void OnChildLeft(int) override;
    void Draw(DiagramPainter& painter) override;
    void DrawTargetSlots(DiagramPainter& painter) override;

protected:
    int LabelTextX() const override;

private:
    void DissolveGroup(CMuxSIGGroupViewElement* group);
    // The slot's rectangle from its anchor.
    static LRect SlotRect(int anchorX, int anchorY);
    bool HoldsGroup(const ChildElementsPos_t& slot) const;
    // The first bit cell of the switch on its bar, kept while it floats.
    int m_firstCell = 0;
};
