#include "CliInput.h"

#include "BoundedRead.h"
#include "MappedInput.h"
#include "ProcessHeap.h"

#include "dbcfile/DBCFileOperation.h"
#include "model/CDBCDataElementManager.h"
#include "model/CodePage.h"
#include "model/EncodingGuess.h"

#include <clocale>
#include <filesystem>
#include <ostream>
#include <vector>

namespace {

// The encoding of the system locale (only the character type category: number
// formatting must stay "C"), or UTF-8 if iconv does not know it.
std::string SystemEncodingName()
{
    std::setlocale(LC_CTYPE, "");
    std::string name = CodePage::SystemEncodingName();
    return CodePage::IsKnown(name) ? name : "UTF-8";
}

// As the program does: UTF-8 for a file that is valid UTF-8, else the locale's code page
// (or, where the locale gives UTF-8, the region's usual code page for DBC files).
std::string DetectedEncoding(std::string_view bytes)
{
    const std::string localeEncoding = SystemEncodingName(); // sets LC_CTYPE from the environment
    const char* localeName = std::setlocale(LC_CTYPE, nullptr);
    return EncodingGuess::ForFile(bytes, EncodingGuess::DefaultCodePage(localeEncoding, localeName ? localeName : ""));
}

// Whether the models of commands are left to the system at exit (see CommandModel).
bool g_leaveModelsToExit = false;

} // namespace

CommandModel::CommandModel()
    : m_model(new CDBCDataElementManager)
{
}

CommandModel::~CommandModel()
{
    if (!g_leaveModelsToExit) {
        delete m_model;
        return;
    }
    // Held from a list that is never destroyed, so that leak checkers see it reachable.
    static auto* const left = new std::vector<CDBCDataElementManager*>;
    left->push_back(m_model);
}

void CommandModel::LeaveModelsToProcessExit()
{
    g_leaveModelsToExit = true;
}

namespace {

// Reads `bytes` of the file at `path` into `manager` (see ReadDatabase).
std::optional<CliExit> ReadText(CDBCDataElementManager& manager, std::string_view bytes, const DatabaseInput& input,
    std::unique_ptr<CodePage>& encoding, std::ostream& err)
{
    encoding = CodePage::Open(input.encodingName.empty() ? DetectedEncoding(bytes) : input.encodingName);
    if (!encoding)
        encoding = CodePage::Open("UTF-8");
    // A command that saves does so right after its read: the record is made at once.
    const auto keeping = input.saves ? DBCFileOperation::Keeping::TextAtOnce : DBCFileOperation::Keeping::ModelOnly;
    if (manager.m_fileOp->ReadDbc(bytes, keeping) == DBCFileOperation::kReadSuccess)
        return std::nullopt;
    const DbcReadError& error = manager.m_fileOp->LastError();
    err << input.path;
    if (error.line > 0)
        err << ":" << error.line << ":" << error.column;
    err << ": " << DbcErrorText(error.code, encoding->ToUtf8(error.subject)) << "\n";
    return CliExit::Unreadable;
}

} // namespace

std::optional<CliExit> ReadDatabase(CDBCDataElementManager& manager, const DatabaseInput& input,
    std::unique_ptr<CodePage>& encoding, std::ostream& err)
{
    const std::string& path = input.path;
    // A command that only looks reads a large file through a mapping that lets go of
    // what the reader is done with.
    if (!input.saves) {
        if (std::unique_ptr<MappedInput> mapped = MappedInput::Open(path, input.maxBytes)) {
            ProcessHeap::PrepareForRead(mapped->Text().size());
            MappedInput::TruncationGuard guard(*mapped, path, ExitCode(CliExit::Unreadable));
            MappedInput& text = *mapped;
            manager.m_fileOp->SetReadProgress([&text](size_t offset) { text.ReleaseBefore(offset); });
            // The mapping goes with this scope, whatever way it is left.
            struct ProgressReset {
                CDBCDataElementManager& manager;
                ~ProgressReset() { manager.m_fileOp->SetReadProgress({}); }
            } reset{manager};
            return ReadText(manager, text.Text(), input, encoding, err);
        }
    }
    std::string bytes;
    std::string reason;
    std::error_code sizeUnknown;
    const auto fileBytes = std::filesystem::file_size(path, sizeUnknown);
    if (!sizeUnknown)
        ProcessHeap::PrepareForRead(fileBytes);
    if (!ReadBounded(path, input.maxBytes, bytes, &reason)) {
        err << path << ": " << reason << "\n";
        return CliExit::Unreadable;
    }
    return ReadText(manager, bytes, input, encoding, err);
}
