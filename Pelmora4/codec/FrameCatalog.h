#pragma once

#include "FrameCodec.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CDBCDataElementManager;
class CDBCElement;

// The messages of a database by the identifier a bus carries, each with its frame
// codec, built the first time a frame of the message comes. Where several messages
// share an identifier, the first of the file decodes it (the others are counted).
// Holds pointers into the model: it lives no longer than the model does unchanged.
class FrameCatalog {
public:
    explicit FrameCatalog(const CDBCDataElementManager& manager);

    // The codec of the message with that identifier as the file's BO_ line writes it
    // (bit 31 set for an extended one), or null when the database has no such message.
    const FrameCodec* Find(int64_t fileIdentifier);
    // How many identifiers more than one message has.
    size_t SharedIdentifiers() const { return m_sharedIdentifiers; }

private:
    struct Entry {
        const CMSGData* message = nullptr;
        std::unique_ptr<FrameCodec> codec;
    };
    std::unordered_map<int64_t, Entry> m_byIdentifier;
    std::unordered_set<const CDBCElement*> m_extendedMultiplexing; // messages SG_MUL_VAL_ names
    size_t m_sharedIdentifiers = 0;
};
