#include "CPelmoraUpdateApp.h"

#include "CPelmoraUpdateDlg.h"
#include "InstallSettings.h"
#include "ProgramIcon.h"

CPelmoraUpdateApp::CPelmoraUpdateApp(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("PelmoraUpdate"));
    // Settings key of the program's framework; the updater never writes settings.
    setOrganizationName(QStringLiteral("应用程序向导生成的本地应用程序"));
    setWindowIcon(ProgramIcon::create());
}

int CPelmoraUpdateApp::run()
{
    CPelmoraUpdateDlg dialog(InstallSettings::load());
    dialog.exec();
    return 0;
}
