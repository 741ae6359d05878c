#include "DbcReadContext.h"

#include "../model/CDBCDataElementManager.h"
#include "../model/TextNumbers.h"

DbcReadContext::DbcReadContext(CDBCDataElementManager& manager, std::string_view text, MessageSink* sink,
    std::string supportContact)
    : manager(manager)
    , cursor(text)
    , m_sink(sink)
    , m_supportContact(std::move(supportContact))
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

std::string DbcReadContext::SupportMessage() const
{
    return "请发送dbc到" + m_supportContact + "获得技术支持\n";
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
    auto it = m_messagesById.find(id);
    return it == m_messagesById.end() ? nullptr : it->second.front();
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
    auto it = m_messagesById.find(messageId);
    if (it == m_messagesById.end())
        return nullptr;
    // Identifiers may repeat (the check reports it); a statement naming a signal then
    // means the message of that identifier that has such a signal. Taking only the
    // first message would fail on files we wrote ourselves, because the writer groups
    // messages by their node.
    for (const CMSGData* message : it->second) {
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
}
