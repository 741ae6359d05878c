/*
 * Holds the tool's two help texts: a short usage note shown after a wrong command line, and the
 * full help that --help prints. The full text is mostly one fixed literal, to which the exit codes
 * are added from the table in CliExit.h. Commands, options and defaults are written out by hand,
 * so a change to the command table or the option lists has to be repeated here, in the short note
 * as well where it names the command.
 */
#include "CliHelp.h"

#include "CliExit.h"

namespace {

// Has no line break at its end, because the caller that prints it after the problem adds one. The
// continuation lines are indented by seven spaces, the width of "usage: ", so that the commands
// line up below each other.
constexpr const char* kUsage = "usage: pelmora4-cli check FILE | dump FILE | resave IN OUT | edit IN OUT OPERATION...\n"
                               "       | decode FILE ID HEX | encode FILE ID SIG=VALUE... | decode-log FILE LOG | diff A B\n"
                               "       (pelmora4-cli --help tells the options, operations and exit codes)";

} // namespace

namespace CliHelp {

// The pointer is to a string literal: it stays valid for the whole run and the caller must not
// free it.
const char* UsageLines()
{
    return kUsage;
}

// Builds a new string on each call, already ending in a line break, so RunCli prints it as it is.
// Some facts in the literal repeat values kept elsewhere: the default of 1024 must agree with
// kDefaultMaxSize in CliCommands.cpp, and the "exit 1", "exit 4" and "Exit 0" in the command
// descriptions with the values of CliExit. Only the list at the end follows the enum by itself.
std::string Text()
{
    std::string text =
        "usage: pelmora4-cli COMMAND ARGUMENTS [OPTIONS]\n"
        "\n"
        "commands:\n"
        "  check FILE            reading notes, then the database check's findings, one per line\n"
        "  dump FILE             the model and its reading notes as JSON (texts in UTF-8)\n"
        "  resave IN OUT         read and write back, as open and save in the program\n"
        "  edit IN OUT OPERATION...\n"
        "                        apply the operations in the order given, through the program's\n"
        "                        checks; all or nothing: a refused operation writes no OUT\n"
        "  decode FILE ID HEX    one frame of the message ID (payload HEX, 0..64 bytes): a line per\n"
        "                        signal, \"NAME = PHYSICAL UNIT \"DESCRIPTION\" (raw RAW)\" and \"out of\n"
        "                        range [MIN|MAX]\" after it; multiplexed signals only of the switch's\n"
        "                        value; signals a short payload lacks, and extended multiplexing\n"
        "                        (not applied), are told on standard error\n"
        "  decode FILE --batch LIST\n"
        "                        a frame per line \"ID HEX\" of LIST (\"-\": standard input), a JSON\n"
        "                        line each as --json prints it ({\"error\": ...} for a wrong line)\n"
        "  encode FILE ID SIG=VALUE...\n"
        "                        the payload (hex) with these values: VALUE a physical value, rounded\n"
        "                        to the nearest raw value (told on standard error), or the text of a\n"
        "                        value description; a multiplexed signal sets its switch; all or\n"
        "                        nothing: a value its bits cannot hold is refused (exit 4)\n"
        "  decode-log FILE LOG   a candump log (\"(1436509052.249713) can0 123#DEADBEEF\", 123##1... for\n"
        "                        CAN FD; \"-\": standard input) as CSV: a row per decoded signal with\n"
        "                        time,bus,identifier,message,signal,physical value,unit,description\n"
        "                        (a header row first, RFC 4180; the time and identifier as the log\n"
        "                        writes them, values in the shortest form that reads back exactly).\n"
        "                        3 hex digits are a standard identifier, 8 an extended one (the BO_\n"
        "                        number with bit 31 set); the first message of an identifier decodes\n"
        "                        it. Remote and error frames are skipped, bad lines told with their\n"
        "                        number (exit 1); the counts on standard error at the end\n"
        "  diff A B              what changed from A to B, element by element, a line per difference\n"
        "                        grouped by message (\"message 0x120 EngineData: signal Speed: factor\n"
        "                        0.1 -> 0.05\"); order and formatting never count. Each file is read\n"
        "                        in its own encoding (--encoding: both in that one). Exit 0 when\n"
        "                        equal, 1 when they differ\n"
        "\n"
        "options (anywhere among the arguments; \"--\" ends them; --name VALUE or --name=VALUE):\n"
        "  --encoding NAME       the file's encoding (GBK, WINDOWS-1252, UTF-8...); default: UTF-8\n"
        "                        for a file that is valid UTF-8, else the locale's code page\n"
        "  --max-size MB         refuse an input file larger than MB megabytes (default 1024)\n"
        "  --normalize           resave, edit: write the whole file in the standard format\n"
        "  --json                decode: {\"message\", \"id\", \"signals\": [{\"name\", \"raw\", \"physical\",\n"
        "                        \"unit\", \"description\", \"in_range\"}], \"not_decoded\": [{\"name\",\n"
        "                        \"reason\"}], \"extended_multiplexing_not_applied\"}\n"
        "                        diff: {\"differences\": [{\"change\": added|removed|changed|renamed,\n"
        "                        \"element\", \"target\", \"field\", \"old\", \"new\"}]}\n"
        "  --payload HEX         encode: start from this payload (default: zeros of the message's length)\n"
        "  --batch LIST          decode: the frames of LIST, one \"ID HEX\" per line\n"
        "  --help                this text\n"
        "\n"
        "edit operations (texts are UTF-8 and are written in the file's encoding):\n"
        "  --rename TARGET NEW                 a node, message or signal\n"
        "  --rename-signal ID:SIG NEW\n"
        "  --delete TARGET                     a node that sends no message, a message without\n"
        "                                      signals, a signal\n"
        "  --set TARGET FIELD=VALUE            one field:\n"
        "        db, node:   comment\n"
        "        message:    id, length, transmitter, comment\n"
        "        signal:     start, length, order=intel|motorola, sign=signed|unsigned,\n"
        "                    factor, offset, min, max, unit, receivers=A,B, comment\n"
        "  --set-signal ID:SIG FIELD=VALUE\n"
        "  --add-node NAME\n"
        "  --add-message ID NAME LENGTH TRANSMITTER\n"
        "  --add-signal ID:SIG FIELD=VALUE,... the signal fields; start and length needed, min and\n"
        "                                      max follow what the signal can send unless given\n"
        "  --set-values signal:ID:SIG 0=Off,1=On\n"
        "                                      the value descriptions (\"\" for none)\n"
        "  --set-attribute NAME TARGET VALUE   an ENUM value by its label\n"
        "  In a list, a piece without '=' belongs to the value before it (receivers=A,B).\n"
        "\n"
        "targets:\n"
        "  db, node:NAME, message:ID, signal:ID:SIG (decode and encode take the ID alone)\n"
        "  ID is the number of the file's BO_ line (decimal, bit 31 set for an extended\n"
        "  identifier) or the same number in 0x hex; where messages share an identifier,\n"
        "  ID/NAME picks one (message:256/Engine, signal:256/Engine:Speed).\n"
        "\n"
        "exit codes:\n";
    // The table's order is the order of the list, and a code without an entry there is missing
    // from the help. Each meaning is put on one line without wrapping, however long it is, so its
    // wording in CliExit.h decides how wide the help gets.
    for (const CliExitMeaning& exit : CliExitMeanings()) {
        const std::string code = std::to_string(ExitCode(exit.code));
        // Pads the code to four characters so that the meanings start in one column: "0" gets
        // three spaces and "64" two, both putting the text after six characters with the indent. A
        // four-digit code would touch its meaning. With five digits the unsigned subtraction would
        // wrap to a huge count and the string constructor would throw, so codes must stay below
        // that length.
        text += "  " + code + std::string(4 - code.size(), ' ') + exit.meaning + "\n";
    }
    return text;
}

} // namespace CliHelp
