/*
 * Picks a message and a plain signal in a loaded model, makes one edit on them, and works out from
 * the original text which lines that edit should change. FindEditTarget comes first; its result
 * feeds both ApplyCorpusEdit and ExpectedChangedLines. The target holds the original identifier
 * and names as its own copies, so the expected lines can be computed before or after the edit.
 * ApplyCorpusEdit looks its elements up by those originals, so a second edit on the same model
 * fails once the first has renamed the signal or moved the identifier.
 */
#include "CorpusEdits.h"

#include "LineDiff.h"

#include "model/ModelEdits.h"

#include <gtest/gtest.h>

#include <algorithm>

// Runs of separators yield no empty words: `BO_ 100 Engine: 8 ECU` gives BO_, 100, Engine, 8, ECU.
// A quote is only a separator here, so the words inside a quoted text are returned like the
// others.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ';' || c == ':' || c == '"') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word may have no separator behind it.
    if (!word.empty())
        words.push_back(word);
    return words;
}

std::string CorpusEditName(CorpusEdit kind)
{
    switch (kind) {
    case CorpusEdit::Factor: return "factor";
    case CorpusEdit::RenameSignal: return "rename signal";
    case CorpusEdit::DeleteSignal: return "delete signal";
    case CorpusEdit::RenameMessage: return "rename message";
    default: return "message identifier";
    }
}

// Takes the first message that passes every check and has a signal whose line is found; otherwise
// returns a target with `found` false.
CorpusEditTarget FindEditTarget(CDBCDataElementManager& manager, const std::string& text)
{
    const std::vector<std::string> lines = SplitLines(text);
    for (CMSGData* message : manager.m_messages) {
        if (!message->GetParent(ModelEdits::kOwner))
            continue;
        // The count includes the message itself, so 1 means the identifier is unique. Later steps
        // find statements by identifier, which a shared one would make ambiguous.
        int sharing = 0;
        for (const CMSGData* other : manager.m_messages)
            sharing += other->m_id == message->m_id;
        if (sharing != 1)
            continue;
        CorpusEditTarget target;
        target.id = message->m_id;
        target.idText = std::to_string(message->m_id);
        target.messageName = message->m_name;
        for (size_t i = 0; i < lines.size() && !target.messageLine; ++i) {
            std::vector<std::string> words = Words(lines[i]);
            if (words.size() > 2 && words[0] == "BO_" && words[1] == target.idText && words[2] == message->m_name)
                target.messageLine = static_cast<int>(i + 1);
        }
        if (!target.messageLine)
            continue;
        for (CSIGData* signal : manager.m_signals) {
            // A plain signal that fits: edits of a misfit are refused until it is repaired.
            if (signal->GetMessage() != message || signal->m_muxRole != MUX_PLAIN || signal->m_inRange != 1)
                continue;
            for (size_t i = static_cast<size_t>(target.messageLine); i < lines.size(); ++i) {
                std::vector<std::string> words = Words(lines[i]);
                if (!words.empty() && words[0] == "BO_")
                    break;
                if (words.size() > 1 && words[0] == "SG_" && words[1] == signal->m_name) {
                    target.signalLine = static_cast<int>(i + 1);
                    break;
                }
            }
            if (target.signalLine) {
                target.signalName = signal->m_name;
                target.found = true;
                // ExpectedChangedLines leaves these statements out, even where their words seem to
                // name the target.
                for (const KeptStatement& kept : manager.m_keptStatements) {
                    if (!kept.Names(message))
                        target.keptAsTheyStand.insert(kept.m_text);
                }
                return target;
            }
        }
    }
    return {};
}

void ApplyCorpusEdit(CDBCDataElementManager& manager, const CorpusEditTarget& target, CorpusEdit kind)
{
    CMSGData* message = manager.FindMessageById(target.id);
    CSIGData* signal = manager.FindSignalInMessage(message, target.signalName);
    // ASSERT_TRUE leaves only this function; the caller goes on, with the failure recorded.
    ASSERT_TRUE(message && signal);
    switch (kind) {
    case CorpusEdit::Factor:
        // Doubling zero would change nothing, so zero becomes 1.
        signal->m_factor = signal->m_factor == 0 ? 1 : signal->m_factor * 2;
        break;
    case CorpusEdit::RenameSignal:
        EXPECT_EQ(ModelEdits::Rename(manager, *signal, target.signalName + "_Renamed"), ModelEdits::Refusal::None);
        break;
    case CorpusEdit::DeleteSignal:
        manager.DeleteElement(signal);
        break;
    case CorpusEdit::RenameMessage:
        EXPECT_EQ(ModelEdits::Rename(manager, *message, target.messageName + "_Renamed"), ModelEdits::Refusal::None);
        break;
    case CorpusEdit::MessageId: {
        // A free identifier of the same kind (standard or extended).
        std::set<int64_t> taken;
        for (const CMSGData* other : manager.m_messages)
            taken.insert(other->m_id);
        // Bit 31 marks an extended identifier, so the search starts at 0 or at 0x80000000. With 0,
        // 1 and 3 taken it stops at 2. The message's own identifier is among the taken ones, so
        // the new one always differs.
        int64_t id = target.id & 0x80000000 ? 0x80000000 : 0;
        while (taken.count(id))
            ++id;
        EXPECT_EQ(ModelEdits::SetMessageId(*message, id), ModelEdits::Refusal::None);
        break;
    }
    }
}

// The lines a statement takes from its first line on: a comment's text may go on over
// several lines, up to the ';' after its closing quote.
int StatementLines(const std::vector<std::string>& lines, size_t first)
{
    if (Words(lines[first]).empty() || Words(lines[first])[0] != "CM_")
        return 1;
    // The quote state carries over from line to line, so a ';' inside the comment's text does not
    // end the statement.
    bool quoted = false;
    for (size_t i = first; i < lines.size(); ++i) {
        for (size_t c = 0; c < lines[i].size(); ++c) {
            // Skips the character after a backslash, so an escaped quote does not close the text.
            if (lines[i][c] == '\\' && quoted)
                ++c;
            else if (lines[i][c] == '"')
                quoted = !quoted;
            else if (lines[i][c] == ';' && !quoted)
                return static_cast<int>(i - first + 1);
        }
    }
    // With no closing ';' the statement counts as its first line alone.
    return 1;
}

// Found from the text alone: the lines of the statements that name what the edit changed.
std::set<int> ExpectedChangedLines(const std::string& text, const CorpusEditTarget& target, CorpusEdit kind)
{
    const std::vector<std::string> lines = SplitLines(text);
    std::set<int> expected;
    if (kind == CorpusEdit::Factor)
        return {target.signalLine};
    if (kind == CorpusEdit::RenameMessage)
        return {target.messageLine};
    // A number counts as the message's identifier only right after one of these words, so an equal
    // number elsewhere, such as an attribute value, is not mistaken for it.
    static const std::set<std::string> kBeforeIdentifier = {
        "BO_", "SG_", "VAL_", "SIG_VALTYPE_", "BO_TX_BU_", "SG_MUL_VAL_", "SIG_GROUP_"};
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> words = Words(lines[i]);
        // Without the skip, a message bearing the same name as the signal would match, as its name
        // follows the identifier too.
        if (!words.empty() && words[0] == "BO_" && kind != CorpusEdit::MessageId)
            continue; // the message's own line names no signal
        bool names = false;
        for (size_t w = 1; w < words.size() && !names; ++w) {
            if (words[w] != target.idText || !kBeforeIdentifier.count(words[w - 1]))
                continue;
            // A new identifier touches every statement that refers to the message. For signal
            // edits the signal's name must follow directly, as in `CM_ SG_ 100 Speed`, except in a
            // signal group, where it may stand further on in the list.
            if (kind == CorpusEdit::MessageId)
                names = true;
            else if (words[0] == "SIG_GROUP_")
                names = std::find(words.begin() + static_cast<long>(w), words.end(), target.signalName) != words.end();
            else
                names = w + 1 < words.size() && words[w + 1] == target.signalName;
        }
        std::string statement = lines[i];
        // Trims the line, carriage return included, to compare it with the kept texts. A blank
        // line becomes empty: npos erases everything here, and npos + 1 wraps to 0 below.
        statement.erase(0, statement.find_first_not_of(" \t"));
        statement.erase(statement.find_last_not_of(" \t\r") + 1);
        if (!names || target.keptAsTheyStand.count(statement))
            continue;
        const int count = kind == CorpusEdit::DeleteSignal ? StatementLines(lines, i) : 1;
        for (int k = 0; k < count; ++k)
            expected.insert(static_cast<int>(i) + 1 + k);
    }
    // The SG_ line carries no identifier, so the loop cannot find it. A new message identifier
    // leaves it as it is.
    if (kind != CorpusEdit::MessageId)
        expected.insert(target.signalLine);
    return expected;
}


int LineStartingWith(const std::string& text, const std::vector<std::string>& words)
{
    const std::vector<std::string> lines = SplitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> found = Words(lines[i]);
        // The size check keeps std::equal from reading past the end of `found`.
        if (found.size() >= words.size() && std::equal(words.begin(), words.end(), found.begin()))
            return static_cast<int>(i + 1);
    }
    return 0;
}
