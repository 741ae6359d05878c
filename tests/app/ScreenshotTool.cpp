// Starts the program as a user would (a real window on the display given by the
// environment), lets it settle, and saves a picture of the whole screen. Used to look
// at the main window under a virtual X server:
//   xvfb-run -a -s "-screen 0 1280x800x24" pelmora4_screenshot out.png [--menu] [--about] [--handoff LIB] [--look N] [--search TEXT]
//       [--corner ID | --senders ID] [FILE]
// --corner ID clicks the CAN 2.0 / CAN FD corner button of message ID, --senders ID the
// other-senders button of a multi-send message ID (the picture shows the menu or dialog).

#include "app/CMainFrame.h"
#include "app/CPelmora4App.h"
#include "app/CPelmora4Doc.h"
#include "app/CExMFCToolBarComboBoxButton.h"
#include "app/PluginHandOff.h"
#include "diagram/CMSGViewElement.h"
#include "diagram/CPelmora4View.h"
#include "model/CDBCDataElementManager.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Selects the first element of the message and clicks one of its corner buttons as a
// user would: handle 1 (CAN 2.0 / CAN FD) or, for a multi-send message, handle 4.
void ClickCornerButton(CPelmora4View& view, CDBCDataElementManager& manager, long long id, bool senders)
{
    CMSGData* message = manager.FindMessageById(id);
    if (!message || message->m_views.empty()) {
        qWarning("no diagram element for message %lld", id);
        return;
    }
    CDBCElementDrawBase* element = message->m_views.front();
    view.ScrollElementIntoView(element);
    auto device = [&view](int x, int y) { return view.ToDevice(QPointF(x, y)).toPoint(); };
    const LRect& rect = element->m_rect;
    // The buttons sit at the bar's right end: bring that end into the viewport.
    const int overhang = device(rect.right, rect.y1).x() - (view.viewport()->width() - 200);
    if (overhang > 0)
        view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->value() + overhang);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
        device(rect.Left() + rect.Width() / 2, rect.Bottom() + rect.Height() / 2));
    QTest::qWait(CPelmora4View::kClickWaitMs * 3);
    const QPoint button = senders ? device(rect.right, rect.y1) : device(rect.right, rect.y2);
    QCursor::setPos(view.viewport()->mapToGlobal(button));
    QTest::mouseMove(view.viewport(), button);
    QTimer::singleShot(0, [&view, button] {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, button);
    });
}

} // namespace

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
    const QString corner = value(QStringLiteral("--corner"));
    const QString senders = value(QStringLiteral("--senders"));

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
        if (!corner.isEmpty() || !senders.isEmpty())
            ClickCornerButton(*frame->GetActiveView(), app.Document()->m_dataManager,
                (corner.isEmpty() ? senders : corner).toLongLong(), corner.isEmpty());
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
