#pragma once

#include "../model/KeptStatement.h"

#include <string_view>

class DbcReadContext;

// One handler per DBC statement. Each starts right after its keyword, consumes its
// statement and returns true, or records the failure in the context and returns false.
namespace DbcStatements {

bool ReadNodeList(DbcReadContext& context);
bool ReadMessage(DbcReadContext& context);
bool ReadSignal(DbcReadContext& context);
bool ReadTransmitters(DbcReadContext& context);
bool ReadComment(DbcReadContext& context);
bool ReadValueTable(DbcReadContext& context);
bool ReadValueDescriptions(DbcReadContext& context);
bool ReadSignalValueType(DbcReadContext& context);
bool ReadEnvironmentVariable(DbcReadContext& context);
bool ReadSignalGroup(DbcReadContext& context);

// Statements the model keeps verbatim (relation attributes, extended multiplexing,
// comment lines, anything unknown).
bool ReadKeptStatement(DbcReadContext& context, std::string_view keyword);
// Whether `word` starts a DBC statement (one the reader interprets or keeps).
bool IsStatementKeyword(std::string_view word);

// Attribute statements.
bool ReadAttributeDefinition(DbcReadContext& context);
bool ReadAttributeDefault(DbcReadContext& context);
bool ReadAttributeValue(DbcReadContext& context);

} // namespace DbcStatements
