// Starts the program as a user would (a real window on the display given by the
// environment), lets it settle, and saves a picture of the whole screen. Used to look
// at the main window under a virtual X server:
//   xvfb-run -a -s "-screen 0 1280x800x24" pelmora4_screenshot out.png [--menu] [--about] [--handoff LIB] [--look N] [--search TEXT] [FILE]

#include "app/CMainFrame.h"
#include "app/CPelmora4App.h"
#include "app/CPelmora4Doc.h"
#include "app/CExMFCToolBarComboBoxButton.h"
#include "app/PluginHandOff.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Pelmora4Screenshot"));
    QApplication::setApplicationName(QStringLiteral("Pelmora4Screenshot"));
    QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    const QString output = arguments.takeAt(1);
    auto flag = [&arguments](const QString& name) { return arguments.removeAll(name) > 0; };
    auto value = [&arguments](const QString& name) {
        const qsizetype at = arguments.indexOf(name);
        if (at < 0 || at + 1 >= arguments.size())
            return QString();
        const QString result = arguments[at + 1];
        arguments.remove(at, 2);
        return result;
    };
    const bool menu = flag(QStringLiteral("--menu"));
    const bool about = flag(QStringLiteral("--about"));
    const QString style = value(QStringLiteral("--look"));
    const QString search = value(QStringLiteral("--search"));
    const QString plugin = value(QStringLiteral("--handoff"));

    QTemporaryDir settingsDir;
    AppEnvironment environment = AppEnvironment::ForProgram();
    environment.settings = std::make_unique<AppSettings>(settingsDir.filePath(QStringLiteral("user.ini")));
    environment.recoveryFolder = settingsDir.filePath(QStringLiteral("recovery"));
    CPelmora4App app(std::move(environment));
    if (!app.InitInstance(arguments)) {
        qWarning("the program ended at start: %s", qPrintable(arguments.join(QLatin1Char(' '))));
        return 1;
    }
    CMainFrame* frame = app.MainFrame();
    QTimer::singleShot(800, [&] {
        if (!style.isEmpty())
            frame->RouteCommand(style.toInt());
        if (!search.isEmpty()) {
            frame->SearchBox()->setEditText(search);
            frame->RunSearch(search);
        }
        if (menu)
            frame->RouteCommand(32772);
        if (about)
            frame->RouteCommand(57664); // modal: the picture is taken while it is open
        if (!plugin.isEmpty())
            PluginHandOff::RunLibrary(plugin, app.Document()->m_dataManager);
    });
    QTimer::singleShot(1800, [&] {
        QScreen* screen = QGuiApplication::primaryScreen();
        const bool saved = screen->grabWindow(0).save(output);
        if (QMenu* popup = frame->SystemMenu(); popup->isVisible())
            popup->close();
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        app.Document()->SetModifiedFlag(false);
        QApplication::exit(saved ? 0 : 3);
    });
    return QApplication::exec();
}
