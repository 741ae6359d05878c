// The attribute statements: definitions ("BA_DEF_"), defaults ("BA_DEF_DEF_")
// and values ("BA_").
#include "DbcStatements.h"

#include "DbcReadContext.h"

#include "../model/CDBCDataElementManager.h"
#include "../model/TextNumbers.h"

using namespace TextNumbers;

namespace DbcStatements {
namespace {

enum class ObjectKind { Network, Node, Message, Signal, EnvVariable };

ObjectKind ClassifyObjectKeyword(std::string_view word, bool& recognised)
{
    recognised = true;
    if (word == "BU_" || word == "BU_:")
        return ObjectKind::Node;
    if (word == "BO_")
        return ObjectKind::Message;
    if (word == "SG_")
        return ObjectKind::Signal;
    if (word == "EV_")
        return ObjectKind::EnvVariable;
    recognised = false;
    return ObjectKind::Network;
}

std::vector<AttrRecord>& DefinitionList(CDBCDataElementManager& manager, ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Node:
        return manager.m_nodeAttrDefs;
    case ObjectKind::Message:
        return manager.m_msgAttrDefs;
    case ObjectKind::Signal:
        return manager.m_sigAttrDefs;
    case ObjectKind::EnvVariable:
        return manager.m_envAttrDefs;
    default:
        return manager.m_busAttrDefs;
    }
}

void SkipPastSemicolon(DbcCursor& cursor)
{
    if (!cursor.ReadUntil(';'))
        cursor.SetPosition(cursor.Text().size());
}

std::optional<std::string_view> ReadAttributeName(DbcCursor& cursor)
{
    cursor.SkipBlanks();
    std::optional<std::string_view> name = cursor.ReadQuoted();
    if (name)
        cursor.SkipBlanks();
    return name;
}

// "min max;" of an INT, HEX or FLOAT definition.
bool ReadRange(DbcReadContext& context, std::string_view name, std::string_view& minimum, std::string_view& maximum)
{
    DbcCursor& cursor = context.cursor;
    cursor.SkipLineBlanks();
    size_t start = cursor.Position();
    while (!cursor.AtEnd() && !DbcCursor::IsBlank(cursor.Peek()) && cursor.Peek() != ';')
        cursor.Advance();
    minimum = cursor.Text().substr(start, cursor.Position() - start);
    cursor.SkipLineBlanks();
    std::optional<std::string_view> rest = cursor.ReadUntil(';', cursor.LineEnd());
    if (!rest)
        return context.Fail(DbcErrorCode::AttributeRangeUnterminated, name);
    maximum = *rest;
    return true;
}

bool ReadEnumValues(DbcReadContext& context, std::string_view name, std::vector<std::string>& values)
{
    DbcCursor& cursor = context.cursor;
    for (;;) {
        std::optional<size_t> next = cursor.Find("\";", cursor.Text().size());
        if (!next)
            return context.Fail(DbcErrorCode::EnumValuesUnterminated, name);
        cursor.SetPosition(*next);
        if (cursor.Peek() == ';') {
            cursor.Advance();
            return true;
        }
        std::optional<std::string_view> value = cursor.ReadQuoted();
        if (!value)
            return context.Fail(DbcErrorCode::EnumValueUnterminated, name);
        values.emplace_back(*value);
    }
}

} // namespace

bool ReadAttributeDefinition(DbcReadContext& context)
{
    DbcCursor& cursor = context.cursor;
    cursor.SkipBlanks();
    ObjectKind kind = ObjectKind::Network;
    if (cursor.Peek() != '"') {
        bool recognised = false;
        kind = ClassifyObjectKeyword(cursor.ReadWord(), recognised);
    }
    std::optional<std::string_view> name = ReadAttributeName(cursor);
    if (!name)
        return context.Fail(DbcErrorCode::AttributeWithoutName);

    AttrRecord record;
    record.m_name = std::string(*name);
    size_t typeStart = cursor.Position();
    while (!cursor.AtEnd() && !DbcCursor::IsBlank(cursor.Peek()) && cursor.Peek() != ';')
        cursor.Advance();
    std::string_view typeWord = cursor.Text().substr(typeStart, cursor.Position() - typeStart);
    record.m_typeText = std::string(typeWord);
    record.m_type = AttrTypeFromKeyword(typeWord);

    std::string_view minimum, maximum;
    switch (record.m_type) {
    case ATTR_INT:
        if (!ReadRange(context, record.m_name, minimum, maximum))
            return false;
        record.m_intMin = TruncateToInt32(ParseReal(minimum));
        record.m_intMax = TruncateToInt32(ParseReal(maximum));
        break;
    case ATTR_HEX:
        if (!ReadRange(context, record.m_name, minimum, maximum))
            return false;
        record.m_hexMin = TruncateToInt64(ParseReal(minimum));
        record.m_hexMax = TruncateToInt64(ParseReal(maximum));
        break;
    case ATTR_FLOAT:
        if (!ReadRange(context, record.m_name, minimum, maximum))
            return false;
        record.m_floatMin = ParseReal(minimum);
        record.m_floatMax = ParseReal(maximum);
        break;
    case ATTR_ENUM:
        if (!ReadEnumValues(context, record.m_name, record.m_enumValues))
            return false;
        break;
    case ATTR_STRING:
        cursor.SkipLine();
        break;
    default: {
        // A type the model does not know (a converter's "BOOL", a typo): the
        // definition, its default and its values are kept as written.
        size_t end = DbcCursor::FindSemicolonOutsideQuotes(cursor.Text(), cursor.Position());
        if (end == std::string_view::npos)
            return context.Fail(DbcErrorCode::UnknownAttributeTypeUnterminated, record.m_name);
        cursor.SetPosition(end + 1);
        context.AddKeptAttribute(record.m_name);
        context.KeepAsWritten(DbcSection::AfterAttributeDefinitions, DbcNoteCode::UnknownAttributeType, record.m_name);
        return true;
    }
    }
    // A limit the model cannot hold keeps the definition as written, and its default
    // and values with it, as for a type the model does not know.
    for (std::string_view limit : {minimum, maximum}) {
        if (!AttrRecord::HoldsRangeText(record.m_type, limit)) {
            context.AddKeptAttribute(record.m_name);
            context.KeepAsWritten(DbcSection::AfterAttributeDefinitions, DbcNoteCode::NumberOutOfRange, limit);
            return true;
        }
    }
    std::vector<AttrRecord>& definitions = DefinitionList(context.manager, kind);
    definitions.push_back(std::move(record));
    context.DefinitionsChanged();
    context.Addresses(DbcStatementKind::AttributeDefinition, definitions.back().m_origin.id);
    return true;
}

bool ReadAttributeDefault(DbcReadContext& context)
{
    DbcCursor& cursor = context.cursor;
    std::optional<std::string_view> name = ReadAttributeName(cursor);
    if (!name || name->empty())
        return context.Fail(DbcErrorCode::AttributeDefaultWithoutName);
    std::optional<std::string_view> value;
    if (cursor.Peek() == '"') {
        cursor.Advance();
        cursor.SkipBlanks();
        value = cursor.ReadQuotedBody();
    } else {
        value = cursor.ReadUntil(';');
        if (value)
            cursor.SetPosition(cursor.Position() - 1); // the ';' is skipped below
    }
    if (!value)
        return context.Fail(DbcErrorCode::AttributeDefaultUnterminated, *name);
    SkipPastSemicolon(cursor);

    // Defaults are decided once every definition is read, in the order of the file, so
    // that a definition written before its default (as the writer does) and one written
    // after it are treated alike.
    if (!context.readingLaterStatements) {
        context.laterStatements.push_back(context.statementStart);
        return true;
    }
    // The default goes to every definition of that name (names repeat across kinds:
    // one default for a name the nodes and the messages share) that has no default yet
    // and takes the value, so an ENUM label goes only where it is a label. A definition
    // the model holds takes it also when a definition of an unknown type (kept as
    // written) has the same name; a default no definition takes is kept as written.
    CDBCDataElementManager& manager = context.manager;
    bool found = false, applied = false, notHeld = false;
    for (auto* list : {&manager.m_busAttrDefs, &manager.m_nodeAttrDefs, &manager.m_msgAttrDefs, &manager.m_sigAttrDefs,
             &manager.m_envAttrDefs}) {
        int index = context.FindDefinition(*list, *name);
        if (index < 0)
            continue;
        found = true;
        AttrRecord& definition = (*list)[static_cast<size_t>(index)];
        if (definition.m_defaultSet || !definition.AcceptsDefaultText(*value))
            continue;
        // An ENUM default is one of the labels (which may look like any number), not an index.
        if (definition.m_type != ATTR_ENUM && !definition.HoldsNumberText(*value)) {
            notHeld = true;
            continue;
        }
        definition.SetDefaultFromText(*value);
        context.DefinitionsChanged();
        applied = true;
    }
    if (applied) {
        context.Addresses(DbcStatementKind::AttributeDefault, 0, 0, *name);
        return true;
    }
    if (notHeld)
        context.KeepAsWritten(DbcSection::AfterAttributeDefaults, DbcNoteCode::NumberOutOfRange, *value);
    else if (found || context.IsKeptAttribute(*name))
        context.KeepAsWritten(DbcSection::AfterAttributeDefaults);
    else
        context.KeepAsWritten(DbcSection::AfterAttributeDefaults, DbcNoteCode::UndefinedAttribute, *name);
    return true;
}

namespace {

// Where a "BA_" statement puts its value: the value list of the object it names,
// or null with the note to give when that object is not defined.
struct AttributeTarget {
    AttrValueList* values = nullptr;
    uint64_t object = 0; // origin of what holds the values
    DbcNoteCode missing = DbcNoteCode::UndefinedNode;
    std::string_view missingName;
};

AttributeTarget ReadAttributeTarget(DbcReadContext& context, ObjectKind kind)
{
    DbcCursor& cursor = context.cursor;
    AttributeTarget target;
    switch (kind) {
    case ObjectKind::Node:
        target.missingName = cursor.ReadWord();
        if (CDBCElement* node = context.FindNode(target.missingName)) {
            target.values = &node->m_attrValues;
            target.object = node->m_origin.id;
        }
        break;
    case ObjectKind::Message:
        target.missing = DbcNoteCode::UndefinedMessage;
        target.missingName = cursor.ReadWord();
        if (CDBCElement* message = context.FindMessage(ParseInt64(target.missingName))) {
            target.values = &message->m_attrValues;
            target.object = message->m_origin.id;
        }
        break;
    case ObjectKind::Signal: {
        DbcReadContext::SignalReference reference = context.ReadSignalReference();
        target.missing = reference.missing;
        target.missingName = reference.missingName;
        if (reference.signal) {
            target.values = &reference.signal->m_attrValues;
            target.object = reference.signal->m_origin.id;
        }
        break;
    }
    case ObjectKind::EnvVariable:
        target.missing = DbcNoteCode::UndefinedEnvVariable;
        target.missingName = cursor.ReadWord();
        if (EnvVariable* variable = context.FindEnvVariable(target.missingName)) {
            target.values = &variable->m_attrValues;
            target.object = variable->m_origin.id;
        }
        break;
    default:
        target.values = &context.manager.m_bus->m_attrValues;
        target.object = context.manager.m_bus->m_origin.id;
        break;
    }
    return target;
}

} // namespace

bool ReadAttributeValue(DbcReadContext& context)
{
    DbcCursor& cursor = context.cursor;
    std::optional<std::string_view> name = ReadAttributeName(cursor);
    if (!name)
        return context.Fail(DbcErrorCode::AttributeValueWithoutName);

    ObjectKind kind = ObjectKind::Network;
    std::string_view rest = cursor.Text().substr(cursor.Position());
    if (cursor.Peek() != '"') {
        if (rest.find(' ') != std::string_view::npos) {
            size_t wordStart = cursor.Position();
            bool recognised = false;
            kind = ClassifyObjectKeyword(cursor.ReadWord(), recognised);
            if (recognised)
                cursor.SkipBlanks();
            else
                cursor.SetPosition(wordStart); // the word is the network value itself
        }
    }

    AttributeTarget target = ReadAttributeTarget(context, kind);

    cursor.SkipBlanks();
    std::optional<std::string_view> value;
    if (cursor.Peek() == '"') {
        value = cursor.ReadQuoted();
        if (value)
            SkipPastSemicolon(cursor);
    } else {
        value = cursor.ReadUntil(';');
        if (value) {
            // A number ends at the first blank ("10 ;").
            std::string_view trimmed = *value;
            while (!trimmed.empty() && DbcCursor::IsBlank(trimmed.back()))
                trimmed.remove_suffix(1);
            value = trimmed;
        }
    }
    if (!value)
        return context.Fail(DbcErrorCode::AttributeValueUnterminated, *name);

    // Statements the model cannot hold are kept as written; a definition the model
    // holds comes first, as for defaults.
    std::vector<AttrRecord>& list = DefinitionList(context.manager, kind);
    int defIndex = context.FindDefinition(list, *name);
    // Values are applied once the file is read, all in the order of the file: a value
    // before its definition or element must not come after one that follows it (two
    // values of one element keep their order, and a written text reads back the same
    // way wherever its definitions stand; see the defaults).
    if (!context.readingLaterStatements) {
        context.laterStatements.push_back(context.statementStart);
        return true;
    }
    if (defIndex < 0 && context.IsKeptAttribute(*name)) {
        context.KeepAsWritten(DbcSection::AfterAttributeValues);
        return true;
    }
    if (defIndex < 0) {
        context.KeepAsWritten(DbcSection::AfterAttributeValues, DbcNoteCode::UndefinedAttribute, *name);
        return true;
    }
    if (!target.values) {
        context.KeepAsWritten(DbcSection::AfterAttributeValues, target.missing, target.missingName);
        return true;
    }
    const AttrRecord& definition = list[static_cast<size_t>(defIndex)];
    if (!definition.HoldsNumberText(*value)) {
        context.KeepAsWritten(DbcSection::AfterAttributeValues, DbcNoteCode::NumberOutOfRange, *value);
        return true;
    }
    AttrValueEntry& entry = target.values->emplace_back(defIndex, context.SharedDefinition(list, defIndex));
    entry.SetValueFromText(*value);
    context.Addresses(DbcStatementKind::AttributeValue, target.object, 0, *name);
    return true;
}

} // namespace DbcStatements
