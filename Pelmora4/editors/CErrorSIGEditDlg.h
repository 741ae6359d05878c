#pragma once

#include "CSIGNewDlg.h"

// The repair dialog for a signal that does not fit its message (it has no place in the
// diagram): the grid shows the signal only once its bits fit, and a line explains the
// usual cause.
class CErrorSIGEditDlg : public CSIGNewDlg {
    Q_OBJECT
public:
    CErrorSIGEditDlg(DocumentEdits& document, const SignalEditTarget& target, QWidget* parent = nullptr);

    int GridMode() const override { return 4; }

protected:
    bool CommitsAtOnce() const override { return true; }
    bool RangeFollowsFields() const override { return false; }
    QString StepVerb() const override { return QStringLiteral("修复信号"); }
};
