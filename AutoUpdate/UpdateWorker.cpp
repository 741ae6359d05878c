/*
 * Runs one download on its own thread, from its own copy of the settings.
 */
#include "UpdateWorker.h"

#include <QDir>

namespace {

#ifdef Q_OS_WIN
const QString kProgramFileName = QStringLiteral("Pelmora.exe");
#else
const QString kProgramFileName = QStringLiteral("Pelmora4");
#endif

} // namespace

UpdateWorker::UpdateWorker(const InstallSettings &settings, QObject *parent)
    : QThread(parent)
    , m_settings(settings)
{
}

QString UpdateWorker::programPathInWorkingDirectory()
{
    return QDir::current().absoluteFilePath(kProgramFileName);
}

void UpdateWorker::run()
{
    // The target path is worked out on the new thread, from the working directory at that moment.
    m_downloader.run(m_settings.requestFor(programPathInWorkingDirectory()));
}
