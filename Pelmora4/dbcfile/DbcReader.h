#pragma once

#include "DbcReadError.h"
#include "DbcReadNote.h"
#include "DbcStatementKey.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CDBCDataElementManager;
class DbcReadContext;

// Reads DBC text into a model, statement by statement, in one pass. The model is
// expected to be empty; what was read before a failure stays in it.
//
// Only text the reader cannot understand fails the read (a zero byte, a statement
// whose syntax is broken). Faults real files have whose meaning is clear are read
// and reported as notes: a missing header, transmitters missing from the node list,
// statements naming what the file does not define (kept as written), ...
class DbcReader {
public:
    explicit DbcReader(CDBCDataElementManager& manager);

    // True on success; otherwise Error() tells where and why. With `spans`, where each
    // statement stands and what it is about, in the order of the text.
    bool Read(std::string_view text, DbcStatementSpans* spans = nullptr);
    const DbcReadError& Error() const { return m_error; }
    // What was repaired or kept as written, in line order.
    const std::vector<DbcReadNote>& Notes() const { return m_notes; }
    // Whether the order of the nodes follows where statements first named them.
    bool NodesAddedByMention() const { return m_nodesAddedByMention; }
    // Told, as the reading goes on, an offset before which it needs none of the text for
    // now (after the first scan for zero bytes the whole text, then about every 64 KB of
    // each pass: the main one and those over the statements put off, and the whole text
    // again after them): a caller holding a large text may let that part leave memory.
    // The text must read the same there when touched again (each pass reads again what
    // the one before read, and a second reading starts over).
    using Progress = std::function<void(size_t)>;
    void SetProgress(Progress progress) { m_progress = std::move(progress); }

private:
    // One reading of the text. `messagesToKeep`: where the statements of messages to keep
    // as written start (in text order); on return, those found to need keeping.
    bool ReadOnce(std::string_view text, std::vector<size_t>& messagesToKeep);
    bool ReadStatement(DbcReadContext& context, std::string_view keyword);
    // Reads one statement and records where it stood, when it went into the model.
    static void PutSpansInTextOrder(DbcStatementSpans& spans);
    bool ReadAndRecordStatement(DbcReadContext& context, std::string_view keyword);
    bool ReadVersion(DbcReadContext& context);
    void ReadNewSymbols(DbcReadContext& context);
    void ReadBusSpeed(DbcReadContext& context, std::string_view keyword);
    void NoteMissingHeader(DbcReadContext& context);
    void AddPlaceholderNode(DbcReadContext& context);
    void BindLateReceivers(DbcReadContext& context);

    CDBCDataElementManager& m_manager;
    Progress m_progress;
    DbcReadError m_error;
    std::vector<DbcReadNote> m_notes;
    bool m_sawVersion = false;
    bool m_sawNewSymbols = false;
    bool m_sawStatement = false;
    DbcStatementSpans* m_spans = nullptr;
    bool m_nodesAddedByMention = false; // a DBC statement, not just lines of other text
};
