/*
 * Turns the code of a reading note into words, once as an English sentence for people and once as
 * a fixed hyphenated name for machine-readable output. Both functions are plain switches over the
 * same codes and share no state, so they can be called in any order. The sentence takes in the
 * subject byte for byte, so converting it from the file's code page has to happen before the call.
 * A new code needs a case in both switches.
 */
#include "DbcReadNote.h"

namespace {

// Ending shared by the notes whose statement stays as text. It begins with the colon, so it must
// follow directly on a clause: UndefinedMessage with subject 291 gives "names message 291, which
// is not defined: the statement is kept as written".
constexpr std::string_view kKept = ": the statement is kept as written";

} // namespace

std::string DbcNoteText(DbcNoteCode code, std::string_view subject)
{
    // A string of its own, since operator+ does not join a string_view before C++26; kKept is
    // wrapped below for the same reason.
    const std::string name(subject);
    switch (code) {
    // This note and the next concern the whole file: the reader passes an empty subject, and the
    // texts leave it out.
    case DbcNoteCode::NoVersion:
        return "the file has no VERSION statement; saving writes one";
    case DbcNoteCode::NoNewSymbols:
        return "the file has no NS_ list; saving writes one";
    case DbcNoteCode::TransmitterAddedAsNode:
        return "transmitter " + name + " is not in the node list (BU_): added to it as a node";
    case DbcNoteCode::SwitchDoesNotFit:
        return "multiplexer switch signal " + name + " does not fit in its message: marked as not fitting";
    case DbcNoteCode::MultiplexerColon:
        return "signal " + name + ": ':' written directly after the multiplexer mark";
    case DbcNoteCode::UndefinedMessage:
        return "names message " + name + ", which is not defined" + std::string(kKept);
    case DbcNoteCode::UndefinedSignal:
        return "names signal " + name + ", which its message does not have" + std::string(kKept);
    case DbcNoteCode::UndefinedNode:
        return "names node " + name + ", which is not defined" + std::string(kKept);
    case DbcNoteCode::UndefinedEnvVariable:
        return "names environment variable " + name + ", which is not defined" + std::string(kKept);
    case DbcNoteCode::UndefinedAttribute:
        return "attribute " + name + " is not defined for this kind of object" + std::string(kKept);
    case DbcNoteCode::UnknownAttributeType:
        return "attribute " + name
            + " has a type other than INT, HEX, FLOAT, ENUM or STRING: its definition, default and values are "
              "kept as written";
    case DbcNoteCode::UnknownObjectKind:
        return "comment on an unknown kind of object " + name + std::string(kKept);
    // The largest identifier that fits is 4294967295; 4294967296 already needs a 33rd bit.
    case DbcNoteCode::IdentifierOutOfRange:
        return "message identifier " + name
            + " does not fit in 32 bits (a 29-bit identifier and the extended flag): no frame has it";
    case DbcNoteCode::NumberOutOfRange:
        return "number " + name + " is beyond what its field can hold" + std::string(kKept);
    // Has its own ending instead of kKept, because the signals stay as text together with the
    // message.
    case DbcNoteCode::MessageKeptAsWritten:
        return "message " + name
            + " holds a number beyond what its field can hold: the message and its signals are kept as written";
    // 1e999 lies far above the largest double (about 1.8e308), so it stands for infinity in a
    // format that writes plain numbers.
    case DbcNoteCode::RealOutOfRange:
        return "number " + name + " is beyond the range of real numbers: held as infinity (written "
            "1e999 where the statement is rewritten)";
    }
    // Reached only by a value that matches no case. Without a default label, compilers can warn
    // when an enumerator is missing above.
    return name;
}

// Returns string literals, so the pointer stays valid for the whole run and must not be freed.
const char* DbcNoteCodeName(DbcNoteCode code)
{
    switch (code) {
    case DbcNoteCode::NoVersion:
        return "no-version";
    case DbcNoteCode::NoNewSymbols:
        return "no-new-symbols";
    case DbcNoteCode::TransmitterAddedAsNode:
        return "transmitter-added-as-node";
    case DbcNoteCode::SwitchDoesNotFit:
        return "switch-does-not-fit";
    case DbcNoteCode::MultiplexerColon:
        return "multiplexer-colon";
    case DbcNoteCode::UndefinedMessage:
        return "undefined-message";
    case DbcNoteCode::UndefinedSignal:
        return "undefined-signal";
    case DbcNoteCode::UndefinedNode:
        return "undefined-node";
    case DbcNoteCode::UndefinedEnvVariable:
        return "undefined-environment-variable";
    case DbcNoteCode::UndefinedAttribute:
        return "undefined-attribute";
    case DbcNoteCode::UnknownAttributeType:
        return "unknown-attribute-type";
    case DbcNoteCode::UnknownObjectKind:
        return "unknown-object-kind";
    case DbcNoteCode::IdentifierOutOfRange:
        return "identifier-out-of-range";
    case DbcNoteCode::NumberOutOfRange:
        return "number-out-of-range";
    case DbcNoteCode::MessageKeptAsWritten:
        return "message-kept-as-written";
    case DbcNoteCode::RealOutOfRange:
        return "real-out-of-range";
    }
    return "unknown";
}
