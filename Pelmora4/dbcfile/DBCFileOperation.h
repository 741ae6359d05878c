#pragma once

#include "DbcReadError.h"
#include "DbcReadNote.h"
#include "DbcSourceFile.h"
#include "DbcWriter.h"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CDBCDataElementManager;
class CMSGData;
class CNODEData;

// Reads DBC text into the model of one document and writes the model back.
class DBCFileOperation {
public:
    static constexpr int kReadSuccess = 0;
    static constexpr int kReadFailure = 3;

    explicit DBCFileOperation(CDBCDataElementManager* manager) : m_manager(manager) { }

    // What a read keeps of the text besides the model.
    enum class Keeping {
        // The text and its record, so that a save keeps the file. The record is made
        // beside the program (as long as the reading again): the first save or commit
        // waits for what is left of it.
        Text,
        // The same, the record made before the read returns, from the model read (less
        // work in all, but the reader waits for it): for a save right after the read.
        TextAtOnce,
        ModelOnly, // nothing (a command that only looks): a save writes the standard format
    };
    // Reads DBC text into the (empty) model: kReadSuccess or kReadFailure, in which
    // case LastError() tells where and why.
    int ReadDbc(std::string_view text, Keeping keeping = Keeping::Text);
    // The same with a text it takes over: what it keeps of it is not copied.
    int ReadDbcOwned(std::string text, Keeping keeping = Keeping::Text);
    // Passed to the reader of each later read (see DbcReader::SetProgress).
    void SetReadProgress(std::function<void(size_t)> progress) { m_readProgress = std::move(progress); }
    // Reads a file; a file that cannot be opened fails with its reason.
    int ReadDbcFile(const std::string& path);
    const DbcReadError& LastError() const { return m_lastError; }
    // What the last read repaired or kept as written, in line order.
    const std::vector<DbcReadNote>& ReadNotes() const { return m_readNotes; }

    // The DBC text of the whole model in the standard format (statements grouped by
    // kind in a fixed order): the text of new databases and of a normalised save.
    std::string WriteDbc() const;
    // The text last read with only what edits changed rewritten (see DbcSourceFile);
    // the standard format when the model was not read from a text.
    std::string WriteKeepingFile() const;
    // Whether saving can keep the text the model was read from.
    bool KeepsFile() const { return Source().IsSet(); }
    // From now on the model is no longer tied to the text it was read from.
    void ForgetFile();

    enum class SaveForm { KeepFile, Standard };
    // Writes the text to a temporary file beside `path` and renames it over `path`,
    // so a failed save never damages the existing file. The text is read back first:
    // a text that would not read back as this model is not written (`ReadBackFailed`).
    bool WriteDbcFile(const std::string& path, std::string* error = nullptr, SaveForm form = SaveForm::KeepFile);
    bool ReadBackFailed() const { return m_readBackFailed; }
    // Empty when `text` reads back as this model; else where the two first differ.
    std::string ReadBackDifference(std::string_view text) const;

    CNODEData* FindNodeByName(std::string_view name) const;
    CMSGData* FindMessageById(int64_t id) const;

private:
    int Read(std::string_view text, std::optional<std::string> kept, Keeping keeping);
    int FailTooLarge();
    // The record of the text last read, once it is made (see Read).
    const DbcSourceFile& Source() const;

    CDBCDataElementManager* m_manager;
    DbcReadError m_lastError;
    std::vector<DbcReadNote> m_readNotes;
    mutable DbcSourceFile m_source;
    mutable std::future<std::unique_ptr<DbcSourceFile>> m_pendingSource;
    // The thread making it, and those making records of texts no longer the model's
    // (the futures wait for them when this object goes).
    std::future<void> m_recordThread;
    std::vector<std::future<void>> m_abandonedThreads;
    std::function<void(size_t)> m_readProgress;
    // The statements of the last read or save, kept for their memory (see DbcWrittenStatements).
    mutable DbcWrittenStatements m_statements;
    bool m_readBackFailed = false;
};
