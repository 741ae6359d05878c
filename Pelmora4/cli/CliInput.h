#pragma once

#include "CliExit.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

class CDBCDataElementManager;
class CodePage;

// The database file every command reads first.
struct DatabaseInput {
    std::string path;
    std::string encodingName; // empty: detect it from the file
    uint64_t maxBytes = 0;
    // Whether the command saves the database again (then its text is kept, so that the
    // save keeps the file); the others read the model only.
    bool saves = true;
};

// The model a command reads a database into. A big database is tens of thousands of
// elements, and freeing them one by one costs about a tenth of a check of it; in the
// command-line program, which ends with its one command, the system takes the memory
// back at exit instead (main calls LeaveModelsToProcessExit). Tests, which run many
// commands in one process, free every model.
class CommandModel {
public:
    CommandModel();
    ~CommandModel();
    CommandModel(const CommandModel&) = delete;
    CommandModel& operator=(const CommandModel&) = delete;

    CDBCDataElementManager& operator*() const { return *m_model; }
    CDBCDataElementManager* operator->() const { return m_model; }

    static void LeaveModelsToProcessExit();

private:
    CDBCDataElementManager* m_model;
};

// Reads the input file once (never more than the size limit) into `manager`, in the
// encoding named or detected from its bytes (`encoding` is set to it). On failure
// prints where and why ("path:line:column: text", the name it quotes converted from the
// file's encoding) and gives the exit code.
std::optional<CliExit> ReadDatabase(CDBCDataElementManager& manager, const DatabaseInput& input,
    std::unique_ptr<CodePage>& encoding, std::ostream& err);
