#pragma once

#include <QTableView>

// The report-style list of the attribute panes: full-row selection, the columns' widths
// as given, in-place editing on double-click through the cell delegate.
class CExListCtrl : public QTableView {
    Q_OBJECT

public:
    explicit CExListCtrl(QWidget* parent = nullptr);
    // Column widths in pixels, from the first column on.
    void SetColumnWidths(const QList<int>& widths);
};
