#include "CliCommands.h"

#include "ModelJson.h"

#include "dbcfile/DBCFileOperation.h"
#include "dbcfile/DatabaseCheck.h"
#include "model/CDBCDataElementManager.h"
#include "model/CodePage.h"
#include "model/EncodingGuess.h"
#include "model/TextNumbers.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr int kExitFindings = 1;
constexpr int kExitReadFailure = 2;
constexpr int kExitWriteFailure = 3;
constexpr int kExitUsage = 64;

constexpr const char* kUsage =
    "usage: pelmora4-cli check [--encoding NAME] FILE | dump [--encoding NAME] FILE | resave IN OUT";

// Reads `path` into `manager`; on failure prints where and why ("path:line:column:
// text", the name it quotes converted from the file's encoding) and returns false.
bool ReadFile(CDBCDataElementManager& manager, const std::string& path, const CodePage& encoding,
    std::ostream& err)
{
    int result = manager.m_fileOp->ReadDbcFile(path);
    if (result == DBCFileOperation::kReadSuccess)
        return true;
    const DbcReadError& error = manager.m_fileOp->LastError();
    err << path;
    if (error.line > 0)
        err << ":" << error.line << ":" << error.column;
    // A file that cannot be read at all: the system's words, already in its encoding.
    const std::string subject =
        error.code == DbcErrorCode::FileUnreadable ? error.subject : encoding.ToUtf8(error.subject);
    err << ": " << DbcErrorText(error.code, subject) << "\n";
    return false;
}

std::string ElementLabel(const CDBCElement* element)
{
    if (!element)
        return "";
    if (element->GetKind() == KIND_MESSAGE) {
        auto* message = static_cast<const CMSGData*>(element);
        return message->m_name + " (" + TextNumbers::FormatInt(message->m_id) + ")";
    }
    if (element->GetKind() == KIND_SIGNAL) {
        const CMSGData* message = static_cast<const CSIGData*>(element)->GetMessage();
        return (message ? message->m_name + "." : std::string()) + element->m_name;
    }
    return element->m_name;
}

// Reading notes first (where the file was repaired or kept as written), then the
// check's findings; the names they quote are converted from the file's encoding.
int Check(const std::string& path, const CodePage& encoding, std::ostream& out, std::ostream& err)
{
    CDBCDataElementManager manager;
    if (!ReadFile(manager, path, encoding, err))
        return kExitReadFailure;
    const std::vector<DbcReadNote>& notes = manager.m_fileOp->ReadNotes();
    for (const DbcReadNote& note : notes) {
        out << DbcNoteCodeName(note.code) << "\tline " << note.line << ", column " << note.column << "\t"
            << DbcNoteText(note.code, encoding.ToUtf8(note.subject)) << "\n";
    }
    std::vector<CheckFinding> findings = DatabaseCheck::Run(manager);
    for (const CheckFinding& finding : findings) {
        out << DatabaseCheck::KindName(finding.kind) << "\t" << encoding.ToUtf8(ElementLabel(finding.element)) << "\t"
            << encoding.ToUtf8(finding.detail) << "\n";
    }
    return findings.empty() && notes.empty() ? 0 : kExitFindings;
}

int Dump(const std::string& path, const CodePage& encoding, std::ostream& out, std::ostream& err)
{
    CDBCDataElementManager manager;
    if (!ReadFile(manager, path, encoding, err))
        return kExitReadFailure;
    out << ModelToJson(manager, encoding).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
        << "\n";
    return 0;
}

// The encoding of the system locale (only the character type category: number
// formatting must stay "C"), or UTF-8 if iconv does not know it.
std::string SystemEncodingName()
{
    std::setlocale(LC_CTYPE, "");
    std::string name = CodePage::SystemEncodingName();
    return CodePage::IsKnown(name) ? name : "UTF-8";
}

int Resave(const std::string& input, const std::string& output, std::ostream& err)
{
    CDBCDataElementManager manager;
    std::unique_ptr<CodePage> encoding = CodePage::Open(SystemEncodingName());
    if (!ReadFile(manager, input, *encoding, err))
        return kExitReadFailure;
    std::string error;
    if (!manager.m_fileOp->WriteDbcFile(output, &error)) {
        err << error << "\n";
        return kExitWriteFailure;
    }
    return 0;
}

int Usage(std::ostream& err, const std::string& problem)
{
    err << problem << "\n" << kUsage << "\n";
    return kExitUsage;
}

// As the program does: UTF-8 for a file that is valid UTF-8, else the locale's code page
// (or, where the locale gives UTF-8, the region's usual code page for DBC files).
std::string DetectedEncoding(const std::string& path)
{
    const std::string localeEncoding = SystemEncodingName(); // sets LC_CTYPE from the environment
    const char* localeName = std::setlocale(LC_CTYPE, nullptr);
    const std::string codePage = EncodingGuess::DefaultCodePage(localeEncoding, localeName ? localeName : "");
    std::error_code ignored;
    std::ifstream file(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(path, ignored) || !file)
        return codePage; // reading the file reports the problem
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return EncodingGuess::ForFile(bytes.str(), codePage);
}

} // namespace

int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.empty())
        return Usage(err, "no command given");
    const std::string& command = arguments[0];
    std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (command == "check" || command == "dump") {
        std::string encodingName;
        std::vector<std::string> files;
        for (size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] == "--encoding") {
                if (i + 1 >= rest.size())
                    return Usage(err, "--encoding needs a name");
                encodingName = rest[++i];
            } else if (rest[i].rfind("--encoding=", 0) == 0) {
                encodingName = rest[i].substr(11);
            } else {
                files.push_back(rest[i]);
            }
        }
        if (files.size() != 1)
            return Usage(err, command + " takes one file");
        if (encodingName.empty())
            encodingName = DetectedEncoding(files[0]);
        std::string error;
        std::unique_ptr<CodePage> encoding = CodePage::Open(encodingName, &error);
        if (!encoding) {
            err << error << "\n";
            return kExitUsage;
        }
        return command == "check" ? Check(files[0], *encoding, out, err) : Dump(files[0], *encoding, out, err);
    }
    if (command == "resave") {
        if (rest.size() != 2)
            return Usage(err, "resave takes an input and an output file");
        return Resave(rest[0], rest[1], err);
    }
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage << "\n";
        return 0;
    }
    return Usage(err, "unknown command: " + command);
}
