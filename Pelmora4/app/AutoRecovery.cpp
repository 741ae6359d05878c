#include "AutoRecovery.h"

#include "CPelmora4Doc.h"

#include "dbcfile/AtomicFile.h"
#include "dbcfile/DBCFileOperation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kCopySuffix = QStringLiteral(".dbc");
const QString kPathSuffix = QStringLiteral(".path");
const QString kLockSuffix = QStringLiteral(".lock");

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Recovery files hold unsaved work, maybe of a confidential file: for the user alone.
bool WriteFile(const QString& path, std::string_view bytes)
{
    return AtomicFile::WriteAll(QFile::encodeName(path).toStdString(), bytes, nullptr, 0600);
}

// The folder is created for the user alone; one an earlier version left open is closed.
void MakePrivateFolder(const QString& folder)
{
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QDir().mkdir(folder, kOwnerOnly);
    QFile::setPermissions(folder, kOwnerOnly);
}

} // namespace

AutoRecovery::AutoRecovery(CPelmora4Doc& document, const QString& folder, int intervalMs, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_folder(folder)
    // The start time too: a copy left by an earlier process with the same number is
    // not this one's.
    , m_ownBase(QStringLiteral("recovery-%1-%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QDateTime::currentMSecsSinceEpoch()))
{
    MakePrivateFolder(m_folder);
    m_ownLock = std::make_unique<QLockFile>(BasePath(m_ownBase) + kLockSuffix);
    m_ownLock->setStaleLockTime(0);
    m_ownLock->tryLock(0);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &AutoRecovery::SaveNow);
    // A saved (or replaced) document needs no copy any more.
    connect(&m_document, &CPelmora4Doc::modifiedChanged, this, [this](bool modified) {
        if (!modified)
            RemoveOwnCopy();
    });
    m_timer.start();
}

AutoRecovery::~AutoRecovery()
{
    RemoveOwnCopy();
}

QString AutoRecovery::BasePath(const QString& baseName) const
{
    return QDir(m_folder).filePath(baseName);
}

QString AutoRecovery::OwnCopyFile() const
{
    return BasePath(m_ownBase) + kCopySuffix;
}

void AutoRecovery::SaveNow()
{
    if (!m_document.IsModified()) {
        RemoveOwnCopy();
        return;
    }
    const std::string text = m_document.TextToSave();
    const QString base = BasePath(m_ownBase);
    // The path first: a copy is only offered with its path beside it.
    const QByteArray path = m_document.GetPathName().toUtf8();
    if (WriteFile(base + kPathSuffix, std::string_view(path.constData(), static_cast<size_t>(path.size()))))
        WriteFile(base + kCopySuffix, text);
}

void AutoRecovery::RemoveOwnCopy()
{
    const QString base = BasePath(m_ownBase);
    QFile::remove(base + kCopySuffix);
    QFile::remove(base + kPathSuffix);
}

std::optional<AutoRecovery::Leftover> AutoRecovery::FindLeftover()
{
    // Locks of ended programs that left no copy are only clutter.
    for (const QString& lockName : QDir(m_folder).entryList({QStringLiteral("recovery-*") + kLockSuffix}, QDir::Files)) {
        const QString baseName = lockName.chopped(kLockSuffix.size());
        if (baseName == m_ownBase || QFile::exists(BasePath(baseName) + kCopySuffix))
            continue;
        QLockFile stale(BasePath(lockName));
        stale.setStaleLockTime(0);
        if (stale.tryLock(0))
            stale.unlock();
    }

    const QStringList copies = QDir(m_folder).entryList({QStringLiteral("recovery-*") + kCopySuffix}, QDir::Files,
        QDir::Time);
    for (const QString& copy : copies) {
        const QString baseName = copy.chopped(kCopySuffix.size());
        if (baseName == m_ownBase)
            continue;
        // A running program holds its lock; only a copy whose program is gone is taken.
        auto lock = std::make_unique<QLockFile>(BasePath(baseName) + kLockSuffix);
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        QFile pathFile(BasePath(baseName) + kPathSuffix);
        if (!pathFile.open(QIODevice::ReadOnly)) {
            lock->unlock();
            continue;
        }
        m_leftoverLock = std::move(lock);
        return Leftover{BasePath(baseName) + kCopySuffix, QString::fromUtf8(pathFile.readAll()), baseName};
    }
    return std::nullopt;
}

void AutoRecovery::Discard(const Leftover& leftover)
{
    const QString base = BasePath(leftover.baseName);
    QFile::remove(base + kCopySuffix);
    QFile::remove(base + kPathSuffix);
    if (m_leftoverLock)
        m_leftoverLock->unlock(); // removes the lock file
    m_leftoverLock.reset();
}
