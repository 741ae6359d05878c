/*
 * Reads one line of a candump log by cutting it into blank-separated words: time, bus, frame and
 * an optional direction mark. Parse takes the words off from left to right and stops at the first
 * one that does not fit, so the reported problem belongs to the leftmost fault. ReadFrame then
 * splits the frame word at '#', and ReadData turns hex pairs into bytes. Nothing is allocated: the
 * text fields are views into the caller's line, which must outlive the frame's use.
 */
#include "CandumpLine.h"

#include "HexDigit.h"

namespace CandumpLine {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

// Digits with at most one point: "12.5", "5." and ".5" pass, while "." (no digit), "1.2.3" and
// "-1" do not.
bool IsTime(std::string_view text)
{
    bool digits = false;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// The next word of `rest` (blanks before it skipped), taken off `rest`.
std::string_view NextWord(std::string_view& rest)
{
    // At the end of the text both loops stop at once and the word is empty, which Parse takes as
    // "missing".
    size_t start = 0;
    while (start < rest.size() && IsSpace(rest[start]))
        ++start;
    size_t end = start;
    while (end < rest.size() && !IsSpace(rest[end]))
        ++end;
    std::string_view word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return word;
}

// Hex byte pairs, '.' allowed between bytes, into frame.data.
Problem ReadData(std::string_view text, size_t limit, CandumpFrame& frame)
{
    // `limit` must not exceed the 64 bytes of frame.data. The length is set only on success, and
    // bytes past it keep whatever a reused frame held before.
    size_t count = 0;
    size_t at = 0;
    while (at < text.size()) {
        // Dots are skipped only where a pair could start: "DE.AD" gives two bytes, but "D.EA"
        // fails because '.' is then read as a digit.
        if (text[at] == '.') {
            ++at;
            continue;
        }
        if (at + 1 >= text.size())
            return Problem::BadData;
        const int high = HexDigit(text[at]);
        const int low = HexDigit(text[at + 1]);
        if (high < 0 || low < 0)
            return Problem::BadData;
        // Checked after the digits, so a ninth classic pair that is not hex counts as BadData, not
        // TooLong.
        if (count == limit)
            return Problem::TooLong;
        frame.data[count++] = static_cast<uint8_t>(high << 4 | low);
        at += 2;
    }
    frame.length = static_cast<uint8_t>(count);
    return Problem::None;
}

Problem ReadFrame(std::string_view text, CandumpFrame& frame)
{
    // The first '#' ends the identifier; a second one right after it marks CAN FD and is left at
    // the front of the data.
    const size_t hash = text.find('#');
    if (hash == std::string_view::npos)
        return Problem::NoFrame;
    const std::string_view id = text.substr(0, hash);
    // The number of digits, not the value, decides the format: "123" is standard and "00000123"
    // extended. Eight digits just fill the 32 bits of `value`.
    if (id.size() != 3 && id.size() != 8)
        return Problem::BadIdentifier;
    uint32_t value = 0;
    for (char c : id) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return Problem::BadIdentifier;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    // Each field is set again because the caller may reuse the frame for the next line.
    frame.identifierText = id;
    frame.extended = id.size() == 8;
    frame.kind = CandumpFrame::Kind::Data;
    frame.fd = false;
    frame.fdFlags = 0;
    frame.length = 0;
    // This must come before the range check below, which would refuse bit 29 as beyond an extended
    // identifier.
    if (frame.extended && (value & 0x20000000u)) {
        frame.kind = CandumpFrame::Kind::Error;
        frame.identifier = value & 0x1FFFFFFFu;
        return ReadData(text.substr(hash + 1), 8, frame) == Problem::None ? Problem::None : Problem::BadData;
    }
    // For eight digits this catches bits 30 and 31, bit 29 having been dealt with above; for three
    // digits "7FF" passes and "800" does not.
    if (frame.extended ? value > 0x1FFFFFFFu : value > 0x7FFu)
        return Problem::BadIdentifier;
    frame.identifier = value;

    std::string_view data = text.substr(hash + 1);
    if (!data.empty() && data.front() == '#') {
        // For "123##1DEAD" the data are "#1DEAD": data[1] is the flags digit 1 and the bytes start
        // at index 2.
        if (data.size() < 2 || HexDigit(data[1]) < 0)
            return Problem::BadFlags;
        frame.fd = true;
        frame.fdFlags = static_cast<uint8_t>(HexDigit(data[1]));
        return ReadData(data.substr(2), 64, frame);
    }
    // R is no hex digit, so it cannot be the start of data bytes.
    if (!data.empty() && (data.front() == 'R' || data.front() == 'r')) {
        frame.kind = CandumpFrame::Kind::Remote;
        const std::string_view rest = data.substr(1);
        if (rest.empty() || (rest.size() == 1 && HexDigit(rest[0]) >= 0 && HexDigit(rest[0]) <= 8)) {
            // Here the length is the number written after R, and no data bytes are read for it.
            frame.length = rest.empty() ? 0 : static_cast<uint8_t>(HexDigit(rest[0]));
            return Problem::None;
        }
        return Problem::BadData;
    }
    // "_X": the length code 9..F of a classic 8-byte frame.
    const size_t underscore = data.find('_');
    if (underscore != std::string_view::npos) {
        const std::string_view code = data.substr(underscore + 1);
        // A character that is no hex digit gives -1 and so fails the same test as the codes 0 to
        // 8.
        if (code.size() != 1 || HexDigit(code[0]) < 9)
            return Problem::BadData;
        data = data.substr(0, underscore);
        const Problem problem = ReadData(data, 8, frame);
        // "1122334455667788_9" passes, but "1122_9" is BadData since such a code needs all 8
        // bytes. The code itself is not kept.
        return problem == Problem::None && frame.length != 8 ? Problem::BadData : problem;
    }
    return ReadData(data, 8, frame);
}

} // namespace

const char* ProblemText(Problem problem)
{
    switch (problem) {
    case Problem::None:
        return "no problem";
    case Problem::NoTime:
        return "no time stamp (seconds in parentheses) at the start";
    case Problem::NoBus:
        return "no interface name after the time stamp";
    case Problem::NoFrame:
        return "no frame (ID#DATA) after the interface name";
    case Problem::BadIdentifier:
        return "the identifier is not 3 hex digits (standard, up to 7FF) or 8 (extended, up to 1FFFFFFF)";
    case Problem::BadData:
        return "the data are not pairs of hex digits";
    case Problem::TooLong:
        return "more data than a frame holds (8 bytes, 64 for CAN FD)";
    case Problem::BadFlags:
        return "no flags hex digit after ## (CAN FD)";
    case Problem::TrailingText:
        return "unexpected text after the frame";
    }
    return "unknown problem";
}

bool IsBlank(std::string_view line)
{
    for (char c : line) {
        if (!IsSpace(c) && c != '\r')
            return false;
    }
    return true;
}

// On a problem the frame may be partly filled, so its fields count only when None is returned.
Problem Parse(std::string_view line, CandumpFrame& frame)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    std::string_view rest = line;
    const std::string_view stamp = NextWord(rest);
    // The size test comes first: it keeps front() and back() off an empty word and asks for at
    // least one character between the parentheses.
    if (stamp.size() < 3 || stamp.front() != '(' || stamp.back() != ')' || !IsTime(stamp.substr(1, stamp.size() - 2)))
        return Problem::NoTime;
    frame.time = stamp.substr(1, stamp.size() - 2);
    frame.bus = NextWord(rest);
    if (frame.bus.empty())
        return Problem::NoBus;
    const std::string_view text = NextWord(rest);
    if (text.empty())
        return Problem::NoFrame;
    if (const Problem problem = ReadFrame(text, frame); problem != Problem::None)
        return problem;
    const std::string_view mark = NextWord(rest);
    // The word after the mark must be missing too, so "T" passes and "T x" is trailing text.
    if ((!mark.empty() && mark != "T" && mark != "R") || !NextWord(rest).empty())
        return Problem::TrailingText;
    return Problem::None;
}

} // namespace CandumpLine
