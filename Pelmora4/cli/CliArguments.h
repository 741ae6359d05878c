#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The one argument parser of every command. Options may stand anywhere among the
// positional arguments; "--" ends the options (everything after it is positional).
// An option takes a fixed number of values: "--name VALUE..." or, for the first value,
// "--name=VALUE". A value given as the next argument may not start with "--" (that is
// taken for a forgotten value); "--name=--text" passes such a value.
namespace CliArguments {

struct OptionSpec {
    std::string_view name; // with the dashes: "--encoding"
    int values;            // how many values follow it
};

struct Option {
    std::string name;
    std::vector<std::string> values;
};

struct Parsed {
    std::vector<std::string> positionals;
    std::vector<Option> options; // in the order given; an option may repeat

    bool Has(std::string_view name) const;
    // The values of the last occurrence of the option, or null.
    const std::vector<std::string>* Last(std::string_view name) const;
};

// Parses `arguments` against the options known; a wrong command line gives nothing and
// the reason in *error. "-h" is read as "--help".
std::optional<Parsed> Parse(const std::vector<std::string>& arguments, std::span<const OptionSpec> known,
    std::string* error);

} // namespace CliArguments
