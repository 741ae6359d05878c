/*
 * Sorts the arguments into positionals and options in one pass from left to right, ending at the
 * first mistake. Each option is looked up in the caller's table, which says how many values belong
 * to it. Repeated options are all kept, and Has and Last search them afterwards.
 */
#include "CliArguments.h"

#include <algorithm>

namespace CliArguments {

bool Parsed::Has(std::string_view name) const
{
    return Last(name) != nullptr;
}

const std::vector<std::string>* Parsed::Last(std::string_view name) const
{
    // Searched from the end so that the last of repeated options wins. The pointer returned holds
    // only while options is unchanged.
    for (auto it = options.rbegin(); it != options.rend(); ++it) {
        if (it->name == name)
            return &it->values;
    }
    return nullptr;
}

namespace {

// A bare "--" is too short to count here, so Parse tests for it separately.
bool LooksLikeOption(std::string_view argument)
{
    return argument.size() > 2 && argument.starts_with("--");
}

std::string ValueCount(int count)
{
    return count == 1 ? "a value" : std::to_string(count) + " values";
}

} // namespace

std::optional<Parsed> Parse(const std::vector<std::string>& arguments, std::span<const OptionSpec> known,
    std::string* error)
{
    auto fail = [error](std::string reason) {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    Parsed parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded) {
            parsed.positionals.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const std::string_view word = argument == "-h" ? std::string_view("--help") : std::string_view(argument);
        if (!LooksLikeOption(word)) {
            // A word such as "-x" is refused, while a lone "-" passes as a positional.
            if (word.size() > 1 && word.front() == '-')
                return fail("unknown option " + argument);
            parsed.positionals.push_back(argument);
            continue;
        }
        const size_t equals = word.find('=');
        const std::string_view name = word.substr(0, equals);
        const auto form = std::find_if(known.begin(), known.end(), [&](const OptionSpec& o) { return o.name == name; });
        if (form == known.end())
            return fail("unknown option " + std::string(name));
        Option option{std::string(name), {}};
        if (equals != std::string_view::npos) {
            if (form->values == 0)
                return fail(std::string(name) + " takes no value");
            // "--name=" gives one empty value, which counts towards the number needed.
            option.values.emplace_back(word.substr(equals + 1));
        }
        // For an option of two values, "--name=a" followed by "b" arrives here with "a" and takes
        // "b"; ++i keeps the outer loop from reading "b" again. "-5" is accepted as a value,
        // having a single dash.
        while (static_cast<int>(option.values.size()) < form->values) {
            if (i + 1 >= arguments.size() || LooksLikeOption(arguments[i + 1]) || arguments[i + 1] == "--")
                return fail(std::string(name) + " needs " + ValueCount(form->values));
            option.values.push_back(arguments[++i]);
        }
        parsed.options.push_back(std::move(option));
    }
    return parsed;
}

} // namespace CliArguments
