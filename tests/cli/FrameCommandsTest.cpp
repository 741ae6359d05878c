/*
 * Runs the decode, encode and decode-log commands inside the test process on one small database
 * and compares their output, notes and exit codes, mostly as exact text. The fixture writes that
 * database to a folder of its own, RunTool passes arguments and standard input to RunCli, and each
 * test checks what comes back. Expected values follow from the bit layouts in the database text,
 * so changing a signal there changes results in several tests. Payloads are pairs of hex digits
 * with byte 0 first.
 */
#include "CliCommands.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

// The second parameter is what the command finds on standard input, for the tests that give "-" as
// the file. By default it is empty, so a command that reads it by mistake ends at once and does
// not wait.
CliRun RunTool(const std::vector<std::string>& arguments, const std::string& input = "")
{
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = RunCli(arguments, CliStreams{in, out, err, false});
    return {code, out.str(), err.str()};
}

// Big is extended 0x400 (2147484672 is 0x80000400) and ExtMux is standard 1024, also 0x400, so
// only bit 31 tells them apart. Identifier 300 is used twice on purpose. Gear is Motorola from bit
// 27 down to 24, the low half of byte 3, and one of its texts has a comma for the CSV tests.
const char* const kDatabase = R"(VERSION ""
NS_ :
BS_:
BU_: ECU
BO_ 256 Plain: 8 ECU
 SG_ Speed : 0|16@1+ (0.01,0) [0|250] "km/h" ECU
 SG_ Temp : 16|8@1- (1,-40) [-40|85] "°C" ECU
 SG_ Gear : 27|4@0+ (1,0) [0|0] "" ECU
BO_ 2147484672 Big: 8 ECU
 SG_ Total : 0|64@1- (1,0) [0|0] "" ECU
BO_ 1280 Unsigned64: 8 ECU
 SG_ Count : 7|64@0+ (1,0) [0|0] "" ECU
BO_ 512 Floats: 12 ECU
 SG_ Single : 0|32@1- (1,0) [0|0] "" ECU
 SG_ Double : 32|64@1- (1,0) [0|0] "" ECU
BO_ 768 Muxed: 8 ECU
 SG_ Mode M : 0|4@1+ (1,0) [0|0] "" ECU
 SG_ A m0 : 8|8@1+ (1,0) [0|0] "" ECU
 SG_ B m1 : 8|16@1+ (1,0) [0|0] "" ECU
BO_ 1024 ExtMux: 8 ECU
 SG_ Main M : 0|2@1+ (1,0) [0|0] "" ECU
 SG_ Sub m1M : 8|4@1+ (1,0) [0|0] "" ECU
BO_ 300 Twin: 8 ECU
 SG_ One : 0|8@1+ (1,0) [0|0] "" ECU
BO_ 300 Twin2: 8 ECU
 SG_ Two : 0|8@1+ (1,0) [0|0] "" ECU
VAL_ 256 Gear 0 "Park" 1 "Reverse" 2 "Neutral, idle" 3 "Drive" ;
SIG_VALTYPE_ 512 Single : 1;
SIG_VALTYPE_ 512 Double : 2;
SG_MUL_VAL_ 1024 Sub Main 1-1;
)";

class FrameCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("pelmora-frames-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        dbc = WriteFile("frames.dbc", kDatabase);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string WriteFile(const std::string& name, const std::string& contents)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }

    fs::path folder;
    std::string dbc;
};

TEST_F(FrameCommandsTest, DecodePrintsALinePerSignal)
{
    // C4 09 is 0x09C4 = 2500, times 0.01 gives 25. FF is -1 as a signed byte, and minus 40 gives
    // -41, just below the range. The low half of 02 is Gear. Its range [0|0] sets no limits, so 2
    // gets no remark.
    const CliRun run = RunTool({"decode", dbc, "256", "C409FF0200000000"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
        "Speed = 25 km/h (raw 2500)\n"
        "Temp = -41 \u00b0C (raw -1) out of range [-40|85]\n"
        "Gear = 2 \"Neutral, idle\" (raw 2)\n");
    EXPECT_EQ(run.err, "");

    // Only the multiplexed signals of the switch's value.
    const CliRun muxed = RunTool({"decode", dbc, "0x300", "01 34 12 00 00 00 00 00"});
    // Mode is 1, so B is shown and A is left out, though both start at bit 8. Bytes 34 12 read low
    // byte first are 0x1234 = 4660. Spaces between the pairs are allowed.
    EXPECT_EQ(muxed.out, "Mode = 1 (raw 1)\nB = 4660 (raw 4660)\n");

    // Two bytes hold Speed (bits 0 to 15) and nothing more. The signals that do not fit are named
    // on the error stream, and the run still counts as a success.
    const CliRun shortPayload = RunTool({"decode", dbc, "256", "C409"});
    EXPECT_EQ(shortPayload.exitCode, 0);
    EXPECT_EQ(shortPayload.out, "Speed = 25 km/h (raw 2500)\n");
    EXPECT_EQ(shortPayload.err,
        "note: Temp not decoded: the payload is too short for it\n"
        "note: Gear not decoded: the payload is too short for it\n");

    const CliRun extended = RunTool({"decode", dbc, "1024", "0105000000000000"});
    EXPECT_EQ(extended.out, "Main = 1 (raw 1)\nSub = 5 (raw 5)\n");
    EXPECT_NE(extended.err.find("extended multiplexing (SG_MUL_VAL_), which is not applied"), std::string::npos)
        << extended.err;
}

TEST_F(FrameCommandsTest, DecodeJsonHasExactRawValues)
{
    const CliRun run = RunTool({"decode", "--json", dbc, "1280", "FFFFFFFFFFFFFFFF"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json count = nlohmann::json::parse(run.out);
    EXPECT_EQ(count["message"], "Unsigned64");
    EXPECT_EQ(count["id"], 1280);
    ASSERT_EQ(count["signals"].size(), 1u);
    EXPECT_EQ(count["signals"][0]["raw"].get<uint64_t>(), UINT64_MAX);
    // A double cannot hold 2^64 - 1 and would round it up to 2^64. Comparing the printed digits
    // proves the number went into the JSON as an integer.
    EXPECT_EQ(count["signals"][0]["raw"].dump(), "18446744073709551615");

    const nlohmann::json big = nlohmann::json::parse(RunTool({"decode", "--json", dbc, "0x80000400", "FEFFFFFFFFFFFFFF"}).out);
    EXPECT_EQ(big["id"], 2147484672);
    EXPECT_EQ(big["signals"][0]["raw"].get<int64_t>(), -2);

    const nlohmann::json plain = nlohmann::json::parse(RunTool({"decode", dbc, "256", "C409FF", "--json"}).out);
    // The whole object is compared, so an added, missing or renamed key fails. Three bytes reach
    // Temp but not Gear, which moves to not_decoded. The option may also stand last.
    const nlohmann::json expected = nlohmann::json::parse(R"({"message": "Plain", "id": 256, "signals": [
        {"name": "Speed", "raw": 2500, "physical": 25.0, "unit": "km/h", "description": null, "in_range": true},
        {"name": "Temp", "raw": -1, "physical": -41.0, "unit": "\u00b0C", "description": null, "in_range": false}],
        "not_decoded": [{"name": "Gear", "reason": "the payload is too short for it"}],
        "extended_multiplexing_not_applied": false})");
    EXPECT_EQ(plain, expected);

    const nlohmann::json floats =
        nlohmann::json::parse(RunTool({"decode", "--json", dbc, "512", "0000C03F000000000000F03F"}).out);
    // 00 00 C0 3F is 0x3FC00000 low byte first, the 32 bit float 1.5. The other eight bytes are
    // the 64 bit float 1. SIG_VALTYPE_ is what makes these bits floats and not integers.
    EXPECT_EQ(floats["signals"][0]["raw"], 1.5);
    EXPECT_EQ(floats["signals"][1]["physical"], 1.0);
}

TEST_F(FrameCommandsTest, DecodeNamesTheMessageAsEditDoes)
{
    EXPECT_EQ(RunTool({"decode", dbc, "300/Twin2", "07"}).out, "Two = 7 (raw 7)\n");
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* error; // a part of the message on standard error
    };
    // Three codes are kept apart: 2 for a file that cannot be opened, 4 for a name or identifier
    // the database does not settle, 64 for a wrong command line. The 130 zeros make 65 bytes, one
    // over the limit, and "123" has an odd digit.
    const Case cases[] = {
        {{"decode", dbc, "300", "07"}, 4, "2 messages have the identifier 300: name one as 300/NAME"},
        {{"decode", dbc, "999", "07"}, 4, "no message has the identifier 999"},
        {{"decode", dbc, "Plain", "07"}, 64, "is no message identifier"},
        {{"decode", dbc, "256", "0G"}, 64, "needs pairs of hex digits"},
        {{"decode", dbc, "256", "123"}, 64, "needs pairs of hex digits"},
        {{"decode", dbc, "256", std::string(130, '0')}, 64, "at most 64 bytes"},
        {{"decode", dbc, "256"}, 64, "decode takes FILE ID HEX"},
        {{"decode", dbc, "256", "00", "--payload", "00"}, 64, "decode takes no option --payload"},
        {{"decode", (folder / "missing.dbc").string(), "256", "00"}, 2, "cannot open"},
        {{"encode", dbc, "256"}, 64, "encode takes FILE ID SIG=VALUE"},
        {{"encode", dbc, "256", "Speed"}, 64, "'Speed' is no SIG=VALUE"},
        {{"encode", dbc, "256", "Nope=1"}, 4, "no signal Nope in message Plain (256)"},
        {{"encode", dbc, "256", "Speed=1", "--payload", "XY"}, 64, "--payload: 'XY' is no payload"},
        {{"decode-log", dbc}, 64, "decode-log takes FILE LOG"},
        {{"decode-log", dbc, (folder / "missing.log").string()}, 2, "cannot open"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments[2] << ": " << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.error;
    }
}

TEST_F(FrameCommandsTest, EncodePrintsThePayload)
{
    // The reverse of the first decode: 25 / 0.01 = 2500 gives C4 09, -41 + 40 = -1 gives FF, and
    // the text Drive stands for 3. Bytes no signal covers are zero.
    const CliRun run = RunTool({"encode", dbc, "256", "Speed=25", "Temp=-41", "Gear=Drive"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "C409FF0300000000\n");
    EXPECT_EQ(run.err, "");

    // Rounded to the raw step, and told.
    const CliRun rounded = RunTool({"encode", dbc, "256", "Speed=12.344"});
    // 12.344 / 0.01 is 1234.4, sent as 1234 = 0x04D2, which reads back as 12.34. The loss is not
    // an error, so it is told in a note and the payload is still printed.
    EXPECT_EQ(rounded.out, "D204000000000000\n");
    EXPECT_EQ(rounded.err, "note: Speed=12.344 sent as 12.34 (raw 1234)\n");

    // Bits no value covers keep the payload given.
    const CliRun over = RunTool({"encode", dbc, "256", "Gear=Reverse", "--payload", "FFFFFFFFFFFFFFFF"});
    // Only the low half of byte 3 becomes 1, so FF turns into F1 and the other bits stay set.
    EXPECT_EQ(over.out, "FFFFFFF1FFFFFFFF\n");

    const CliRun muxed = RunTool({"encode", dbc, "768", "B=0x1234"});
    // B exists only while Mode is 1. The switch is set along with it, since a receiver would
    // otherwise read these bytes as A.
    EXPECT_EQ(muxed.out, "0134120000000000\n");
    EXPECT_EQ(muxed.err, "note: switch Mode set to 1\n");

    const CliRun signed64 = RunTool({"encode", dbc, "2147484672", "Total=-2"});
    EXPECT_EQ(signed64.out, "FEFFFFFFFFFFFFFF\n");
}

TEST_F(FrameCommandsTest, EncodeRefusesWhatTheBitsCannotHold)
{
    struct Case {
        std::vector<std::string> values;
        const char* error;
    };
    // What counts is the raw value and not the range in the database, as -41 was accepted for Temp
    // above. Temp=88 needs raw 128 with 127 the most, Speed=-1 needs raw -100 without a sign, and
    // Temp=-300 needs raw -260 with -128 the least.
    const Case cases[] = {
        {{"Temp=88"}, "encode refused: Temp=88: the raw value is above what its bits can hold\n"},
        {{"Speed=-1"}, "encode refused: Speed=-1: the raw value is below what its bits can hold\n"},
        {{"Gear=Sport"}, "encode refused: Gear=Sport: it has no value description of that text\n"},
        // All or nothing: the good value is not printed either.
        {{"Speed=1", "Temp=-300"}, "encode refused: Temp=-300: the raw value is below what its bits can hold\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"encode", dbc, "256"};
        arguments.insert(arguments.end(), c.values.begin(), c.values.end());
        const CliRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 4);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.error);
    }
    // A given payload fixes the length. Gear lies in byte 3, and the two bytes are not extended to
    // reach it.
    const CliRun shortPayload = RunTool({"encode", dbc, "256", "Gear=Park", "--payload", "0000"});
    EXPECT_EQ(shortPayload.exitCode, 4);
    EXPECT_EQ(shortPayload.err, "encode refused: Gear=Park: the payload is too short for it\n");
}

TEST_F(FrameCommandsTest, DecodeLogWritesCsv)
{
    // Three digits make a standard identifier and eight an extended one, so 00000400 finds Big and
    // not ExtMux. R marks a remote frame, and 20000004 has the error bit set. After "##" the first
    // digit is the CAN FD flags, and the 12 data bytes follow it.
    const std::string log = WriteFile("frames.log",
        "(1436509052.249713) can0 100#C409FF0200000000\n"
        "(1436509052.250000) can1 80000400#01\n" // extended 0x80000400 is no message (bit 31 is no identifier bit)
        "(1436509052.250100) can1 00000400#FEFFFFFFFFFFFFFF\r\n"
        "(1436509052.3) can0 300#0134120000000000\n"
        "(1436509052.4) can0 123#00\n"
        "(1436509052.5) can0 100#R\n"
        "(1436509052.6) can0 20000004#0004000000000000\n"
        "\n"
        "(1436509052.7) can0 200##10000C03F000000000000F03F\n"
        "(1436509052.8) can0 100#C409\n");
    const CliRun run = RunTool({"decode-log", dbc, log});
    EXPECT_EQ(run.exitCode, 1) << run.err; // the line with 80000400
    // Time and identifier are copied as the log spells them. The short last frame gives a row for
    // Speed only, and frames that are skipped or unknown give none.
    EXPECT_EQ(run.out,
        "time,bus,identifier,message,signal,physical value,unit,description\r\n"
        "1436509052.249713,can0,100,Plain,Speed,25,km/h,\r\n"
        "1436509052.249713,can0,100,Plain,Temp,-41,\u00b0C,\r\n"
        "1436509052.249713,can0,100,Plain,Gear,2,,\"Neutral, idle\"\r\n"
        "1436509052.250100,can1,00000400,Big,Total,-2,,\r\n"
        "1436509052.3,can0,300,Muxed,Mode,1,,\r\n"
        "1436509052.3,can0,300,Muxed,B,4660,,\r\n"
        "1436509052.7,can0,200,Floats,Single,1.5,,\r\n"
        "1436509052.7,can0,200,Floats,Double,1,,\r\n"
        "1436509052.8,can0,100,Plain,Speed,25,km/h,\r\n");
    // The ten lines add up: five decoded, one unknown, one remote, one error frame, one bad line,
    // and the blank one, which is not counted.
    EXPECT_EQ(run.err,
        log + ":2: the identifier is not 3 hex digits (standard, up to 7FF) or 8 (extended, up to 1FFFFFFF)\n"
        "decode-log: 5 frames decoded, 1 with an identifier the database does not know, 1 shorter than their "
        "message; skipped: 1 remote, 1 error frames, 1 bad lines\n");
}

TEST_F(FrameCommandsTest, DecodeLogReadsStandardInputAndQuotesFields)
{
    const std::string quoted = WriteFile("quoted.dbc", std::string(R"(VERSION ""
NS_ :
BS_:
BU_: ECU
BO_ 1 Quoted: 1 ECU
 SG_ Level : 0|8@1+ (0.1,0) [0|0] "a,b" ECU
VAL_ 1 Level 5 "say \"hi\"" ;
)"));
    // The last line has no line end and must be read all the same. The comma in the bus name
    // forces quotes around that field.
    const CliRun run = RunTool({"decode-log", quoted, "-"}, "(7.25) my,bus 001#05\n(7.5) can0 001#03");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // 3 * 0.1 is not exactly 0.3 in a double. Numbers are printed with the digits needed to read
    // back the same value, so the last digits show.
    EXPECT_EQ(run.out,
        "time,bus,identifier,message,signal,physical value,unit,description\r\n"
        // The model keeps the file's escapes (\"), which CSV quotes again.
        "7.25,\"my,bus\",001,Quoted,Level,0.5,\"a,b\",\"say \\\"\"hi\\\"\"\"\r\n"
        "7.5,can0,001,Quoted,Level,0.30000000000000004,\"a,b\",\r\n");

    const CliRun empty = RunTool({"decode-log", quoted, "-"}, "");
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, "time,bus,identifier,message,signal,physical value,unit,description\r\n");
}

// The log is read in blocks of a megabyte: lines across a block's end, and a line too
// long for a frame, must not lose or shift anything.
TEST_F(FrameCommandsTest, DecodeLogStreamsLongLogs)
{
    std::string log;
    const int frames = 40000; // about 1.4 MB
    for (int i = 0; i < frames; ++i) {
        log += "(" + std::to_string(1000 + i) + ".5) can0 " + (i % 2 ? "100#C409FF0200000000" : "00000400#FEFFFFFFFFFFFFFF") + "\n";
        if (i == 20000)
            log += "(1.0) can0 100#" + std::string(3000000, '0') + "\n";
    }
    const CliRun run = RunTool({"decode-log", dbc, "-"}, log);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "-:20002: the line is too long for a frame\n"
                       "decode-log: 40000 frames decoded, 0 with an identifier the database does not know, 0 shorter "
                       "than their message; skipped: 0 remote, 0 error frames, 1 bad lines\n");
    std::string expected = "time,bus,identifier,message,signal,physical value,unit,description\r\n";
    for (int i = 0; i < frames; ++i) {
        const std::string start = std::to_string(1000 + i) + ".5,can0,";
        if (i % 2)
            expected += start + "100,Plain,Speed,25,km/h,\r\n" + start + "100,Plain,Temp,-41,\u00b0C,\r\n" + start
                + "100,Plain,Gear,2,,\"Neutral, idle\"\r\n";
        else
            expected += start + "00000400,Big,Total,-2,,\r\n";
    }
    // Stops here if the lengths differ, because std::mismatch below takes the length of expected
    // for both texts. Only the first differing position is reported, as a plain comparison would
    // print megabytes.
    ASSERT_EQ(run.out.size(), expected.size());
    const auto difference = std::mismatch(expected.begin(), expected.end(), run.out.begin());
    EXPECT_EQ(difference.first, expected.end()) << "first difference at byte " << (difference.first - expected.begin());
}

TEST_F(FrameCommandsTest, DecodeBatchGivesAJsonLinePerFrame)
{
    const CliRun run = RunTool({"decode", dbc, "--batch", "-"}, "256 C409\n999 00\n300/Twin 2A\n\n");
    // Two of the four lines fail and the others are still decoded, hence 1 and not 4.
    EXPECT_EQ(run.exitCode, 1);
    std::istringstream lines(run.out);
    std::vector<nlohmann::json> results;
    for (std::string line; std::getline(lines, line);)
        results.push_back(nlohmann::json::parse(line));
    // Each input line gives one result, also the empty one, which decode-log would pass over. A
    // caller can therefore pair results with lines by position.
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0]["signals"][0]["raw"], 2500);
    EXPECT_EQ(results[1]["error"], "no message has the identifier 999");
    EXPECT_EQ(results[2]["signals"][0]["name"], "One");
    EXPECT_EQ(results[3]["error"], "no message identifier");
    // Failed lines are told twice, in their JSON result and here with the line number.
    EXPECT_EQ(run.err, "-:2: no message has the identifier 999\n-:4: no message identifier\n");
}

} // namespace
