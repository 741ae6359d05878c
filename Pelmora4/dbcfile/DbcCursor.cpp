#include "DbcCursor.h"

#include <cstring>

void DbcCursor::SkipBlanks()
{
    while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
        ++m_pos;
}

void DbcCursor::SkipLineBlanks()
{
    while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
        ++m_pos;
}

std::string_view DbcCursor::ReadWord()
{
    size_t start = m_pos;
    while (m_pos < m_text.size() && !IsBlank(m_text[m_pos]))
        ++m_pos;
    return m_text.substr(start, m_pos - start);
}

size_t DbcCursor::LineEnd(size_t from) const
{
    if (from >= m_text.size())
        return m_text.size();
    const void* found = std::memchr(m_text.data() + from, '\n', m_text.size() - from);
    return found ? static_cast<size_t>(static_cast<const char*>(found) - m_text.data()) : m_text.size();
}

void DbcCursor::SkipLine()
{
    SetPosition(LineEnd() + 1);
}

std::string_view DbcCursor::ReadRestOfLine()
{
    size_t end = LineEnd();
    std::string_view line = m_text.substr(m_pos, end - m_pos);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    SetPosition(end + 1);
    return line;
}

std::optional<std::string_view> DbcCursor::ReadUntil(char stop, size_t limit)
{
    if (limit > m_text.size())
        limit = m_text.size();
    if (m_pos >= limit)
        return std::nullopt;
    const void* found = std::memchr(m_text.data() + m_pos, stop, limit - m_pos);
    if (!found)
        return std::nullopt;
    size_t end = static_cast<size_t>(static_cast<const char*>(found) - m_text.data());
    std::string_view piece = m_text.substr(m_pos, end - m_pos);
    m_pos = end + 1;
    return piece;
}

std::optional<size_t> DbcCursor::Find(std::string_view chars, size_t limit) const
{
    if (limit > m_text.size())
        limit = m_text.size();
    for (size_t i = m_pos; i < limit; ++i) {
        if (chars.find(m_text[i]) != std::string_view::npos)
            return i;
    }
    return std::nullopt;
}

std::optional<std::string_view> DbcCursor::ReadQuoted()
{
    if (Peek() != '"')
        return std::nullopt;
    size_t saved = m_pos;
    ++m_pos;
    std::optional<std::string_view> body = ReadQuotedBody();
    if (!body)
        m_pos = saved;
    return body;
}

std::optional<std::string_view> DbcCursor::ReadQuotedBody()
{
    size_t start = m_pos;
    for (size_t i = start; i < m_text.size(); ++i) {
        char c = m_text[i];
        if (c == '\\' && i + 1 < m_text.size() && (m_text[i + 1] == '"' || m_text[i + 1] == '\\')) {
            ++i;
        } else if (c == '"') {
            m_pos = i + 1;
            return m_text.substr(start, i - start);
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> DbcCursor::ReadNextQuoted(size_t limit)
{
    std::optional<size_t> quote = Find("\"", limit);
    if (!quote)
        return std::nullopt;
    size_t saved = m_pos;
    m_pos = *quote;
    std::optional<std::string_view> text = ReadQuoted();
    if (!text)
        m_pos = saved;
    return text;
}

size_t DbcCursor::FindSemicolonOutsideQuotes(std::string_view text, size_t from)
{
    bool quoted = false;
    for (size_t i = from; i < text.size(); ++i) {
        if (quoted && text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == ';' && !quoted)
            return i;
    }
    return std::string_view::npos;
}

void DbcCursor::LineAndColumn(size_t position, int& line, int& column) const
{
    if (position > m_text.size())
        position = m_text.size();
    line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < position; ++i) {
        if (m_text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    column = static_cast<int>(position - lineStart) + 1;
}
