/*
 * Brings texts and numbers into forms that can be compared directly. Statements should go through
 * Unicode() before Tokens(): in an encoding such as GBK the second byte of a character can equal a
 * backslash, which would upset the search for a closing quote.
 */
#include "ComparedText.h"

#include "model/CodePage.h"
#include "model/TextNumbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ComparedText {

std::string Unicode(std::string_view bytes, const CodePage* encoding)
{
    // The cast matters where char is signed: a byte such as 0xE4 would be negative there and pass
    // as ASCII.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || !encoding)
        return std::string(bytes);
    return encoding->ToUtf8(bytes);
}

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool IsWordChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as word characters, which keeps multi-byte UTF-8 characters whole.
    return std::isalnum(u) || c == '_' || c == '.' || u >= 0x80;
}

// The end of the quoted text starting at `open` (after its closing quote; a backslash
// keeps the next character inside), or the end of the statement.
size_t QuotedEnd(std::string_view text, size_t open)
{
    size_t i = open + 1;
    while (i < text.size() && text[i] != '"')
        i += text[i] == '\\' ? 2 : 1;
    // An unclosed quote or a trailing backslash can carry i past the end, hence the clamp.
    return std::min(i + 1, text.size());
}

} // namespace

// `X_  "a  b" -5;` becomes `X_ "a  b" - 5 ;`.
std::string Tokens(std::string_view statement)
{
    std::string tokens;
    size_t i = 0;
    while (i < statement.size()) {
        if (IsBlank(statement[i])) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        if (statement[i] == '"')
            end = QuotedEnd(statement, i);
        else if (IsWordChar(statement[i]))
            end = std::find_if_not(statement.begin() + static_cast<std::ptrdiff_t>(i), statement.end(), IsWordChar)
                - statement.begin();
        if (!tokens.empty())
            tokens += ' ';
        tokens.append(statement, i, end - i);
        i = end;
    }
    return tokens;
}

std::string Number(double value)
{
    return TextNumbers::FormatDecimal(value);
}

bool SameNumber(double a, double b)
{
    // NaN is unequal even to itself, so NaN on both sides needs its own test.
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace ComparedText
