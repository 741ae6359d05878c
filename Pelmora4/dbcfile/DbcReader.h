#pragma once

#include "DbcReadError.h"

#include <string>
#include <string_view>

class CDBCDataElementManager;
class DbcReadContext;
class MessageSink;

// Reads DBC text into a model, statement by statement, in one pass. The model is
// expected to be empty; what was read before a failure stays in it.
class DbcReader {
public:
    DbcReader(CDBCDataElementManager& manager, MessageSink* sink);

    // True on success; otherwise Error() tells where and why.
    bool Read(std::string_view text);
    const DbcReadError& Error() const { return m_error; }

private:
    bool ReadHeader(DbcReadContext& context);
    bool ReadStatement(DbcReadContext& context, std::string_view keyword);
    void BindLateNodes(DbcReadContext& context);

    CDBCDataElementManager& m_manager;
    MessageSink* m_sink;
    DbcReadError m_error;
};
