#pragma once

#include "CliExit.h"
#include "CliInput.h"

#include <ostream>

// "pelmora4-cli diff A B": what changed from A to B, element by element, one line per
// difference or (json) {"differences": [...]}. Each file is read in its own encoding
// unless one is named for both. Done when they are equal, Findings when they differ.
namespace DiffCommand {

CliExit Run(const DatabaseInput& oldFile, const DatabaseInput& newFile, bool json, std::ostream& out,
    std::ostream& err);

} // namespace DiffCommand
