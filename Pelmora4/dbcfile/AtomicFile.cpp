#include "AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {
namespace {

void SetError(std::string* error, const std::string& what, const std::string& path)
{
    if (error)
        *error = what + " " + path + ": " + std::strerror(errno);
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

bool WriteAll(const std::string& path, std::string_view contents, std::string* error)
{
    std::string temporary = path + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        SetError(error, "cannot create a temporary file for", path);
        return false;
    }
    // Keep the permissions of the file being replaced (mkstemp creates 0600).
    struct stat existing {};
    mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);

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
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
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
