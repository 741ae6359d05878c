#include "AutoRecovery.h"

#include "CPelmora4Doc.h"
#include "FileTrust.h"

#include "dbcfile/AtomicFile.h"
#include "dbcfile/BoundedFile.h"
#include "dbcfile/DBCFileOperation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCopySuffix = QStringLiteral(".dbc");
const QString kPathSuffix = QStringLiteral(".path");
const QString kLockSuffix = QStringLiteral(".lock");

// A path file holds one path; anything longer is no file of ours. (The copy itself is
// opened as any document, within the size limit of DBC files.)
constexpr uint64_t kLargestPathFile = 64 * 1024;

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Recovery files hold unsaved work, maybe of a confidential file: for the user alone.
bool WriteFile(const QString& path, std::string_view bytes)
{
    return AtomicFile::WriteAll(QFile::encodeName(path).toStdString(), bytes, nullptr, 0600);
}

// The folder is created for the user alone; the user's own one an earlier version left
// open is closed (on its descriptor: a symlink put in its place is not followed).
void MakePrivateFolder(const QString& folder)
{
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QDir().mkdir(folder, kOwnerOnly);
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 077))
        ::fchmod(fd, 0700);
    ::close(fd);
}

// A private folder beside `folder` for a user who cannot use `folder` itself: one made
// before if there is one, else a new one under a name nobody can take in advance.
QString PrivateFolderBeside(const QString& folder)
{
    const QFileInfo info(folder);
    const QDir parent(info.absolutePath());
    for (const QString& name : parent.entryList({info.fileName() + QStringLiteral("-??????")},
             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        if (FileTrust::IsPrivateFolder(parent.filePath(name)))
            return parent.filePath(name);
    }
    QByteArray pattern = QFile::encodeName(info.absoluteFilePath()) + "-XXXXXX";
    return ::mkdtemp(pattern.data()) ? QFile::decodeName(pattern) : QString();
}

// A file the user wrote and nobody could have put there instead: a plain file of the
// user's, not a symlink.
bool IsOwnFile(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
        && info.st_uid == ::geteuid();
}

// The text of a file of the user's, read once and never more than `limit` bytes;
// nothing when it is not such a file.
std::optional<QByteArray> ReadOwnFile(const QString& path, uint64_t limit)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::string contents;
    std::optional<QByteArray> text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && BoundedFile::ReadOpen(fd, limit, contents).Ok())
        text = QByteArray(contents.data(), static_cast<qsizetype>(contents.size()));
    ::close(fd);
    return text;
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
    // Someone else's folder, or one others may write to, could hold copies they planted
    // (opened under the user's file name) and would see the user's unsaved work.
    if (!FileTrust::IsPrivateFolder(m_folder)) {
        const QString refused = m_folder;
        m_folder = PrivateFolderBeside(refused);
        m_folderNotice = QStringLiteral("自动恢复文件夹 %1 不属于您，或其他用户可以写入，未使用。")
                             .arg(QDir::toNativeSeparators(refused));
        if (m_folder.isEmpty())
            m_folderNotice += QStringLiteral("\n本次不自动保存副本。");
        else
            m_folderNotice += QStringLiteral("\n自动保存的副本改存到 %1。").arg(QDir::toNativeSeparators(m_folder));
    }
    if (m_folder.isEmpty())
        return; // no copies at all rather than copies in the working folder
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
    if (m_folder.isEmpty())
        return;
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
    if (m_folder.isEmpty())
        return;
    const QString base = BasePath(m_ownBase);
    QFile::remove(base + kCopySuffix);
    QFile::remove(base + kPathSuffix);
}

std::optional<AutoRecovery::Leftover> AutoRecovery::FindLeftover()
{
    if (m_folder.isEmpty())
        return std::nullopt;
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
        // Only the user's own copies: a file someone else put there is not opened.
        if (!IsOwnFile(BasePath(baseName) + kCopySuffix))
            continue;
        // A running program holds its lock; only a copy whose program is gone is taken.
        auto lock = std::make_unique<QLockFile>(BasePath(baseName) + kLockSuffix);
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        const std::optional<QByteArray> path = ReadOwnFile(BasePath(baseName) + kPathSuffix, kLargestPathFile);
        if (!path) {
            lock->unlock();
            continue;
        }
        m_leftoverLock = std::move(lock);
        return Leftover{BasePath(baseName) + kCopySuffix, QString::fromUtf8(*path), baseName};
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
