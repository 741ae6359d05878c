#include "DbcReadContext.h"

#include "../model/CDBCDataElementManager.h"
#include "../model/ElementRelationShipManagement.h"
#include "../model/TextNumbers.h"

#include <algorithm>
#include <limits>

DbcReadContext::DbcReadContext(CDBCDataElementManager& manager, std::string_view text, MessageSink* sink)
    : manager(manager)
    , cursor(text)
    , m_sink(sink)
{
}

bool DbcReadContext::Fail(std::string reason)
{
    if (!error.IsSet()) {
        cursor.LineAndColumn(statementStart, error.line, error.column);
        error.reason = std::move(reason);
    }
    return false;
}

void DbcReadContext::ShowMessage(const std::string& text) const
{
    if (m_sink)
        m_sink->ShowMessage(text);
}

CNODEData* DbcReadContext::FindNode(std::string_view name) const
{
    const std::vector<CNODEData*>* nodes = NodesNamed(name);
    return nodes ? nodes->front() : nullptr;
}

const std::vector<CNODEData*>* DbcReadContext::NodesNamed(std::string_view name) const
{
    auto it = m_nodesByName.find(name);
    return it == m_nodesByName.end() ? nullptr : &it->second;
}

CMSGData* DbcReadContext::FindMessage(int64_t id) const
{
    const std::vector<CMSGData*>& messages = MessagesWithId(id);
    return messages.empty() ? nullptr : messages.front();
}

// Identifiers may repeat (the check reports it). A statement that names a message by
// its identifier then means the first such message in the order the writer writes
// messages (by owner in node order, then in message order), so that a file we wrote
// reads back with every statement on the message it was written for. (The first
// message in the file would not do: the writer regroups messages by owner.)
const std::vector<CMSGData*>& DbcReadContext::MessagesWithId(int64_t id) const
{
    static const std::vector<CMSGData*> kNone;
    auto it = m_messagesById.find(id);
    if (it == m_messagesById.end())
        return kNone;
    if (it->second.size() == 1)
        return it->second;
    // Sorted once per identifier (until another message takes it): files with
    // hundreds of messages of one identifier would otherwise sort at every statement.
    auto cached = m_writingOrderById.find(id);
    if (cached != m_writingOrderById.end())
        return cached->second;
    const auto& nodeMessages = manager.m_relations->m_nodeMessages;
    std::vector<std::pair<std::pair<int, int>, CMSGData*>> ranked;
    for (CMSGData* message : it->second) {
        int owner = std::numeric_limits<int>::max();
        for (const auto& cell : nodeMessages.Column(message->GetIndex())) {
            if (cell.value == 1) {
                owner = cell.index;
                break;
            }
        }
        ranked.emplace_back(std::pair(owner, message->GetIndex()), message);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CMSGData*>& order = m_writingOrderById[id];
    for (const auto& entry : ranked)
        order.push_back(entry.second);
    return order;
}

CSIGData* DbcReadContext::FindSignal(const CMSGData* message, std::string_view name) const
{
    return manager.FindSignalInMessage(message, name);
}

EnvVariable* DbcReadContext::FindEnvVariable(std::string_view name) const
{
    for (EnvVariable& variable : manager.m_envVars) {
        if (variable.m_name == name)
            return &variable;
    }
    return nullptr;
}

CSIGData* DbcReadContext::ReadSignalReference(const std::string& what)
{
    cursor.SkipBlanks();
    std::string_view id = cursor.ReadWord();
    const int64_t messageId = TextNumbers::ParseInt64(id);
    CMSGData* message = FindMessage(messageId);
    if (!message) {
        Fail(what + " for a signal of message " + std::string(id) + ", which is not defined");
        return nullptr;
    }
    cursor.SkipBlanks();
    std::string_view name = cursor.ReadWord();
    CSIGData* signal = FindSignal(messageId, name);
    if (!signal)
        Fail(what + " for signal " + std::string(name) + ", which message " + message->m_name + " does not have");
    return signal;
}

CSIGData* DbcReadContext::FindSignal(int64_t messageId, std::string_view name) const
{
    // With a repeated identifier, the first message (in writing order) that has a
    // signal of that name.
    for (const CMSGData* message : MessagesWithId(messageId)) {
        if (CSIGData* signal = FindSignal(message, name))
            return signal;
    }
    return nullptr;
}

void DbcReadContext::RegisterNode(CNODEData* node)
{
    m_nodesByName[node->m_name].push_back(node);
}

void DbcReadContext::RegisterMessage(CMSGData* message)
{
    m_messagesById[message->m_id].push_back(message);
    m_writingOrderById.erase(message->m_id);
}
