#include "AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {
namespace {

void SetError(std::string* error, const std::string& what, const std::string& path)
{
    if (error)
        *error = what + " " + path + ": " + std::strerror(errno);
}

// The process's umask, read without changing it (umask() can only be read by setting it,
// which would race with files other threads create).
mode_t CurrentUmask()
{
    int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char buffer[4096];
        ssize_t count = ::read(fd, buffer, sizeof buffer - 1);
        ::close(fd);
        if (count > 0) {
            buffer[count] = '\0';
            if (const char* line = std::strstr(buffer, "\nUmask:"))
                return static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8)) & 0777;
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The folder part of a path, with its slash ("" for a bare name).
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A new file in the folder of `path` under a name nobody holds yet, for the writer alone
// until it gets its final mode. The name is short and its own, not the target's name
// plus something: a target whose name is near the system's longest can still be saved.
int CreateTemporary(const std::string& path, std::string& temporary)
{
    static thread_local std::mt19937 generator { std::random_device {}() };
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = FolderOf(path) + ".pelmora-";
        for (int i = 0; i < 8; ++i)
            temporary += letters[pick(generator)];
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Whether everyone may add files to the folder of `path` (a shared folder such as /tmp).
bool FolderOpenToAll(const std::string& path)
{
    const std::string folder = FolderOf(path);
    struct stat info {};
    return ::stat(folder.empty() ? "." : folder.c_str(), &info) == 0 && (info.st_mode & S_IWOTH);
}

// The file being replaced keeps its owner, group and permissions: a confidential file stays
// confidential, a shared one shared. Changing the owner needs privileges; without them the
// group alone may still be kept, and otherwise the new file is the writer's. Set-id and
// sticky bits are not carried over to a file that may have a new owner. A new file gets
// `newFileMode` less the umask, as any other program's new file.
//
// In a folder everyone may add files to, the file someone finds under the name says
// nothing about who should own what the writer saves: there the saved file is the
// writer's, and another user's file gives it no write permission for group or others.
void GiveFinalOwnerAndMode(int fd, const std::string& path, unsigned newFileMode)
{
    struct stat existing {};
    if (::stat(path.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) {
        ::fchmod(fd, static_cast<mode_t>(newFileMode) & ~CurrentUmask() & 0777);
        return;
    }
    mode_t mode = existing.st_mode & 0777;
    struct stat created {};
    if (::fstat(fd, &created) == 0 && (created.st_uid != existing.st_uid || created.st_gid != existing.st_gid)) {
        if (FolderOpenToAll(path)) {
            if (created.st_uid != existing.st_uid)
                mode &= ~static_cast<mode_t>(S_IWGRP | S_IWOTH);
        } else if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            (void)!::fchown(fd, static_cast<uid_t>(-1), existing.st_gid); // the group alone, if allowed
        }
    }
    ::fchmod(fd, mode);
}

} // namespace

bool ReadAll(const std::string& path, std::string& contents, std::string* error)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open", path);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        SetError(error, "cannot read", path);
        return false;
    }
    // Read straight into the result, sized from the file's length (no bounce
    // buffer); a file whose length is not known in advance (a pipe) grows as it comes.
    // (A memory map would save nothing: its pages count as memory too, and a file
    // cut short while mapped would kill the process.)
    size_t used = 0;
    contents.resize(info.st_size > 0 ? static_cast<size_t>(info.st_size) + 1 : size_t{1} << 16);
    for (;;) {
        if (used == contents.size())
            contents.resize(contents.size() * 2);
        ssize_t count = ::read(fd, contents.data() + used, contents.size() - used);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            SetError(error, "cannot read", path);
            ::close(fd);
            contents.clear();
            return false;
        }
        if (count == 0)
            break;
        used += static_cast<size_t>(count);
    }
    contents.resize(used);
    ::close(fd);
    return true;
}

bool WriteAll(const std::string& path, std::string_view contents, std::string* error, unsigned newFileMode)
{
    return WriteAllObserved(path, contents, error, newFileMode, {});
}

bool WriteAllObserved(const std::string& path, std::string_view contents, std::string* error, unsigned newFileMode,
    const StepObserver& observer)
{
    std::string temporary;
    int fd = CreateTemporary(path, temporary);
    if (fd < 0) {
        SetError(error, "cannot create a temporary file for", path);
        return false;
    }
    if (observer)
        observer(WriteStep::Created, temporary);

    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            SetError(error, "cannot write", path);
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    if (::fsync(fd) != 0) {
        SetError(error, "cannot write", path);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    if (observer)
        observer(WriteStep::Flushed, temporary);
    // Only now may others read it, if the file is theirs to read.
    GiveFinalOwnerAndMode(fd, path, newFileMode);
    if (::close(fd) != 0) {
        SetError(error, "cannot write", path);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        SetError(error, "cannot replace", path);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace AtomicFile
