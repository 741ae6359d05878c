#pragma once

#include "DbcStatementKey.h"
#include "DbcWriter.h"

class CDBCDataElementManager;

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text a model was read from, with where each of its statements stands, so that
// saving can keep the user's file: a statement whose meaning an edit did not change
// keeps its bytes and its place; a changed one is rewritten where it stood; a removed
// one's lines go; a new one goes after the last statement of its kind (a signal after
// the last signal of its message). Blank lines, line ends, spacing, the spelling of
// numbers and statement order stay as the file had them.
//
// "Meaning" is the writer's text of a statement: a statement is unchanged when the
// writer writes the same text for the model read and for the model now. Statements
// the model holds less than one to one (several database comments, a second value
// description statement of one signal, statements the writer leaves out) stay as
// they stood while what they are about is unchanged.
class DbcSourceFile {
public:
    bool IsSet() const { return m_isSet; }
    void Reset();
    // The text, the spans the reader recorded, and the model just read from it (whose
    // statements the writer writes now, to be compared with a save's).
    // `nodesAddedByMention`: the order of the nodes follows where statements first named
    // them (see DbcReader).
    void Set(std::string text, DbcStatementSpans spans, const CDBCDataElementManager& read,
        bool nodesAddedByMention = false);
    const std::string& Text() const { return m_text; }
    // How many statements, of how many bytes of text, the writer wrote for the model
    // read: about what a save collects.
    size_t WrittenStatements() const { return m_writtenStatements; }
    size_t WrittenTextBytes() const { return m_writtenTextBytes; }

    // The text to save for the model whose statements the writer gives as `now`. Where
    // nodes came into the model as statements named them and such a statement changed,
    // `nodeOrderAtRisk` is set: the order may read back otherwise, and `pinNodes` writes
    // the node list in full before those statements.
    std::string Merge(const DbcWrittenStatements& now, bool pinNodes = false, bool* nodeOrderAtRisk = nullptr) const;

    // What a save looks up, numbered once when the text is set: the keys of the
    // spans and of the statements the writer wrote for the model read.
    struct ReadKeys {
        DbcStatementIndex index;
        std::vector<uint64_t> textHash;   // per key: a hash of the writer's texts, in order
        std::vector<uint8_t> written;     // per key: whether the writer wrote any
        std::vector<uint32_t> firstSpan;  // per key: its first span, or kNone
        std::vector<uint32_t> nextSpan;   // per span: the next span of its key, or kNone
        std::vector<uint32_t> writtenNumbers; // the key of each statement the writer wrote, in order
        std::vector<DbcAddressHash> addresses; // each element's address as the writer gave it
        std::vector<uint64_t> valueTypeObjects; // sorted: the elements the file's SIG_VALTYPE_ statements are about
    };

private:
    std::string m_text;
    DbcStatementSpans m_spans;
    ReadKeys m_read;
    size_t m_writtenStatements = 0;
    size_t m_writtenTextBytes = 0;
    bool m_isSet = false;
    bool m_nodesAddedByMention = false;
};
