#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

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
    uint64_t name = 0;   // an attribute's name, as NameHash gives it

    bool operator==(const DbcStatementKey&) const = default;

    // FNV-1a of a name: keys stay small, and a save compares many of them.
    static uint64_t NameHash(std::string_view text)
    {
        uint64_t hash = 14695981039346656037ull;
        for (char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return hash;
    }
};

struct DbcStatementKeyHash {
    static uint64_t Mix(uint64_t x)
    {
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    size_t operator()(const DbcStatementKey& key) const
    {
        return static_cast<size_t>(
            Mix(Mix(Mix(key.object ^ (uint64_t(key.kind) << 56)) ^ key.owner) ^ key.name));
    }
};

// Where a statement the reader put into the model stands in the text: from its first
// byte to its last one that is no blank.
struct DbcStatementSpan {
    size_t begin = 0;
    size_t end = 0;
    DbcStatementKey key;
};

// A hash table from statement keys to small values: open addressing with linear
// probing, no allocation per entry (a save looks up some 100,000 keys).
template <typename Value>
class DbcStatementKeyMap {
public:
    void Reserve(size_t count)
    {
        size_t capacity = 16;
        while (capacity < count * 2)
            capacity <<= 1;
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
        m_size = 0;
    }
    // The key's value, added as `value` when missing; and whether it was added.
    std::pair<Value*, bool> TryEmplace(const DbcStatementKey& key, const Value& value)
    {
        if ((m_size + 1) * 2 > m_slots.size())
            Grow();
        size_t i = DbcStatementKeyHash()(key) & m_mask;
        while (m_slots[i].used) {
            if (m_slots[i].key == key)
                return {&m_slots[i].value, false};
            i = (i + 1) & m_mask;
        }
        m_slots[i] = Slot{key, value, true};
        ++m_size;
        return {&m_slots[i].value, true};
    }
    const Value* Find(const DbcStatementKey& key) const
    {
        if (m_slots.empty())
            return nullptr;
        size_t i = DbcStatementKeyHash()(key) & m_mask;
        while (m_slots[i].used) {
            if (m_slots[i].key == key)
                return &m_slots[i].value;
            i = (i + 1) & m_mask;
        }
        return nullptr;
    }
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (const Slot& slot : m_slots) {
            if (slot.used)
                visit(slot.key, slot.value);
        }
    }
    void Clear()
    {
        m_slots.clear();
        m_mask = 0;
        m_size = 0;
    }

private:
    struct Slot {
        DbcStatementKey key;
        Value value{};
        bool used = false;
    };
    void Grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        Reserve(old.size() < 8 ? 8 : old.size());
        for (const Slot& slot : old) {
            if (slot.used)
                TryEmplace(slot.key, slot.value);
        }
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_size = 0;
};
