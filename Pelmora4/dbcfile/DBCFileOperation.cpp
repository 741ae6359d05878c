#include "DBCFileOperation.h"

#include "AtomicFile.h"
#include "DbcReader.h"
#include "DbcReadContext.h"
#include "DbcWriter.h"

#include "../model/CDBCDataElementManager.h"
#include "../model/OriginTag.h"

#include <chrono>
#include <exception>
#include <new>
#include <stdexcept>
#include <system_error>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// What a reading must reproduce for its record to be that of the model it read.
struct ReadingShape {
    uint64_t idStart = 0;
    uint64_t idEnd = 0;
    uint64_t busId = 0;
    size_t nodes = 0;
    size_t messages = 0;
    size_t signalCount = 0;

    static ReadingShape Of(const CDBCDataElementManager& model, uint64_t idStart, uint64_t idEnd)
    {
        return {idStart, idEnd, model.m_bus ? model.m_bus->m_origin.id : 0, model.m_nodes.size(),
            model.m_messages.size(), model.m_signals.size()};
    }
    bool operator==(const ReadingShape&) const = default;
};

// How much less the record's thread weighs than the program's own (a nice value).
constexpr int kRecordNiceness = 10;

// The record a save needs of a text just read (see DbcSourceFile): where each statement
// stands and the statements the writer writes for the model as read. Made from a second
// reading of the text into a model of its own, with the numbers of the first, so that
// it can run beside the program while the user already works on the model read. Null
// when that reading did not come out as the first (then nothing is kept rather than
// the statements of another model). The record is handed over before that model is
// freed, which the thread does afterwards.
void MakeRecord(std::string text, ReadingShape first, std::promise<std::unique_ptr<DbcSourceFile>> record)
{
    // Not urgent: where cores are few, the program's own thread (drawing the model just
    // read) goes first. A thread's nice value is its own on Linux; failing is harmless.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kRecordNiceness);
    try {
        auto model = std::make_unique<CDBCDataElementManager>();
        model->CreateElement(CREATE_BUS);
        model->m_bus->m_origin.id = first.busId;
        DbcReader reader(*model);
        DbcStatementSpans spans;
        bool ok = false;
        uint64_t idEnd = 0;
        {
            OriginIdBlock numbers(first.idStart);
            ok = reader.Read(text, &spans);
            idEnd = numbers.Next();
        }
        if (!ok || !(ReadingShape::Of(*model, first.idStart, idEnd) == first)) {
            record.set_value(nullptr);
            return;
        }
        auto source = std::make_unique<DbcSourceFile>();
        source->Set(std::move(text), std::move(spans), *model, reader.NodesAddedByMention());
        record.set_value(std::move(source));
    } catch (...) {
        record.set_exception(std::current_exception());
    }
}

} // namespace

int DBCFileOperation::ReadDbc(std::string_view text, Keeping keeping)
{
    std::optional<std::string> kept;
    if (keeping != Keeping::ModelOnly)
        kept.emplace(text);
    return Read(text, std::move(kept), keeping);
}

int DBCFileOperation::ReadDbcOwned(std::string text, Keeping keeping)
{
    const std::string_view view(text);
    return Read(view, std::move(text), keeping);
}

int DBCFileOperation::Read(std::string_view text, std::optional<std::string> kept, Keeping keeping)
{
    ForgetFile();
    // The bus stays through a read; its number is given to the second reading.
    if (!m_manager->m_bus)
        m_manager->CreateElement(CREATE_BUS);
    DbcReader reader(*m_manager);
    reader.SetProgress(m_readProgress);
    const bool recordNow = kept && keeping == Keeping::TextAtOnce;
    DbcStatementSpans spans;
    const uint64_t idStart = OriginIdBlock::Reserve();
    bool ok = false;
    uint64_t idEnd = 0;
    try {
        OriginIdBlock numbers(idStart);
        ok = reader.Read(text, recordNow ? &spans : nullptr);
        idEnd = numbers.Next();
    } catch (const std::length_error&) {
        return FailTooLarge();
    } catch (const std::bad_alloc&) {
        return FailTooLarge();
    }
    m_lastError = reader.Error();
    m_readNotes = reader.Notes();
    if (!ok || !kept)
        return ok ? kReadSuccess : kReadFailure;
    // Keeping the text costs a writing of every statement (to know later which ones an
    // edit changed), done now from the model read, or beside the program from a second
    // reading, which the first save or commit that needs the record waits for.
    if (recordNow) {
        m_source.Set(std::move(*kept), std::move(spans), *m_manager, reader.NodesAddedByMention());
    } else {
        std::promise<std::unique_ptr<DbcSourceFile>> record;
        m_pendingSource = record.get_future();
        try {
            m_recordThread = std::async(std::launch::async, MakeRecord, std::move(*kept),
                ReadingShape::Of(*m_manager, idStart, idEnd), std::move(record));
        } catch (const std::system_error&) {
            // No thread to be had: the promise went with the call, so there is no record
            // and saves write the standard format.
        }
    }
    return kReadSuccess;
}

// A database larger than the model can hold (more elements of a kind than it numbers,
// or than memory takes) fails as a file that cannot be read, not with the program.
int DBCFileOperation::FailTooLarge()
{
    m_lastError = DbcReadError{0, 0, DbcErrorCode::FileUnreadable, "the database is too large to be read"};
    m_readNotes.clear();
    return kReadFailure;
}

const DbcSourceFile& DBCFileOperation::Source() const
{
    if (m_pendingSource.valid()) {
        std::unique_ptr<DbcSourceFile> made;
        try {
            made = m_pendingSource.get();
        } catch (const std::exception&) {
            // No record (too little memory for it): saves write the standard format.
        }
        if (made)
            m_source = std::move(*made);
        else
            m_source.Reset();
    }
    return m_source;
}

void DBCFileOperation::ForgetFile()
{
    // A record still being made is of no use now, but its thread must end before this
    // object does. An undo right after an open or another undo should not wait for it,
    // so it is left to end on its own; only if an older one is still running too (undo
    // after undo, quickly) is the oldest waited for, so that they do not pile up.
    std::erase_if(m_abandonedThreads, [](const std::future<void>& thread) {
        return thread.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    if (m_recordThread.valid()) {
        if (!m_abandonedThreads.empty()) {
            m_abandonedThreads.front().wait();
            m_abandonedThreads.erase(m_abandonedThreads.begin());
        }
        m_abandonedThreads.push_back(std::move(m_recordThread));
    }
    m_recordThread = {};
    m_pendingSource = {};
    m_source.Reset();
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
    return ReadDbcOwned(std::move(contents));
}

std::string DBCFileOperation::WriteDbc() const
{
    return DbcWriter(*m_manager).Write();
}

std::string DBCFileOperation::WriteKeepingFile() const
{
    const DbcSourceFile& source = Source();
    if (!source.IsSet())
        return WriteDbc();
    DbcWrittenStatements& now = m_statements;
    // The first save's list takes room for what the read's writing gave, and a little.
    now.Reserve(source.WrittenStatements() + source.WrittenStatements() / 16 + 64,
        source.WrittenTextBytes() + source.WrittenTextBytes() / 16 + 4096);
    DbcWriter(*m_manager).WriteStatements(now);
    bool nodeOrderAtRisk = false;
    std::string text = source.Merge(now, false, &nodeOrderAtRisk);
    // Only where it is needed is the node list written in full (it changes a line the
    // user did not edit): when the text would read back with the nodes in another order.
    if (nodeOrderAtRisk && !ReadBackDifference(text).empty())
        text = source.Merge(now, true);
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
