#pragma once

#include "CSIGViewBase.h"

#include <QString>

// A plain signal: placed on a message's bar (near its left end when new), moved between
// messages by dragging (it snaps onto its own bits), edited by double-click, deleted
// with Delete.
class CSIGViewElement : public CSIGViewBase {
public:
    explicit CSIGViewElement(CViewElementContain* owner, int drawKind = DRAW_SIGNAL);

    // The reason the message under the pointer cannot take the signal, for the end of
    // the move ("" when it can).
    QString m_refusal;

    CDBCElementDrawBase* FindDropTarget(int mode, int x, int y, int radius) override;
    bool CommitDrop() override;
    void FinishDrop() override;
    void BeginMove() override;
    void EndMove() override;
    void OnDoubleClick(int part) override;
};
