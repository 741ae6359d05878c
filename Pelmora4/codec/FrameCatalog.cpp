/*
 * Maps file identifiers to messages in one pass over the model, then lets Find build codecs on
 * demand. Find changes the catalog, so threads must not share one without a lock.
 */
#include "FrameCatalog.h"

#include "model/CDBCDataElementManager.h"

FrameCatalog::FrameCatalog(const CDBCDataElementManager& manager)
{
    m_byIdentifier.reserve(manager.m_messages.size());
    for (const CMSGData* message : manager.m_messages) {
        // try_emplace leaves an existing entry alone, which keeps the first message.
        auto [entry, inserted] = m_byIdentifier.try_emplace(message->m_id);
        if (inserted)
            entry->second.message = message;
        else
            ++m_sharedIdentifiers;
    }
    // Gathered once, sparing each codec its own scan of the kept statements.
    for (const KeptStatement& statement : manager.m_keptStatements) {
        if (statement.m_section == DbcSection::ExtendedMultiplexing) {
            for (const KeptReference& reference : statement.m_refs)
                m_extendedMultiplexing.insert(reference.m_element);
        }
    }
}

const FrameCodec* FrameCatalog::Find(int64_t fileIdentifier)
{
    const auto found = m_byIdentifier.find(fileIdentifier);
    if (found == m_byIdentifier.end())
        return nullptr;
    Entry& entry = found->second;
    if (!entry.codec)
        entry.codec = std::make_unique<FrameCodec>(*entry.message, m_extendedMultiplexing.count(entry.message) > 0);
    return entry.codec.get();
}
