/*
 * Reads a file into a string, asking for at most one byte more than the limit. The size is checked
 * first where fstat can tell it; the loop then reads to the end or to that extra byte, so a size
 * that is unknown or has changed cannot get past the limit. Failures are reported through Fail
 * with contents left empty, and FileHandle closes the descriptor on every way out.
 */
#include "BoundedRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) { }
    ~FileHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

bool Fail(std::string* error, std::string reason)
{
    if (error)
        *error = std::move(reason);
    return false;
}

// 3145728 is told as "3 MB"; 1500000, no whole number of megabytes, as "1500000 bytes".
std::string TooLarge(uint64_t limit)
{
    constexpr uint64_t kMegabyte = uint64_t{1} << 20;
    const std::string size = limit % kMegabyte == 0 && limit > 0 ? std::to_string(limit / kMegabyte) + " MB"
                                                                 : std::to_string(limit) + " bytes";
    return "the file is larger than the limit of " + size + " (--max-size): not read";
}

} // namespace

bool ReadBounded(const std::string& path, uint64_t limit, std::string& contents, std::string* error)
{
    contents.clear();
    const FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        return Fail(error, std::string("cannot open: ") + std::strerror(errno));
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        return Fail(error, std::string("cannot read: ") + std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        return Fail(error, std::string("cannot read: ") + std::strerror(EISDIR));
    const bool regular = S_ISREG(info.st_mode);
    if (regular && static_cast<uint64_t>(info.st_size) > limit)
        return Fail(error, TooLarge(limit));
    // One byte beyond the limit tells a source that has more than the limit (a pipe, a
    // device, a file that grew since it was measured).
    const uint64_t wanted = limit + 1;
    // A regular file of 100 bytes gets a buffer of 101, so the read that reports the end still has
    // room and nothing need grow. Other sources start with 65536 bytes.
    const uint64_t firstSize = regular ? static_cast<uint64_t>(info.st_size) + 1 : uint64_t{1} << 16;
    contents.resize(static_cast<size_t>(std::min(firstSize, wanted)));
    size_t used = 0;
    for (;;) {
        // A read into no room would return 0 and pass for the end of the file, so a full buffer is
        // doubled first, up to the cap.
        if (used == contents.size()) {
            if (used >= wanted)
                break;
            contents.resize(static_cast<size_t>(std::min<uint64_t>(uint64_t{contents.size()} * 2, wanted)));
        }
        const ssize_t count = ::read(file.Get(), contents.data() + used, contents.size() - used);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            contents.clear();
            return Fail(error, std::string("cannot read: ") + std::strerror(errno));
        }
        if (count == 0)
            break;
        used += static_cast<size_t>(count);
    }
    if (used > limit) {
        contents.clear();
        return Fail(error, TooLarge(limit));
    }
    contents.resize(used);
    return true;
}
