#pragma once

// Edits on real DBC files and the lines each must change, found in the original text
// by what those lines name (not by asking the writer), for tests of the save that
// keeps a file.
#include "model/CDBCDataElementManager.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Words of a line as the statements separate them.
std::vector<std::string> Words(const std::string& line);

enum class CorpusEdit { Factor, RenameSignal, DeleteSignal, RenameMessage, MessageId };
std::string CorpusEditName(CorpusEdit kind);

// A message with an identifier of its own and a plain signal, and their lines.
struct CorpusEditTarget {
    bool found = false;
    int64_t id = 0;
    std::string idText, messageName, signalName;
    int messageLine = 0, signalLine = 0; // from 1
    // Statements kept as written that do not name the message so that an edit reaches
    // them (a value the model refused, a comment of a signal the message lacks).
    std::set<std::string> keptAsTheyStand;
};
CorpusEditTarget FindEditTarget(CDBCDataElementManager& manager, const std::string& text);

// Applies the edit through the model's operations (failures are test failures).
void ApplyCorpusEdit(CDBCDataElementManager& manager, const CorpusEditTarget& target, CorpusEdit kind);
// The lines a statement takes from its first line on: a comment's text may go on over
// several lines, up to the ';' after its closing quote.
int StatementLines(const std::vector<std::string>& lines, size_t first);
// The lines (from 1) of the statements that name what the edit changed.
std::set<int> ExpectedChangedLines(const std::string& text, const CorpusEditTarget& target, CorpusEdit kind);
// The line (from 1) of the first statement with these first words, or 0.
int LineStartingWith(const std::string& text, const std::vector<std::string>& words);
