#pragma once

#include "CachePrefetch.h"

#include "../model/LargeBlockAllocator.h"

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
using DbcStatementSpans = std::vector<DbcStatementSpan, LargeBlockAllocator<DbcStatementSpan>>;

// Numbers statement keys densely (0, 1, 2... in the order they are added), so that
// what belongs to each key lives in plain arrays. Open addressing over 32-bit numbers
// keeps the table small: a save looks up some 100,000 keys.
class DbcStatementIndex {
public:
    static constexpr uint32_t kNone = static_cast<uint32_t>(-1);

    // Room for `keys` keys, and a table for `expected` of them (it grows beyond).
    void Reserve(size_t keys, size_t expected)
    {
        m_keys.reserve(keys);
        if (expected * 2 > m_table.size())
            Rehash(expected * 2);
    }
    // The key's number, or kNone.
    uint32_t Find(const DbcStatementKey& key) const
    {
        if (m_table.empty())
            return kNone;
        for (size_t i = DbcStatementKeyHash()(key) & m_mask;; i = (i + 1) & m_mask) {
            const uint32_t number = m_table[i];
            if (number == kNone || m_keys[number] == key)
                return number;
        }
    }
    // The key's number, added when missing; `added` says which.
    uint32_t Add(const DbcStatementKey& key, bool* added = nullptr)
    {
        if ((m_keys.size() + 1) * 2 > m_table.size())
            Rehash(m_table.size() * 2);
        size_t i = DbcStatementKeyHash()(key) & m_mask;
        for (; m_table[i] != kNone; i = (i + 1) & m_mask) {
            if (m_keys[m_table[i]] == key) {
                if (added)
                    *added = false;
                return m_table[i];
            }
        }
        m_table[i] = static_cast<uint32_t>(m_keys.size());
        m_keys.push_back(key);
        if (added)
            *added = true;
        return m_table[i];
    }
    size_t size() const { return m_keys.size(); }
    const DbcStatementKey& Key(uint32_t number) const { return m_keys[number]; }

    // A look-up of a big index waits for memory twice, at the table and at the key. A
    // loop over many keys hides both by announcing a key some steps ahead: its slot
    // first, then, once the slot is in the cache, the key the slot names.
    void PrefetchSlot(const DbcStatementKey& key) const
    {
        if (!m_table.empty())
            CachePrefetch(&m_table[DbcStatementKeyHash()(key) & m_mask]);
    }
    void PrefetchEntry(const DbcStatementKey& key) const
    {
        if (m_table.empty())
            return;
        const uint32_t number = m_table[DbcStatementKeyHash()(key) & m_mask];
        if (number != kNone)
            CachePrefetch(&m_keys[number]);
    }
    // Both, for the key `ahead` steps after `at` in `keys` (a key at each step).
    template <typename KeyAt>
    void PrefetchAhead(size_t at, size_t count, KeyAt keyAt) const
    {
        constexpr size_t kAhead = 16;
        if (at + kAhead < count)
            PrefetchSlot(keyAt(at + kAhead));
        if (at + kAhead / 2 < count)
            PrefetchEntry(keyAt(at + kAhead / 2));
    }
    void Clear()
    {
        m_keys.clear();
        m_table.clear();
        m_mask = 0;
    }

private:
    void Rehash(size_t atLeast)
    {
        size_t capacity = 16;
        while (capacity < atLeast)
            capacity <<= 1;
        m_table.assign(capacity, kNone);
        m_mask = capacity - 1;
        for (uint32_t number = 0; number < m_keys.size(); ++number) {
            size_t i = DbcStatementKeyHash()(m_keys[number]) & m_mask;
            while (m_table[i] != kNone)
                i = (i + 1) & m_mask;
            m_table[i] = number;
        }
    }

    std::vector<DbcStatementKey, LargeBlockAllocator<DbcStatementKey>> m_keys;
    std::vector<uint32_t, LargeBlockAllocator<uint32_t>> m_table; // key numbers; kNone where empty
    size_t m_mask = 0;
};
