#pragma once

#include "CSIGNewDlg.h"

// The signal dialog opened on a signal of the diagram: the grid shows the signal among
// its message's signals (or alone without a message).
class CSIGEditDlg : public CSIGNewDlg {
public:
    using CSIGNewDlg::CSIGNewDlg;

    int GridMode() const override { return m_target.message ? 2 : 1; }

protected:
    bool CommitsAtOnce() const override { return true; }
    bool RangeFollowsFields() const override { return false; }
    QString StepVerb() const override { return QStringLiteral("编辑信号"); }
};
