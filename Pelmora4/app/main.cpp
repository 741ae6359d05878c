#include "CPelmora4App.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Pelmora4"));
    QApplication::setApplicationName(QStringLiteral("Pelmora4"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pelmora4"));
    QApplication::setDesktopFileName(QStringLiteral("pelmora4"));

    CPelmora4App app(AppEnvironment::ForProgram());
    if (!app.InitInstance(QApplication::arguments()))
        return 0; // the updater replaces the program
    return QApplication::exec();
}
