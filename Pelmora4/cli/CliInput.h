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

// Reads the input file once (never more than the size limit) into `manager`, in the
// encoding named or detected from its bytes (`encoding` is set to it). On failure
// prints where and why ("path:line:column: text", the name it quotes converted from the
// file's encoding) and gives the exit code.
std::optional<CliExit> ReadDatabase(CDBCDataElementManager& manager, const DatabaseInput& input,
    std::unique_ptr<CodePage>& encoding, std::ostream& err);
