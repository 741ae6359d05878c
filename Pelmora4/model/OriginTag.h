#pragma once

#include <cstdint>

// Which thing of the model a statement of the opened file became, so that saving can
// find the statements of what an edit changed and keep the text of all others. Every
// element and every list entry the file's statements fill gets a number of its own.
//
// The tag takes no part in comparisons: two models that hold the same are equal,
// whatever their tags.
uint64_t NewOriginId();

// The numbers of one reading of a text. A reading takes a block of numbers no other
// reading or element has; reading the same text again in a block of the same start
// (on any thread, into a model of its own) gives every thing the same number as the
// first time. That is how a save learns what the model read was (see DbcSourceFile)
// without the reading having to write it down at once.
class OriginIdBlock {
public:
    // The start of a fresh block.
    static uint64_t Reserve();
    // While it lives, NewOriginId on this thread counts on from `start`.
    explicit OriginIdBlock(uint64_t start);
    ~OriginIdBlock();
    OriginIdBlock(const OriginIdBlock&) = delete;
    OriginIdBlock& operator=(const OriginIdBlock&) = delete;

    // The number the next thing would get: two readings that gave out the same
    // numbers end at the same one.
    uint64_t Next() const { return m_next; }

private:
    friend uint64_t NewOriginId();
    uint64_t m_next;
    OriginIdBlock* m_outer;
};

// For list entries kept by value (definitions, tables, variables, kept statements): a
// copy is the same entry, moved or copied back after an edit.
struct OriginTag {
    uint64_t id = NewOriginId();

    bool operator==(const OriginTag&) const { return true; }
};

// For elements: a copy of an element is another element; assigning one element's
// fields to another keeps the target what it is.
struct ElementOrigin {
    uint64_t id = NewOriginId();

    ElementOrigin() = default;
    ElementOrigin(const ElementOrigin&) : id(NewOriginId()) { }
    ElementOrigin& operator=(const ElementOrigin&) { return *this; }
    bool operator==(const ElementOrigin&) const { return true; }
};
