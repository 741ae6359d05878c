/*
 * Runs one command line of the tool and returns its exit code. RunCli parses the arguments, finds
 * the command in the Commands() table, checks argument count and options against its row, and
 * gathers the result in a Settings that the command functions read. Each function that loads a
 * database does so into a model of its own, and resave and edit then write it through Save.
 * Results go to the output stream and problems to the error stream. The command line is checked
 * before a file is opened, so a wrong one leaves no output file behind.
 */
#include "CliCommands.h"

#include "CliArguments.h"
#include "CliExit.h"
#include "CliHelp.h"
#include "CliInput.h"
#include "DiffCommand.h"
#include "EditOperations.h"
#include "FrameCommands.h"
#include "ModelJson.h"

#include "dbcfile/DBCFileOperation.h"
#include "dbcfile/DatabaseCheck.h"
#include "model/CDBCDataElementManager.h"
#include "model/CodePage.h"
#include "model/TextNumbers.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>

namespace {

// The default of 1024 MB is 2^30 bytes. The largest accepted value, 2^30 MB, is 2^50 bytes, so the
// product with kMegabyte cannot overflow 64 bits.
constexpr uint64_t kMegabyte = uint64_t{1} << 20;
constexpr int64_t kDefaultMaxSize = 1024; // MB
constexpr int64_t kLargestMaxSize = int64_t{1} << 30; // MB: far beyond any memory

// The parser knows these options, with their value counts, for every command; which command
// accepts which is decided later by its row in Commands(). "--help" stands in no row because
// RunCli answers it before looking at the command.
constexpr CliArguments::OptionSpec kGeneralOptions[] = {
    {"--help", 0},
    {"--encoding", 1},
    {"--max-size", 1},
    {"--normalize", 0},
    {"--json", 0},
    {"--payload", 1},
    {"--batch", 1},
};

struct Command {
    std::string_view name;
    std::string_view arguments; // what it takes, as a wrong command line is told
    size_t positionals;         // how many arguments it takes after its name
    size_t morePositionals;     // how many more it may take
    std::vector<std::string_view> options;
    bool edits;                 // takes the edit operations
};

// Half the range, because RunCli adds it to `positionals`: with SIZE_MAX the sum for encode would
// wrap round to 2 and refuse every call.
constexpr size_t kAnyNumber = SIZE_MAX / 2;

// Rows hold what can be checked by counting alone. decode admits one to three arguments here,
// since the right number depends on --batch; RunFrameCommand settles that. A new command needs a
// row here and a branch in RunCli. The one static vector also lets the search in RunCli take
// begin() and end() from separate calls.
const std::vector<Command>& Commands()
{
    static const std::vector<Command> commands = {
        {"check", "FILE", 1, 0, {"--encoding", "--max-size"}, false},
        {"dump", "FILE", 1, 0, {"--encoding", "--max-size"}, false},
        {"resave", "IN OUT", 2, 0, {"--encoding", "--max-size", "--normalize"}, false},
        {"edit", "IN OUT OPERATION...", 2, 0, {"--encoding", "--max-size", "--normalize"}, true},
        {"decode", "FILE ID HEX (or FILE --batch LIST)", 1, 2, {"--encoding", "--max-size", "--json", "--batch"}, false},
        {"encode", "FILE ID SIG=VALUE...", 3, kAnyNumber, {"--encoding", "--max-size", "--payload"}, false},
        {"decode-log", "FILE LOG", 2, 0, {"--encoding", "--max-size"}, false},
        {"diff", "A B", 2, 0, {"--encoding", "--max-size", "--json"}, false},
    };
    return commands;
}

int Usage(std::ostream& err, const std::string& problem)
{
    err << problem << "\n" << CliHelp::UsageLines() << "\n";
    return ExitCode(CliExit::Usage);
}

// What a command was asked, once the command line is known to be right.
struct Settings {
    // The positional arguments after the command's name, not all of them files: the input comes
    // first, OUT or the second database of diff is [1], and for decode and encode the rest are the
    // ID and payload or values.
    std::vector<std::string> files;
    std::string encodingName; // empty: detect it from the file
    uint64_t maxBytes = kDefaultMaxSize * kMegabyte;
    bool normalize = false;
    // In command-line order, which is the order Edit applies them in.
    std::vector<CliArguments::Option> operations;
};

// `saves`: the command writes the database again (its text is kept for that).
std::optional<CliExit> ReadInput(CDBCDataElementManager& manager, const Settings& settings,
    std::unique_ptr<CodePage>& encoding, std::ostream& err, bool saves)
{
    // Nothing returned means success, and the callers then use *encoding without a test. A
    // returned code ends the command as it is.
    return ReadDatabase(manager, {settings.files.front(), settings.encodingName, settings.maxBytes, saves}, encoding, err);
}

// How a saved file is written. The choice is made here alone, for every command that
// saves.
enum class SaveStyle {
    KeepText,  // the user's file as it was, but for the statements edited
    Normalize, // the whole file in the standard format
};

bool SaveDbc(const CDBCDataElementManager& manager, const std::string& path, SaveStyle style, std::string* error)
{
    return manager.m_fileOp->WriteDbcFile(path, error,
        style == SaveStyle::Normalize ? DBCFileOperation::SaveForm::Standard : DBCFileOperation::SaveForm::KeepFile);
}

// Message EngineData with ID 288 gives "EngineData (288)", its signal Speed "EngineData.Speed"; a
// signal without a message gives its bare name and null an empty text. The kind must be tested
// before each cast. Names stay in the file's encoding, so the caller converts the whole label.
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
CliExit Check(const Settings& settings, std::ostream& out, std::ostream& err)
{
    CommandModel model;
    CDBCDataElementManager& manager = *model;
    std::unique_ptr<CodePage> encoding;
    if (std::optional<CliExit> failed = ReadInput(manager, settings, encoding, err, false))
        return *failed;
    const std::vector<DbcReadNote>& notes = manager.m_fileOp->ReadNotes();
    for (const DbcReadNote& note : notes) {
        // Notes and findings both have three tab-separated columns: code, position and text here;
        // kind, element and detail below.
        out << DbcNoteCodeName(note.code) << "\tline " << note.line << ", column " << note.column << "\t"
            << DbcNoteText(note.code, encoding->ToUtf8(note.subject)) << "\n";
    }
    std::vector<CheckFinding> findings = DatabaseCheck::Run(manager);
    for (const CheckFinding& finding : findings) {
        out << DatabaseCheck::KindName(finding.kind) << "\t" << encoding->ToUtf8(ElementLabel(finding.element))
            << "\t" << encoding->ToUtf8(finding.detail) << "\n";
    }
    // A reading note alone is enough for exit code 1, even when the check itself finds nothing.
    return findings.empty() && notes.empty() ? CliExit::Done : CliExit::Findings;
}

CliExit Dump(const Settings& settings, std::ostream& out, std::ostream& err)
{
    CommandModel model;
    CDBCDataElementManager& manager = *model;
    std::unique_ptr<CodePage> encoding;
    if (std::optional<CliExit> failed = ReadInput(manager, settings, encoding, err, false))
        return *failed;
    out << ModelToJson(manager, *encoding).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
        << "\n";
    return CliExit::Done;
}

CliExit Save(const CDBCDataElementManager& manager, const Settings& settings, std::ostream& err)
{
    std::string error;
    // files[1] exists because resave and edit, the callers, both require two positional arguments
    // in their rows.
    if (!SaveDbc(manager, settings.files[1], settings.normalize ? SaveStyle::Normalize : SaveStyle::KeepText, &error)) {
        err << error << "\n";
        return CliExit::CannotWrite;
    }
    return CliExit::Done;
}

CliExit Resave(const Settings& settings, std::ostream& err)
{
    CommandModel model;
    CDBCDataElementManager& manager = *model;
    std::unique_ptr<CodePage> encoding;
    if (std::optional<CliExit> failed = ReadInput(manager, settings, encoding, err, true))
        return *failed;
    return Save(manager, settings, err);
}

// Every operation in turn; the first refused one ends the edit before anything is written.
CliExit Edit(const Settings& settings, std::ostream& err)
{
    CommandModel model;
    CDBCDataElementManager& manager = *model;
    std::unique_ptr<CodePage> encoding;
    if (std::optional<CliExit> failed = ReadInput(manager, settings, encoding, err, true))
        return *failed;
    // The operations share one model, so each works on what the earlier ones left. A refusal
    // returns before Save, and the changes already made are dropped with the model.
    for (const CliArguments::Option& operation : settings.operations) {
        std::string reason;
        if (!EditOperations::Apply(manager, *encoding, operation, &reason)) {
            err << "edit refused: " << operation.name;
            for (const std::string& value : operation.values)
                err << " " << value;
            err << ": " << reason << "\n" << settings.files[1] << " not written\n";
            return CliExit::EditRefused;
        }
    }
    return Save(manager, settings, err);
}

// The frame commands, once the general options are checked.
CliExit RunFrameCommand(const std::string& name, const Settings& settings, const CliArguments::Parsed& parsed,
    const CliStreams& streams)
{
    FrameCommands::Settings frame;
    // The first argument is the database, the others go on unread as the command's own. Options
    // such as --payload have exactly one value by their specification, so front() is valid below.
    frame.database = {settings.files.front(), settings.encodingName, settings.maxBytes, false};
    frame.arguments.assign(settings.files.begin() + 1, settings.files.end());
    frame.json = parsed.Has("--json");
    if (const auto* payload = parsed.Last("--payload"))
        frame.payload = payload->front();
    if (const auto* batch = parsed.Last("--batch"))
        frame.batch = batch->front();
    if (name == "decode") {
        // With --batch nothing may follow FILE; without it exactly ID and HEX must. "decode FILE
        // 0x120" passes the count in RunCli, having one to three arguments, and is refused here.
        if (frame.batch ? !frame.arguments.empty() : frame.arguments.size() != 2) {
            Usage(streams.err, "decode takes FILE ID HEX, or FILE --batch LIST");
            return CliExit::Usage;
        }
        return FrameCommands::Decode(frame, streams);
    }
    if (name == "encode")
        return FrameCommands::Encode(frame, streams);
    // decode-log is reached by elimination: RunCli sends here every name it has no branch for, so
    // a new command without a branch would run as decode-log.
    return FrameCommands::DecodeLog(frame, streams);
}

} // namespace

int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    return RunCli(arguments, CliStreams{std::cin, out, err, false});
}

int RunCli(const std::vector<std::string>& arguments, const CliStreams& streams)
{
    std::ostream& out = streams.out;
    std::ostream& err = streams.err;
    if (arguments.empty())
        return Usage(err, "no command given");
    std::vector<CliArguments::OptionSpec> known(std::begin(kGeneralOptions), std::end(kGeneralOptions));
    const auto operations = EditOperations::Options();
    known.insert(known.end(), operations.begin(), operations.end());
    std::string problem;
    const std::optional<CliArguments::Parsed> parsed = CliArguments::Parse(arguments, known, &problem);
    if (!parsed)
        return Usage(err, problem);
    // Help comes before the command is looked up, so it works with no command or an unknown one.
    // Parsing comes first, though: an unknown option beside --help is still a usage error.
    if (parsed->Has("--help") || (!parsed->positionals.empty() && parsed->positionals.front() == "help")) {
        out << CliHelp::Text();
        return ExitCode(CliExit::Done);
    }
    // Arguments were given, but options only, as in "--json" alone.
    if (parsed->positionals.empty())
        return Usage(err, "no command given");
    const std::string& name = parsed->positionals.front();
    const auto command = std::find_if(
        Commands().begin(), Commands().end(), [&](const Command& c) { return c.name == name; });
    if (command == Commands().end())
        return Usage(err, "unknown command: " + name);

    Settings settings;
    settings.files.assign(parsed->positionals.begin() + 1, parsed->positionals.end());
    if (settings.files.size() < command->positionals
        || settings.files.size() > command->positionals + command->morePositionals)
        return Usage(err, name + " takes " + std::string(command->arguments));
    // An option known to the parser may still be wrong for this command: "check FILE --json" is
    // refused. Operations are collected in order with repeats kept, whereas for general options
    // the last occurrence counts.
    for (const CliArguments::Option& option : parsed->options) {
        const bool allowed = std::find(command->options.begin(), command->options.end(), option.name)
                != command->options.end()
            || (command->edits && EditOperations::IsOperation(option.name));
        if (!allowed)
            return Usage(err, name + " takes no option " + option.name);
        if (EditOperations::IsOperation(option.name))
            settings.operations.push_back(option);
    }
    if (command->edits && settings.operations.empty())
        return Usage(err, "edit needs at least one operation");
    // Opened only to test the name, so that an unknown encoding is reported as a usage error
    // before any file is read. The name is what the commands get.
    if (const auto* encodingName = parsed->Last("--encoding")) {
        std::string error;
        if (!CodePage::Open(encodingName->front(), &error)) {
            err << error << "\n";
            return ExitCode(CliExit::Usage);
        }
        settings.encodingName = encodingName->front();
    }
    if (const auto* maxSize = parsed->Last("--max-size")) {
        const std::optional<int64_t> megabytes = TextNumbers::ReadInteger(maxSize->front());
        // Zero is refused too, so the limit passed on is at least one megabyte.
        if (!megabytes || *megabytes < 1 || *megabytes > kLargestMaxSize)
            return Usage(err, "--max-size needs a whole number of megabytes from 1 to " + std::to_string(kLargestMaxSize));
        settings.maxBytes = static_cast<uint64_t>(*megabytes) * kMegabyte;
    }
    settings.normalize = parsed->Has("--normalize");

    CliExit result = CliExit::Done;
    if (name == "check")
        result = Check(settings, out, err);
    else if (name == "dump")
        result = Dump(settings, out, err);
    else if (name == "resave")
        result = Resave(settings, err);
    else if (name == "edit")
        result = Edit(settings, err);
    else if (name == "diff")
        result = DiffCommand::Run({settings.files[0], settings.encodingName, settings.maxBytes, false},
            {settings.files[1], settings.encodingName, settings.maxBytes, false}, parsed->Has("--json"), out, err);
    else
        result = RunFrameCommand(name, settings, *parsed, streams);
    return ExitCode(result);
}
