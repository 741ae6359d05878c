/*
 * Starts the Qt application, sets its names and translation, and enters the event loop unless
 * InitInstance returns false.
 */
#include "AppIdentity.h"
#include "CPelmora4App.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    AppIdentity::SetNames();
    AppIdentity::InstallQtTranslation();

    CPelmora4App app(AppEnvironment::ForProgram());
    if (!app.InitInstance(QApplication::arguments()))
        return 0; // the updater replaces the program
    return QApplication::exec();
}
