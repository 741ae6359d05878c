#pragma once

#include "DbcReadError.h"
#include "DbcReadNote.h"

#include <cstdint>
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

    // Reads DBC text into the (empty) model: kReadSuccess or kReadFailure, in which
    // case LastError() tells where and why.
    int ReadDbc(std::string_view text);
    // Reads a file; a file that cannot be opened fails with its reason.
    int ReadDbcFile(const std::string& path);
    const DbcReadError& LastError() const { return m_lastError; }
    // What the last read repaired or kept as written, in line order.
    const std::vector<DbcReadNote>& ReadNotes() const { return m_readNotes; }

    // The DBC text of the whole model.
    std::string WriteDbc() const;
    // Writes the text to a temporary file beside `path` and renames it over `path`,
    // so a failed save never damages the existing file.
    bool WriteDbcFile(const std::string& path, std::string* error = nullptr) const;

    CNODEData* FindNodeByName(std::string_view name) const;
    CMSGData* FindMessageById(int64_t id) const;

private:
    CDBCDataElementManager* m_manager;
    DbcReadError m_lastError;
    std::vector<DbcReadNote> m_readNotes;
};
