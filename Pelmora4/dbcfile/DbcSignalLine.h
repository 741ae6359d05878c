#pragma once

#include <string>
#include <string_view>

// The spelling of a signal line's numbers across a save. The writer spells a rewritten
// line's factor, offset, minimum and maximum its own way ("0.250000", "-0.000000"); where
// a number kept its value, the file's spelling ("0.25", "-0") is what the user expects to
// see again: an edit of the factor then changes the factor only.
namespace DbcSignalLine {

// `now`, a line the writer wrote ("SG_ ..."), with each of its four reals spelled as in
// `before` (the line of the same signal in the file) where both read as the same value.
// `now` as it is when either line is not of the usual shape, or when the file's
// spellings would change whether the line has a decimal point, which tells the reader
// the value type.
std::string KeepNumberSpellings(std::string_view before, std::string_view now);

} // namespace DbcSignalLine
