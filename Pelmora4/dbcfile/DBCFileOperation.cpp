#include "DBCFileOperation.h"

#include "AtomicFile.h"
#include "DbcReader.h"
#include "DbcReadContext.h"
#include "DbcWriter.h"

#include "../model/CDBCDataElementManager.h"

int DBCFileOperation::ReadDbc(std::string_view text, Keeping keeping)
{
    DbcReader reader(*m_manager);
    std::vector<DbcStatementSpan> spans;
    const bool keepText = keeping == Keeping::Text;
    bool ok = reader.Read(text, keepText ? &spans : nullptr);
    m_lastError = reader.Error();
    m_readNotes = reader.Notes();
    // Keeping the text costs a writing of every statement (to know later which changed):
    // a third of the time of a read.
    if (ok && keepText) {
        DbcWriter(*m_manager).WriteStatements(m_statements);
        m_source.Set(std::string(text), std::move(spans), m_statements, reader.NodesAddedByMention());
    }
    else
        m_source.Reset();
    return ok ? kReadSuccess : kReadFailure;
}

int DBCFileOperation::ReadDbcFile(const std::string& path)
{
    std::string contents;
    std::string error;
    if (!AtomicFile::ReadAll(path, contents, &error)) {
        m_lastError = DbcReadError{0, 0, DbcErrorCode::FileUnreadable, error};
        m_readNotes.clear();
        return kReadFailure;
    }
    return ReadDbc(contents);
}

std::string DBCFileOperation::WriteDbc() const
{
    return DbcWriter(*m_manager).Write();
}

std::string DBCFileOperation::WriteKeepingFile() const
{
    if (!m_source.IsSet())
        return WriteDbc();
    DbcWrittenStatements& now = m_statements;
    DbcWriter(*m_manager).WriteStatements(now);
    bool nodeOrderAtRisk = false;
    std::string text = m_source.Merge(now, false, &nodeOrderAtRisk);
    // Only where it is needed is the node list written in full (it changes a line the
    // user did not edit): when the text would read back with the nodes in another order.
    if (nodeOrderAtRisk && !ReadBackDifference(text).empty())
        text = m_source.Merge(now, true);
    return text;
}

namespace {

// The standard text of the model `text` reads as, or why it does not read.
bool ReadAsStandardText(std::string_view text, const CDBCDataElementManager& like, std::string& standard)
{
    CDBCDataElementManager readBack;
    DbcReader reader(readBack);
    if (!reader.Read(text)) {
        standard = "it cannot be read: " + reader.Error().Describe();
        return false;
    }
    // Reading a node list adds the placeholder node; a model made without one is the
    // same model.
    const std::string_view placeholder = DbcReadContext::kPlaceholderNode;
    if (!like.FindNodeByName(placeholder) && !readBack.m_nodes.empty()
        && readBack.m_nodes.back()->m_name == placeholder)
        readBack.DeleteElement(readBack.m_nodes.back());
    standard = DbcWriter(readBack).Write();
    return true;
}

} // namespace

std::string DBCFileOperation::ReadBackDifference(std::string_view text) const
{
    std::string found;
    if (!ReadAsStandardText(text, *m_manager, found))
        return found;
    const std::string expected = WriteDbc();
    if (expected == found)
        return {};
    // A model can hold what no file says the same way: a statement kept as written
    // because it named an identifier no message had, after an edit gave a message that
    // identifier, names that message when read. What the standard text reads as is then
    // what any save gives, and the text is as right as it can be.
    std::string standard;
    if (ReadAsStandardText(expected, *m_manager, standard) && standard == found)
        return {};
    size_t at = 0;
    while (at < expected.size() && at < found.size() && expected[at] == found[at])
        ++at;
    size_t lineStart = expected.rfind('\n', at == 0 ? 0 : at - 1);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    std::string line = expected.substr(lineStart, expected.find_first_of("\r\n", lineStart) - lineStart);
    return "it reads back differently at \"" + line.substr(0, 120) + "\"";
}

bool DBCFileOperation::WriteDbcFile(const std::string& path, std::string* error, SaveForm form)
{
    m_readBackFailed = false;
    const std::string text = form == SaveForm::Standard ? WriteDbc() : WriteKeepingFile();
    const std::string difference = ReadBackDifference(text);
    if (!difference.empty()) {
        m_readBackFailed = true;
        if (error)
            *error = "The text to save does not hold the database as it is: " + difference + ".";
        return false;
    }
    return AtomicFile::WriteAll(path, text, error);
}

CNODEData* DBCFileOperation::FindNodeByName(std::string_view name) const
{
    return m_manager->FindNodeByName(name);
}

CMSGData* DBCFileOperation::FindMessageById(int64_t id) const
{
    return m_manager->FindMessageById(id);
}
