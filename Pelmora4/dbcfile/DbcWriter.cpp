#include "DbcWriter.h"

#include "CachePrefetch.h"
#include "DbcCursor.h"

#include "../model/CDBCDataElementManager.h"
#include "../model/TextNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <span>
#include <type_traits>
#include <unordered_set>

using namespace TextNumbers;
using K = DbcStatementKind;

namespace {

constexpr const char* kEol = "\r\n";

// Infinity (a number beyond the range of reals in the file read) as a number that reads
// back as infinity; other programs do not all read "inf".
bool WriteInfinity(double value, std::string& text)
{
    if (!std::isinf(value))
        return false;
    text = value > 0 ? "1e999" : "-1e999";
    return true;
}

// "%d" of the truncated value when that reads back exactly, else the shortest text.
std::string IntegerOrExact(double value)
{
    if (std::string text; WriteInfinity(value, text))
        return text;
    if (std::trunc(value) == value && value >= -2147483648.0 && value <= 2147483647.0)
        return FormatInt(static_cast<int32_t>(value));
    return FormatShortest(value);
}

// The shortest text of a value that also has a "%f" form (no exponent, at most six
// decimals) is that form without trailing zeros; pad it instead of formatting and
// parsing the number again.
bool PadShortestToFixed(std::string& text)
{
    if (text.find_first_of("ein") != std::string::npos)
        return false;
    size_t point = text.find('.');
    size_t decimals = point == std::string::npos ? 0 : text.size() - point - 1;
    if (decimals > 6)
        return false;
    if (point == std::string::npos)
        text += '.';
    text.append(6 - decimals, '0');
    return true;
}

// "%f" of `shown` when that reads back to `value`, else the shortest text of `value`.
std::string FixedOrExact(double shown, double value)
{
    if (std::string text; WriteInfinity(value, text))
        return text;
    if (shown == value && std::fabs(value) < 4294967296.0) {
        std::string text = FormatShortest(value);
        if (PadShortestToFixed(text))
            return text;
    }
    std::string text = FormatFixed(shown);
    return ParseReal(text) == value ? text : FormatShortest(value);
}

std::string FloatOrExact(float value)
{
    if (std::string text; WriteInfinity(value, text))
        return text;
    std::string text = FormatFixed(value);
    return static_cast<float>(ParseReal(text)) == value ? text : FormatShortestFloat(value);
}

// The same number written without a decimal point ("0.5" -> "5e-1"), because the
// reader takes a decimal point in a scaling number for a real-valued signal.
std::string WithoutDecimalPoint(const std::string& text)
{
    size_t point = text.find('.');
    if (point == std::string::npos)
        return text;
    size_t exponentAt = text.find_first_of("eE");
    std::string mantissa = text.substr(0, exponentAt);
    long exponent = exponentAt == std::string::npos ? 0 : std::strtol(text.c_str() + exponentAt + 1, nullptr, 10);
    exponent -= static_cast<long>(mantissa.size() - point - 1);
    mantissa.erase(point, 1);
    size_t digits = mantissa.front() == '-' ? 1 : 0;
    while (mantissa.size() > digits + 1 && mantissa[digits] == '0')
        mantissa.erase(digits, 1); // "05" -> "5"
    return mantissa + "e" + std::to_string(exponent);
}

// A scaling number in the format of the signal's value type.
std::string ScalingNumber(double value, int valueType)
{
    switch (valueType) {
    case 0:
        return WithoutDecimalPoint(IntegerOrExact(value));
    case 1:
        return FixedOrExact(static_cast<float>(value), value);
    default:
        return FixedOrExact(value, value);
    }
}

// A text between double quotes. Escapes the text already has (\" or \\) are
// kept byte for byte; a bare double quote is escaped and a lone backslash at the
// end doubled, so that the reader finds the closing quote where it belongs.
// Appended to `out`, which the statements of a big database reuse.
void AppendQuoted(std::string& out, const std::string& text)
{
    out += '"';
    if (text.find_first_of("\"\\") == std::string::npos) {
        out += text;
    } else {
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
                out.append(text, i, 2);
                ++i;
            } else if (c == '"' || (c == '\\' && i + 1 == text.size())) {
                out += '\\';
                out += c;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// "<keyword><identifier> <name>": how every statement about a signal names it, in the
// reused text `out`.
void NameSignal(std::string& out, std::string_view keyword, std::string_view id, const CSIGData& signal)
{
    out = keyword;
    out += id;
    out += ' ';
    out += signal.m_name;
}

std::string Quoted(const std::string& text)
{
    std::string quoted;
    AppendQuoted(quoted, text);
    return quoted;
}

} // namespace

std::string DbcWriter::Write()
{
    m_sink = nullptr;
    m_out.clear();
    m_out.reserve(64 * 1024 + m_manager.m_signals.size() * 120);
    WriteAll();
    return std::move(m_out);
}

void DbcWrittenStatements::Clear()
{
    m_texts.clear();
    m_list.clear();
    m_addresses.clear();
}

void DbcWrittenStatements::Reserve(size_t statements, size_t textBytes)
{
    m_list.reserve(statements);
    m_texts.reserve(textBytes);
}

void DbcWrittenStatements::Take(const DbcStatementKey& key, std::string_view text, const char* indent)
{
    m_list.push_back(DbcWrittenStatement{key, m_texts.size(), text.size(), indent});
    m_texts += text;
}

void DbcWrittenStatements::TakeAddress(uint64_t object, std::string_view text)
{
    m_addresses.push_back(DbcAddressHash{object, std::hash<std::string_view>()(text)});
}

DbcWrittenStatements DbcWriter::WriteStatements()
{
    DbcWrittenStatements statements;
    WriteStatements(statements);
    return statements;
}

void DbcWriter::WriteStatements(DbcWrittenStatements& statements)
{
    statements.Clear();
    statements.Reserve(m_manager.m_signals.size() * 4 + m_manager.m_messages.size() * 4 + 64,
        64 * 1024 + m_manager.m_signals.size() * 160);
    WriteStatements(static_cast<DbcStatementSink&>(statements));
}

void DbcWriter::WriteStatements(DbcStatementSink& sink)
{
    m_sink = &sink;
    m_out.clear();
    WriteAll();
    m_sink = nullptr;
}

void DbcWriter::Put(DbcStatementKind kind, uint64_t object, std::string_view text, const char* indent,
    uint64_t owner, const std::string* name)
{
    if (m_sink) {
        m_sink->Take(DbcStatementKey{kind, object, owner, name && !name->empty() ? DbcStatementKey::NameHash(*name) : 0},
            text, indent);
        return;
    }
    m_out += indent;
    m_out += text;
    m_out += kEol;
}

void DbcWriter::LineBreak()
{
    if (!m_sink)
        m_out += kEol;
}

void DbcWriter::WriteAll()
{
    FindWritingOrder();
    FindSharedIdentifiers();
    WriteHeader();
    WriteNodes();
    WriteKept(DbcSection::AfterNodes);
    WriteValueTables();
    WriteKept(DbcSection::AfterValueTables);
    WriteMessages();
    WriteKept(DbcSection::AfterMessages);
    WriteTransmitters();
    WriteKept(DbcSection::AfterTransmitters);
    WriteEnvironmentVariables();
    WriteKept(DbcSection::AfterEnvironmentVariables);
    WriteKept(DbcSection::EnvironmentVariableData);
    WriteKept(DbcSection::SignalTypes);
    WriteComments();
    WriteEnvironmentVariableComments();
    WriteKept(DbcSection::AfterComments);
    WriteAttributeDefinitions();
    WriteKept(DbcSection::AfterAttributeDefinitions);
    WriteAttributeDefaults();
    WriteKept(DbcSection::AfterAttributeDefaults);
    WriteAttributeValues();
    WriteKept(DbcSection::AfterAttributeValues);
    WriteValueDescriptions();
    WriteKept(DbcSection::AfterValueDescriptions);
    WriteKept(DbcSection::Categories);
    WriteKept(DbcSection::SignalTypeReferences);
    WriteKept(DbcSection::SignalGroups);
    WriteValueTypes();
    WriteKept(DbcSection::AfterValueTypes);
    WriteKept(DbcSection::ExtendedMultiplexing);
    WriteKept(DbcSection::Trailing);
    LineBreak();
}

void DbcWriter::WriteKept(DbcSection section)
{
    for (const KeptStatement& statement : m_manager.m_keptStatements) {
        if (statement.m_section == section)
            Put(K::Kept, statement.m_origin.id, statement.CurrentText());
    }
}

void DbcWriter::WriteHeader()
{
    static const char* const kNewSymbols[] = {"NS_DESC_", "CM_", "BA_DEF_", "BA_", "VAL_", "CAT_DEF_", "CAT_",
        "FILTER", "BA_DEF_DEF_", "EV_DATA_", "ENVVAR_DATA_", "SGTYPE_", "SGTYPE_VAL_", "BA_DEF_SGTYPE_",
        "BA_SGTYPE_", "SIG_TYPE_REF_", "VAL_TABLE_", "SIG_GROUP_", "SIG_VALTYPE_", "SIGTYPE_VALTYPE_"};
    Put(K::Version, 0, "VERSION \"" + m_manager.m_versionText + "\" ");
    LineBreak();
    std::string symbols = "NS_ :";
    for (const char* symbol : kNewSymbols) {
        symbols += kEol;
        symbols += "\t\t";
        symbols += symbol;
    }
    Put(K::NewSymbols, 0, symbols, "\t\t");
    LineBreak();
    LineBreak();
    std::string speed = "BS_:";
    if (!m_manager.m_busSpeedText.empty())
        speed += " " + m_manager.m_busSpeedText;
    Put(K::BusSpeed, 0, speed);
    LineBreak();
}

void DbcWriter::WriteNodes()
{
    // A node list, even an empty one, makes the reader add the placeholder node;
    // without nodes the file reads back without nodes.
    if (m_manager.m_nodes.empty())
        return;
    std::string list = "BU_:";
    for (const CNODEData* node : m_manager.m_nodes) {
        list += ' ';
        list += node->m_name;
        if (m_sink)
            m_sink->TakeAddress(node->m_origin.id, node->m_name);
    }
    Put(K::NodeList, 0, list);
    LineBreak();
    LineBreak();
}

void DbcWriter::WriteValueTables()
{
    for (const ValueTable& table : m_manager.m_valueTables) {
        std::string text = "VAL_TABLE_ " + table.m_name;
        for (const ValueDescription& entry : table.m_entries)
            text += " " + IntegerOrExact(entry.m_rawValue) + " " + Quoted(entry.m_description);
        text += " ;";
        Put(K::ValueTable, table.m_origin.id, text);
    }
    if (!m_manager.m_valueTables.empty())
        LineBreak();
}

std::vector<const CMSGData*> DbcWriter::MessagesInWritingOrder(const CDBCDataElementManager& manager)
{
    std::vector<const CMSGData*> messages;
    messages.reserve(manager.m_messages.size());
    const auto& nodeMessages = manager.m_relations->m_nodeMessages;
    for (int node = 0; node < nodeMessages.RowCount(); ++node) {
        for (const auto& cell : nodeMessages.Row(node)) {
            if (cell.value == 1)
                messages.push_back(manager.m_messages[static_cast<size_t>(cell.index)]);
        }
    }
    return messages;
}

void DbcWriter::FindWritingOrder()
{
    m_ownedMessages = MessagesInWritingOrder(m_manager);
    m_ownedSignals.clear();
    m_ownedSignals.reserve(m_manager.m_signals.size());
    m_firstOwnedSignal.clear();
    m_firstOwnedSignal.reserve(m_ownedMessages.size() + 1);
    const auto& msgSignals = m_manager.m_relations->m_msgSignals;
    for (size_t i = 0; i < m_ownedMessages.size(); ++i) {
        if (i + 2 < m_ownedMessages.size())
            CachePrefetch(m_ownedMessages[i + 2]);
        if (i + 1 < m_ownedMessages.size()) {
            const auto& next = msgSignals.Row(m_ownedMessages[i + 1]->GetIndex());
            if (!next.empty())
                CachePrefetch(next.begin(), next.size() * sizeof(RelationCell));
        }
        m_firstOwnedSignal.push_back(static_cast<uint32_t>(m_ownedSignals.size()));
        for (const auto& cell : msgSignals.Row(m_ownedMessages[i]->GetIndex()))
            m_ownedSignals.push_back(m_manager.m_signals[static_cast<size_t>(cell.index)]);
    }
    m_firstOwnedSignal.push_back(static_cast<uint32_t>(m_ownedSignals.size()));
}

DbcWriter::OwnedSignals DbcWriter::SignalsOfOwned(size_t position) const
{
    const size_t first = m_firstOwnedSignal[position];
    return OwnedSignals(m_ownedSignals.data() + first, m_firstOwnedSignal[position + 1] - first);
}

template <typename Visit>
void DbcWriter::ForEachSignal(OwnedSignals messageSignals, Visit visit) const
{
    for (const CSIGData* signal : messageSignals)
        visit(*signal);
}

template <typename Visit>
void DbcWriter::ForEachSignal(const CMSGData& message, Visit visit) const
{
    for (const auto& cell : m_manager.m_relations->m_msgSignals.Row(message.GetIndex()))
        visit(*m_manager.m_signals[static_cast<size_t>(cell.index)]);
}

namespace {

// What a pass reads of an element besides the element itself, asked for ahead (see
// ForEachOwnedMessage).
void FetchComment(const CDBCElement& element)
{
    CachePrefetch(element.m_comment.data());
}

void FetchAttributeValues(const CDBCElement& element)
{
    if (const void* block = element.m_attrValues.HeapBlock())
        CachePrefetch(block, 2 * sizeof(AttrValueEntry));
}

void FetchValueDescriptions(const CDBCElement& element)
{
    if (element.GetKind() != KIND_SIGNAL)
        return;
    if (const void* block = static_cast<const CSIGData&>(element).m_valueDescs.HeapBlock())
        CachePrefetch(block, 4 * sizeof(ValueDescription));
}

// For a pass that reads the elements only.
struct FetchNoParts {
    void operator()(const CDBCElement&) const { }
};

} // namespace

template <typename FetchParts>
void DbcWriter::PrefetchAhead(size_t position, OwnedMessagePass pass, FetchParts fetchParts) const
{
    const std::vector<const CMSGData*>& messages = OwnedMessages();
    const bool signalsToo = pass == OwnedMessagePass::WithSignals;
    // Where parts are read, the elements are asked for a step earlier.
    constexpr size_t kPartSteps = std::is_same_v<FetchParts, FetchNoParts> ? 0 : 1;
    const size_t messageAt = position + 2 + kPartSteps;
    const size_t signalsAt = position + 1 + kPartSteps;
    const size_t partsAt = position + 1;
    if (messageAt < messages.size())
        CachePrefetch(messages[messageAt], sizeof(CMSGData));
    if (signalsToo && signalsAt < messages.size()) {
        for (const CSIGData* signal : SignalsOfOwned(signalsAt))
            CachePrefetch(signal, sizeof(CSIGData));
    }
    if (kPartSteps > 0 && partsAt < messages.size()) {
        fetchParts(static_cast<const CDBCElement&>(*messages[partsAt]));
        if (signalsToo) {
            for (const CSIGData* signal : SignalsOfOwned(partsAt))
                fetchParts(*signal);
        }
    }
}

template <typename Visit>
void DbcWriter::ForEachOwnedMessage(Visit visit) const
{
    ForEachOwnedMessage(FetchNoParts{}, OwnedMessagePass::WithSignals, visit);
}

template <typename FetchParts, typename Visit>
void DbcWriter::ForEachOwnedMessage(FetchParts fetchParts, OwnedMessagePass pass, Visit visit) const
{
    const std::vector<const CMSGData*>& messages = OwnedMessages();
    for (size_t i = 0; i < messages.size(); ++i) {
        PrefetchAhead(i, pass, fetchParts);
        visit(*messages[i], SignalsOfOwned(i));
    }
}

template <typename FetchParts, typename Visit>
void DbcWriter::ForEachAddressableSignal(FetchParts fetchParts, Visit visit) const
{
    ForEachOwnedMessage(fetchParts, OwnedMessagePass::WithSignals, [&](const CMSGData& message, OwnedSignals messageSignals) {
        const std::string id = FormatInt(message.m_id);
        for (const CSIGData* signal : messageSignals) {
            if (AddressableByIdentifier(message, *signal))
                visit(id, *signal);
        }
    });
}

void DbcWriter::FindSharedIdentifiers()
{
    m_sharedIdentifiers.clear();
    std::unordered_map<int64_t, int> count;
    for (const CMSGData* message : m_ownedMessages)
        ++count[message->m_id];
    for (const CMSGData* message : m_ownedMessages) {
        if (count[message->m_id] > 1)
            m_sharedIdentifiers[message->m_id].push_back(message);
    }
    // Once per signal, not once per statement that names one: a message of 100,000
    // signals must not be searched for each of them.
    m_addressableSharedSignals.clear();
    for (const auto& [id, messages] : m_sharedIdentifiers) {
        std::unordered_set<std::string_view> earlier;
        for (const CMSGData* message : messages) {
            std::vector<std::string_view> names;
            ForEachSignal(*message, [&](const CSIGData& signal) {
                if (!earlier.count(signal.m_name))
                    m_addressableSharedSignals.insert(&signal);
                names.push_back(signal.m_name);
            });
            earlier.insert(names.begin(), names.end());
        }
    }
}

bool DbcWriter::AddressableByIdentifier(const CMSGData& message) const
{
    auto shared = m_sharedIdentifiers.find(message.m_id);
    return shared == m_sharedIdentifiers.end() || shared->second.front() == &message;
}

bool DbcWriter::AddressableByIdentifier(const CMSGData& message, const CSIGData& signal) const
{
    // (A message no node sends is not written, and takes no part.)
    return !m_sharedIdentifiers.count(message.m_id) || m_addressableSharedSignals.count(&signal);
}

void DbcWriter::WriteMessages()
{
    const auto& nodeMessages = m_manager.m_relations->m_nodeMessages;
    size_t position = 0; // in writing order, which this loop follows
    for (int node = 0; node < nodeMessages.RowCount(); ++node) {
        const std::string& owner = m_manager.m_nodes[static_cast<size_t>(node)]->m_name;
        for (const auto& cell : nodeMessages.Row(node)) {
            if (cell.value != 1)
                continue;
            PrefetchAhead(position, OwnedMessagePass::WithSignals, FetchNoParts{});
            const CMSGData& message = *m_manager.m_messages[static_cast<size_t>(cell.index)];
            std::string& line = m_line;
            line = "BO_ ";
            line += FormatInt(message.m_id);
            line += ' ';
            line += message.m_name;
            line += ": ";
            line += FormatInt(message.m_dlc);
            line += ' ';
            line += owner;
            Put(K::Message, message.m_origin.id, line);
            if (m_sink)
                m_sink->TakeAddress(message.m_origin.id, FormatInt(message.m_id));
            for (const CSIGData* signal : SignalsOfOwned(position))
                WriteSignal(message, *signal);
            ++position;
            LineBreak();
        }
    }
}

void DbcWriter::WriteSignal(const CMSGData& message, const CSIGData& signal)
{
    std::string& line = m_line;
    line = "SG_ ";
    line += signal.m_name;
    if (signal.m_muxRole == MUX_SWITCH) {
        line += " M";
    } else if (signal.m_muxRole == MUX_MULTIPLEXED) {
        line += " m";
        line += FormatInt(signal.m_muxValue);
        if (signal.m_nestedSwitch)
            line += 'M';
    }
    line += " : ";
    line += FormatInt(signal.m_startBit);
    line += '|';
    line += FormatInt(signal.m_bitLength);
    // DBC files write Intel as "@1" and Motorola as "@0".
    line += signal.m_byteOrder == BYTE_ORDER_INTEL ? "@1" : "@0";
    line += signal.m_isSigned ? "- (" : "+ (";
    int type = signal.m_valueType;
    // An IEEE single is told by SIG_VALTYPE_, which cannot name a signal its identifier
    // and name do not address: such a line reads back as a real, so it is written as one.
    if (type == 1 && !AddressableByIdentifier(message, signal))
        type = 2;
    line += ScalingNumber(signal.m_factor, type);
    line += ',';
    line += ScalingNumber(signal.m_offset, type);
    line += ") [";
    line += ScalingNumber(signal.m_minimum, type);
    line += '|';
    line += ScalingNumber(signal.m_maximum, type);
    line += "] ";
    AppendQuoted(line, signal.m_unit);
    line += ' ';
    // Each name once: nodes that share a name are all bound again by reading it.
    m_receiverNames.clear();
    for (const auto& cell : m_manager.m_relations->m_signalNodes.Row(signal.GetIndex()))
        m_receiverNames.push_back(&m_manager.m_nodes[static_cast<size_t>(cell.index)]->m_name);
    for (const std::string& name : signal.m_extraReceivers)
        m_receiverNames.push_back(&name);
    bool anyReceiver = false;
    for (size_t i = 0; i < m_receiverNames.size(); ++i) {
        const std::string& name = *m_receiverNames[i];
        bool repeated = false;
        for (size_t j = 0; j < i && !repeated; ++j)
            repeated = *m_receiverNames[j] == name;
        if (repeated)
            continue;
        if (anyReceiver)
            line += ',';
        line += name;
        anyReceiver = true;
    }
    if (!anyReceiver)
        line += "Vector__XXX";
    Put(K::Signal, signal.m_origin.id, line, " ", message.m_origin.id);
    if (m_sink) {
        NameSignal(line, "", FormatInt(message.m_id), signal);
        m_sink->TakeAddress(signal.m_origin.id, line);
    }
}

// In writing order, so that the text is stable over read and write, and only for
// written messages, so that no statement names a message the file does not define.
void DbcWriter::WriteTransmitters()
{
    const auto& nodeMessages = m_manager.m_relations->m_nodeMessages;
    ForEachOwnedMessage(FetchNoParts{}, OwnedMessagePass::MessagesOnly, [&](const CMSGData& message, OwnedSignals) {
        const auto& senders = nodeMessages.Column(message.GetIndex());
        if (senders.size() + message.m_extraTransmitters.size() < 2 || !AddressableByIdentifier(message))
            return;
        // The list ends at ';' and splits at ',' and blanks, so a name holding one of
        // them cannot stand in it. Only the owner can have such a name (from its BO_
        // line, which names it again when the file is read); it is left out.
        std::string names;
        for (const auto& sender : senders) {
            const std::string& name = m_manager.m_nodes[static_cast<size_t>(sender.index)]->m_name;
            if (sender.value == 1 && name.find_first_of(",; \t\r\n") != std::string::npos)
                continue;
            names += names.empty() ? name : "," + name;
        }
        for (const std::string& name : message.m_extraTransmitters)
            names += names.empty() ? name : "," + name;
        if (names.empty())
            return;
        Put(K::Transmitters, message.m_origin.id, "BO_TX_BU_ " + FormatInt(message.m_id) + " : " + names + ";");
    });
    LineBreak();
}

void DbcWriter::WriteEnvironmentVariables()
{
    // Written in the form the reader reads, so that their value descriptions stay valid.
    for (const EnvVariable& variable : m_manager.m_envVars) {
        if (m_sink)
            m_sink->TakeAddress(variable.m_origin.id, variable.m_name);
        Put(K::EnvVariable, variable.m_origin.id, "EV_ " + variable.m_name + ": " + FormatInt(variable.m_envType) + " ["
            + FormatShortest(variable.m_minimum) + "|" + FormatShortest(variable.m_maximum) + "] "
            + Quoted(variable.m_unit) + " " + FormatShortest(variable.m_initialValue) + " "
            + FormatInt(variable.m_envId) + " " + variable.m_accessType + " " + variable.m_accessNodes + ";");
    }
    if (!m_manager.m_envVars.empty())
        LineBreak();
}

void DbcWriter::WriteComments()
{
    if (m_manager.m_bus && !m_manager.m_bus->m_comment.empty()) {
        Put(K::Comment, m_manager.m_bus->m_origin.id, "CM_ " + Quoted(m_manager.m_bus->m_comment) + ";");
    }
    for (const CNODEData* node : m_manager.m_nodes) {
        if (!node->m_comment.empty()) {
            Put(K::Comment, node->m_origin.id, "CM_ BU_ " + node->m_name + " " + Quoted(node->m_comment) + ";");
        }
    }
    ForEachOwnedMessage(FetchComment, OwnedMessagePass::WithSignals, [&](const CMSGData& message, OwnedSignals messageSignals) {
        const std::string id = FormatInt(message.m_id);
        std::string& line = m_line;
        if (!message.m_comment.empty() && AddressableByIdentifier(message)) {
            line = "CM_ BO_ ";
            line += id;
            line += ' ';
            AppendQuoted(line, message.m_comment);
            line += ';';
            Put(K::Comment, message.m_origin.id, line);
        }
        ForEachSignal(messageSignals, [&](const CSIGData& signal) {
            if (!signal.m_comment.empty() && AddressableByIdentifier(message, signal)) {
                NameSignal(line, "CM_ SG_ ", id, signal);
                line += ' ';
                AppendQuoted(line, signal.m_comment);
                line += ';';
                Put(K::Comment, signal.m_origin.id, line);
            }
        });
    });
}

void DbcWriter::WriteEnvironmentVariableComments()
{
    for (const EnvVariable& variable : m_manager.m_envVars) {
        if (!variable.m_comment.empty()) {
            Put(K::Comment, variable.m_origin.id, "CM_ EV_ " + variable.m_name + " " + Quoted(variable.m_comment) + ";");
        }
    }
}

namespace {

std::string DefinitionTypePart(const AttrRecord& record)
{
    switch (record.m_type) {
    case ATTR_INT:
        return "INT " + FormatInt(record.m_intMin) + " " + FormatInt(record.m_intMax) + " ;";
    case ATTR_HEX:
        return "HEX " + FormatInt(record.m_hexMin) + " " + FormatInt(record.m_hexMax) + " ;";
    case ATTR_FLOAT:
        return "FLOAT " + FixedOrExact(static_cast<float>(record.m_floatMin), record.m_floatMin) + " "
            + FixedOrExact(static_cast<float>(record.m_floatMax), record.m_floatMax) + " ;";
    case ATTR_ENUM: {
        std::string part = "ENUM ";
        for (size_t i = 0; i < record.m_enumValues.size(); ++i) {
            if (i > 0)
                part += ',';
            part += Quoted(record.m_enumValues[i]);
        }
        return part + ";";
    }
    case ATTR_STRING:
        return "STRING ;";
    default:
        // Never read into a model; keep the keyword rather than invent a type.
        return record.m_typeText + " ;";
    }
}

// HEX numbers are 32 bits without a sign; the model holds them in an int32.
int64_t HexBits(int32_t value)
{
    return static_cast<uint32_t>(value);
}

std::string DefaultPart(const AttrRecord& record)
{
    switch (record.m_type) {
    case ATTR_INT:
        return FormatInt(record.m_default) + " ;";
    case ATTR_HEX:
        return FormatInt(HexBits(record.m_default)) + " ;";
    case ATTR_FLOAT:
        return FloatOrExact(record.m_defaultFloat) + " ;";
    case ATTR_ENUM: {
        bool valid = record.m_defaultEnum >= 0 && static_cast<size_t>(record.m_defaultEnum) < record.m_enumValues.size();
        return Quoted(valid ? record.m_enumValues[static_cast<size_t>(record.m_defaultEnum)] : std::string()) + ";";
    }
    case ATTR_STRING:
        return Quoted(record.m_defaultString) + ";";
    default:
        return ";";
    }
}

// The value of an AttrRecord or an AttrValueEntry as "BA_" writes it, by the type.
template <typename Value>
std::string ValuePart(int32_t type, const Value& value)
{
    switch (type) {
    case ATTR_INT:
        return FormatInt(value.m_value);
    case ATTR_HEX:
        return FormatInt(HexBits(value.m_value));
    case ATTR_FLOAT:
        return FloatOrExact(value.m_valueFloat);
    case ATTR_ENUM:
        return FormatInt(value.m_valueEnum);
    case ATTR_STRING:
        return Quoted(value.m_valueString);
    default:
        return {};
    }
}

std::string ValuePart(const AttrRecord& record)
{
    return ValuePart(record.m_type, record);
}

// An ENUM default is one of the labels; the reader refuses any other text (an ENUM
// without labels has no default that could be written). It skips blanks after the
// opening quote of a default, so a label that starts with one cannot be named either.
bool HasWritableDefault(const AttrRecord& record)
{
    if (record.m_type != ATTR_ENUM)
        return true;
    if (record.m_defaultEnum < 0 || static_cast<size_t>(record.m_defaultEnum) >= record.m_enumValues.size())
        return false;
    const std::string& label = record.m_enumValues[static_cast<size_t>(record.m_defaultEnum)];
    return label.empty() || !DbcCursor::IsBlank(label.front());
}

} // namespace

void DbcWriter::WriteAttributeDefinitions()
{
    const std::pair<const std::vector<AttrRecord>*, const char*> lists[] = {
        {&m_manager.m_busAttrDefs, "BA_DEF_ "},
        {&m_manager.m_nodeAttrDefs, "BA_DEF_ BU_ "},
        {&m_manager.m_msgAttrDefs, "BA_DEF_ BO_ "},
        {&m_manager.m_sigAttrDefs, "BA_DEF_ SG_ "},
        {&m_manager.m_envAttrDefs, "BA_DEF_ EV_ "},
    };
    for (const auto& [list, prefix] : lists) {
        for (const AttrRecord& record : *list) {
            Put(K::AttributeDefinition, record.m_origin.id, prefix + Quoted(record.m_name) + " " + DefinitionTypePart(record));
        }
    }
}

// A default statement names no object type, so the reader applies it to the first
// definition of that name in every list: one statement per name, from the first
// definition that has a default. A nameless definition cannot have one, and a name
// none of whose definitions has a writable default gets none.
namespace {

// The defaults to write for the definitions of one name (the first of each kind), in
// an order that reads back: the reader gives a default to every definition of the name
// still without one that takes it (an ENUM takes only its labels), so each default
// written must be that of every definition still open that takes it. A definition the
// file gave no default counts as having its type's (0, the first label), which is what
// the writer writes for it.
std::vector<const AttrRecord*> DefaultsInReadingOrder(std::vector<const AttrRecord*> open)
{
    std::vector<const AttrRecord*> order;
    while (!open.empty()) {
        const AttrRecord* next = nullptr;
        for (const AttrRecord* candidate : open) {
            const std::string text = AttrDefaultAsWritten(*candidate);
            const std::string written = DefaultPart(*candidate);
            if (std::all_of(open.begin(), open.end(), [&](const AttrRecord* other) {
                    return !other->AcceptsDefaultText(text) || DefaultPart(*other) == written;
                })) {
                next = candidate;
                break;
            }
        }
        if (!next)
            next = open.front(); // no order reads back: the first, as ever
        const std::string text = AttrDefaultAsWritten(*next);
        std::erase_if(open, [&](const AttrRecord* other) { return other == next || other->AcceptsDefaultText(text); });
        order.push_back(next);
    }
    return order;
}

} // namespace

std::string AttrDefaultAsWritten(const AttrRecord& record)
{
    if (record.m_type == ATTR_ENUM) {
        const bool valid = record.m_defaultEnum >= 0 && static_cast<size_t>(record.m_defaultEnum) < record.m_enumValues.size();
        return valid ? record.m_enumValues[static_cast<size_t>(record.m_defaultEnum)] : std::string();
    }
    if (record.m_type == ATTR_STRING)
        return record.m_defaultString;
    std::string part = DefaultPart(record);
    part.erase(part.find_last_not_of(" ;") + 1); // without the " ;"
    return part;
}

std::string AttrValueAsWritten(const AttrRecord& record)
{
    if (record.m_type == ATTR_ENUM) {
        // The file gives the index; the label is what it means (an index beyond the
        // labels stays a number).
        const bool valid = record.m_valueEnum >= 0 && static_cast<size_t>(record.m_valueEnum) < record.m_enumValues.size();
        return valid ? record.m_enumValues[static_cast<size_t>(record.m_valueEnum)] : ValuePart(record);
    }
    if (record.m_type == ATTR_STRING)
        return record.m_valueString;
    return ValuePart(record);
}

void DbcWriter::WriteAttributeDefaults()
{
    const std::vector<AttrRecord>* lists[] = {&m_manager.m_busAttrDefs, &m_manager.m_nodeAttrDefs,
        &m_manager.m_msgAttrDefs, &m_manager.m_sigAttrDefs, &m_manager.m_envAttrDefs};
    // Only the first definition of a name in each list takes the default; found through
    // a map per list, as a search of every list for every name took quadratic time.
    std::unordered_map<std::string_view, const AttrRecord*> firstByName[std::size(lists)];
    for (size_t l = 0; l < std::size(lists); ++l) {
        for (const AttrRecord& record : *lists[l])
            firstByName[l].try_emplace(record.m_name, &record);
    }
    std::unordered_set<std::string_view> written;
    std::vector<const AttrRecord*> definitions;
    for (const auto* list : lists) {
        for (const AttrRecord& record : *list) {
            if (record.m_name.empty() || !written.insert(record.m_name).second)
                continue;
            definitions.clear();
            for (const auto& firsts : firstByName) {
                auto first = firsts.find(record.m_name);
                if (first != firsts.end() && HasWritableDefault(*first->second))
                    definitions.push_back(first->second);
            }
            for (const AttrRecord* source : DefaultsInReadingOrder(definitions))
                Put(K::AttributeDefault, 0, "BA_DEF_DEF_ " + Quoted(record.m_name) + " " + DefaultPart(*source), "", 0,
                    &record.m_name);
        }
    }
}

void DbcWriter::WriteAttributeValues()
{
    // In the order of the definitions, whatever order edits gave the list: the text
    // must not depend on which value was set first.
    std::vector<const AttrValueEntry*> ordered;
    auto writeValues = [this, &ordered](uint64_t owner, std::span<const AttrValueEntry> entries,
                           const std::string& object) {
        ordered.clear();
        for (const AttrValueEntry& entry : entries)
            ordered.push_back(&entry);
        const auto byDefinition = [](const AttrValueEntry* a, const AttrValueEntry* b) {
            return a->m_defIndex < b->m_defIndex;
        };
        // Mostly in that order already (as read); a sort would take a buffer each time.
        if (!std::is_sorted(ordered.begin(), ordered.end(), byDefinition))
            std::stable_sort(ordered.begin(), ordered.end(), byDefinition);
        std::string& line = m_line;
        for (const AttrValueEntry* value : ordered) {
            const AttrValueEntry& entry = *value;
            if (entry.m_valueSet != 1)
                continue;
            line = "BA_ ";
            AppendQuoted(line, entry.Name());
            line += ' ';
            line += object;
            line += ValuePart(entry.Type(), entry);
            line += ';';
            Put(K::AttributeValue, owner, line, "", 0, &entry.Name());
        }
    };
    if (m_manager.m_bus)
        writeValues(m_manager.m_bus->m_origin.id, m_manager.m_bus->m_attrValues, "");
    for (const CNODEData* node : m_manager.m_nodes)
        writeValues(node->m_origin.id, node->m_attrValues, "BU_ " + node->m_name + " ");
    // What names the element, made in a reused text.
    std::string& object = m_object;
    ForEachOwnedMessage(FetchAttributeValues, OwnedMessagePass::MessagesOnly, [&](const CMSGData& message, OwnedSignals) {
        if (message.m_attrValues.empty() || !AddressableByIdentifier(message))
            return;
        object = "BO_ ";
        object += FormatInt(message.m_id);
        object += ' ';
        writeValues(message.m_origin.id, message.m_attrValues, object);
    });
    ForEachAddressableSignal(FetchAttributeValues, [&](const std::string& id, const CSIGData& signal) {
        if (signal.m_attrValues.empty())
            return;
        NameSignal(object, "SG_ ", id, signal);
        object += ' ';
        writeValues(signal.m_origin.id, signal.m_attrValues, object);
    });
    for (const EnvVariable& variable : m_manager.m_envVars)
        writeValues(variable.m_origin.id, variable.m_attrValues, "EV_ " + variable.m_name + " ");
}

void DbcWriter::WriteValueDescriptions()
{
    for (const EnvVariable& variable : m_manager.m_envVars) {
        if (variable.m_valueDescs.empty())
            continue;
        std::string text = "VAL_ " + variable.m_name;
        for (const ValueDescription& entry : variable.m_valueDescs)
            text += " " + IntegerOrExact(entry.m_rawValue) + " " + Quoted(entry.m_description);
        Put(K::ValueDescriptions, variable.m_origin.id, text + ";");
    }
    std::string& line = m_line;
    ForEachAddressableSignal(FetchValueDescriptions, [&](const std::string& id, const CSIGData& signal) {
        if (signal.m_valueDescs.empty())
            return;
        NameSignal(line, "VAL_ ", id, signal);
        for (const ValueDescription& entry : signal.m_valueDescs) {
            line += ' ';
            line += IntegerOrExact(entry.m_rawValue);
            line += ' ';
            AppendQuoted(line, entry.m_description);
        }
        line += ';';
        Put(K::ValueDescriptions, signal.m_origin.id, line);
    });
}

// In writing order and for written messages only, as the other per-signal statements.
void DbcWriter::WriteValueTypes()
{
    ForEachAddressableSignal(FetchNoParts{}, [&](const std::string& id, const CSIGData& signal) {
        const char* type = nullptr;
        if (signal.m_valueType == 1)
            type = " : 1;";
        else if (signal.m_valueType == 2 && signal.m_ieeeDouble)
            type = " : 2;";
        if (!type)
            return;
        std::string& line = m_line;
        NameSignal(line, "SIG_VALTYPE_ ", id, signal);
        line += type;
        Put(K::ValueType, signal.m_origin.id, line);
    });
}
