/*
 * Forwards both file questions to Qt's static dialogs, which return only once the user has chosen
 * or cancelled.
 */
#include "FileDialogs.h"

#include <QFileDialog>

QString QtFileDialogs::OpenFile(QWidget* parent, const QString& proposed, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), proposed, filter);
}

QString QtFileDialogs::SaveFile(QWidget* parent, const QString& proposed, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, QString(), proposed, filter);
}
