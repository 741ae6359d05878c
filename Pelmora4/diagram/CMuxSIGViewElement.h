#pragma once

#include "CSIGViewBase.h"

#include <QPoint>
#include <QString>

class CSWSIGViewElement;
class CMuxSIGGroupViewElement;

// A multiplexed signal: a box at its own bits in the row of its value's slot above the
// message bar, joined by a connector to its switch's bracket, with the multiplexer value
// written next to the bracket. Dropped into a value slot of a switch (a slot without a
// value asks for one), moved between slots, its value edited in place.
class CMuxSIGViewElement : public CSIGViewBase {
public:
    explicit CMuxSIGViewElement(CViewElementContain* owner);

    QPoint m_valueLine[2];
    QPoint m_valueTextPos;
    LRect m_valueRect; // the value text; hit part 1
    // Why the last drop did not dock ("" when it did or nothing was refused).
    QString m_refusal;
    // The value the signal had when its move began (it goes back with it).
    int m_oldValue = -1;
    // The slot the signal left empty when its move began (-1: it shared its slot); that
    // slot is still its value's slot.
    int m_leftSlot = -1;

    // The switch above the element (its parent, or its group's parent), or null.
    CSWSIGViewElement* Switch() const;
    CMuxSIGGroupViewElement* Group() const;
    CMSGViewElement* MessageElement() const override;
    // The box at the signal's bits in the row of slot m_slotIndex of the switch.
    LRect RectInSwitch(const CSWSIGViewElement& sw) const;
    QString ValueText() const;
    // Under a switch: its message, the switch signal and the values the switch's other
    // slots hold (the dialog keeps the signal's value apart from them).
    SignalEditTarget EditTarget() const override;

    void PlaceOnParent() override;
    void Layout() override;
    void ComputeLabelPos() override;
    void ComputeLeader() override;
    bool HitTest(int x, int y) override;
    bool IsVisible() override;
    void PlaceAt(int x, int y) override;
    CDBCElementDrawBase* FindDropTarget(int mode, int x, int y, int radius) override;
    bool CommitDrop() override;
    void FinishDrop() override;
    void BeginMove() override;
    void EndMove() override;
    void OnDoubleClick(int part) override;
    void CommitInPlaceEdit() override;
    void Draw(DiagramPainter& painter) override;

private:
    // The value a drop gives the model signal: the slot's, or asked for when the slot
    // has none. False when the user cancelled.
    bool ValueForDrop(CSWSIGViewElement& sw, const ChildElementsPos_t& slot, int& value);
    // Dropped back into the slot it left empty in this move: its value's slot, so its
    // value (even one the switch cannot send, read from a file) is kept unchecked.
    bool BackInLeftSlot(const CSWSIGViewElement& sw) const;
    void DrawMuxValue(DiagramPainter& painter);
};
