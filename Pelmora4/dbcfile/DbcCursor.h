#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// A position in the DBC text and the scanning steps the statement handlers share.
// Blanks are space, tab, carriage return and line feed; a word ends at any blank.
// Searches that would fail return std::nullopt and leave the position unchanged.
class DbcCursor {
public:
    explicit DbcCursor(std::string_view text) : m_text(text) { }

    std::string_view Text() const { return m_text; }
    size_t Position() const { return m_pos; }
    void SetPosition(size_t position) { m_pos = position < m_text.size() ? position : m_text.size(); }
    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }
    char PeekAt(size_t offset) const
    {
        return m_pos + offset < m_text.size() ? m_text[m_pos + offset] : '\0';
    }
    void Advance(size_t count = 1) { SetPosition(m_pos + count); }

    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // The steps below run for every field of every statement, so they are inline.
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
            ++m_pos;
    }
    // Skips spaces and tabs only, staying on the current line.
    void SkipLineBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }
    // The text up to the next blank (or the end); the position stays on that blank.
    std::string_view ReadWord()
    {
        const size_t start = m_pos;
        while (m_pos < m_text.size() && !IsBlank(m_text[m_pos]))
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    // Position of the next line feed at or after `from`, or the end of the text.
    size_t LineEnd(size_t from) const;
    size_t LineEnd() const { return LineEnd(m_pos); }
    // Moves past the next line feed (to the end when there is none).
    void SkipLine();
    // The text to the end of the line without its carriage return; moves past the line feed.
    std::string_view ReadRestOfLine();
    // The text up to `stop`, searching no further than `limit`; moves past `stop`.
    std::optional<std::string_view> ReadUntil(char stop, size_t limit);
    std::optional<std::string_view> ReadUntil(char stop) { return ReadUntil(stop, m_text.size()); }
    // Position of the first of `chars` at or after the current one, before `limit`.
    std::optional<size_t> Find(std::string_view chars, size_t limit) const;
    // At a double quote: the text up to the closing quote, which a backslash
    // escapes (the escape stays in the text); moves past the closing quote.
    std::optional<std::string_view> ReadQuoted();
    // Just inside a quoted text: the text up to the closing quote, escapes as above.
    std::optional<std::string_view> ReadQuotedBody();
    // Searches the next double quote before `limit` and reads the quoted text there.
    std::optional<std::string_view> ReadNextQuoted(size_t limit);

    // Position of the first ';' at or after `from` that is not inside double
    // quotes (escapes as in ReadQuoted); npos when there is none.
    static size_t FindSemicolonOutsideQuotes(std::string_view text, size_t from = 0);

    // 1-based line and column of a position.
    void LineAndColumn(size_t position, int& line, int& column) const;

private:
    std::string_view m_text;
    size_t m_pos = 0;
};
