#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// One line of a candump log ("candump -l"):
//   (1436509052.249713) can0 123#DEADBEEF       a classic frame, 0..8 bytes
//   (1436509052.249713) can0 123##1DEADBEEF     a CAN FD frame: one flags digit, 0..64 bytes
//   (1436509052.249713) can0 123#R              a remote frame (a length digit may follow R)
// Three hex digits give a standard identifier, eight an extended one; an extended
// identifier with bit 29 set is an error frame. Bytes may be separated by '.'; a
// classic frame may end in "_X" (the length code of an 8-byte frame); a direction
// mark T or R may follow the frame.
struct CandumpFrame {
    enum class Kind { Data, Remote, Error };

    std::string_view time; // the number between the parentheses, as written
    std::string_view bus;
    std::string_view identifierText; // the hex digits as written
    Kind kind = Kind::Data;
    uint32_t identifier = 0; // without flags
    bool extended = false;
    bool fd = false;
    uint8_t fdFlags = 0;
    uint8_t length = 0; // bytes of data
    std::array<uint8_t, 64> data{};

    // The message identifier as a DBC file's BO_ line writes it: bit 31 set for an
    // extended identifier.
    int64_t FileIdentifier() const { return extended ? int64_t{identifier} | 0x80000000LL : int64_t{identifier}; }
};

namespace CandumpLine {

enum class Problem {
    None,
    NoTime,             // no "(seconds.fraction)" first
    NoBus,              // nothing after the time
    NoFrame,            // no "ID#DATA" after the bus
    BadIdentifier,      // not 3 or 8 hex digits, or beyond 11 / 29 bits
    BadData,            // not pairs of hex digits
    TooLong,            // more than 8 bytes (classic) or 64 (CAN FD)
    BadFlags,           // no flags hex digit after "##"
    TrailingText,       // something other than a direction mark after the frame
};
const char* ProblemText(Problem problem);

// Reads one line (without its line end; a final '\r' is allowed). The views of the
// frame point into `line`.
Problem Parse(std::string_view line, CandumpFrame& frame);
// Whether the line holds nothing but blanks (such lines are no frames and no faults).
bool IsBlank(std::string_view line);

} // namespace CandumpLine
