#include "CPelmoraUpdateApp.h"

#include "CPelmoraUpdateDlg.h"
#include "InstallSettings.h"
#include "ProgramIcon.h"
#include "TerminationSignals.h"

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
    // Being told to end closes the dialog like the user would, which stops a download
    // and removes its temporary file.
    TerminationSignals termination;
    connect(&termination, &TerminationSignals::received, &dialog, &QDialog::reject);
    dialog.exec();
    return 0;
}
