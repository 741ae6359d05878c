#pragma once

#include "CliExit.h"
#include "CliInput.h"
#include "CliStreams.h"

#include <optional>
#include <string>
#include <vector>

// The commands that decode and encode frames with a database: decode, encode and
// decode-log (see CliHelp for what they print).
namespace FrameCommands {

struct Settings {
    DatabaseInput database;
    std::vector<std::string> arguments; // what follows FILE
    bool json = false;
    std::optional<std::string> payload; // encode: the payload to start from
    std::optional<std::string> batch;   // decode: a file of "ID HEX" lines ("-": standard input)
};

CliExit Decode(const Settings& settings, const CliStreams& streams);
CliExit Encode(const Settings& settings, const CliStreams& streams);
CliExit DecodeLog(const Settings& settings, const CliStreams& streams);

} // namespace FrameCommands
