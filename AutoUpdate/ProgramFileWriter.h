#pragma once

#include <QString>

#include <functional>
#include <string>

// Writes a new program file without ever leaving a broken one behind: the bytes go to a
// temporary file in the target's directory, and only commit() puts it in place with one
// rename. Anything short of a commit removes the temporary file and keeps the old program.
//
// Other users must not be able to slip something else in under the program's name, so
// the folder is opened once and every step works on that folder's descriptor and on the
// temporary file's descriptor; a folder in which other users may rename or remove files,
// or one below such a folder, is refused, and the name is checked to still hold the file
// written before it is put in place.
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
        // Not a file error: other users may change files in the folder, or did.
        UnsafeFolder = 100,
    };

    explicit ProgramFileWriter(const QString &targetPath);
    ~ProgramFileWriter();
    ProgramFileWriter(const ProgramFileWriter &) = delete;
    ProgramFileWriter &operator=(const ProgramFileWriter &) = delete;

    // Opens and checks the target's folder; open() does it when it has not been done.
    // Done before anything is fetched, it holds the very folder checked for the writing.
    bool openFolder();
    bool open();
    bool isOpen() const { return m_file >= 0; }
    bool write(const char *data, size_t size);
    bool commit();
    void discard();

    // Cause of the last failure, None while everything went well.
    int errorCause() const { return m_cause; }

    static int causeFromErrno(int err);

    // True when users other than the running one (and root) may rename or remove files in
    // the target's folder or a folder above it. False also when the folder cannot be
    // examined; open() reports that.
    static bool folderOpenToOthers(const QString &targetPath);

    // For tests: called with the temporary file's path once its bytes are written and
    // before it is checked and put in place.
    void setBeforeReplace(std::function<void(const QString &tempPath)> hook) { m_beforeReplace = std::move(hook); }

private:
    bool fail(int err);
    bool failWith(Cause cause);
    bool createTemporary();
    unsigned modeForProgram() const;
    bool nameHoldsWrittenFile(const std::string &name) const;
    void closeFolder();

    std::string m_folder;   // the target's folder
    std::string m_name;     // the target's name in it
    std::string m_tempName; // the temporary file's name in it, empty when there is none
    int m_folderFd = -1;
    int m_file = -1;
    int m_cause = None;
    std::function<void(const QString &)> m_beforeReplace;
};
