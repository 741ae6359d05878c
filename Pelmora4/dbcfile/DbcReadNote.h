#pragma once

#include <string>
#include <string_view>

// What a reading note is about. A note means the file was read, but something in it
// was repaired or kept as written; the texts are built by whoever shows them, so the
// names taken from the file stay raw bytes (in the file's code page) until then.
enum class DbcNoteCode {
    NoVersion,              // no VERSION statement; saving writes one
    NoNewSymbols,           // no NS_ list; saving writes one
    TransmitterAddedAsNode, // subject: a transmitter missing from the node list, added to it
    SwitchDoesNotFit,       // subject: a multiplexer switch signal outside its message
    MultiplexerColon,       // subject: a signal written "m1:" (the colon without a blank)
    UndefinedMessage,       // subject: the identifier of a message that is not defined
    UndefinedSignal,        // subject: a signal its message does not have
    UndefinedNode,          // subject: a node that is not defined
    UndefinedEnvVariable,   // subject: an environment variable that is not defined
    UndefinedAttribute,     // subject: an attribute not defined for that kind of object
    UnknownAttributeType,   // subject: an attribute whose type is none of the five
    UnknownObjectKind,      // subject: the word a comment names instead of BU_, BO_, SG_ or EV_
    IdentifierOutOfRange,   // subject: a message identifier beyond 32 bits (the model holds it as written)
    NumberOutOfRange,       // subject: a number its field cannot hold; its statement is kept as written
    MessageKeptAsWritten,   // subject: a message kept as written with its signals (a number in them)
    RealOutOfRange,         // subject: a real beyond the double range, held as infinity
};

// One reading note: where (1-based line and column of the statement), what, and the
// name it concerns as written in the file.
struct DbcReadNote {
    int line = 0;
    int column = 0;
    DbcNoteCode code = DbcNoteCode::NoVersion;
    std::string subject;

    bool operator==(const DbcReadNote&) const = default;
};

// The English text of a note; `subject` must already be in the caller's encoding.
std::string DbcNoteText(DbcNoteCode code, std::string_view subject);
// A short stable name of the code for machine-readable output ("undefined-message").
const char* DbcNoteCodeName(DbcNoteCode code);
