#include "DbcStatements.h"

#include "DbcReadContext.h"

#include "../model/CDBCDataElementManager.h"
#include "../model/TextNumbers.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

using namespace TextNumbers;

namespace DbcStatements {
namespace {

// A word that must end at a space or tab on the same line (not at ';' or a line end).
std::optional<std::string_view> ReadWordOnLine(DbcCursor& cursor)
{
    cursor.SkipLineBlanks();
    std::string_view word = cursor.ReadWord();
    if (word.empty() || (cursor.Peek() != ' ' && cursor.Peek() != '\t'))
        return std::nullopt;
    // ReadWord does not stop at ';', so a word like "Speed;" arrives whole. The ';' means the
    // statement ended before its remaining fields.
    if (word.find(';') != std::string_view::npos)
        return std::nullopt;
    return word;
}

// Only shortens the view, the text itself stays as it is. A text of nothing but blanks becomes
// empty.
std::string_view TrimTrailingBlanks(std::string_view text)
{
    while (!text.empty() && DbcCursor::IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The text is copied into a string because the view points into the file's text, while the entry
// stays in the model.
void AppendValueDescription(std::vector<ValueDescription>& list, std::string_view value, std::string_view text)
{
    list.push_back(ValueDescription{ParseReal(value), std::string(text)});
}

// Whether a statement left open (without its ';') ends before the line starting at
// `from`: an empty line, or one that starts another statement. It must not take in
// what follows it (a save that adds or removes a statement after it would change how
// it reads).
bool EndsOpenStatement(std::string_view text, size_t from)
{
    DbcCursor line(text);
    line.SetPosition(from);
    line.SkipLineBlanks();
    std::string_view word = line.ReadWord();
    return word.empty() || IsStatementKeyword(word);
}

// Skips blanks, also onto the next lines, but stays at the line end before a line
// that ends a statement left open (see above).
void SkipBlanksWithinStatement(DbcCursor& cursor)
{
    for (;;) {
        while (!cursor.AtEnd() && cursor.Peek() != '\n' && DbcCursor::IsBlank(cursor.Peek()))
            cursor.Advance();
        if (cursor.Peek() != '\n' || EndsOpenStatement(cursor.Text(), cursor.Position() + 1))
            return;
        cursor.Advance();
    }
}

// Looks at one character only. ReadValuePairs uses it to tell a further value from the keyword of
// the next statement when the ';' is left out.
bool StartsNumber(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

// Pairs of a value and a quoted text up to the closing ';'. Some files leave the
// ';' out: the statement then ends where the next one (or the file) begins.
bool ReadValuePairs(DbcReadContext& context, std::vector<ValueDescription>& pairs)
{
    // Pairs are appended as they are read, so on failure `pairs` may hold the ones before the bad
    // one. Callers must not use it then.
    DbcCursor& cursor = context.cursor;
    for (;;) {
        cursor.SkipBlanks();
        if (cursor.AtEnd())
            return true;
        if (cursor.Peek() == ';') {
            cursor.Advance();
            return true;
        }
        // Applies only once a pair has been read. With `1 "On" 0 "Off"` and then a line starting
        // with BA_, the 'B' ends the list and the cursor stays on it for the next statement.
        if (!pairs.empty() && !StartsNumber(cursor.Peek()))
            return true;
        std::string_view value = cursor.ReadWord();
        // The limit is the end of the whole text, not of the line, so a description may stand on a
        // later line than its value.
        std::optional<std::string_view> text = cursor.ReadNextQuoted(cursor.Text().size());
        if (!text)
            return context.Fail(DbcErrorCode::ValueWithoutDescription, value);
        AppendValueDescription(pairs, value, *text);
    }
}

} // namespace

// Creates a node for each name on the line and makes sure the placeholder node exists, since
// messages without a transmitter are attached to it. Nodes that a transmitter brought in earlier
// are taken over instead of created twice.
bool ReadNodeList(DbcReadContext& context)
{
    DbcCursor& cursor = context.cursor;
    CDBCDataElementManager& manager = context.manager;
    size_t lineEnd = cursor.LineEnd();
    bool hasPlaceholder = false;
    for (;;) {
        cursor.SkipLineBlanks();
        // A '\r' before the line feed ends the list too, otherwise files with CRLF line ends would
        // need it handled as part of a name.
        if (cursor.Position() >= lineEnd || cursor.Peek() == '\r')
            break;
        std::string_view name = cursor.ReadWord();
        // Noted before TakeAddedNode can skip the rest of the round, so a placeholder named in the
        // list counts in either case.
        hasPlaceholder = hasPlaceholder || name == DbcReadContext::kPlaceholderNode;
        if (context.TakeAddedNode(name))
            continue; // added for a transmitter named before this list
        CNODEData* node = manager.CreateNode();
        node->m_name = std::string(name);
        context.RegisterNode(node);
    }
    // The list may leave the placeholder out while an earlier statement has already registered it,
    // hence the second test, which prevents a duplicate.
    if (!hasPlaceholder && !context.FindNode(DbcReadContext::kPlaceholderNode)) {
        CNODEData* node = manager.CreateNode();
        node->m_name = std::string(DbcReadContext::kPlaceholderNode);
        context.RegisterNode(node);
    }
    cursor.SetPosition(lineEnd + 1);
    // Object 0 because the list belongs to the database as a whole and not to one element.
    context.Addresses(DbcStatementKind::NodeList, 0);
    return true;
}

namespace {

constexpr int64_t kLargestIdentifier = 0xFFFFFFFF;

} // namespace

bool ReadMessage(DbcReadContext& context)
{
    DbcCursor& cursor = context.cursor;
    size_t lineEnd = cursor.LineEnd();
    cursor.SkipLineBlanks();
    std::string_view id = cursor.ReadWord();
    cursor.SkipLineBlanks();
    std::optional<std::string_view> name = cursor.ReadUntil(':', lineEnd);
    if (id.empty() || !name)
        return context.Fail(DbcErrorCode::MessageWithoutName);
    cursor.SkipLineBlanks();
    std::string_view dlc = cursor.ReadWord();
    cursor.SkipLineBlanks();
    if (dlc.empty())
        return context.Fail(DbcErrorCode::MessageWithoutLength, *name);
    std::string_view transmitter = TrimTrailingBlanks(cursor.ReadRestOfLine());
    // A carriage return alone inside the line is a blank as well (the writer's line
    // ends would otherwise split the name differently when the file is read again).
    while (!transmitter.empty() && DbcCursor::IsBlank(transmitter.front()))
        transmitter.remove_prefix(1);
    if (transmitter.find_first_of(" \t\r") != std::string_view::npos)
        return context.Fail(DbcErrorCode::MessageWithTwoTransmitters, *name);
    // A number the model cannot hold (it would be clamped, and a save would change it)
    // keeps the message as written, its signals with it.
    const bool idHeld = IntegerFits(id, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    const bool lengthHeld = IntegerFits(dlc, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (!idHeld || !lengthHeld || context.IsMessageToKeep(context.statementStart)) {
        for (std::string_view number : {idHeld ? std::string_view() : id, lengthHeld ? std::string_view() : dlc}) {
            if (!number.empty())
                context.Note(DbcNoteCode::NumberOutOfRange, number);
        }
        context.Note(DbcNoteCode::MessageKeptAsWritten, *name);
        context.KeepAsWritten(DbcSection::AfterMessages);
        context.currentMessage = nullptr;
        context.currentMessageKept = true;
        return true;
    }
    // Held as written, but no frame has such an identifier (written with the extended
    // flag, identifiers end at 2^32 - 1).
    if (!IntegerFits(id, 0, kLargestIdentifier))
        context.Note(DbcNoteCode::IdentifierOutOfRange, id);
    // No transmitter at all means none: the placeholder node.
    CNODEData* owner = context.TransmitterNode(transmitter.empty() ? DbcReadContext::kPlaceholderNode : transmitter);
    CDBCDataElementManager& manager = context.manager;
    CMSGData* message = manager.CreateMessage();
    manager.SetRelation(owner, message, 1);
    message->m_id = ParseInt64(id);
    message->m_name = std::string(*name);
    message->m_dlc = ParseInt(dlc);
    context.RegisterMessage(message);
    context.currentMessage = message;
    context.currentMessageStart = context.statementStart;
    context.currentMessageKept = false;
    context.Addresses(DbcStatementKind::Message, message->m_origin.id);
    return true;
}

namespace {

// Binds receivers by whole names; a list may separate them by commas or blanks.
void BindReceivers(DbcReadContext& context, CSIGData* signal, std::string_view receivers)
{
    // Each round skips separators and then takes one name. "A, B" gives "A", then skips the comma
    // and the blank together and gives "B", so doubled separators produce no empty names.
    size_t i = 0;
    while (i < receivers.size()) {
        while (i < receivers.size() && (receivers[i] == ',' || DbcCursor::IsBlank(receivers[i])))
            ++i;
        size_t start = i;
        while (i < receivers.size() && receivers[i] != ',' && !DbcCursor::IsBlank(receivers[i]))
            ++i;
        // Reached when only separators were left, as after the last comma in "A,B,".
        if (i == start)
            break;
        std::string_view name = receivers.substr(start, i - start);
        // Several nodes can share a name; the signal is then bound to each of them, since the text
        // does not tell which one is meant.
        if (const std::vector<CNODEData*>* nodes = context.NodesNamed(name)) {
            for (CNODEData* node : *nodes)
                context.manager.SetRelation(signal, node, 1);
        } else {
            signal->m_extraReceivers.emplace_back(name); // kept so that saving loses nothing
        }
    }
}

struct SignalFields {
    std::string_view name;
    int role = MUX_PLAIN;
    int32_t muxValue = -1;
    std::string_view muxText;
    std::string_view startBit, length, factor, offset, minimum, maximum, unit, receivers;
    bool nestedSwitch = false;
    char byteOrderDigit = '1';
    char signChar = '+';
};

bool ReadSignalFields(DbcReadContext& context, SignalFields& fields)
{
    DbcCursor& cursor = context.cursor;
    size_t lineEnd = cursor.LineEnd();
    cursor.SkipLineBlanks();
    fields.name = cursor.ReadWord();
    // "SG_ Name: ..." without a blank before the colon. A name never ends with a
    // colon: all trailing colons belong to the separator ("Name::" is read as
    // "Name :"), otherwise the name would be written back with a colon in it and
    // read differently the next time.
    size_t trailingColons = 0;
    while (trailingColons + 1 < fields.name.size() && fields.name[fields.name.size() - 1 - trailingColons] == ':')
        ++trailingColons;
    if (trailingColons > 0) {
        fields.name.remove_suffix(trailingColons);
        cursor.SetPosition(cursor.Position() - trailingColons);
    }
    if (fields.name.empty())
        return context.Fail(DbcErrorCode::SignalWithoutName);
    cursor.SkipLineBlanks();
    char mark = cursor.Peek();
    if (mark == 'M' || mark == 'm') {
        fields.role = mark == 'M' ? MUX_SWITCH : MUX_MULTIPLEXED;
        cursor.Advance();
        bool colonRead = false;
        if (mark == 'm') {
            std::string_view word = cursor.ReadWord();
            // "m1:" (no blank before the colon): the colon is the separator.
            if (word.size() > 1 && word.back() == ':') {
                size_t colons = 0;
                while (colons + 1 < word.size() && word[word.size() - 1 - colons] == ':')
                    ++colons;
                word.remove_suffix(colons);
                colonRead = true;
                context.Note(DbcNoteCode::MultiplexerColon, fields.name);
            }
            fields.muxText = word;
            fields.muxValue = ParseInt(word);
            // "m3M": multiplexed and itself a switch (extended multiplexing).
            fields.nestedSwitch = !word.empty() && word.back() == 'M';
        }
        if (!colonRead && !cursor.ReadUntil(':', lineEnd))
            return context.Fail(DbcErrorCode::SignalWithoutColon, fields.name);
    } else if (mark == ':') {
        while (cursor.Peek() == ':')
            cursor.Advance();
    } else {
        return context.Fail(DbcErrorCode::SignalBadMark, fields.name);
    }

    auto field = [&](char stop, std::string_view& out, DbcErrorCode missing) {
        std::optional<std::string_view> text = cursor.ReadUntil(stop, lineEnd);
        if (!text)
            return context.Fail(missing, fields.name);
        out = *text;
        return true;
    };
    cursor.SkipLineBlanks();
    if (!field('|', fields.startBit, DbcErrorCode::SignalWithoutStartBit)
        || !field('@', fields.length, DbcErrorCode::SignalWithoutLength))
        return false;
    if (cursor.Position() + 2 > lineEnd)
        return context.Fail(DbcErrorCode::SignalWithoutByteOrder, fields.name);
    fields.byteOrderDigit = cursor.PeekAt(0);
    fields.signChar = cursor.PeekAt(1);
    cursor.Advance(2);
    cursor.SkipLineBlanks();
    cursor.Advance(); // '('
    if (!field(',', fields.factor, DbcErrorCode::SignalWithoutFactor)
        || !field(')', fields.offset, DbcErrorCode::SignalWithoutOffset))
        return false;
    cursor.SkipLineBlanks();
    cursor.Advance(); // '['
    if (!field('|', fields.minimum, DbcErrorCode::SignalWithoutMinimum)
        || !field(']', fields.maximum, DbcErrorCode::SignalWithoutMaximum))
        return false;
    cursor.SkipLineBlanks();
    if (cursor.Peek() != '"' || cursor.LineEnd() != lineEnd)
        return context.Fail(DbcErrorCode::SignalWithoutUnit, fields.name);
    std::optional<std::string_view> unit = cursor.ReadQuoted();
    if (!unit || cursor.Position() > lineEnd)
        return context.Fail(DbcErrorCode::SignalUnitUnterminated, fields.name);
    fields.unit = *unit;
    // Receivers are the rest of this line only, possibly empty.
    cursor.SkipLineBlanks();
    fields.receivers = TrimTrailingBlanks(cursor.ReadRestOfLine());
    return true;
}

// Tests the spelling and not the value: "1.0" counts as having a point, "1" and "1e-3" do not.
// ReadSignal derives the first value type from it.
bool HasDecimalPoint(const SignalFields& fields)
{
    for (std::string_view text : {fields.factor, fields.offset, fields.minimum, fields.maximum}) {
        if (text.find('.') != std::string_view::npos)
            return true;
    }
    return false;
}

// The integers of a signal that its 32-bit fields cannot hold as written.
std::vector<std::string_view> IntegersNotHeld(const SignalFields& fields)
{
    std::vector<std::string_view> numbers;
    auto integer = [&numbers](std::string_view text) {
        if (!IntegerFits(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
            numbers.push_back(text);
    };
    if (fields.role == MUX_MULTIPLEXED)
        integer(fields.muxText);
    integer(fields.startBit);
    integer(fields.length);
    return numbers;
}

// The factor, offset, minimum and maximum, read once.
struct SignalReals {
    double factor, offset, minimum, maximum;
};

// Reals beyond the double range (1e999) are held as infinity. Real files have them (the
// raw maximum of a 1600-bit signal), so the signal stays in the model; the note tells
// that a rewritten statement writes "1e999".
SignalReals ReadReals(DbcReadContext& context, const SignalFields& fields)
{
    const SignalReals reals{
        ParseReal(fields.factor), ParseReal(fields.offset), ParseReal(fields.minimum), ParseReal(fields.maximum)};
    const std::pair<double, std::string_view> read[] = {{reals.factor, fields.factor}, {reals.offset, fields.offset},
        {reals.minimum, fields.minimum}, {reals.maximum, fields.maximum}};
    for (const auto& [value, text] : read) {
        if (std::isinf(value))
            context.Note(DbcNoteCode::RealOutOfRange, text);
    }
    return reals;
}

} // namespace

bool ReadSignal(DbcReadContext& context)
{
    SignalFields fields;
    if (!ReadSignalFields(context, fields))
        return false;
    const std::vector<std::string_view> notHeld = IntegersNotHeld(fields);
    if (context.currentMessageKept) {
        for (std::string_view number : notHeld)
            context.Note(DbcNoteCode::NumberOutOfRange, number);
        context.KeepAsWritten(DbcSection::AfterMessages);
        return true;
    }
    CMSGData* message = context.currentMessage;
    if (!message)
        return context.Fail(DbcErrorCode::SignalBeforeMessage, fields.name);
    const SignalReals reals = ReadReals(context, fields);
    // The message is in the model already: the reader reads the file again, keeping it.
    if (!notHeld.empty()
        && (context.messagesToKeep.empty() || context.messagesToKeep.back() != context.currentMessageStart))
        context.messagesToKeep.push_back(context.currentMessageStart);

    CDBCDataElementManager& manager = context.manager;
    CSIGData* signal = manager.CreateSignal(fields.role);
    manager.SetRelation(message, signal, 1);
    signal->m_name = std::string(fields.name);
    signal->m_muxValue = fields.role == MUX_MULTIPLEXED ? fields.muxValue : -1;
    signal->m_nestedSwitch = fields.role == MUX_MULTIPLEXED && fields.nestedSwitch;
    signal->m_startBit = ParseInt(fields.startBit);
    signal->m_bitLength = ParseInt(fields.length);
    // In DBC files "@1" is Intel (little endian) and "@0" Motorola (big endian).
    signal->m_byteOrder = fields.byteOrderDigit == '0' ? BYTE_ORDER_MOTOROLA : BYTE_ORDER_INTEL;
    signal->m_isSigned = fields.signChar == '-' ? 1 : 0;
    signal->m_factor = reals.factor;
    signal->m_offset = reals.offset;
    signal->m_minimum = reals.minimum;
    signal->m_maximum = reals.maximum;
    signal->m_valueType = HasDecimalPoint(fields) ? 2 : 0;
    signal->m_unit = std::string(fields.unit);
    BindReceivers(context, signal, fields.receivers);
    context.Addresses(DbcStatementKind::Signal, signal->m_origin.id, message->m_origin.id);

    if (signal->IsInRange(message->m_dlc)) {
        signal->UpdateLayout(message->m_dlc);
        return true;
    }
    // Kept and marked, like any signal that does not fit: the repair dialog offers to
    // fix it. Only a switch gets a note, since the check reports the others.
    signal->m_inRange = 0;
    if (fields.role == MUX_SWITCH)
        context.Note(DbcNoteCode::SwitchDoesNotFit, fields.name);
    return true;
}

bool ReadTransmitters(DbcReadContext& context)
{
    DbcCursor& cursor = context.cursor;
    cursor.SkipBlanks();
    std::optional<size_t> colon = cursor.Find(":;\n", cursor.Text().size());
    if (!colon || cursor.Text()[*colon] != ':')
        return context.Fail(DbcErrorCode::TransmittersWithoutMessage);
    std::string_view idText = cursor.Text().substr(cursor.Position(), *colon - cursor.Position());
    cursor.SetPosition(*colon + 1);
    CMSGData* message = context.FindMessage(ParseInt64(idText));

    CDBCElement* owner = message ? message->GetParent(1) : nullptr;
    for (;;) {
        SkipBlanksWithinStatement(cursor);
        std::optional<size_t> end = cursor.Find(",;\n", cursor.Text().size());
        if (!end) {
            cursor.SetPosition(cursor.Text().size());
            break;
        }
        char terminator = cursor.Text()[*end];
        if (terminator == '\n') {
            // A list cut off at the line end: the text after the last comma is not used.
            cursor.SetPosition(*end + 1);
            break;
        }
        // Names between the commas; blanks separate names too.
        DbcCursor names(cursor.Text().substr(0, *end));
        names.SetPosition(cursor.Position());
        cursor.SetPosition(*end + 1);
        for (names.SkipBlanks(); message && !names.AtEnd(); names.SkipBlanks()) {
            CNODEData* node = context.TransmitterNode(names.ReadWord());
            context.manager.SetRelation(node, message, node == owner ? 1 : 2);
        }
        if (terminator == ';')
            break;
    }
    if (!message)
        context.KeepAsWritten(DbcSection::AfterTransmitters, DbcNoteCode::UndefinedMessage, TrimTrailingBlanks(idText));
    else
        context.Addresses(DbcStatementKind::Transmitters, message->m_origin.id);
    return true;
}

// First works out which object's comment is meant, then reads the text in either case, so that the
// cursor gets past the statement even when the object is unknown. `missing` and `missingName`
// describe the failed lookup for the note.
bool ReadComment(DbcReadContext& context)
{
    DbcCursor& cursor = context.cursor;
    CDBCDataElementManager& manager = context.manager;
    cursor.SkipBlanks();
    std::string* target = nullptr;
    uint64_t object = 0; // what the comment is about
    DbcNoteCode missing = DbcNoteCode::UndefinedNode;
    std::string_view missingName;
    if (cursor.Peek() != '"') {
        std::string_view keyword = cursor.ReadWord();
        cursor.SkipBlanks();
        if (keyword == "BU_" || keyword == "BU_:") {
            missingName = cursor.ReadWord();
            if (CNODEData* node = context.FindNode(missingName)) {
                target = &node->m_comment;
                object = node->m_origin.id;
            }
        } else if (keyword == "BO_") {
            missing = DbcNoteCode::UndefinedMessage;
            missingName = cursor.ReadWord();
            if (CMSGData* message = context.FindMessage(ParseInt64(missingName))) {
                target = &message->m_comment;
                object = message->m_origin.id;
            }
        } else if (keyword == "SG_") {
            DbcReadContext::SignalReference reference = context.ReadSignalReference();
            missing = reference.missing;
            missingName = reference.missingName;
            if (reference.signal) {
                target = &reference.signal->m_comment;
                object = reference.signal->m_origin.id;
            }
        } else if (keyword == "EV_") {
            missing = DbcNoteCode::UndefinedEnvVariable;
            missingName = cursor.ReadWord();
            if (EnvVariable* variable = context.FindEnvVariable(missingName)) {
                target = &variable->m_comment;
                object = variable->m_origin.id;
            }
        } else {
            missing = DbcNoteCode::UnknownObjectKind; // e.g. "CM_ 145 ..." without BO_
            missingName = keyword;
        }
    } else {
        // A quote directly after the keyword means no object is named: the comment is about the
        // database itself.
        target = &manager.m_bus->m_comment;
        object = manager.m_bus->m_origin.id;
    }
    std::optional<std::string_view> text = cursor.ReadNextQuoted(cursor.Text().size());
    if (!text)
        return context.Fail(DbcErrorCode::CommentWithoutText);
    // The statement ends at the next ';' on the line of the closing quote, or at a
    // ';' that starts the next line; a comment without one ends at the line end
    // instead of swallowing the statements that follow.
    if (!cursor.ReadUntil(';', cursor.LineEnd())) {
        // Remembers the start of the next line and peeks past blanks for a lone ';'. If something
        // else stands there the cursor goes back, so the next statement is read from its line
        // start.
        cursor.SkipLine();
        size_t nextLine = cursor.Position();
        cursor.SkipBlanks();
        if (cursor.Peek() == ';')
            cursor.Advance();
        else
            cursor.SetPosition(nextLine);
    }
    // A second comment for the same object replaces the first, unlike value descriptions, which
    // are added up.
    if (target) {
        *target = std::string(*text);
        context.Addresses(DbcStatementKind::Comment, object);
    } else {
        context.KeepAsWritten(DbcSection::AfterComments, missing, missingName);
    }
    return true;
}

bool ReadValueTable(DbcReadContext& context)
{
    DbcCursor& cursor = context.cursor;
    cursor.SkipLineBlanks();
    std::string_view name = cursor.ReadWord();
    if (name.empty() || name.front() == ';') {
        // A table without a name has nothing to keep.
        cursor.SkipLine();
        return true;
    }
    // The table ends at the line end after its ';' (or after the name without one);
    // a ';' inside a description does not count, nor one after an empty line or a line
    // that starts another statement (see EndsOpenStatement).
    size_t semicolon = DbcCursor::FindSemicolonOutsideQuotes(cursor.Text(), cursor.Position());
    for (size_t lineEnd = cursor.LineEnd(); semicolon != std::string_view::npos && lineEnd < semicolon;
         lineEnd = cursor.LineEnd(lineEnd + 1)) {
        if (EndsOpenStatement(cursor.Text(), lineEnd + 1))
            semicolon = std::string_view::npos;
    }
    size_t end = cursor.LineEnd(semicolon == std::string_view::npos ? cursor.Position() : semicolon);
    ValueTable table;
    table.m_name = std::string(name);
    for (;;) {
        cursor.SkipBlanks();
        if (cursor.Position() >= end || cursor.Peek() == ';')
            break;
        std::string_view value = cursor.ReadWord();
        std::optional<std::string_view> text = cursor.ReadNextQuoted(end);
        if (!text || cursor.Position() > end)
            break; // a description must close within the statement
        AppendValueDescription(table.m_entries, value, *text);
    }
    context.manager.m_valueTables.push_back(std::move(table));
    context.Addresses(DbcStatementKind::ValueTable, context.manager.m_valueTables.back().m_origin.id);
    cursor.SetPosition(end + 1);
    return true;
}

bool ReadValueDescriptions(DbcReadContext& context)
{
    DbcCursor& cursor = context.cursor;
    cursor.SkipBlanks();
    ValueDescriptionList* target = nullptr;
    uint64_t object = 0;
    DbcNoteCode missing = DbcNoteCode::UndefinedEnvVariable;
    std::string_view missingName;
    char first = cursor.Peek();
    if (cursor.AtEnd() || first == ';') {
        // "VAL_ ;" or a VAL_ at the end of the file names nothing and holds nothing.
        if (first == ';')
            cursor.Advance();
        return true;
    }
    if (first < '0' || first > '9') {
        missingName = cursor.ReadWord();
        EnvVariable* variable = context.FindEnvVariable(missingName);
        // A ';' ends a name no variable has ("VAL_ S;"), as in a signal reference: kept
        // as written, the statement would take the next line for its values when the
        // saved file is read.
        if (const size_t semicolon = missingName.find(';'); !variable && semicolon != std::string_view::npos) {
            cursor.SetPosition(static_cast<size_t>(missingName.data() - cursor.Text().data()) + semicolon);
            missingName = missingName.substr(0, semicolon);
            variable = context.FindEnvVariable(missingName);
        }
        if (variable) {
            target = &variable->m_valueDescs;
            object = variable->m_origin.id;
        }
    } else {
        DbcReadContext::SignalReference reference = context.ReadSignalReference();
        missing = reference.missing;
        missingName = reference.missingName;
        if (reference.signal) {
            target = &reference.signal->m_valueDescs;
            object = reference.signal->m_origin.id;
        }
    }
    std::vector<ValueDescription> pairs;
    if (!ReadValuePairs(context, pairs))
        return false;
    if (target && target->empty())
        *target = std::move(pairs);
    else if (target)
        target->insert(target->end(), std::make_move_iterator(pairs.begin()), std::make_move_iterator(pairs.end()));
    else
        context.KeepAsWritten(DbcSection::AfterValueDescriptions, missing, missingName);
    if (target)
        context.Addresses(DbcStatementKind::ValueDescriptions, object);
    return true;
}

// Reads a line such as `100 Speed : 1;` and overwrites the value type ReadSignal derived from the
// decimal points. The signal therefore has to be known by then, otherwise the statement is kept as
// written.
bool ReadSignalValueType(DbcReadContext& context)
{
    DbcCursor& cursor = context.cursor;
    std::optional<std::string_view> id = ReadWordOnLine(cursor);
    std::optional<std::string_view> name = id ? ReadWordOnLine(cursor) : std::nullopt;
    if (!id || !name)
        return context.Fail(DbcErrorCode::ValueTypeWithoutSignal);
    std::optional<size_t> colon = cursor.Find(":;\n", cursor.Text().size());
    if (!colon || cursor.Text()[*colon] != ':')
        return context.Fail(DbcErrorCode::ValueTypeWithoutColon, *name);
    cursor.SetPosition(*colon + 1);
    cursor.SkipLineBlanks();
    // Without a ';' the type ends at the line end, or at the end of the text.
    std::optional<size_t> end = cursor.Find(";\n", cursor.Text().size());
    size_t stop = end.value_or(cursor.Text().size());
    std::string_view typeText = cursor.Text().substr(cursor.Position(), stop - cursor.Position());
    cursor.SetPosition(stop + 1);

    if (CSIGData* signal = context.FindSignal(ParseInt64(*id), *name)) {
        signal->m_valueType = ParseInt(typeText);
        // Assigned in both directions, so a later statement with another type clears the flag
        // again.
        signal->m_ieeeDouble = signal->m_valueType == 2;
        context.Addresses(DbcStatementKind::ValueType, signal->m_origin.id);
    } else if (context.FindMessage(ParseInt64(*id))) {
        // The message exists and only the signal is missing, so the note names the signal. In the
        // last branch the message itself is unknown and its identifier is named.
        context.KeepAsWritten(DbcSection::AfterValueTypes, DbcNoteCode::UndefinedSignal, *name);
    } else {
        context.KeepAsWritten(DbcSection::AfterValueTypes, DbcNoteCode::UndefinedMessage, *id);
    }
    return true;
}

// Reads a line such as `Speed: 0 [0|100] "km/h" 0 5 ACCESS Node;`. The variable is filled from the
// fields and added to the model only after every check has passed, so a failed line leaves nothing
// behind.
bool ReadEnvironmentVariable(DbcReadContext& context)
{
    DbcCursor& cursor = context.cursor;
    cursor.SkipBlanks();
    size_t nameStart = cursor.Position();
    // Blanks and ';' are searched for too, so the colon has to follow the name directly. The last
    // test refuses an empty name.
    std::optional<size_t> colon = cursor.Find(": \t\r\n;", cursor.Text().size());
    if (!colon || cursor.Text()[*colon] != ':' || *colon == nameStart)
        return context.Fail(DbcErrorCode::EnvVariableWithoutName);
    EnvVariable variable;
    variable.m_name = std::string(cursor.Text().substr(nameStart, *colon - nameStart));
    cursor.SetPosition(*colon + 1);

    size_t lineEnd = cursor.LineEnd();
    // Reads one word that must have something after it on the same line. An empty word, one that
    // reaches the line end and one containing ';' are refused with the error for that field.
    auto word = [&](std::string_view& out, DbcErrorCode missing) {
        cursor.SkipLineBlanks();
        out = cursor.ReadWord();
        if (out.empty() || cursor.Position() >= lineEnd || out.find(';') != std::string_view::npos)
            return context.Fail(missing, variable.m_name);
        return true;
    };
    std::string_view type, minimum, maximum, initial, id, accessType;
    if (!word(type, DbcErrorCode::EnvVariableWithoutType))
        return false;
    cursor.SkipLineBlanks();
    if (cursor.Peek() != '[')
        return context.Fail(DbcErrorCode::EnvVariableWithoutRange, variable.m_name);
    cursor.Advance();
    std::optional<std::string_view> min = cursor.ReadUntil('|', lineEnd);
    // The upper bound is read only if the lower one was found, so one test of `max` covers both.
    std::optional<std::string_view> max = min ? cursor.ReadUntil(']', lineEnd) : std::nullopt;
    if (!max)
        return context.Fail(DbcErrorCode::EnvVariableBadRange, variable.m_name);
    minimum = *min;
    maximum = *max;
    cursor.SkipLineBlanks();
    std::optional<std::string_view> unit = cursor.ReadQuoted();
    if (!unit || cursor.Position() > lineEnd)
        return context.Fail(DbcErrorCode::EnvVariableWithoutUnit, variable.m_name);
    if (!word(initial, DbcErrorCode::EnvVariableWithoutInitialValue) || !word(id, DbcErrorCode::EnvVariableWithoutId)
        || !word(accessType, DbcErrorCode::EnvVariableWithoutAccessType))
        return false;
    cursor.SkipLineBlanks();
    // The access nodes are the rest of the statement up to the ';' or the line end. They are kept
    // as one text and not bound to nodes, unlike a signal's receivers.
    std::optional<size_t> end = cursor.Find(";\n", cursor.Text().size());
    size_t stop = end.value_or(cursor.Text().size());
    std::string_view accessNodes = TrimTrailingBlanks(cursor.Text().substr(cursor.Position(), stop - cursor.Position()));
    cursor.SetPosition(stop + 1);

    variable.m_envType = ParseInt(type);
    variable.m_minimum = ParseReal(minimum);
    variable.m_maximum = ParseReal(maximum);
    variable.m_unit = std::string(*unit);
    variable.m_initialValue = ParseReal(initial);
    variable.m_envId = ParseInt(id);
    variable.m_accessType = std::string(accessType);
    variable.m_accessNodes = std::string(accessNodes);
    context.manager.m_envVars.push_back(std::move(variable));
    context.Addresses(DbcStatementKind::EnvVariable, context.manager.m_envVars.back().m_origin.id);
    return true;
}

// Checks only the form, as in `100 Group 1 : A B;`: three words, each followed by a blank on the
// same line, and then a colon. The words are not stored here.
bool ReadSignalGroup(DbcReadContext& context)
{
    DbcCursor& cursor = context.cursor;
    for (int i = 0; i < 3; ++i) {
        if (!ReadWordOnLine(cursor))
            return context.Fail(DbcErrorCode::SignalGroupIncomplete);
    }
    cursor.SkipLineBlanks();
    if (cursor.Peek() != ':')
        return context.Fail(DbcErrorCode::SignalGroupWithoutColon);
    // Signal groups are not interpreted by the model, only kept.
    return ReadKeptStatement(context, "SIG_GROUP_");
}

} // namespace DbcStatements
