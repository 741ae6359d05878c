#pragma once

// What reading any input must guarantee, shared by the fuzz target and the
// regression test so both check exactly the same thing:
//   - the reader either succeeds or fails with a reason and a line number;
//   - the check runs on whatever was read;
//   - the written text of a model that was read reads again (a file we read must
//     survive our own save), and writing that second model gives the same text
//     (writing is stable);
//   - a save without edits gives the input's bytes;
//   - after an edit (one of several kinds, chosen by the input), the saved text reads
//     back as the edited model, and saving that text again without edits keeps it.

#include "dbcfile/DBCFileOperation.h"
#include "dbcfile/DatabaseCheck.h"
#include "model/CDBCDataElementManager.h"
#include "model/ModelEdits.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <string_view>

namespace DbcRoundTripProperty {

// Where the line on which two texts first differ starts.
inline size_t DifferingLineStart(std::string_view a, std::string_view b)
{
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    size_t newline = at == 0 ? std::string_view::npos : a.rfind('\n', at - 1);
    return newline == std::string_view::npos ? 0 : newline + 1;
}

// The line (from 1) where two texts first differ, and both versions of it.
inline std::string FirstDifference(std::string_view a, std::string_view b)
{
    size_t lineStart = DifferingLineStart(a, b);
    size_t line = 1 + static_cast<size_t>(std::count(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n'));
    auto lineOf = [lineStart](std::string_view text) {
        std::string_view rest = text.substr(std::min(lineStart, text.size()));
        return std::string(rest.substr(0, std::min<size_t>(rest.find('\n'), 200)));
    };
    return "line " + std::to_string(line) + "\n  first:  " + lineOf(a) + "\n  second: " + lineOf(b);
}

// What the line of the first text where two texts first differ begins with: a DBC
// keyword, "(blank line)" or "(other text)" (kept statements can be any text).
inline std::string FirstDifferingKeyword(std::string_view a, std::string_view b)
{
    static constexpr std::string_view kKeywords[] = {"VERSION", "NS_", "NS_DESC_", "BS_:", "BU_:", "BU_", "BO_",
        "SG_", "BO_TX_BU_", "CM_", "VAL_TABLE_", "VAL_", "SIG_VALTYPE_", "SIGTYPE_VALTYPE_", "EV_", "EV_DATA_",
        "ENVVAR_DATA_", "SIG_GROUP_", "SIG_TYPE_REF_", "SGTYPE_", "SGTYPE_VAL_", "SG_MUL_VAL_", "BA_DEF_",
        "BA_DEF_DEF_", "BA_", "BA_DEF_REL_", "BA_DEF_DEF_REL_", "BA_REL_", "BA_DEF_SGTYPE_", "BA_SGTYPE_",
        "BU_SG_REL_", "BU_BO_REL_", "BU_EV_REL_", "CAT_DEF_", "CAT_", "FILTER"};
    std::string_view line = a.substr(DifferingLineStart(a, b));
    size_t begin = std::min(line.find_first_not_of(" \t\r"), line.size());
    size_t end = std::min(line.find_first_of(" \t\r\n", begin), line.size());
    std::string_view word = line.substr(begin, end - begin);
    if (word.empty())
        return "(blank line)";
    bool keyword = std::find(std::begin(kKeywords), std::end(kKeywords), word) != std::end(kKeywords);
    return keyword ? std::string(word) : "(other text)";
}

// How reading one text went.
struct ReadResult {
    bool read = false;
    bool wellFormedFailure = false; // failed with kReadFailure, a reason and a line number
    std::string description;        // where and why it failed
    std::string reason;             // why, without where
    std::string signature;          // why, without where and the names it quotes
};

inline ReadResult ReadInto(CDBCDataElementManager& manager, std::string_view text,
    DBCFileOperation::Keeping keeping = DBCFileOperation::Keeping::Text)
{
    int code = manager.m_fileOp->ReadDbc(text, keeping);
    ReadResult result;
    if (code == DBCFileOperation::kReadSuccess) {
        // The texts of the reading notes are built too, as a program would show them.
        size_t noteBytes = 0;
        for (const DbcReadNote& note : manager.m_fileOp->ReadNotes())
            noteBytes += DbcNoteText(note.code, note.subject).size();
        result.read = noteBytes > 0 || manager.m_fileOp->ReadNotes().empty();
        return result;
    }
    const DbcReadError& error = manager.m_fileOp->LastError();
    if (code != DBCFileOperation::kReadFailure)
        result.reason = "read returned " + std::to_string(code) + ", neither success nor failure";
    else if (!error.IsSet())
        result.reason = "read failed without a reason";
    else if (error.line < 1)
        result.reason = "read failed without a line number: " + error.Describe();
    else {
        result.reason = error.Describe();
        result.wellFormedFailure = true;
    }
    result.signature = error.IsSet() ? DbcErrorCodeName(error.code) : result.reason;
    result.description = std::to_string(error.line) + ":" + std::to_string(error.column) + ": " + result.reason;
    return result;
}

// The identifier the edit "message identifier" gives.
constexpr int64_t kEditedIdentifier = 0x123;

// Whether a statement kept as written names `identifier` (as a word of its text).
inline bool KeptStatementsName(const CDBCDataElementManager& manager, int64_t identifier)
{
    const std::string word = std::to_string(identifier);
    for (const KeptStatement& kept : manager.m_keptStatements) {
        for (size_t at = kept.m_text.find(word); at != std::string::npos; at = kept.m_text.find(word, at + 1)) {
            const size_t after = at + word.size();
            const bool starts = at == 0 || !std::isdigit(static_cast<unsigned char>(kept.m_text[at - 1]));
            const bool ends = after == kept.m_text.size() || !std::isdigit(static_cast<unsigned char>(kept.m_text[after]));
            if (starts && ends)
                return true;
        }
    }
    return false;
}

// Applies one edit through the model's operations, chosen by `choice`, and says which
// (empty when the model has nothing that edit needs).
inline std::string EditSomething(CDBCDataElementManager& manager, size_t choice)
{
    auto pick = [choice](const auto& list) { return list[(choice / 16) % list.size()]; };
    switch (choice % 8) {
    case 0:
        if (manager.m_signals.empty())
            return {};
        pick(manager.m_signals)->m_factor *= 2;
        return "factor";
    case 1:
        if (manager.m_signals.empty())
            return {};
        return ModelEdits::Rename(manager, *pick(manager.m_signals), "Renamed_Signal") == ModelEdits::Refusal::None
            ? "rename a signal" : std::string();
    case 2:
        if (manager.m_signals.empty())
            return {};
        manager.DeleteElement(pick(manager.m_signals));
        return "delete a signal";
    case 3: {
        if (manager.m_messages.empty())
            return {};
        CMSGData* message = pick(manager.m_messages);
        CSIGData* signal = manager.CreateSignal(MUX_PLAIN);
        signal->m_name = ModelEdits::FreeSignalName(*message);
        if (ModelEdits::PlaceSignal(manager, *message, *signal) != ModelEdits::Refusal::None) {
            manager.DeleteElement(signal);
            return {};
        }
        return "add a signal";
    }
    case 4:
        if (manager.m_messages.empty())
            return {};
        return ModelEdits::SetComment(*pick(manager.m_messages), "edited \"comment\"") == ModelEdits::Refusal::None
            ? "message comment" : std::string();
    case 5:
        if (manager.m_messages.empty())
            return {};
        return ModelEdits::SetMessageId(*pick(manager.m_messages), kEditedIdentifier) == ModelEdits::Refusal::None
            ? "message identifier" : std::string();
    case 6:
        if (manager.m_nodes.empty())
            return {};
        return ModelEdits::Rename(manager, *pick(manager.m_nodes), "Renamed_Node") == ModelEdits::Refusal::None
            ? "rename a node" : std::string();
    default: {
        if (manager.m_nodes.empty())
            return {};
        CMSGData* message = manager.CreateMessage();
        message->m_name = "Added_Message";
        message->m_id = 0x7FE;
        message->m_dlc = 8;
        manager.SetRelation(pick(manager.m_nodes), message, ModelEdits::kOwner);
        return "add a message";
    }
    }
}

struct Outcome {
    bool read = false;     // the input itself read
    std::string violation; // empty when the property holds
    // The kind of violation without positions and names, so a fuzz run can tell a
    // known one (an input under fuzz/pending/ shows it) from a new one.
    std::string signature;
};

// Runs the whole property on one input.
inline Outcome Check(std::string_view input)
{
    Outcome outcome;
    CDBCDataElementManager first;
    ReadResult firstRead = ReadInto(first, input);
    if (!firstRead.read) {
        if (!firstRead.wellFormedFailure) {
            outcome.violation = "the input fails badly: " + firstRead.description;
            outcome.signature = "input fails badly: " + firstRead.signature;
        }
        return outcome;
    }
    outcome.read = true;
    DatabaseCheck::Run(first);
    if (first.m_fileOp->WriteKeepingFile() != input) {
        outcome.violation = "a save without edits changes the file, first difference at "
            + FirstDifference(input, first.m_fileOp->WriteKeepingFile());
        outcome.signature = "unedited save differs at " + FirstDifferingKeyword(input, first.m_fileOp->WriteKeepingFile());
        return outcome;
    }
    std::string written = first.m_fileOp->WriteDbc();

    CDBCDataElementManager second;
    ReadResult secondRead = ReadInto(second, written, DBCFileOperation::Keeping::ModelOnly); // never saved
    if (!secondRead.read) {
        outcome.violation = "the written text does not read back: " + secondRead.description;
        outcome.signature = "does not read back: " + secondRead.signature;
        return outcome;
    }
    std::string rewritten = second.m_fileOp->WriteDbc();
    if (rewritten != written) {
        outcome.violation = "writing is not stable, first difference at " + FirstDifference(written, rewritten);
        outcome.signature = "not stable at " + FirstDifferingKeyword(written, rewritten);
        return outcome;
    }

    const bool keptNameTheNewIdentifier = KeptStatementsName(first, kEditedIdentifier);
    const size_t choice = std::hash<std::string_view>()(input);
    const std::string edit = EditSomething(first, choice);
    if (edit.empty())
        return outcome;
    const std::string saved = first.m_fileOp->WriteKeepingFile();
    // That save's record of the file was made beside, from a second reading of it; one
    // made at once from the model read must give the same save.
    CDBCDataElementManager atOnce;
    atOnce.m_fileOp->ReadDbc(input, DBCFileOperation::Keeping::TextAtOnce);
    EditSomething(atOnce, choice);
    if (atOnce.m_fileOp->WriteKeepingFile() != saved) {
        outcome.violation = "after the edit \"" + edit + "\" the save differs with the record made at once, at "
            + FirstDifference(saved, atOnce.m_fileOp->WriteKeepingFile());
        outcome.signature = "record made beside differs: " + edit;
        return outcome;
    }
    if (std::string difference = first.m_fileOp->ReadBackDifference(saved); !difference.empty()) {
        outcome.violation = "after the edit \"" + edit + "\" the saved text does not hold the model: " + difference;
        // One kind for all edits: the fuzz run reports the first and goes on. Statements
        // kept as written for an identifier no message had name the message an edit
        // gives it, and apply in the order of the file: a save that keeps the file may
        // then refuse (the old file stays), which is known and sound.
        outcome.signature = edit == "message identifier" && keptNameTheNewIdentifier
            ? "edited save differs: kept statements name the new identifier"
            : "edited save differs";
        return outcome;
    }
    CDBCDataElementManager third;
    ReadInto(third, saved);
    if (third.m_fileOp->WriteKeepingFile() != saved) {
        outcome.violation = "after the edit \"" + edit + "\" the saved text changes when saved again at "
            + FirstDifference(saved, third.m_fileOp->WriteKeepingFile());
        outcome.signature = "edited save not kept: " + edit;
    }
    return outcome;
}

} // namespace DbcRoundTripProperty
