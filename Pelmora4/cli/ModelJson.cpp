#include "ModelJson.h"

#include "model/CodePage.h"

#include "dbcfile/DBCFileOperation.h"
#include "model/CDBCDataElementManager.h"

#include <span>

using nlohmann::ordered_json;

namespace {

class JsonBuilder {
public:
    JsonBuilder(const CDBCDataElementManager& manager, const CodePage& encoding)
        : m_manager(manager), m_encoding(encoding) { }

    ordered_json Build() const;

private:
    std::string Text(const std::string& bytes) const { return m_encoding.ToUtf8(bytes); }
    ordered_json NodeNames(const std::vector<int>& indices) const;
    ordered_json Descriptions(std::span<const ValueDescription> list) const;
    ordered_json Message(const CMSGData& message) const;
    ordered_json Signal(const CSIGData& signal) const;
    ordered_json Definitions(const std::vector<AttrRecord>& list) const;
    ordered_json AttributeValue(const AttrRecord& record) const;
    void AppendValues(ordered_json& values, std::span<const AttrValueEntry> entries, const ordered_json& object) const;

    const CDBCDataElementManager& m_manager;
    const CodePage& m_encoding;
};

ordered_json JsonBuilder::NodeNames(const std::vector<int>& indices) const
{
    ordered_json names = ordered_json::array();
    // The indices are used unchecked and must be positions in m_nodes; the names come out in the
    // order given.
    for (int index : indices)
        names.push_back(Text(m_manager.m_nodes[static_cast<size_t>(index)]->m_name));
    return names;
}

ordered_json JsonBuilder::Descriptions(std::span<const ValueDescription> list) const
{
    ordered_json pairs = ordered_json::array();
    for (const ValueDescription& entry : list)
        pairs.push_back(ordered_json::array({entry.m_rawValue, Text(entry.m_description)}));
    return pairs;
}

const char* MuxText(int role)
{
    switch (role) {
    case MUX_SWITCH:
        return "switch";
    case MUX_MULTIPLEXED:
        return "multiplexed";
    // A role other than the two above, an unexpected number included, is shown as plain.
    default:
        return "plain";
    }
}

ordered_json JsonBuilder::Signal(const CSIGData& signal) const
{
    std::vector<int> receivers;
    // For a signal the related indices are its receiving nodes; for a message, the call of the
    // same name gives its signals.
    signal.GetRelatedIndices(receivers);
    ordered_json json;
    json["name"] = Text(signal.m_name);
    json["start_bit"] = signal.m_startBit;
    json["length"] = signal.m_bitLength;
    json["byte_order"] = signal.m_byteOrder == BYTE_ORDER_INTEL ? "intel" : "motorola";
    json["signed"] = signal.m_isSigned != 0;
    json["factor"] = signal.m_factor;
    json["offset"] = signal.m_offset;
    json["minimum"] = signal.m_minimum;
    json["maximum"] = signal.m_maximum;
    json["unit"] = Text(signal.m_unit);
    ordered_json receiverNames = NodeNames(receivers);
    for (const std::string& name : signal.m_extraReceivers)
        receiverNames.push_back(Text(name)); // named in the file but not a node
    json["receivers"] = std::move(receiverNames);
    json["mux"] = MuxText(signal.m_muxRole);
    // The key is present for each signal, but null unless the signal is multiplexed, so a stored
    // number that does not apply is not shown. Both branches are wrapped in ordered_json because
    // ?: needs one common type.
    json["mux_value"] = signal.m_muxRole == MUX_MULTIPLEXED ? ordered_json(signal.m_muxValue) : ordered_json(nullptr);
    json["value_type"] = signal.m_valueType;
    json["comment"] = Text(signal.m_comment);
    json["in_range"] = signal.m_inRange != 0;
    json["value_descriptions"] = Descriptions(signal.m_valueDescs);
    return json;
}

ordered_json JsonBuilder::Message(const CMSGData& message) const
{
    // Owner first, then the other transmitters in node order.
    std::vector<int> transmitters;
    const CDBCElement* owner = message.GetParent(1);
    if (owner)
        transmitters.push_back(owner->GetIndex());
    std::vector<int> all;
    message.GetTransmitterIndices(all);
    for (int index : all) {
        // The owner was put first above and is left out here, so it is not named twice: owner 2
        // with the transmitters 0, 2, 5 gives 2, 0, 5. Without an owner the list is taken as it
        // is.
        if (!owner || index != owner->GetIndex())
            transmitters.push_back(index);
    }
    std::vector<int> signalIndices;
    message.GetRelatedIndices(signalIndices);
    ordered_json signals = ordered_json::array();
    // Signals are nested in their message. The tree has no list of signals at the top level, so
    // one that no message lists can show up just among the attribute values.
    for (int index : signalIndices)
        signals.push_back(Signal(*m_manager.m_signals[static_cast<size_t>(index)]));

    ordered_json json;
    json["id"] = message.m_id;
    json["name"] = Text(message.m_name);
    json["dlc"] = message.m_dlc;
    ordered_json transmitterNames = NodeNames(transmitters);
    for (const std::string& name : message.m_extraTransmitters)
        transmitterNames.push_back(Text(name));
    json["transmitters"] = std::move(transmitterNames);
    json["comment"] = Text(message.m_comment);
    json["signals"] = std::move(signals);
    return json;
}

ordered_json JsonBuilder::Definitions(const std::vector<AttrRecord>& list) const
{
    ordered_json definitions = ordered_json::array();
    for (const AttrRecord& record : list) {
        ordered_json json;
        json["name"] = Text(record.m_name);
        json["type"] = Text(record.m_typeText);
        // Set before the type is looked at, so that the keys exist in this place for string and
        // enum attributes too, where they stay null. A later assignment replaces the value and
        // keeps the key's position.
        json["min"] = nullptr;
        json["max"] = nullptr;
        if (record.m_type == ATTR_INT) {
            json["min"] = record.m_intMin;
            json["max"] = record.m_intMax;
        } else if (record.m_type == ATTR_HEX) {
            json["min"] = record.m_hexMin;
            json["max"] = record.m_hexMax;
        } else if (record.m_type == ATTR_FLOAT) {
            json["min"] = record.m_floatMin;
            json["max"] = record.m_floatMax;
        }
        ordered_json values = ordered_json::array();
        for (const std::string& value : record.m_enumValues)
            values.push_back(Text(value));
        json["enum"] = std::move(values);
        json["default"] = nullptr;
        if (record.m_defaultSet) {
            switch (record.m_type) {
            case ATTR_INT:
                json["default"] = record.m_default;
                break;
            case ATTR_HEX:
                // Shows the number as unsigned 32-bit: a stored -1 comes out as 4294967295.
                // AttributeValue does the same for values.
                json["default"] = static_cast<uint32_t>(record.m_default);
                break;
            case ATTR_FLOAT:
                json["default"] = record.m_defaultFloat;
                break;
            default:
                // The types without a number of their own here, enum among them, give their
                // default as text.
                json["default"] = Text(FormatAttrDefault(record));
                break;
            }
        }
        definitions.push_back(std::move(json));
    }
    return definitions;
}

ordered_json JsonBuilder::AttributeValue(const AttrRecord& record) const
{
    switch (record.m_type) {
    case ATTR_INT:
        return record.m_value;
    case ATTR_HEX:
        return static_cast<uint32_t>(record.m_value);
    case ATTR_FLOAT:
        return record.m_valueFloat;
    case ATTR_ENUM: {
        // The value text when the index names one, else the index as stored.
        bool valid = record.m_valueEnum >= 0 && static_cast<size_t>(record.m_valueEnum) < record.m_enumValues.size();
        // With the values Off and On, index 1 gives "On" while index 2 gives the number 2, so a
        // reader has to expect a string or a number.
        return valid ? ordered_json(Text(record.m_enumValues[static_cast<size_t>(record.m_valueEnum)]))
                     : ordered_json(record.m_valueEnum);
    }
    default:
        return Text(record.m_valueString);
    }
}

void JsonBuilder::AppendValues(ordered_json& values, std::span<const AttrValueEntry> entries, const ordered_json& object) const
{
    for (const AttrValueEntry& entry : entries) {
        if (!entry.m_valueSet)
            continue;
        ordered_json json = object;
        json["name"] = Text(entry.Name());
        json["value"] = AttributeValue(entry.Record());
        values.push_back(std::move(json));
    }
}

ordered_json JsonBuilder::Build() const
{
    ordered_json root;
    root["comment"] = m_manager.m_bus ? Text(m_manager.m_bus->m_comment) : std::string();
    ordered_json nodes = ordered_json::array();
    ordered_json nodeComments = ordered_json::array();
    for (const CNODEData* node : m_manager.m_nodes) {
        nodes.push_back(Text(node->m_name));
        // Nodes without a comment get no entry, so node_comments does not run parallel to nodes
        // and has to name its node. The nested braces become a JSON object, as nlohmann does with
        // a list of pairs that each start with a string.
        if (!node->m_comment.empty())
            nodeComments.push_back({{"node", Text(node->m_name)}, {"comment", Text(node->m_comment)}});
    }
    root["nodes"] = std::move(nodes);
    root["node_comments"] = std::move(nodeComments);

    ordered_json messages = ordered_json::array();
    for (const CMSGData* message : m_manager.m_messages)
        messages.push_back(Message(*message));
    root["messages"] = std::move(messages);

    ordered_json tables = ordered_json::array();
    for (const ValueTable& table : m_manager.m_valueTables)
        tables.push_back({{"name", Text(table.m_name)}, {"entries", Descriptions(table.m_entries)}});
    root["value_tables"] = std::move(tables);

    ordered_json variables = ordered_json::array();
    for (const EnvVariable& variable : m_manager.m_envVars) {
        variables.push_back({{"name", Text(variable.m_name)}, {"type", variable.m_envType},
            {"minimum", variable.m_minimum}, {"maximum", variable.m_maximum}, {"unit", Text(variable.m_unit)},
            {"initial_value", variable.m_initialValue}, {"id", variable.m_envId},
            {"access_type", Text(variable.m_accessType)}, {"access_nodes", Text(variable.m_accessNodes)},
            {"value_descriptions", Descriptions(variable.m_valueDescs)}, {"comment", Text(variable.m_comment)}});
    }
    root["environment_variables"] = std::move(variables);

    root["attribute_definitions"] = {{"network", Definitions(m_manager.m_busAttrDefs)},
        {"node", Definitions(m_manager.m_nodeAttrDefs)}, {"message", Definitions(m_manager.m_msgAttrDefs)},
        {"signal", Definitions(m_manager.m_sigAttrDefs)}, {"environment", Definitions(m_manager.m_envAttrDefs)}};

    // One flat list for the whole database, in the order network, nodes, messages, signals,
    // environment variables; the object key tells the kinds apart.
    ordered_json values = ordered_json::array();
    if (m_manager.m_bus)
        AppendValues(values, m_manager.m_bus->m_attrValues, {{"object", "network"}});
    for (const CNODEData* node : m_manager.m_nodes)
        AppendValues(values, node->m_attrValues, {{"object", "node"}, {"node", Text(node->m_name)}});
    for (const CMSGData* message : m_manager.m_messages)
        AppendValues(values, message->m_attrValues, {{"object", "message"}, {"message_id", message->m_id}});
    for (const CSIGData* signal : m_manager.m_signals) {
        const CMSGData* message = signal->GetMessage();
        // A signal may have no message; message_id is then null rather than left out, so the rows
        // keep the same keys.
        ordered_json object = {{"object", "signal"}, {"message_id", message ? ordered_json(message->m_id) : ordered_json(nullptr)},
            {"signal", Text(signal->m_name)}};
        AppendValues(values, signal->m_attrValues, object);
    }
    for (const EnvVariable& variable : m_manager.m_envVars)
        AppendValues(values, variable.m_attrValues, {{"object", "environment"}, {"variable", Text(variable.m_name)}});
    root["attribute_values"] = std::move(values);

    ordered_json notes = ordered_json::array();
    // m_fileOp is used without a test, so the model passed in must have one. The subject is
    // converted before it goes into the note's text, which keeps that text UTF-8 as well.
    for (const DbcReadNote& note : m_manager.m_fileOp->ReadNotes()) {
        notes.push_back({{"line", note.line}, {"column", note.column}, {"code", DbcNoteCodeName(note.code)},
            {"subject", Text(note.subject)}, {"text", DbcNoteText(note.code, Text(note.subject))}});
    }
    root["reading_notes"] = std::move(notes);
    return root;
}

} // namespace

ordered_json ModelToJson(const CDBCDataElementManager& manager, const CodePage& encoding)
{
    return JsonBuilder(manager, encoding).Build();
}
