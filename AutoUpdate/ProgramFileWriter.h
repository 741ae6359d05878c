#pragma once

#include <QString>

#include <cstdio>
#include <filesystem>

// Writes a new program file without ever leaving a broken one behind: the bytes go to a
// temporary file in the target's directory, and only commit() puts it in place with one
// rename. Anything short of a commit removes the temporary file and keeps the old program.
class ProgramFileWriter
{
public:
    // Cause codes shown to the user when a file operation fails (the numbering the
    // updater's message box has always used).
    enum Cause {
        None = 0,
        Generic = 1,
        FileNotFound = 2,
        BadPath = 3,
        TooManyOpenFiles = 4,
        AccessDenied = 5,
        InvalidFile = 6,
        HardIO = 10,
        SharingViolation = 11,
        DiskFull = 13,
    };

    explicit ProgramFileWriter(const QString &targetPath);
    ~ProgramFileWriter();
    ProgramFileWriter(const ProgramFileWriter &) = delete;
    ProgramFileWriter &operator=(const ProgramFileWriter &) = delete;

    bool open();
    bool isOpen() const { return m_file != nullptr; }
    bool write(const char *data, size_t size);
    bool commit();
    void discard();

    // Cause of the last failure, None while everything went well.
    int errorCause() const { return m_cause; }

    static int causeFromErrno(int err);

private:
    bool fail(int err);
    bool flushToDisk();
    std::filesystem::perms permissionsForNewFile() const;

    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    std::FILE *m_file = nullptr;
    int m_cause = None;
};
