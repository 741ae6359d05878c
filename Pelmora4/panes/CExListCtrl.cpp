/*
 * Sets up a single-selection row list with in-place editing, and drops an open editor before a
 * mouse press reaches the table.
 */
#include "CExListCtrl.h"

#include "AttrCellDelegate.h"

#include <QHeaderView>
#include <QMouseEvent>

CExListCtrl::CExListCtrl(QWidget* parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked);
    setItemDelegate(new AttrCellDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    setWordWrap(false);
}

void CExListCtrl::SetColumnWidths(const QList<int>& widths)
{
    for (int i = 0; i < widths.size(); ++i)
        setColumnWidth(i, widths[i]);
}

void CExListCtrl::AbandonEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The editor is looked up at the current index, the cell being edited.
    if (QWidget* editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void CExListCtrl::mousePressEvent(QMouseEvent* event)
{
    // Must come before the base class, which moves the current index; AbandonEditor would then
    // look in the wrong cell.
    AbandonEditor();
    QTableView::mousePressEvent(event);
}
