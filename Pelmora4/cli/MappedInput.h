#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A large input file mapped read-only instead of copied, for a command that only looks
// at the model. The text need not stay in memory whole: as the reader goes on, the pages
// it has read are let go (the system reads them again from the file should the reader
// come back), so a check holds about the model and a window of the text, not both whole.
//
// Only a regular file of at least 64 KB and within the limit is mapped; Open gives
// null for anything else (or where mapping is not to be had), and the caller reads the
// file as usual, which also says why a file cannot be read.
class MappedInput {
public:
    static constexpr uint64_t kSmallestMapped = uint64_t{64} << 10;

    static std::unique_ptr<MappedInput> Open(const std::string& path, uint64_t limit);
    ~MappedInput();
    MappedInput(const MappedInput&) = delete;
    MappedInput& operator=(const MappedInput&) = delete;

    std::string_view Text() const { return {m_data, m_size}; }
    // Lets the whole pages before `offset` leave memory, keeping a margin behind it.
    void ReleaseBefore(size_t offset);

    // While one lives, a fault on the mapping (another program cut the file short while it
    // was read) ends the process with "PATH: the file changed while it was read" and the
    // exit code, instead of a crash. Any other fault is left to the system.
    class TruncationGuard {
    public:
        TruncationGuard(const MappedInput& input, const std::string& path, int exitCode);
        ~TruncationGuard();
        TruncationGuard(const TruncationGuard&) = delete;
        TruncationGuard& operator=(const TruncationGuard&) = delete;

    private:
        std::string m_message;
        bool m_installed = false;
    };

private:
    MappedInput(const char* data, size_t size) : m_data(data), m_size(size) { }

    const char* m_data;
    size_t m_size;
};
