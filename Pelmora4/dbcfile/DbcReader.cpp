#include "DbcReader.h"

#include "DbcReadContext.h"
#include "DbcStatements.h"

#include "../model/CDBCDataElementManager.h"

#include <cstring>
#include <optional>

DbcReader::DbcReader(CDBCDataElementManager& manager, MessageSink* sink)
    : m_manager(manager)
    , m_sink(sink)
{
}

bool DbcReader::Read(std::string_view text)
{
    m_error = {};
    DbcReadContext context(m_manager, text, m_sink);
    if (!m_manager.m_bus)
        m_manager.CreateElement(CREATE_BUS);

    // A zero byte means this is not a text file; reading on would silently drop
    // everything after it.
    if (const void* zero = std::memchr(text.data(), '\0', text.size())) {
        context.statementStart = static_cast<size_t>(static_cast<const char*>(zero) - text.data());
        context.Fail("the file contains a zero byte: it is not a DBC text file");
        m_error = context.error;
        return false;
    }

    bool ok = ReadHeader(context);
    DbcCursor& cursor = context.cursor;
    while (ok) {
        cursor.SkipBlanks();
        if (cursor.AtEnd())
            break;
        context.statementStart = cursor.Position();
        std::string_view keyword = cursor.ReadWord();
        ok = ReadStatement(context, keyword);
    }
    if (ok)
        BindLateNodes(context);
    m_error = context.error;
    return ok;
}

// Receivers and transmitters named before their node list (or in a later one) are
// nodes after all: bind them, so the model does not depend on where BU_ stood.
void DbcReader::BindLateNodes(DbcReadContext& context)
{
    for (CSIGData* signal : m_manager.m_signals) {
        std::erase_if(signal->m_extraReceivers, [&](const std::string& name) {
            const std::vector<CNODEData*>* nodes = context.NodesNamed(name);
            if (!nodes)
                return false;
            for (CNODEData* node : *nodes)
                m_manager.SetRelation(signal, node, 1);
            return true;
        });
    }
    for (CMSGData* message : m_manager.m_messages) {
        std::erase_if(message->m_extraTransmitters, [&](const std::string& name) {
            CNODEData* node = context.FindNode(name);
            if (!node)
                return false;
            if (m_manager.GetRelation(node, message) == 0)
                m_manager.SetRelation(node, message, 2);
            return true;
        });
    }
}

bool DbcReader::ReadHeader(DbcReadContext& context)
{
    DbcCursor& cursor = context.cursor;
    cursor.SkipBlanks();
    context.statementStart = cursor.Position();
    if (cursor.ReadWord() != "VERSION")
        return context.Fail("the file does not start with VERSION");
    cursor.SkipBlanks();
    std::optional<std::string_view> version = cursor.ReadQuoted();
    if (!version)
        return context.Fail("VERSION must be followed by a version text in double quotes");
    m_manager.m_versionText = std::string(*version);
    cursor.SkipBlanks();
    context.statementStart = cursor.Position();
    std::string_view newSymbols = cursor.ReadWord();
    if (newSymbols != "NS_" && newSymbols != "NS_:")
        return context.Fail("the VERSION line must be followed by NS_");

    size_t afterNs = cursor.Position();
    cursor.SkipBlanks();
    std::string_view rest = cursor.Text().substr(cursor.Position());
    size_t busSpeed = rest.find("BS_:");
    if (busSpeed != std::string_view::npos) {
        cursor.SetPosition(cursor.Position() + busSpeed + 4);
        // The bus speed is the rest of that line (often empty).
        std::string_view speed = cursor.ReadRestOfLine();
        while (!speed.empty() && DbcCursor::IsBlank(speed.front()))
            speed.remove_prefix(1);
        while (!speed.empty() && DbcCursor::IsBlank(speed.back()))
            speed.remove_suffix(1);
        m_manager.m_busSpeedText = std::string(speed);
        return true;
    }
    // Without a BS_: line the new-symbol list ends at the first line that is not
    // indented; its entries are keywords and must not be read as statements.
    cursor.SetPosition(afterNs);
    cursor.SkipLine();
    while (!cursor.AtEnd() && (DbcCursor::IsBlank(cursor.Peek())))
        cursor.SkipLine();
    return true;
}

bool DbcReader::ReadStatement(DbcReadContext& context, std::string_view keyword)
{
    using namespace DbcStatements;
    if (keyword == "BU_:" || keyword == "BU_")
        return ReadNodeList(context);
    if (keyword == "BO_")
        return ReadMessage(context);
    if (keyword == "SG_")
        return ReadSignal(context);
    if (keyword == "BO_TX_BU_")
        return ReadTransmitters(context);
    if (keyword == "CM_")
        return ReadComment(context);
    if (keyword == "VAL_TABLE_")
        return ReadValueTable(context);
    if (keyword == "VAL_")
        return ReadValueDescriptions(context);
    if (keyword == "SIG_VALTYPE_")
        return ReadSignalValueType(context);
    if (keyword == "EV_")
        return ReadEnvironmentVariable(context);
    if (keyword == "SIG_GROUP_")
        return ReadSignalGroup(context);
    if (keyword == "BA_DEF_")
        return ReadAttributeDefinition(context);
    if (keyword == "BA_DEF_DEF_")
        return ReadAttributeDefault(context);
    if (keyword == "BA_")
        return ReadAttributeValue(context);
    // Statements the model does not interpret are kept as they are.
    return ReadKeptStatement(context, keyword);
}
