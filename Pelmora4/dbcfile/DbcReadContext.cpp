#include "DbcReadContext.h"

#include "../model/CDBCDataElementManager.h"
#include "../model/ElementRelationShipManagement.h"
#include "../model/TextNumbers.h"

#include <algorithm>
#include <limits>

namespace {

constexpr size_t kNoNote = std::numeric_limits<size_t>::max();

} // namespace

DbcReadContext::DbcReadContext(CDBCDataElementManager& manager, std::string_view text)
    : manager(manager)
    , cursor(text)
{
}

bool DbcReadContext::Fail(DbcErrorCode code, std::string_view subject)
{
    if (!error.IsSet()) {
        LineAndColumn(statementStart, error.line, error.column);
        error.code = code;
        error.subject = std::string(subject);
    }
    return false;
}

void DbcReadContext::Note(DbcNoteCode code, std::string_view subject)
{
    DbcReadNote note;
    LineAndColumn(statementStart, note.line, note.column);
    note.code = code;
    note.subject = std::string(subject);
    notes.push_back(std::move(note));
}

void DbcReadContext::KeepAsWritten(DbcSection section)
{
    std::string_view text = cursor.Text().substr(statementStart, cursor.Position() - statementStart);
    while (!text.empty() && DbcCursor::IsBlank(text.back()))
        text.remove_suffix(1);
    KeptStatement statement;
    statement.m_section = section;
    statement.m_text = std::string(text);
    // A statement of these kinds ends with ';'. Left open in the file (at its end, say),
    // it would run on into the kept text written after it when the file is read again;
    // " ;" closes it (after a blank: a word runs on to the next blank).
    const bool endsWithSemicolon = section == DbcSection::AfterTransmitters || section == DbcSection::AfterComments
        || section == DbcSection::AfterAttributeDefinitions || section == DbcSection::AfterAttributeDefaults
        || section == DbcSection::AfterAttributeValues || section == DbcSection::AfterValueDescriptions
        || section == DbcSection::AfterValueTypes;
    if (endsWithSemicolon && !statement.m_text.empty() && statement.m_text.back() != ';')
        statement.m_text += " ;";
    manager.m_keptStatements.push_back(std::move(statement));
    Addresses(DbcStatementKind::Kept, manager.m_keptStatements.back().m_origin.id);
}

bool DbcReadContext::KeepAsWritten(DbcSection section, DbcNoteCode code, std::string_view subject)
{
    const bool undefined = code == DbcNoteCode::UndefinedMessage || code == DbcNoteCode::UndefinedSignal
        || code == DbcNoteCode::UndefinedNode || code == DbcNoteCode::UndefinedEnvVariable
        || code == DbcNoteCode::UndefinedAttribute;
    if (undefined && !readingLaterStatements) {
        laterStatements.push_back(statementStart);
        return false;
    }
    KeepAsWritten(section);
    Note(code, subject);
    return true;
}

bool DbcReadContext::IsMessageToKeep(size_t start) const
{
    return std::binary_search(messagesToKeep.begin(), messagesToKeep.end(), start);
}

void DbcReadContext::LineAndColumn(size_t position, int& line, int& column)
{
    std::string_view text = cursor.Text();
    position = std::min(position, text.size());
    if (position < m_countedTo) {
        m_countedTo = 0;
        m_countedLine = 1;
        m_countedLineStart = 0;
    }
    for (size_t i = m_countedTo; i < position; ++i) {
        if (text[i] == '\n') {
            ++m_countedLine;
            m_countedLineStart = i + 1;
        }
    }
    m_countedTo = position;
    line = m_countedLine;
    column = static_cast<int>(position - m_countedLineStart) + 1;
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
    if (m_lastIdMessages && m_lastIdAsked == id)
        return *m_lastIdMessages;
    const std::vector<CMSGData*>& messages = MessagesWithIdInWritingOrder(id);
    m_lastIdAsked = id;
    m_lastIdMessages = &messages;
    return messages;
}

const std::vector<CMSGData*>& DbcReadContext::MessagesWithIdInWritingOrder(int64_t id) const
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
    if (!message || message->GetIndex() < 0)
        return nullptr;
    // The message's signals in the order the model holds them, as FindSignalInMessage
    // searches them (the first of a name); the stamp is the signal last taken in.
    const auto& cells = manager.m_relations->m_msgSignals.Row(message->GetIndex());
    const size_t size = cells.size();
    auto nameAt = [&](size_t i) -> std::string_view { return manager.m_signals[size_t(cells[i].index)]->m_name; };
    // A message's few signals need no index of their own (nor an entry in the map of them).
    const uint64_t stamp = size == 0 ? 0 : static_cast<uint64_t>(cells[size - 1].index);
    const int position = size <= GrowingNameIndex::kSearchedInTurn
        ? GrowingNameIndex::FindInTurn(size, nameAt, name)
        : m_signalsByMessage[message].Find(size, stamp, nameAt, name);
    return position < 0 ? nullptr : manager.m_signals[size_t(cells[size_t(position)].index)];
}

EnvVariable* DbcReadContext::FindEnvVariable(std::string_view name) const
{
    std::vector<EnvVariable>& variables = manager.m_envVars;
    const int position = m_envVariablesByName.Find(
        variables.size(), variables.empty() ? 0 : variables.back().m_origin.id,
        [&](size_t i) -> std::string_view { return variables[i].m_name; }, name);
    return position < 0 ? nullptr : &variables[size_t(position)];
}

int DbcReadContext::FindDefinition(const std::vector<AttrRecord>& list, std::string_view name) const
{
    return m_definitionsByList[&list].Find(list.size(), list.empty() ? 0 : list.back().m_origin.id,
        [&](size_t i) -> std::string_view { return list[i].m_name; }, name);
}

std::shared_ptr<const AttrRecord> DbcReadContext::SharedDefinition(const std::vector<AttrRecord>& list, int index)
{
    auto of = std::find_if(m_sharedDefinitions.begin(), m_sharedDefinitions.end(),
        [&list](const SharedDefinitions& shared) { return shared.list == &list; });
    if (of == m_sharedDefinitions.end())
        of = m_sharedDefinitions.insert(of, SharedDefinitions{&list, {}});
    if (of->copies.size() < list.size())
        of->copies.resize(list.size());
    std::shared_ptr<const AttrRecord>& shared = of->copies[static_cast<size_t>(index)];
    if (!shared)
        shared = AttrValueEntry::ShareDefinition(list[static_cast<size_t>(index)]);
    return shared;
}

// A ';' ends the reference: in the identifier, where the name should be, or in a
// name that no signal of the message has ("VAL_ 5;", "VAL_ 5 ;", "VAL_ 5 X;").
// Statements kept as written end with ';'; read on, they would take the text
// written after them for a name or for values when the saved file is read.
DbcReadContext::SignalReference DbcReadContext::ReadSignalReference()
{
    auto endAtSemicolon = [this](std::string_view& word) {
        size_t semicolon = word.find(';');
        if (semicolon == std::string_view::npos)
            return false;
        cursor.SetPosition(static_cast<size_t>(word.data() - cursor.Text().data()) + semicolon);
        word = word.substr(0, semicolon);
        return true;
    };
    cursor.SkipBlanks();
    std::string_view id = cursor.ReadWord();
    std::string_view name;
    if (!endAtSemicolon(id)) {
        cursor.SkipBlanks();
        name = cursor.ReadWord();
    }
    const int64_t messageId = TextNumbers::ParseInt64(id);
    SignalReference reference;
    if (!FindMessage(messageId)) {
        endAtSemicolon(name);
        reference.missingName = id;
        return reference;
    }
    reference.signal = FindSignal(messageId, name);
    if (!reference.signal && endAtSemicolon(name))
        reference.signal = FindSignal(messageId, name);
    reference.missing = DbcNoteCode::UndefinedSignal;
    reference.missingName = name;
    return reference;
}

CNODEData* DbcReadContext::TransmitterNode(std::string_view name)
{
    if (CNODEData* node = FindNode(name))
        return node;
    CNODEData* node = manager.CreateNode();
    node->m_name = std::string(name);
    RegisterNode(node);
    nodesAddedByMention = true;
    // The placeholder "no transmitter" needs no note: every node list adds it.
    if (name == kPlaceholderNode) {
        m_addedNodes.emplace(std::string(name), kNoNote);
    } else {
        m_addedNodes.emplace(std::string(name), notes.size());
        Note(DbcNoteCode::TransmitterAddedAsNode, name);
    }
    return node;
}

CNODEData* DbcReadContext::TakeAddedNode(std::string_view name)
{
    auto it = m_addedNodes.find(name);
    if (it == m_addedNodes.end())
        return nullptr;
    if (it->second != kNoNote) {
        notes.erase(notes.begin() + static_cast<std::ptrdiff_t>(it->second));
        for (auto& [unused, index] : m_addedNodes) {
            if (index != kNoNote && index > it->second)
                --index;
        }
    }
    m_addedNodes.erase(it);
    return FindNode(name);
}

bool DbcReadContext::IsKeptAttribute(std::string_view name) const
{
    return m_keptAttributes.find(name) != m_keptAttributes.end();
}

void DbcReadContext::AddKeptAttribute(std::string_view name)
{
    m_keptAttributes.emplace(name);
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
    m_lastIdMessages = nullptr;
}
