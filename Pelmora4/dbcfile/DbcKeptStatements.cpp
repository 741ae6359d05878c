// Statements the model does not interpret are kept byte for byte, with the
// section they are written back in and the elements they name.
#include "DbcStatements.h"

#include "DbcReadContext.h"

#include "../model/CDBCDataElementManager.h"
#include "../model/TextNumbers.h"

#include <algorithm>
#include <array>
#include <utility>

namespace DbcStatements {
namespace {

const DbcSection* KeptSection(std::string_view keyword);

// Statements of the DBC format that the model keeps verbatim, and where they go.
constexpr std::array<std::pair<std::string_view, DbcSection>, 19> kKeptKeywords = {{
    {"BA_DEF_REL_", DbcSection::AfterAttributeDefinitions},
    {"BA_DEF_SGTYPE_", DbcSection::AfterAttributeDefinitions},
    {"BA_DEF_DEF_REL_", DbcSection::AfterAttributeDefaults},
    {"BA_REL_", DbcSection::AfterAttributeValues},
    {"BA_SGTYPE_", DbcSection::AfterAttributeValues},
    {"BU_SG_REL_", DbcSection::AfterAttributeValues},
    {"BU_EV_REL_", DbcSection::AfterAttributeValues},
    {"BU_BO_REL_", DbcSection::AfterAttributeValues},
    {"ENVVAR_DATA_", DbcSection::EnvironmentVariableData},
    {"EV_DATA_", DbcSection::EnvironmentVariableData},
    {"SGTYPE_", DbcSection::SignalTypes},
    {"SGTYPE_VAL_", DbcSection::SignalTypes},
    {"CAT_DEF_", DbcSection::Categories},
    {"CAT_", DbcSection::Categories},
    {"FILTER", DbcSection::Categories},
    {"SIG_TYPE_REF_", DbcSection::SignalTypeReferences},
    {"SIG_GROUP_", DbcSection::SignalGroups},
    {"SIGTYPE_VALTYPE_", DbcSection::AfterValueTypes},
    {"SG_MUL_VAL_", DbcSection::ExtendedMultiplexing},
}};

// Statements the model reads itself.
constexpr std::array<std::string_view, 18> kReadKeywords = {"VERSION", "NS_", "NS_:", "BS_", "BS_:", "BU_", "BU_:",
    "VAL_TABLE_", "BO_", "SG_", "BO_TX_BU_", "EV_", "CM_", "BA_DEF_", "BA_DEF_DEF_", "BA_", "VAL_", "SIG_VALTYPE_"};

const DbcSection* KeptSection(std::string_view keyword)
{
    for (const auto& [word, section] : kKeptKeywords) {
        if (word == keyword)
            return &section;
    }
    return nullptr;
}

// Control characters other than blanks, page breaks and the old end-of-file mark
// (Ctrl-Z) do not occur in text files.
bool HasBinaryByte(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != '\v'
            && byte != 0x1A;
    });
}

// The first word of the line starting at `position` (empty for a blank line).
std::string_view FirstWordOfLine(const DbcCursor& cursor, size_t position)
{
    DbcCursor line(cursor.Text());
    line.SetPosition(position);
    line.SkipLineBlanks();
    return line.ReadWord();
}

std::string_view WithoutLineEnd(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The elements a kept statement names, so that deleting one drops the statement and
// renaming one renames it in the statement.
class ReferenceScanner {
public:
    ReferenceScanner(DbcReadContext& context, std::string_view text) : m_context(context), m_cursor(text) { }

    std::vector<KeptReference> Scan()
    {
        std::string_view keyword = Word();
        if (keyword == "SG_MUL_VAL_") {
            CMSGData* message = Message();
            Signal(message); // the multiplexed signal
            Signal(message); // its switch
        } else if (keyword == "SIG_GROUP_") {
            CMSGData* message = Message();
            Word(); // group name
            Word(); // repetitions
            m_cursor.SkipBlanks();
            if (m_cursor.Peek() == ':')
                m_cursor.Advance();
            for (std::string_view name = NameUntilSemicolon(); !name.empty(); name = NameUntilSemicolon())
                Add(m_context.FindSignal(message, name), name);
        } else if (keyword == "BA_REL_") {
            m_cursor.SkipBlanks();
            m_cursor.ReadQuoted();
            std::string_view relation = Word();
            std::string_view node = Word();
            Add(m_context.FindNode(node), node);
            if (relation == "BU_SG_REL_") {
                Word(); // SG_
                Signal(Message());
            } else if (relation == "BU_BO_REL_") {
                Message();
            }
        }
        return m_refs;
    }

private:
    std::string_view Word()
    {
        m_cursor.SkipBlanks();
        return m_cursor.ReadWord();
    }
    std::string_view NameUntilSemicolon()
    {
        m_cursor.SkipBlanks();
        size_t start = m_cursor.Position();
        while (!m_cursor.AtEnd() && !DbcCursor::IsBlank(m_cursor.Peek()) && m_cursor.Peek() != ';'
            && m_cursor.Peek() != ',')
            m_cursor.Advance();
        std::string_view name = m_cursor.Text().substr(start, m_cursor.Position() - start);
        if (m_cursor.Peek() == ',')
            m_cursor.Advance();
        return name;
    }
    CMSGData* Message()
    {
        std::string_view id = Word();
        CMSGData* message = m_context.FindMessage(TextNumbers::ParseInt64(id));
        Add(message, id);
        return message;
    }
    void Signal(const CMSGData* message)
    {
        std::string_view name = Word();
        Add(m_context.FindSignal(message, name), name);
    }
    // `word` is where the statement names `element`; it is renamed there later only
    // when it is exactly the element's plain name (not "0x10" for 16, say).
    void Add(const CDBCElement* element, std::string_view word)
    {
        if (!element)
            return;
        KeptReference ref{element, 0, 0};
        if (word == KeptStatement::NameInStatements(*element)) {
            ref.m_offset = static_cast<size_t>(word.data() - m_cursor.Text().data());
            ref.m_length = word.size();
        }
        m_refs.push_back(ref);
    }

    DbcReadContext& m_context;
    DbcCursor m_cursor;
    std::vector<KeptReference> m_refs;
};

} // namespace

bool IsStatementKeyword(std::string_view word)
{
    if (KeptSection(word))
        return true;
    return std::find(kReadKeywords.begin(), kReadKeywords.end(), word) != kReadKeywords.end();
}

bool ReadKeptStatement(DbcReadContext& context, std::string_view keyword)
{
    DbcCursor& cursor = context.cursor;
    size_t start = context.statementStart;
    const DbcSection* known = KeptSection(keyword);
    size_t end = cursor.LineEnd();
    // A known statement runs to its ';', over several lines if need be, but never
    // into a blank line or a line that starts another statement.
    if (known) {
        while (DbcCursor::FindSemicolonOutsideQuotes(cursor.Text().substr(start, end - start)) == std::string_view::npos
            && end < cursor.Text().size()) {
            std::string_view next = FirstWordOfLine(cursor, end + 1);
            if (next.empty() || next == "\r" || IsStatementKeyword(next))
                break;
            end = cursor.LineEnd(end + 1);
        }
    }
    std::string_view text = WithoutLineEnd(cursor.Text().substr(start, end - start));
    // Lines that are no statement are kept as text, but binary data is no text.
    if (!known && HasBinaryByte(text))
        return context.Fail(DbcErrorCode::BinaryData);
    cursor.SetPosition(end + 1);

    KeptStatement statement;
    statement.m_section = known ? *known : DbcSection::Trailing;
    statement.m_text = std::string(text);
    statement.m_refs = ReferenceScanner(context, text).Scan();
    context.manager.m_keptStatements.push_back(std::move(statement));
    context.Addresses(DbcStatementKind::Kept, context.manager.m_keptStatements.back().m_origin.id);
    return true;
}

} // namespace DbcStatements
