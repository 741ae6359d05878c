#pragma once

#include "DbcCursor.h"
#include "DbcReadError.h"
#include "MessageSink.h"

#include "../model/KeptStatement.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CDBCDataElementManager;
class CMSGData;
class CNODEData;
class CSIGData;
struct EnvVariable;

// State shared by the statement handlers during one read: the model being filled,
// the cursor, lookup tables that keep the read linear in the file size, and the
// failure being reported.
class DbcReadContext {
public:
    DbcReadContext(CDBCDataElementManager& manager, std::string_view text, MessageSink* sink);

    CDBCDataElementManager& manager;
    DbcCursor cursor;
    CMSGData* currentMessage = nullptr; // the message of the latest "BO_"
    size_t statementStart = 0;
    DbcReadError error;

    // Records why the current statement failed; always returns false.
    bool Fail(std::string reason);
    void ShowMessage(const std::string& text) const;

    // First node of that name / first message with that identifier in writing order.
    CNODEData* FindNode(std::string_view name) const;
    CMSGData* FindMessage(int64_t id) const;
    // Every node of that name, in node order (names may repeat).
    const std::vector<CNODEData*>* NodesNamed(std::string_view name) const;
    // The signal of that name inside `message`.
    CSIGData* FindSignal(const CMSGData* message, std::string_view name) const;
    // The messages with that identifier, in the order the writer writes them.
    const std::vector<CMSGData*>& MessagesWithId(int64_t id) const;
    // The signal of that name in the first message with that identifier that has one.
    CSIGData* FindSignal(int64_t messageId, std::string_view name) const;
    // Reads "<message identifier> <signal name>" at the cursor and finds that signal
    // in that message; records why `what` fails (e.g. "comment") and returns null
    // when either is missing.
    CSIGData* ReadSignalReference(const std::string& what);

    // The first environment variable of that name, or null.
    EnvVariable* FindEnvVariable(std::string_view name) const;

    void RegisterNode(CNODEData* node);
    void RegisterMessage(CMSGData* message);

private:
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    MessageSink* m_sink;
    std::unordered_map<std::string, std::vector<CNODEData*>, TextHash, std::equal_to<>> m_nodesByName;
    std::unordered_map<int64_t, std::vector<CMSGData*>> m_messagesById; // in file order
    mutable std::unordered_map<int64_t, std::vector<CMSGData*>> m_writingOrderById; // repeated identifiers
};
