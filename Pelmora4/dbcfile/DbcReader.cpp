#include "DbcReader.h"

#include "DbcReadContext.h"
#include "DbcStatements.h"

#include "../model/CDBCDataElementManager.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

DbcReader::DbcReader(CDBCDataElementManager& manager)
    : m_manager(manager)
{
}

bool DbcReader::Read(std::string_view text, DbcStatementSpans* spans)
{
    m_spans = spans;
    std::vector<size_t> messagesToKeep;
    bool ok = ReadOnce(text, messagesToKeep);
    // A signal holding a number the model cannot hold is met once its message is in the
    // model: the text is read again (once) with those messages kept as written.
    if (ok && !messagesToKeep.empty()) {
        m_manager.Clear();
        ok = ReadOnce(text, messagesToKeep);
    }
    return ok;
}

bool DbcReader::ReadOnce(std::string_view text, std::vector<size_t>& messagesToKeep)
{
    if (m_spans) {
        m_spans->clear();
        // A typical file has a statement in some 65 bytes. Reserving for one in 48
        // spares the copies of a growing list and the fresh memory each copy takes (what
        // is not filled is not touched); files of shorter statements grow it further.
        m_spans->reserve(text.size() / 48 + 16);
    }
    m_error = {};
    m_notes.clear();
    m_sawVersion = false;
    m_sawNewSymbols = false;
    m_sawStatement = false;
    DbcReadContext context(m_manager, text);
    context.messagesToKeep = messagesToKeep;
    if (!m_manager.m_bus)
        m_manager.CreateElement(CREATE_BUS);

    // A zero byte means this is not a text file; reading on would silently drop
    // everything after it.
    if (const void* zero = std::memchr(text.data(), '\0', text.size())) {
        context.statementStart = static_cast<size_t>(static_cast<const char*>(zero) - text.data());
        context.Fail(DbcErrorCode::ZeroByte);
        m_error = context.error;
        return false;
    }

    // The scan touched the whole text, and the statements are read from the start again.
    if (m_progress)
        m_progress(text.size());

    DbcCursor& cursor = context.cursor;
    // A UTF-8 byte order mark is no statement.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        cursor.SetPosition(3);
    bool ok = true;
    constexpr size_t kProgressStep = size_t{64} << 10;
    size_t nextProgress = kProgressStep;
    while (ok) {
        cursor.SkipBlanks();
        if (cursor.AtEnd())
            break;
        context.statementStart = cursor.Position();
        if (m_progress && context.statementStart >= nextProgress) {
            m_progress(context.statementStart);
            nextProgress = context.statementStart + kProgressStep;
        }
        std::string_view keyword = cursor.ReadWord();
        ok = ReadAndRecordStatement(context, keyword);
    }
    // Text without a single DBC statement (a text file of another kind) is no DBC
    // file, even though each line could be kept. An empty file is an empty database.
    if (ok && !m_sawStatement && !m_manager.m_keptStatements.empty()) {
        context.statementStart = 0;
        ok = context.Fail(DbcErrorCode::NoStatement);
    }
    // Statements put off until everything is defined (see DbcReadContext).
    // Transmitter lists first: they add the nodes they name to the node list, where the
    // text written back names them, so later statements about those nodes must find them.
    context.readingLaterStatements = true;
    for (bool transmitters : {true, false}) {
        // Each of the two passes over the statements put off reads the text again.
        nextProgress = kProgressStep;
        for (size_t i = 0; ok && i < context.laterStatements.size(); ++i) {
            if (m_progress && context.laterStatements[i] >= nextProgress) {
                m_progress(context.laterStatements[i]);
                nextProgress = context.laterStatements[i] + kProgressStep;
            }
            cursor.SetPosition(context.laterStatements[i]);
            std::string_view keyword = cursor.ReadWord();
            if ((keyword == "BO_TX_BU_") != transmitters)
                continue;
            context.statementStart = context.laterStatements[i];
            ok = ReadAndRecordStatement(context, keyword);
        }
    }
    if (m_progress)
        m_progress(text.size());
    if (ok) {
        AddPlaceholderNode(context);
        BindLateReceivers(context);
        NoteMissingHeader(context);
    }
    if (m_spans)
        PutSpansInTextOrder(*m_spans);
    m_error = context.error;
    messagesToKeep = std::move(context.messagesToKeep);
    m_nodesAddedByMention = context.nodesAddedByMention;
    m_notes = std::move(context.notes);
    std::stable_sort(m_notes.begin(), m_notes.end(),
        [](const DbcReadNote& a, const DbcReadNote& b) { return a.line < b.line; });
    return ok;
}

// Nodes added for transmitters in a file without a node list: the saved file has
// one, and every node list brings the placeholder node, so the model has it now.
void DbcReader::AddPlaceholderNode(DbcReadContext& context)
{
    if (m_manager.m_nodes.empty() || context.FindNode(DbcReadContext::kPlaceholderNode))
        return;
    CNODEData* node = m_manager.CreateNode();
    node->m_name = std::string(DbcReadContext::kPlaceholderNode);
    context.RegisterNode(node);
}

// Receivers named before their node list (or in a later one) are nodes after all:
// bind them, so the model does not depend on where BU_ stood.
void DbcReader::BindLateReceivers(DbcReadContext& context)
{
    for (CSIGData* signal : m_manager.m_signals) {
        erase_if(signal->m_extraReceivers, [&](const std::string& name) {
            const std::vector<CNODEData*>* nodes = context.NodesNamed(name);
            if (!nodes)
                return false;
            for (CNODEData* node : *nodes)
                m_manager.SetRelation(signal, node, 1);
            return true;
        });
    }
}

// The DBC grammar makes VERSION and NS_ optional; a file without them is read, and
// the notes (first, as they concern the whole file) say that saving adds them.
void DbcReader::NoteMissingHeader(DbcReadContext& context)
{
    std::vector<DbcReadNote> others = std::move(context.notes);
    context.notes.clear();
    context.statementStart = 0;
    if (!m_sawVersion)
        context.Note(DbcNoteCode::NoVersion, {});
    if (!m_sawNewSymbols)
        context.Note(DbcNoteCode::NoNewSymbols, {});
    context.notes.insert(context.notes.end(), others.begin(), others.end());
}

bool DbcReader::ReadVersion(DbcReadContext& context)
{
    DbcCursor& cursor = context.cursor;
    cursor.SkipBlanks();
    std::optional<std::string_view> version = cursor.ReadQuoted();
    if (!version)
        return context.Fail(DbcErrorCode::VersionWithoutText);
    m_manager.m_versionText = std::string(*version);
    m_sawVersion = true;
    context.Addresses(DbcStatementKind::Version, 0);
    return true;
}

namespace {

// Whether `word` has the form of a DBC keyword: capitals and underscores ending in
// one ("CM_", "BA_DEF_"), or FILTER.
bool HasKeywordForm(std::string_view word)
{
    if (word == "FILTER")
        return true;
    if (word.size() < 2 || word.back() != '_' || !std::isupper(static_cast<unsigned char>(word.front())))
        return false;
    return std::all_of(word.begin(), word.end(),
        [](char c) { return c == '_' || std::isupper(static_cast<unsigned char>(c)); });
}

// Whether the line at the cursor belongs to the new-symbol list: an empty line, a
// keyword alone on its line (indented, or not: a list written without indents, but
// then not the bus speed or the node list, which may stand alone on their lines), or
// an indented "//" comment. After an empty line only the format's own keywords go
// on with the list: a save that removes a statement after the list leaves an empty
// line there, and the list must not take in the text that followed the statement.
// Whether `position` is at the end of a line: a line feed, the end of the text, or a
// carriage return before either (a lone carriage return is text).
bool AtLineEnd(std::string_view text, size_t position)
{
    if (position >= text.size() || text[position] == '\n')
        return true;
    return text[position] == '\r' && (position + 1 == text.size() || text[position + 1] == '\n');
}

bool IsNewSymbolLine(const DbcCursor& cursor, bool afterEmptyLine)
{
    DbcCursor line(cursor.Text());
    line.SetPosition(cursor.Position());
    const bool indented = cursor.Peek() == ' ' || cursor.Peek() == '\t';
    line.SkipLineBlanks();
    if (AtLineEnd(line.Text(), line.Position()))
        return true;
    std::string_view word = line.ReadWord();
    const bool keyword = HasKeywordForm(word)
        && (!afterEmptyLine || DbcStatements::IsStatementKeyword(word) || word == "NS_DESC_");
    if (indented && !afterEmptyLine && word.substr(0, 2) == "//")
        return true;
    // A symbol stands alone on its line: " SG_ Speed : ..." is a statement.
    line.SkipLineBlanks();
    if (!AtLineEnd(line.Text(), line.Position()))
        return false;
    return keyword && (indented || (word != "BS_" && word != "BU_"));
}

// Whether the line at the cursor holds nothing but blanks.
bool IsEmptyLine(const DbcCursor& cursor)
{
    DbcCursor line(cursor.Text());
    line.SetPosition(cursor.Position());
    line.SkipLineBlanks();
    return AtLineEnd(line.Text(), line.Position());
}

} // namespace

// The new-symbol list names keywords; they must not be read as statements. It ends
// at a "BS_:" on its own line, else at the first line that is not part of the list
// (searching further for a "BS_:" would pass over whole statements).
void DbcReader::ReadNewSymbols(DbcReadContext& context)
{
    m_sawNewSymbols = true;
    context.Addresses(DbcStatementKind::NewSymbols, 0);
    DbcCursor& cursor = context.cursor;
    const std::string_view line = cursor.Text().substr(0, cursor.LineEnd());
    size_t busSpeed = line.find("BS_:", cursor.Position());
    if (busSpeed != std::string_view::npos) {
        cursor.SetPosition(busSpeed);
        return;
    }
    cursor.SkipLine();
    bool afterEmptyLine = false;
    while (!cursor.AtEnd() && IsNewSymbolLine(cursor, afterEmptyLine)) {
        afterEmptyLine = IsEmptyLine(cursor);
        cursor.SkipLine();
    }
}

// The bus speed is the rest of the line (often empty).
void DbcReader::ReadBusSpeed(DbcReadContext& context, std::string_view keyword)
{
    std::string_view speed = context.cursor.ReadRestOfLine();
    auto trim = [&speed] {
        while (!speed.empty() && DbcCursor::IsBlank(speed.front()))
            speed.remove_prefix(1);
        while (!speed.empty() && DbcCursor::IsBlank(speed.back()))
            speed.remove_suffix(1);
    };
    trim();
    if (keyword == "BS_" && !speed.empty() && speed.front() == ':') {
        speed.remove_prefix(1);
        trim();
    }
    m_manager.m_busSpeedText = std::string(speed);
    context.Addresses(DbcStatementKind::BusSpeed, 0);
}

// Statements put off were read after the others: the spans are in text order up to
// the first of those, and the rest (a few) go in between. Each statement begins
// somewhere else, so no order among equals is to be kept.
void DbcReader::PutSpansInTextOrder(DbcStatementSpans& spans)
{
    const auto byBegin = [](const DbcStatementSpan& a, const DbcStatementSpan& b) { return a.begin < b.begin; };
    const auto later = std::is_sorted_until(spans.begin(), spans.end(), byBegin);
    if (later == spans.end())
        return;
    std::sort(later, spans.end(), byBegin);
    std::inplace_merge(spans.begin(), later, spans.end(), byBegin);
}

bool DbcReader::ReadAndRecordStatement(DbcReadContext& context, std::string_view keyword)
{
    context.statementKeyed = false;
    if (!ReadStatement(context, keyword))
        return false;
    if (m_spans && context.statementKeyed) {
        const std::string_view text = context.cursor.Text();
        size_t end = context.cursor.Position();
        while (end > context.statementStart && DbcCursor::IsBlank(text[end - 1]))
            --end;
        m_spans->push_back(DbcStatementSpan{context.statementStart, end, context.statementKey});
    }
    return true;
}

bool DbcReader::ReadStatement(DbcReadContext& context, std::string_view keyword)
{
    using namespace DbcStatements;
    // Looked up until the first statement only: the lookup is a list search.
    m_sawStatement = m_sawStatement || IsStatementKeyword(keyword);
    if (keyword == "VERSION")
        return ReadVersion(context);
    if (keyword == "NS_" || keyword == "NS_:") {
        ReadNewSymbols(context);
        return true;
    }
    if (keyword == "BS_:" || keyword == "BS_") {
        ReadBusSpeed(context, keyword);
        return true;
    }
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
