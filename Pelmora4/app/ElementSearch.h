#pragma once

#include <QString>

#include <cstdint>

class CDBCDataElementManager;
class CViewElementContain;
class TextCodec;

// The frame's element search: marks the first diagram element of every element the
// search text finds with the display state "found".
class ElementSearch {
public:
    enum class Kind { Identifier, Name };

    struct Query {
        Kind kind = Kind::Name;
        uint32_t identifier = 0;
        QString text;
    };

    // "0x" or "0X" and hex digits (the last 8 count): identifier; one decimal digit:
    // identifier; anything else, also "0x" followed by other characters: name.
    static Query Classify(const QString& text);

    // Resets every display state to normal and marks the hits. Without a model or a bus
    // only the reset happens. Returns the number of marked diagram elements.
    static int Run(CDBCDataElementManager* manager, CViewElementContain* container, const QString& text,
        const TextCodec& codec);
};
