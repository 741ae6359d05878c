/*
 * Reads two databases into models of their own, compares them and prints the differences as text
 * lines or as one JSON object. Both models and both encodings stay alive through the comparison,
 * which takes them as pairs. Run stops at the first file that cannot be read, the old one being
 * read first.
 */
#include "DiffCommand.h"

#include "compare/DatabaseComparison.h"
#include "model/CDBCDataElementManager.h"
#include "model/CodePage.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace DiffCommand {

namespace {

nlohmann::ordered_json OrNull(const std::string& text)
{
    return text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text);
}

// The value of a field; an element added or removed as a whole has none.
nlohmann::ordered_json Value(const std::string& text, bool wholeElement)
{
    // For a changed field an empty text is a real value and stays "", so a unit going from nothing
    // to "km/h" gives old "" and new "km/h". For a whole element an empty text becomes null.
    return wholeElement ? OrNull(text) : nlohmann::ordered_json(text);
}

nlohmann::ordered_json ToJson(const std::vector<Difference>& differences)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Difference& difference : differences) {
        const bool added = difference.change == Difference::Change::Added;
        const bool removed = difference.change == Difference::Change::Removed;
        // The side on which the element does not exist is null whatever the difference holds: old
        // when it was added, new when it was removed.
        list.push_back({{"change", DifferenceText::ChangeName(difference.change)},
            {"element", DifferenceText::ElementName(difference.element)}, {"target", difference.target},
            {"field", OrNull(difference.field)},
            {"old", added ? nlohmann::ordered_json(nullptr) : Value(difference.oldValue, removed)},
            {"new", removed ? nlohmann::ordered_json(nullptr) : Value(difference.newValue, added)}});
    }
    return {{"differences", std::move(list)}};
}

} // namespace

CliExit Run(const DatabaseInput& oldFile, const DatabaseInput& newFile, bool json, std::ostream& out,
    std::ostream& err)
{
    CommandModel oldHeld;
    CDBCDataElementManager& oldModel = *oldHeld;
    CommandModel newHeld;
    CDBCDataElementManager& newModel = *newHeld;
    std::unique_ptr<CodePage> oldEncoding;
    std::unique_ptr<CodePage> newEncoding;
    if (std::optional<CliExit> failed = ReadDatabase(oldModel, oldFile, oldEncoding, err))
        return *failed;
    if (std::optional<CliExit> failed = ReadDatabase(newModel, newFile, newEncoding, err))
        return *failed;
    const std::vector<Difference> differences
        = CompareDatabases({oldModel, oldEncoding.get()}, {newModel, newEncoding.get()});
    if (json) {
        // With the replace handler, bytes that are not valid UTF-8 come out as U+FFFD; the default
        // handler would throw.
        out << ToJson(differences).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    } else {
        for (const Difference& difference : differences)
            out << DifferenceText::Line(difference) << "\n";
    }
    return differences.empty() ? CliExit::Done : CliExit::Findings;
}

} // namespace DiffCommand
