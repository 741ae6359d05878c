#include "DBCFileOperation.h"

#include "AtomicFile.h"
#include "DbcReader.h"
#include "DbcWriter.h"

#include "../model/CDBCDataElementManager.h"

int DBCFileOperation::ReadDbc(std::string_view text)
{
    DbcReader reader(*m_manager);
    bool ok = reader.Read(text);
    m_lastError = reader.Error();
    m_readNotes = reader.Notes();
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

bool DBCFileOperation::WriteDbcFile(const std::string& path, std::string* error) const
{
    return AtomicFile::WriteAll(path, WriteDbc(), error);
}

CNODEData* DBCFileOperation::FindNodeByName(std::string_view name) const
{
    return m_manager->FindNodeByName(name);
}

CMSGData* DBCFileOperation::FindMessageById(int64_t id) const
{
    return m_manager->FindMessageById(id);
}
