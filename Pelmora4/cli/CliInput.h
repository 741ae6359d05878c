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
};

// Reads the input file once (never more than the size limit) into `manager`, in the
// encoding named or detected from its bytes (`encoding` is set to it). On failure
// prints where and why ("path:line:column: text", the name it quotes converted from the
// file's encoding) and gives the exit code.
std::optional<CliExit> ReadDatabase(CDBCDataElementManager& manager, const DatabaseInput& input,
    std::unique_ptr<CodePage>& encoding, std::ostream& err);
