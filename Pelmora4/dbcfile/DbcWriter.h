#pragma once

#include "../model/KeptStatement.h"

#include <string>
#include <unordered_map>
#include <vector>

class CDBCDataElementManager;
class CMSGData;
class CSIGData;

// Regenerates the DBC text of a whole model in a fixed statement order. Numbers use
// the traditional formats where those read back to the same value, and otherwise
// the shortest text that does, so nothing the model holds is lost.
class DbcWriter {
public:
    explicit DbcWriter(const CDBCDataElementManager& manager) : m_manager(manager) { }

    std::string Write();

    // Messages in the order they are written: by owner in node order, then in
    // message order. Messages without an owner are not written.
    static std::vector<const CMSGData*> MessagesInWritingOrder(const CDBCDataElementManager& manager);

private:
    void WriteHeader();
    void WriteNodes();
    void WriteValueTables();
    void WriteMessages();
    void WriteSignal(const CSIGData& signal);
    void WriteTransmitters();
    void WriteEnvironmentVariables();
    void WriteComments();
    void WriteEnvironmentVariableComments();
    void WriteKept(DbcSection section);
    void WriteAttributeDefinitions();
    void WriteAttributeDefaults();
    void WriteAttributeValues();
    void WriteValueDescriptions();
    void WriteValueTypes();

    const std::vector<const CMSGData*>& OwnedMessages() const { return m_ownedMessages; }
    // Whether a statement naming the message (or its signal) by identifier reads back
    // as naming it. Not so for a message whose identifier an earlier written message
    // also has: readers take that one, so such statements are left out rather than
    // attached to the wrong message.
    bool AddressableByIdentifier(const CMSGData& message) const;
    bool AddressableByIdentifier(const CMSGData& message, const CSIGData& signal) const;
    void FindSharedIdentifiers();
    template <typename Visit>
    void ForEachSignal(const CMSGData& message, Visit visit) const;

    const CDBCDataElementManager& m_manager;
    std::string m_out;
    std::vector<const CMSGData*> m_ownedMessages; // computed once per Write()
    // Identifiers that more than one written message has, with those messages in
    // writing order.
    std::unordered_map<int64_t, std::vector<const CMSGData*>> m_sharedIdentifiers;
    std::vector<const std::string*> m_receiverNames; // reused for every signal line
};
