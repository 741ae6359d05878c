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

protected:
    // A click elsewhere in the list abandons an open in-place editor without committing.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void AbandonEditor();
};
