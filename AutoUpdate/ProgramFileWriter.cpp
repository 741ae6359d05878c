#include "ProgramFileWriter.h"

#include "FileTrust.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned kProgramMode = 0755;     // a first installation, or an old file not to copy
constexpr unsigned kWidestKeptMode = 0755;  // no write for others, no set-user-id

std::string randomSuffix()
{
    static thread_local std::mt19937 generator{std::random_device{}()};
    return std::to_string(generator() % 1000000000u);
}

} // namespace

ProgramFileWriter::ProgramFileWriter(const QString &targetPath)
{
    const std::filesystem::path target(QFile::encodeName(targetPath).toStdString());
    m_folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    m_name = target.filename().string();
}

ProgramFileWriter::~ProgramFileWriter()
{
    discard();
}

bool ProgramFileWriter::folderOpenToOthers(const QString &targetPath)
{
    const ProgramFileWriter writer(targetPath);
    const int fd = ::open(writer.m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool open = !FileTrust::folderAndParentsSafe(fd);
    ::close(fd);
    return open;
}

bool ProgramFileWriter::openFolder()
{
    if (m_folderFd >= 0)
        return true;
    m_cause = None;
    if (m_name.empty() || m_name == "." || m_name == "..")
        return fail(ENOENT);
    // The folder is examined and used through one descriptor: renaming the folder or one
    // above it cannot redirect what follows.
    m_folderFd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0)
        return fail(errno);
    if (!FileTrust::folderAndParentsSafe(m_folderFd))
        return failWith(UnsafeFolder);
    return true;
}

bool ProgramFileWriter::open()
{
    if (m_file >= 0 || !m_tempName.empty())
        discard();
    return openFolder() && createTemporary();
}

// O_EXCL refuses a name someone else already took and O_NOFOLLOW a symlink planted under
// it; a few attempts with fresh names cover the unlikely collision.
bool ProgramFileWriter::createTemporary()
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string name = "." + m_name + ".download-" + randomSuffix();
        m_file = ::openat(m_folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_file >= 0) {
            m_tempName = name;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

bool ProgramFileWriter::write(const char *data, size_t size)
{
    if (m_file < 0)
        return fail(EBADF);
    while (size > 0) {
        const ssize_t written = ::write(m_file, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail(written < 0 ? errno : EIO);
        data += written;
        size -= size_t(written);
    }
    return true;
}

bool ProgramFileWriter::commit()
{
    if (m_file < 0)
        return fail(EBADF);
    // On the descriptor: the temporary name could lead somewhere else by now.
    if (::fchmod(m_file, modeForProgram()) != 0)
        return fail(errno);
    // The rename must not publish a file whose bytes are still only in a cache: after a
    // power cut the new name could otherwise point at an empty program.
    if (::fsync(m_file) != 0)
        return fail(errno);
    if (m_beforeReplace)
        m_beforeReplace(QFile::decodeName(QByteArray::fromStdString(m_folder + '/' + m_tempName)));

    if (!nameHoldsWrittenFile(m_tempName))
        return failWith(UnsafeFolder);
    if (::renameat(m_folderFd, m_tempName.c_str(), m_folderFd, m_name.c_str()) != 0)
        return fail(errno);
    m_tempName.clear();
    // A swap in the instant between the check and the rename: whatever came in is not
    // left as the program.
    if (!nameHoldsWrittenFile(m_name)) {
        ::unlinkat(m_folderFd, m_name.c_str(), 0);
        return failWith(UnsafeFolder);
    }
    // The bytes are on disk already (fsync); closing cannot lose them.
    ::close(m_file);
    m_file = -1;
    closeFolder();
    return true;
}

void ProgramFileWriter::discard()
{
    if (m_file >= 0) {
        ::close(m_file);
        m_file = -1;
    }
    // Removes the name only; whatever someone put there instead is not followed.
    if (!m_tempName.empty() && m_folderFd >= 0)
        ::unlinkat(m_folderFd, m_tempName.c_str(), 0);
    m_tempName.clear();
    closeFolder();
}

void ProgramFileWriter::closeFolder()
{
    if (m_folderFd >= 0) {
        ::close(m_folderFd);
        m_folderFd = -1;
    }
}

int ProgramFileWriter::causeFromErrno(int err)
{
    switch (err) {
    case 0:
        return None;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        return BadPath;
    case EMFILE:
    case ENFILE:
        return TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EEXIST:
        return AccessDenied;
    case EBADF:
        return InvalidFile;
    case EIO:
        return HardIO;
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return SharingViolation;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return DiskFull;
    default:
        return Generic;
    }
}

bool ProgramFileWriter::fail(int err)
{
    m_cause = causeFromErrno(err);
    if (m_cause == None)
        m_cause = Generic;
    discard();
    return false;
}

bool ProgramFileWriter::failWith(Cause cause)
{
    m_cause = cause;
    discard();
    return false;
}

// The replacement keeps the old program's permissions, above all its executable bit, but
// only from a plain file of the running user or root, and never wider than 0755: a file
// someone else planted under the name, or a symlink, says nothing about how the program
// should be protected.
unsigned ProgramFileWriter::modeForProgram() const
{
    struct stat current {};
    if (::fstatat(m_folderFd, m_name.c_str(), &current, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(current.st_mode)
        && (current.st_uid == ::geteuid() || current.st_uid == 0))
        return current.st_mode & kWidestKeptMode;
    return kProgramMode;
}

// Whether the name in the folder is the very file this writer wrote (not a symlink, not
// another file put there under the same name).
bool ProgramFileWriter::nameHoldsWrittenFile(const std::string &name) const
{
    struct stat written {};
    struct stat named {};
    return ::fstat(m_file, &written) == 0
           && ::fstatat(m_folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(named.st_mode)
           && named.st_dev == written.st_dev && named.st_ino == written.st_ino;
}
