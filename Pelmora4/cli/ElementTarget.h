#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CDBCDataElementManager;
class CDBCElement;
class CMSGData;
class CodePage;

// How the command-line tool names an element of a database, in one word:
//   db                  the database itself
//   node:NAME           a node
//   message:ID          a message by its identifier
//   signal:ID:SIG       a signal of a message
// ID is the number the file's BO_ line gives (decimal, bit 31 set for an extended
// identifier) or the same number in hexadecimal after "0x". Where two messages share
// an identifier, "ID/NAME" names one of them.
struct ElementTarget {
    enum class Kind { Database, Node, Message, Signal };

    Kind kind = Kind::Database;
    std::string node;        // Node: its name
    int64_t id = 0;          // Message, Signal: the message's identifier
    std::string messageName; // Message, Signal: given as ID/NAME, else empty
    std::string signal;      // Signal: its name

    bool operator==(const ElementTarget&) const = default;
};

namespace ElementTargets {

// Reads a target; nothing, with the reason, for a word that names no kind of element.
std::optional<ElementTarget> Parse(std::string_view text, std::string* error);
// The message part alone, "ID" or "ID/NAME" (a Message target).
std::optional<ElementTarget> ParseMessage(std::string_view text, std::string* error);
// A signal given as "ID:SIG" or "ID/NAME:SIG" (the short forms of signal operations).
std::optional<ElementTarget> ParseSignal(std::string_view text, std::string* error);

// The element the target names in the model, or null with the reason (no such element,
// or an identifier two messages share). The names of the target (typed as UTF-8) are
// compared in the file's encoding when one is given.
CDBCElement* Find(CDBCDataElementManager& manager, const ElementTarget& target, const CodePage* encoding,
    std::string* error);
// The message the target's identifier (and name) picks; the same rules.
CMSGData* FindMessage(CDBCDataElementManager& manager, const ElementTarget& target, const CodePage* encoding,
    std::string* error);

} // namespace ElementTargets
