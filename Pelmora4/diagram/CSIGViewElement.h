#pragma once

#include "CSIGViewBase.h"

#include <QString>

// A plain signal: placed on a message's bar at the bit clicked, moved between messages
// by dragging (over a message that can take it, it lies on its own bits), edited by
// double-click, deleted with Delete.
class CSIGViewElement : public CSIGViewBase {
public:
    explicit CSIGViewElement(CViewElementContain* owner, int drawKind = DRAW_SIGNAL);

    // The reason the message under the pointer cannot take the signal, for the end of
    // the move ("" when it can).
    QString m_refusal;
    // Where a new signal starts: the bar cell under the pointer (-1 while none).
    int m_newBit = -1;

    CDBCElementDrawBase* FindDropTarget(int mode, int x, int y, int radius) override;
    bool CommitDrop() override;
    void FinishDrop() override;
    void BeginMove() override;
    void EndMove() override;
    void OnDoubleClick(int part) override;

protected:
    // Off every message that can take it: the box hangs at the pointer where it was
    // grabbed, and nothing would take it there.
    void FollowPointer(int x, int y);

private:
    // The box a new signal would take on the message: the cell under x, inside the
    // payload.
    LRect NewSignalCell(const CMSGViewElement& message, int x);
    // The box a moved signal would take on the message (its own bits), or false with
    // m_refusal when the message cannot take it.
    bool MovedSignalPlace(CMSGViewElement& message, LRect& place);
    // A new signal starts at the cell it was clicked on.
    void StartAtClickedBit(CMSGData& message);
};
