/*
 * Reads a path or an open descriptor into a string and gives up once the source is known to exceed
 * the limit. Read opens the path, leaves the work to ReadOpen and closes the descriptor whatever
 * came of it. After a failure contents is empty.
 */
#include "BoundedFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedFile {
namespace {

Result Failed(Outcome outcome, int systemError, uint64_t size = 0)
{
    return Result{outcome, systemError, size};
}

} // namespace

Result Read(const std::string& path, uint64_t limit, std::string& contents)
{
    contents.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Failed(Outcome::CannotOpen, errno);
    // The result already holds its copy of errno, so the close below cannot change the reported
    // reason.
    const Result result = ReadOpen(fd, limit, contents);
    ::close(fd);
    return result;
}

Result ReadOpen(int fd, uint64_t limit, std::string& contents)
{
    contents.clear();
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return Failed(Outcome::CannotRead, errno);
    if (S_ISDIR(info.st_mode))
        return Failed(Outcome::CannotRead, EISDIR);
    const bool regular = S_ISREG(info.st_mode);
    const uint64_t size = regular ? static_cast<uint64_t>(info.st_size) : 0;
    if (size > limit)
        return Failed(Outcome::TooLarge, 0, size);
    // One byte beyond the limit tells a source that has more than the limit (a pipe, a
    // device, a file that grew since it was measured).
    const uint64_t wanted = limit + 1;
    // With the extra byte a file of 100 bytes gets a buffer of 101, and the read that returns 0
    // needs no growth.
    const uint64_t firstSize = regular ? size + 1 : uint64_t{1} << 16;
    contents.resize(static_cast<size_t>(std::min(firstSize, wanted)));
    size_t used = 0;
    for (;;) {
        if (used == contents.size()) {
            if (used >= wanted)
                break;
            // Doubling stops at wanted: a pipe with a limit of 100000 goes from 65536 to 100001
            // bytes.
            contents.resize(static_cast<size_t>(std::min<uint64_t>(uint64_t{contents.size()} * 2, wanted)));
        }
        const ssize_t count = ::read(fd, contents.data() + used, contents.size() - used);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            contents.clear();
            return Failed(Outcome::CannotRead, error);
        }
        if (count == 0)
            break;
        used += static_cast<size_t>(count);
    }
    if (used > limit) {
        contents.clear();
        // A regular file that grew meanwhile reports the larger of its measured size and the bytes
        // read.
        return Failed(Outcome::TooLarge, 0, regular ? std::max<uint64_t>(size, used) : 0);
    }
    contents.resize(used);
    return Result{};
}

} // namespace BoundedFile
