/*
 * Scans the text with a single moving position, m_pos, and hands back views into that text rather
 * than copies, so a result is usable only while the underlying text lives. The reading steps move
 * m_pos just past what they consumed, while LineEnd, Find and LineAndColumn only look. Quoted
 * reads build on each other: ReadNextQuoted finds an opening quote, ReadQuoted steps over it and
 * ReadQuotedBody finds the closing one.
 */
#include "DbcCursor.h"

#include <algorithm>
#include <cstring>

size_t DbcCursor::LineEnd(size_t from) const
{
    // Without this check, a start beyond the end would make the unsigned length below wrap around.
    if (from >= m_text.size())
        return m_text.size();
    const void* found = std::memchr(m_text.data() + from, '\n', m_text.size() - from);
    return found ? static_cast<size_t>(static_cast<const char*>(found) - m_text.data()) : m_text.size();
}

void DbcCursor::SkipLine()
{
    // On a last line without a line feed this is one past the end; SetPosition clamps it.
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
    // Most fields are a few bytes long: a plain look at the first ones beats a call.
    size_t end = m_pos;
    const size_t shortEnd = std::min(limit, m_pos + 16);
    while (end < shortEnd && m_text[end] != stop)
        ++end;
    // Reaching shortEnd means no stop in the first 16 bytes. If limit was nearer than that, end
    // equals limit and the search fails without calling memchr.
    if (end == shortEnd) {
        const void* found = end < limit ? std::memchr(m_text.data() + end, stop, limit - end) : nullptr;
        if (!found)
            return std::nullopt;
        end = static_cast<size_t>(static_cast<const char*>(found) - m_text.data());
    }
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
    // ReadQuotedBody leaves m_pos where it started on failure, which is already inside the quote,
    // so the opening quote is restored here.
    if (!body)
        m_pos = saved;
    return body;
}

std::optional<std::string_view> DbcCursor::ReadQuotedBody()
{
    const size_t start = m_pos;
    size_t i = start;
    // Jumps from quote to quote (comments can be long); a quote is the closing one
    // unless an odd number of backslashes stands right before it.
    for (;;) {
        const void* found = i < m_text.size() ? std::memchr(m_text.data() + i, '"', m_text.size() - i) : nullptr;
        if (!found)
            return std::nullopt;
        const size_t quote = static_cast<size_t>(static_cast<const char*>(found) - m_text.data());
        size_t backslashes = 0;
        // Counting stops at start, so a backslash before the body never counts. With a\" the count
        // is 1 and the search goes on; with a\\" it is 2 and the quote closes.
        while (quote - backslashes > start && m_text[quote - backslashes - 1] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0) {
            m_pos = quote + 1;
            return m_text.substr(start, quote - start);
        }
        i = quote + 1;
    }
}

std::optional<std::string_view> DbcCursor::ReadNextQuoted(size_t limit)
{
    // The limit binds only the opening quote; the closing one may lie beyond it.
    limit = std::min(limit, m_text.size());
    const void* quote = m_pos < limit ? std::memchr(m_text.data() + m_pos, '"', limit - m_pos) : nullptr;
    if (!quote)
        return std::nullopt;
    size_t saved = m_pos;
    m_pos = static_cast<size_t>(static_cast<const char*>(quote) - m_text.data());
    std::optional<std::string_view> text = ReadQuoted();
    if (!text)
        m_pos = saved;
    return text;
}

size_t DbcCursor::FindSemicolonOutsideQuotes(std::string_view text, size_t from)
{
    bool quoted = false;
    for (size_t i = from; i < text.size(); ++i) {
        // Skipping the escaped character keeps \" from ending the quoted stretch; outside quotes a
        // backslash is ordinary.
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
