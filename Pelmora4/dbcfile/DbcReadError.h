#pragma once

#include <string>
#include <string_view>

// Why a read failed: the file is no DBC text, or a statement's syntax is broken so
// that its meaning is unclear. The texts are built by whoever shows them, so the
// names taken from the file stay raw bytes (in the file's code page) until then.
enum class DbcErrorCode {
    None,
    FileUnreadable,                // subject: what the system said (with the path)
    ZeroByte,                      // a zero byte: no text file
    BinaryData,                    // control bytes: no text file
    NoStatement,                   // text without a single DBC statement
    VersionWithoutText,            // VERSION not followed by a quoted text
    MessageWithoutName,            // BO_ without identifier or name and ':'
    MessageWithoutLength,          // subject: the message
    MessageWithTwoTransmitters,    // subject: the message
    SignalWithoutName,             // SG_ without a name
    SignalBeforeMessage,           // subject: the signal
    SignalBadMark,                 // subject: the signal; neither ':' nor M or m after the name
    SignalWithoutColon,            // subject: the signal (after its multiplexer mark)
    SignalWithoutStartBit,         // subject: the signal; no '|' after the start bit
    SignalWithoutLength,           // subject: the signal; no '@' after the length
    SignalWithoutByteOrder,        // subject: the signal; no byte order and sign after '@'
    SignalWithoutFactor,           // subject: the signal; no ',' after the factor
    SignalWithoutOffset,           // subject: the signal; no ')' after the offset
    SignalWithoutMinimum,          // subject: the signal; no '|' after the minimum
    SignalWithoutMaximum,          // subject: the signal; no ']' after the maximum
    SignalWithoutUnit,             // subject: the signal; no unit in double quotes
    SignalUnitUnterminated,        // subject: the signal
    ValueWithoutDescription,       // subject: the value; VAL_ pair without its text
    TransmittersWithoutMessage,    // BO_TX_BU_ without an identifier and ':'
    CommentWithoutText,            // CM_ without a quoted text
    ValueTypeWithoutSignal,        // SIG_VALTYPE_ without identifier and signal name
    ValueTypeWithoutColon,         // subject: the signal
    EnvVariableWithoutName,        // EV_ without a name directly followed by ':'
    EnvVariableWithoutType,        // subject: the variable
    EnvVariableWithoutRange,       // subject: the variable; no '[' before the range
    EnvVariableBadRange,           // subject: the variable; not [minimum|maximum]
    EnvVariableWithoutUnit,        // subject: the variable
    EnvVariableWithoutInitialValue, // subject: the variable
    EnvVariableWithoutId,          // subject: the variable
    EnvVariableWithoutAccessType,  // subject: the variable
    SignalGroupIncomplete,         // SIG_GROUP_ without identifier, name and repetitions
    SignalGroupWithoutColon,       // SIG_GROUP_ without ':' before its signals
    AttributeWithoutName,          // BA_DEF_ without a quoted name
    AttributeRangeUnterminated,    // subject: the attribute; its range has no ';'
    EnumValuesUnterminated,        // subject: the attribute; its ENUM values have no ';'
    EnumValueUnterminated,         // subject: the attribute; an ENUM value without closing quote
    UnknownAttributeTypeUnterminated, // subject: the attribute; an unknown type and no ';'
    AttributeDefaultWithoutName,   // BA_DEF_DEF_ without a quoted name
    AttributeDefaultUnterminated,  // subject: the attribute
    AttributeValueWithoutName,     // BA_ without a quoted name
    AttributeValueUnterminated,    // subject: the attribute
};

// Where (1-based line and column of the statement; 0 when the file could not be
// read at all) and why a read failed, and the name it concerns as written in the
// file (FileUnreadable: the system's reason).
struct DbcReadError {
    int line = 0;
    int column = 0;
    DbcErrorCode code = DbcErrorCode::None;
    std::string subject;

    bool IsSet() const { return code != DbcErrorCode::None; }
    // The English text with the subject's bytes as they are: for tests and logs.
    // What is shown to a user converts the subject first (DbcErrorText).
    std::string Describe() const;

    bool operator==(const DbcReadError&) const = default;
};

// The English text of an error; `subject` must already be in the caller's encoding.
std::string DbcErrorText(DbcErrorCode code, std::string_view subject);
// A short stable name of the code for machine-readable output ("signal-bad-mark").
const char* DbcErrorCodeName(DbcErrorCode code);
