#pragma once

#include "dbcfile/DBCFileOperation.h"
#include "model/CDBCDataElementManager.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A model read from DBC text in a test, with what the reader reported.
struct TestModel {
    std::unique_ptr<CDBCDataElementManager> manager = std::make_unique<CDBCDataElementManager>();
    int result = -1;

    DbcReadError Error() const { return manager->m_fileOp->LastError(); }
    const std::vector<DbcReadNote>& Notes() const { return manager->m_fileOp->ReadNotes(); }
    CNODEData* Node(std::string_view name) const { return manager->FindNodeByName(name); }
    CMSGData* Message(int64_t id) const { return manager->FindMessageById(id); }
    // The signal of that name in the message with that identifier.
    CSIGData* Signal(int64_t id, std::string_view name) const;
    // Names of the nodes related to an element (receivers of a signal, ...).
    std::vector<std::string> RelatedNames(const CDBCElement* element) const;
    std::string Write() const { return manager->m_fileOp->WriteDbc(); }
};

// Reads `text`, prefixed with a minimal header unless it starts with VERSION.
std::unique_ptr<TestModel> ReadModel(std::string_view text);
// Reads `text` exactly as given.
std::unique_ptr<TestModel> ReadRaw(std::string_view text);
// The header every small fixture needs: VERSION, NS_, BS_.
extern const char* const kDbcHeader;
