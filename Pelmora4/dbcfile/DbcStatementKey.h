#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// What a statement of a DBC file says something about: the reader records it for each
// statement it reads, the writer for each statement it writes. Equal keys mean the
// same statement of the same thing, so a save can tell the statements an edit changed
// from those it did not. Objects are origin numbers (see OriginTag), not names, so
// that a rename is a changed statement, not a removed and a new one.
enum class DbcStatementKind : uint8_t {
    Version,
    NewSymbols,
    BusSpeed,
    NodeList,
    ValueTable,
    Message,
    Signal,
    Transmitters,
    EnvVariable,
    Comment,
    AttributeDefinition,
    AttributeDefault,
    AttributeValue,
    ValueDescriptions,
    ValueType,
    Kept,
    // No statement: how statements name an element (a message's identifier, a signal's
    // identifier and name, a node's name), collected with the statements only.
    Address,
};

struct DbcStatementKey {
    DbcStatementKind kind = DbcStatementKind::Kept;
    uint64_t object = 0; // origin number of the element or entry; 0 for the database's own statements
    uint64_t owner = 0;  // a signal's message (a moved signal's line belongs elsewhere)
    std::string name;    // an attribute's name

    bool operator==(const DbcStatementKey&) const = default;
};

struct DbcStatementKeyHash {
    size_t operator()(const DbcStatementKey& key) const
    {
        size_t hash = std::hash<std::string>()(key.name);
        for (uint64_t part : {uint64_t(key.kind), key.object, key.owner})
            hash = (hash ^ std::hash<uint64_t>()(part)) * 1099511628211ull;
        return hash;
    }
};

// Where a statement the reader put into the model stands in the text: from its first
// byte to its last one that is no blank.
struct DbcStatementSpan {
    size_t begin = 0;
    size_t end = 0;
    DbcStatementKey key;
};
