#include "MappedInput.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

// Maps `size` bytes of the file one page past a 2 MB boundary. At an aligned address the
// system may map a 2 MB block of the file's cache at once, and such a block leaves only
// when all of it is let go: a check then held up to 2 MB of read text more.
void* MapOffHugeBoundary(int fd, size_t size)
{
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t span = size + kHugePage + page;
    void* reserved = ::mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED)
        return MAP_FAILED;
    const auto start = reinterpret_cast<uintptr_t>(reserved);
    const uintptr_t at = ((start + kHugePage - 1) & ~(kHugePage - 1)) + page;
    void* data = ::mmap(reinterpret_cast<void*>(at), size, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0);
    if (data == MAP_FAILED) {
        ::munmap(reserved, span);
        return MAP_FAILED;
    }
    // The reservation around the file's pages goes.
    if (at > start)
        ::munmap(reserved, at - start);
    const uintptr_t end = (at + size + page - 1) & ~(uintptr_t{page} - 1);
    if (start + span > end)
        ::munmap(reinterpret_cast<void*>(end), start + span - end);
    return data;
}

// What is read last stays: the reader looks back a little (a statement's start).
constexpr size_t kKeptBehind = size_t{16} << 10;

// The one guarded mapping and what to say when it faults, for the signal handler.
std::atomic<const char*> g_guardedStart{nullptr};
std::atomic<size_t> g_guardedSize{0};
std::atomic<const char*> g_message{nullptr};
std::atomic<size_t> g_messageSize{0};
std::atomic<int> g_exitCode{0};
struct sigaction g_previous;

void OnBusError(int signal, siginfo_t* info, void*)
{
    const char* start = g_guardedStart.load();
    const char* address = static_cast<const char*>(info->si_addr);
    if (start && address >= start && address < start + g_guardedSize.load()) {
        const char* message = g_message.load();
        if (message && ::write(STDERR_FILENO, message, g_messageSize.load()) < 0) {
            // Nothing more can be said.
        }
        ::_exit(g_exitCode.load());
    }
    // Not ours: as if there were no handler (the fault comes again on return).
    ::sigaction(signal, &g_previous, nullptr);
}

} // namespace

std::unique_ptr<MappedInput> MappedInput::Open(const std::string& path, uint64_t limit)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    void* data = MAP_FAILED;
    uint64_t size = 0;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        size = static_cast<uint64_t>(status.st_size);
        if (size >= kSmallestMapped && size <= limit && size <= SIZE_MAX)
            data = MapOffHugeBoundary(fd, static_cast<size_t>(size));
    }
    ::close(fd); // the mapping holds the file
    if (data == MAP_FAILED)
        return nullptr;
    // Read from the start on: the system may read ahead generously.
    ::madvise(data, static_cast<size_t>(size), MADV_SEQUENTIAL);
    return std::unique_ptr<MappedInput>(new MappedInput(static_cast<const char*>(data), static_cast<size_t>(size)));
}

MappedInput::~MappedInput()
{
    ::munmap(const_cast<char*>(m_data), m_size);
}

void MappedInput::ReleaseBefore(size_t offset)
{
    if (offset <= kKeptBehind)
        return;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t end = std::min(offset - kKeptBehind, m_size) / page * page;
    // The pages of a private mapping that was never written are the file's: let go, they
    // are read again on the next touch, so nothing the reader sees changes. Always from
    // the start: pages let go before come back when read again (a new pass, or the
    // system mapping a neighbour's pages with one it faults in).
    if (end > 0)
        ::madvise(const_cast<char*>(m_data), end, MADV_DONTNEED);
}

MappedInput::TruncationGuard::TruncationGuard(const MappedInput& input, const std::string& path, int exitCode)
    : m_message(path + ": the file changed while it was read\n")
{
    if (g_guardedStart.load())
        return; // one guard at a time; a second mapping read inside the first is not guarded
    g_message = m_message.c_str();
    g_messageSize = m_message.size();
    g_exitCode = exitCode;
    g_guardedSize = input.m_size;
    g_guardedStart = input.m_data;
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    m_installed = ::sigaction(SIGBUS, &action, &g_previous) == 0;
    if (!m_installed)
        g_guardedStart = nullptr;
}

MappedInput::TruncationGuard::~TruncationGuard()
{
    if (!m_installed)
        return;
    ::sigaction(SIGBUS, &g_previous, nullptr);
    g_guardedStart = nullptr;
    g_message = nullptr;
}
