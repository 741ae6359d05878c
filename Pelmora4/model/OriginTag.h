#pragma once

#include <cstdint>

// Which thing of the model a statement of the opened file became, so that saving can
// find the statements of what an edit changed and keep the text of all others. Every
// element and every list entry the file's statements fill gets a number of its own.
//
// The tag takes no part in comparisons: two models that hold the same are equal,
// whatever their tags.
uint64_t NewOriginId();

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
