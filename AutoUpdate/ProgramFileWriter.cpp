#include "ProgramFileWriter.h"

#include <QFile>

#include <cerrno>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

fs::path toPath(const QString &path)
{
#ifdef _WIN32
    return fs::path(path.toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

std::string randomSuffix()
{
    static thread_local std::mt19937 generator{std::random_device{}()};
    return std::to_string(generator() % 1000000000u);
}

std::FILE *openExclusive(const fs::path &path)
{
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wbx");
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

} // namespace

ProgramFileWriter::ProgramFileWriter(const QString &targetPath)
    : m_target(toPath(targetPath))
{
}

ProgramFileWriter::~ProgramFileWriter()
{
    discard();
}

bool ProgramFileWriter::open()
{
    discard();
    m_cause = None;
    if (m_target.empty() || !m_target.has_filename())
        return fail(ENOENT);

    // "x" refuses to open an existing file, so a name taken by someone else is never
    // overwritten; a few attempts with fresh names cover the unlikely collision.
    for (int attempt = 0; attempt < 8; ++attempt) {
        fs::path name = ".";
        name += m_target.filename();
        name += ".download-" + randomSuffix();
        fs::path candidate = m_target;
        candidate.replace_filename(name);
        errno = 0;
        m_file = openExclusive(candidate);
        if (m_file) {
            m_temp = candidate;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

bool ProgramFileWriter::write(const char *data, size_t size)
{
    if (!m_file)
        return fail(EBADF);
    errno = 0;
    if (std::fwrite(data, 1, size, m_file) != size)
        return fail(errno ? errno : EIO);
    return true;
}

bool ProgramFileWriter::commit()
{
    if (!m_file)
        return fail(EBADF);
    if (!flushToDisk())
        return false;

    std::error_code error;
    fs::permissions(m_temp, permissionsForNewFile(), fs::perm_options::replace, error);
    if (!error)
        fs::rename(m_temp, m_target, error);
    if (error)
        return fail(error.value());
    m_temp.clear();
    return true;
}

void ProgramFileWriter::discard()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        std::error_code ignored;
        fs::remove(m_temp, ignored);
        m_temp.clear();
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

// The rename must not publish a file whose bytes are still only in a cache: after a
// power cut the new name could otherwise point at an empty program.
bool ProgramFileWriter::flushToDisk()
{
    errno = 0;
    if (std::fflush(m_file) != 0)
        return fail(errno ? errno : EIO);
#ifdef _WIN32
    const int synced = _commit(_fileno(m_file));
#else
    const int synced = ::fsync(fileno(m_file));
#endif
    if (synced != 0)
        return fail(errno ? errno : EIO);
    errno = 0;
    const int closed = std::fclose(m_file);
    m_file = nullptr;
    if (closed != 0)
        return fail(errno ? errno : EIO);
    return true;
}

// The replacement keeps the old program's permissions, above all its executable bit;
// a first installation gets the usual permissions of a program.
fs::perms ProgramFileWriter::permissionsForNewFile() const
{
    std::error_code error;
    const fs::file_status status = fs::status(m_target, error);
    if (!error && fs::is_regular_file(status))
        return status.permissions() & fs::perms::mask;
    return fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
           | fs::perms::others_read | fs::perms::others_exec;
}
