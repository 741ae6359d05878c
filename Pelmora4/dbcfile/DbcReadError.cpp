/*
 * Turns a read error code and the name it concerns into an English sentence or a short
 * machine-readable name. All wordings sit in one constant table whose row number equals the code's
 * numeric value, so a lookup is a plain index instead of a search. A compile-time check guards
 * that pairing, and the public functions reach the table through one bounds-checked helper.
 * Nothing here changes state or looks at the encoding of the subject, whose bytes are copied into
 * the sentence unchanged.
 */
#include "DbcReadError.h"

#include <iterator>

namespace {

// One table row. The code is stored beside its texts only so that the compile-time check can
// compare it with the row's position; the lookup itself goes by index. Both texts point to string
// literals, so they stay valid for the whole run and nobody has to free them.
struct ErrorWording {
    DbcErrorCode code;
    const char* name;
    const char* text; // "{}" stands for the subject
};

// One row per code, in the order of the enumeration.
constexpr ErrorWording kWordings[] = {
    {DbcErrorCode::None, "none", "no error"},
    {DbcErrorCode::FileUnreadable, "file-unreadable", "{}"},
    {DbcErrorCode::ZeroByte, "zero-byte", "the file contains a zero byte: it is not a DBC text file"},
    {DbcErrorCode::BinaryData, "binary-data", "the file contains binary data: it is not a DBC text file"},
    {DbcErrorCode::NoStatement, "no-statement", "the file contains no DBC statement: it is not a DBC file"},
    {DbcErrorCode::VersionWithoutText, "version-without-text",
        "VERSION must be followed by a version text in double quotes"},
    {DbcErrorCode::MessageWithoutName, "message-without-name",
        "message line needs an identifier and a name followed by ':'"},
    {DbcErrorCode::MessageWithoutLength, "message-without-length", "message {} needs a length"},
    {DbcErrorCode::MessageWithTwoTransmitters, "message-with-two-transmitters",
        "message {} names more than one transmitter"},
    {DbcErrorCode::SignalWithoutName, "signal-without-name", "signal line without a name"},
    {DbcErrorCode::SignalBeforeMessage, "signal-before-message", "signal {} appears before any message (BO_)"},
    {DbcErrorCode::SignalBadMark, "signal-bad-mark", "signal {}: expected ':', M or m after the name"},
    {DbcErrorCode::SignalWithoutColon, "signal-without-colon", "signal {}: missing ':'"},
    {DbcErrorCode::SignalWithoutStartBit, "signal-without-start-bit", "signal {}: missing '|' after the start bit"},
    {DbcErrorCode::SignalWithoutLength, "signal-without-length", "signal {}: missing '@' after the length"},
    {DbcErrorCode::SignalWithoutByteOrder, "signal-without-byte-order",
        "signal {}: missing byte order and sign after '@'"},
    {DbcErrorCode::SignalWithoutFactor, "signal-without-factor", "signal {}: missing ',' after the factor"},
    {DbcErrorCode::SignalWithoutOffset, "signal-without-offset", "signal {}: missing ')' after the offset"},
    {DbcErrorCode::SignalWithoutMinimum, "signal-without-minimum", "signal {}: missing '|' after the minimum"},
    {DbcErrorCode::SignalWithoutMaximum, "signal-without-maximum", "signal {}: missing ']' after the maximum"},
    {DbcErrorCode::SignalWithoutUnit, "signal-without-unit", "signal {}: missing unit in double quotes"},
    {DbcErrorCode::SignalUnitUnterminated, "signal-unit-unterminated",
        "signal {}: unit without closing double quote"},
    {DbcErrorCode::ValueWithoutDescription, "value-without-description",
        "value {} has no description in double quotes"},
    {DbcErrorCode::TransmittersWithoutMessage, "transmitters-without-message",
        "BO_TX_BU_ needs a message identifier followed by ':'"},
    {DbcErrorCode::CommentWithoutText, "comment-without-text", "comment without a text in double quotes"},
    {DbcErrorCode::ValueTypeWithoutSignal, "value-type-without-signal",
        "SIG_VALTYPE_ needs a message identifier and a signal name"},
    {DbcErrorCode::ValueTypeWithoutColon, "value-type-without-colon",
        "SIG_VALTYPE_ of signal {} needs ':' before the value type"},
    {DbcErrorCode::EnvVariableWithoutName, "environment-variable-without-name",
        "EV_ needs a variable name directly followed by ':'"},
    {DbcErrorCode::EnvVariableWithoutType, "environment-variable-without-type",
        "environment variable {}: missing type"},
    {DbcErrorCode::EnvVariableWithoutRange, "environment-variable-without-range",
        "environment variable {}: missing '[' before the range"},
    {DbcErrorCode::EnvVariableBadRange, "environment-variable-bad-range",
        "environment variable {}: malformed range [minimum|maximum]"},
    {DbcErrorCode::EnvVariableWithoutUnit, "environment-variable-without-unit",
        "environment variable {}: missing unit in double quotes"},
    {DbcErrorCode::EnvVariableWithoutInitialValue, "environment-variable-without-initial-value",
        "environment variable {}: missing initial value"},
    {DbcErrorCode::EnvVariableWithoutId, "environment-variable-without-identifier",
        "environment variable {}: missing identifier"},
    {DbcErrorCode::EnvVariableWithoutAccessType, "environment-variable-without-access-type",
        "environment variable {}: missing access type"},
    {DbcErrorCode::SignalGroupIncomplete, "signal-group-incomplete",
        "SIG_GROUP_ needs a message identifier, a group name and a repetition count"},
    {DbcErrorCode::SignalGroupWithoutColon, "signal-group-without-colon",
        "SIG_GROUP_ needs ':' before its signal names"},
    {DbcErrorCode::AttributeWithoutName, "attribute-without-name",
        "attribute definition without a name in double quotes"},
    {DbcErrorCode::AttributeRangeUnterminated, "attribute-range-unterminated",
        "the range of attribute {} must end with ';'"},
    {DbcErrorCode::EnumValuesUnterminated, "enum-values-unterminated",
        "the ENUM values of attribute {} must end with ';'"},
    {DbcErrorCode::EnumValueUnterminated, "enum-value-unterminated",
        "an ENUM value of attribute {} has no closing double quote"},
    {DbcErrorCode::UnknownAttributeTypeUnterminated, "unknown-attribute-type-unterminated",
        "attribute {} has an unknown type and no ';'"},
    {DbcErrorCode::AttributeDefaultWithoutName, "attribute-default-without-name",
        "attribute default without a name in double quotes"},
    {DbcErrorCode::AttributeDefaultUnterminated, "attribute-default-unterminated",
        "default of attribute {} is not terminated"},
    {DbcErrorCode::AttributeValueWithoutName, "attribute-value-without-name",
        "attribute value without a name in double quotes"},
    {DbcErrorCode::AttributeValueUnterminated, "attribute-value-unterminated",
        "value of attribute {} is not terminated by ';'"},
};

// Evaluated by the compiler in the static_assert below, so a row that is missing, doubled or out
// of place stops the build instead of giving an error the wording of its neighbour.
constexpr bool EveryRowInItsPlace()
{
    for (size_t i = 0; i < std::size(kWordings); ++i) {
        // The enumeration sets no explicit values, so its codes count up from 0:
        // MessageWithoutLength is 7 and must be in row 7. Swapping two rows fails here at the
        // first of them.
        if (static_cast<size_t>(kWordings[i].code) != i)
            return false;
    }
    // The loop alone would accept a table that ends too early, because the rows it does have would
    // still match. This compares the row count with the last code plus one, so a code appended
    // after AttributeValueUnterminated has to replace it here as well.
    return std::size(kWordings) == static_cast<size_t>(DbcErrorCode::AttributeValueUnterminated) + 1;
}
static_assert(EveryRowInItsPlace(), "one wording per error code, in the order of the codes");

// Finds the row for a code in constant time. The reference points into the static table and stays
// valid after the call.
const ErrorWording& WordingOf(DbcErrorCode code)
{
    // The conversion to an unsigned type turns a negative value into a very large one, so the
    // single comparison below covers both ends of the range.
    const auto index = static_cast<size_t>(code);
    // A value outside the table, which only a cast could produce, gets row 0, the "no error"
    // wording, instead of reading past the end.
    return index < std::size(kWordings) ? kWordings[index] : kWordings[0];
}

} // namespace

// Puts the subject where the wording has its "{}". With MessageWithoutLength and the subject
// "291", "message {} needs a length" becomes "message 291 needs a length". An empty subject is
// allowed and simply leaves nothing in that place.
std::string DbcErrorText(DbcErrorCode code, std::string_view subject)
{
    std::string_view text = WordingOf(code).text;
    // Only the first "{}" is replaced, so a wording can hold one subject at most. The search runs
    // on the wording and not on the result, so a "{}" inside the subject stays as it is.
    const size_t slot = text.find("{}");
    // Wordings about the whole file or a nameless statement, such as NoStatement, have no slot; a
    // subject passed with them is ignored.
    if (slot == std::string_view::npos)
        return std::string(text);
    // In the example the slot is at 8, so this takes "message " and the text resumes at 10, just
    // past the two braces. For FileUnreadable the wording is only "{}", so both parts are empty
    // and the result is the subject itself.
    std::string result(text.substr(0, slot));
    result += subject;
    result += text.substr(slot + 2);
    return result;
}

// Returns a pointer to a string literal, which the caller may keep but must not free.
const char* DbcErrorCodeName(DbcErrorCode code)
{
    return WordingOf(code).name;
}

// Works on an unset error too: the code None gives "no error".
std::string DbcReadError::Describe() const
{
    return DbcErrorText(code, subject);
}
