/*
 * Lends the open database to a plug-in library for the length of one call. Run asks for a file and
 * passes the choice to RunLibrary, which loads it, calls its two exports in a fixed order and
 * unloads it. The path of the last library that loaded is shared by the whole process and becomes
 * the dialog's next proposal.
 */
#include "PluginHandOff.h"

#include "common/FileDialogs.h"
#include "common/MessageBoxes.h"
#include "PluginApi.h"

#include <QDir>
#include <QLibrary>

QString PluginHandOff::FileFilter()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("动态库(*.dll)");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("动态库(*.dylib *.so)");
#else
    return QStringLiteral("动态库(*.so)");
#endif
}

namespace {

QString& LastLoaded()
{
    static QString path;
    return path;
}

} // namespace

QString PluginHandOff::ProposedPath()
{
    return LastLoaded();
}

void PluginHandOff::ForgetLastLoaded()
{
    LastLoaded().clear();
}

PluginHandOff::Result PluginHandOff::Run(CDBCDataElementManager& manager, FileDialogs& dialogs, QWidget* parent)
{
    QString path = dialogs.OpenFile(parent, ProposedPath(), FileFilter());
    if (path.isEmpty())
        return Result::Cancelled;
    return RunLibrary(path, manager);
}

PluginHandOff::Result PluginHandOff::RunLibrary(const QString& libraryPath, CDBCDataElementManager& manager)
{
    // QLibrary gets an absolute path, so a relative one means the working directory and not the
    // system's library search.
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(libraryPath));
    QLibrary library(path);
    if (!library.load()) {
        MessageBoxes::Show(QStringLiteral("加载DLL 失败！"));
        return Result::LoadFailed;
    }
    // Remembered as soon as loading succeeds, even if an export then proves missing; a failed load
    // keeps the earlier proposal.
    LastLoaded() = path;
    Result result = Result::Done;
    auto init = reinterpret_cast<InitPelmoraDLLFunction>(library.resolve("InitPelmoraDLL"));
    if (!init) {
        MessageBoxes::Show(QStringLiteral("DLL中InitPelmoraDLL函数寻找失败"));
        result = Result::InitMissing;
    } else {
        init(&manager);
        // Looked up after init has run, so ShowMissing means that the plug-in has already been
        // given the model.
        auto show = reinterpret_cast<ShowPelmoraDLLMainWndFunction>(library.resolve("ShowPelmoraDLLMainWnd"));
        if (!show) {
            MessageBoxes::Show(QStringLiteral("DLL中ShowPelmoraDLLMainWnd函数寻找失败"));
            result = Result::ShowMissing;
        } else {
            show();
        }
    }
    library.unload();
    return result;
}
