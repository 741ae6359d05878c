/*
 * Passes on activated, which setCurrentIndex does not raise, as committed.
 */
#include "CMyComboBox.h"

CMyComboBox::CMyComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, &CMyComboBox::committed);
}
