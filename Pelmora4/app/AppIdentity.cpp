#include "AppIdentity.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void AppIdentity::SetNames()
{
    QApplication::setOrganizationName(QStringLiteral("Pelmora4"));
    QApplication::setApplicationName(QStringLiteral("Pelmora4"));
    // No display name: Qt would append " — Pelmora4" to every window title, and the
    // caption is the document's path with its outcome and nothing more.
    QApplication::setDesktopFileName(QStringLiteral("pelmora4"));
}

QTranslator* AppIdentity::InstallQtTranslation()
{
    // The user interface speaks Chinese whatever the locale; so do Qt's own buttons.
    auto* translator = new QTranslator(qApp);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}
