// "pelmora4-cli edit": each operation on a small file, read back; refusals; all or
// nothing; the file's encoding; the input size limit of every command; on real files,
// the lines each operation changes.
#include "CliCommands.h"

#include "model/AttrRecord.h"
#include "model/ModelEdits.h"
#include "model/SignalEdits.h"
#include "support/CorpusEdits.h"
#include "support/CorpusFiles.h"
#include "support/LineDiff.h"
#include "support/TestModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// ECM sends Engine, TCM sends Gear and ABS sends Spare. Spare has no signals, so it can be deleted
// at once, while ABS is still a receiver of Temp. Mode switches PageA, which the multiplexer
// refusals need. Both attributes are defined for messages only (BO_). The cases below depend on
// these exact bits, names and identifiers.
const char* const kFixture = R"(VERSION ""

NS_ :

BS_:

BU_: ECM TCM ABS

BO_ 256 Engine: 8 ECM
 SG_ Speed : 0|16@1+ (0.1,0) [0|6553.5] "km/h" TCM
 SG_ Temp : 16|8@1- (1,-40) [-40|215] "degC" TCM,ABS

BO_ 512 Gear: 4 TCM
 SG_ Mode M : 0|4@1+ (1,0) [0|15] "" ECM
 SG_ PageA m0 : 8|8@1+ (1,0) [0|0] "" ECM

BO_ 768 Spare: 8 ABS

BA_DEF_ BO_ "GenMsgCycleTime" INT 0 10000;
BA_DEF_ BO_ "GenMsgSendType" ENUM "Cyclic","OnEvent";
BA_DEF_DEF_ "GenMsgCycleTime" 100;
BA_DEF_DEF_ "GenMsgSendType" "Cyclic";
)";

// What one call of RunCli left behind. The codes met below are 0 for done, 2 for an input that was
// not read, 4 for a refused operation and 64 for a wrong command line.
struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Gives each test its own folder with the fixture as input, runs the command inside the test
// process and reads the result back as a model. Tests must go through these paths, since TearDown
// removes the whole folder.
class EditCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = fs::temp_directory_path() / ("pelmora-cli-edit-" + std::to_string(::getpid()));
        // A run that crashed skips TearDown, and a later process can get the same id, so leftovers
        // are cleared before the folder is made.
        fs::remove_all(folder);
        fs::create_directories(folder);
        input = WriteFile("in.dbc", kFixture);
        // Only the path is set and no file is created, so a test can take the existence of this
        // file as proof that the command wrote it.
        output = (folder / "out.dbc").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string WriteFile(const std::string& name, const std::string& contents)
    {
        fs::path path = folder / name;
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the command can read the file as soon as the path is returned. Binary mode keeps line
        // ends and GBK bytes as given.
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }
    static std::string Contents(const std::string& path)
    {
        // A missing file gives an empty string, not an error. A test that must tell missing from
        // empty has to ask fs::exists.
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    static CliRun Run(const std::vector<std::string>& arguments)
    {
        std::ostringstream out, err;
        // Arguments go in as a list with no shell between, so spaces, empty strings and non-ASCII
        // bytes arrive exactly as the case spells them.
        const int code = RunCli(arguments, out, err);
        return {code, out.str(), err.str()};
    }
    // edit IN OUT OPERATIONS..., the output read back.
    std::unique_ptr<TestModel> Edit(const std::vector<std::string>& operations)
    {
        std::vector<std::string> arguments{"edit", input, output};
        arguments.insert(arguments.end(), operations.begin(), operations.end());
        // Edit runs many times in one test. Without this, a run that failed to write would be
        // judged by the file of the case before it.
        fs::remove(output);
        const CliRun run = Run(arguments);
        // The ASSERT macros return without a value and so cannot stand in a function that returns
        // a model. After a failure here the caller still gets a model, read from whatever the
        // output holds.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        auto model = ReadRaw(Contents(output));
        EXPECT_EQ(model->result, 0) << model->Error().subject;
        return model;
    }

    fs::path folder;
    std::string input;
    std::string output;
};

using Check = std::function<void(TestModel&)>;

// Gives the value stored on the element itself as text. The definition's default is not looked up,
// so a message without its own GenMsgCycleTime gives an empty string here and not 100.
std::string AttributeValue(TestModel& model, const CDBCElement* element, const std::string& name)
{
    // Definitions are listed per kind of element, and m_defIndex counts within that list. Looking
    // up a message's entry in another kind's list would match the wrong name.
    const auto& definitions = *ModelEdits::AttrDefinitions(*model.manager, element->GetKind());
    for (const AttrValueEntry& entry : element->m_attrValues) {
        if (definitions[size_t(entry.m_defIndex)].m_name == name)
            return FormatAttrValue(entry.Record());
    }
    return "";
}

using Names = std::vector<std::string>;

// Every case starts from the untouched fixture, because Edit writes to the output path and never
// back to the input. Cases can therefore be added, dropped or moved without affecting each other.
TEST_F(EditCommandTest, EachOperationChangesTheModel)
{
    struct Case {
        const char* what;
        std::vector<std::string> operations;
        // Looks at the model read back from the saved file, so a change that was made in memory
        // but not written fails too.
        Check check;
    };
    const Case cases[] = {
        {"rename a node", {"--rename", "node:TCM", "Gearbox"},
            [](TestModel& t) {
                EXPECT_FALSE(t.Node("TCM"));
                ASSERT_TRUE(t.Node("Gearbox"));
                // Speed named TCM as its receiver. The link has to follow the node through the
                // rename, otherwise the saved signal would name a node that no longer exists.
                EXPECT_EQ(t.RelatedNames(t.Signal(256, "Speed")), Names{"Gearbox"});
            }},
        {"rename a message", {"--rename", "message:0x100", "Motor"},
            [](TestModel& t) { EXPECT_EQ(t.Message(256)->m_name, "Motor"); }},
        {"rename a signal", {"--rename", "signal:256:Speed", "VehicleSpeed"},
            [](TestModel& t) { EXPECT_TRUE(t.Signal(256, "VehicleSpeed")); }},
        {"rename a signal, short form", {"--rename-signal", "256:Temp", "Coolant"},
            [](TestModel& t) { EXPECT_TRUE(t.Signal(256, "Coolant")); }},
        {"delete a signal", {"--delete", "signal:256:Temp"},
            [](TestModel& t) {
                EXPECT_FALSE(t.Signal(256, "Temp"));
                EXPECT_TRUE(t.Signal(256, "Speed"));
            }},
        {"delete a message, then its node", {"--delete", "message:768", "--delete", "node:ABS"},
            [](TestModel& t) {
                // The order of the two deletions matters: ABS sends Spare, and a node that still
                // sends messages cannot be deleted. Temp listed TCM and ABS, so TCM alone remains
                // as its receiver.
                EXPECT_FALSE(t.Message(768));
                EXPECT_FALSE(t.Node("ABS"));
                EXPECT_EQ(t.RelatedNames(t.Signal(256, "Temp")), Names{"TCM"});
            }},
        {"message id, extended", {"--set", "message:768", "id=0x80000300"},
            [](TestModel& t) {
                // Bit 31 marks an extended identifier in a DBC file. 0x80000300 is thus extended
                // 0x300, a different identifier from the standard 768 (0x300), which must no
                // longer find the message.
                EXPECT_FALSE(t.Message(768));
                EXPECT_EQ(t.Message(0x80000300LL)->m_name, "Spare");
            }},
        {"message length", {"--set", "message:256", "length=3"},
            [](TestModel& t) { EXPECT_EQ(t.Message(256)->m_dlc, 3); }},
        {"message transmitter", {"--set", "message:768", "transmitter=ECM"},
            [](TestModel& t) {
                EXPECT_EQ(t.manager->GetRelation(t.Node("ECM"), t.Message(768)), ModelEdits::kOwner);
                // The old transmitter has to lose its relation, not just share it. Spare has no
                // signals, so ABS has no link to it as a receiver either and the relation is 0.
                EXPECT_EQ(t.manager->GetRelation(t.Node("ABS"), t.Message(768)), 0);
            }},
        {"comments of every kind",
            {"--set", "db", "comment=Body bus", "--set", "node:ECM", "comment=Engine",
                "--set", "message:256", "comment=Engine data", "--set", "signal:256:Speed", "comment=Road speed"},
            [](TestModel& t) {
                // The database has no element of its own to name on the command line: the target
                // "db" stands for the bus object, which holds the file's general comment.
                EXPECT_EQ(t.manager->m_bus->m_comment, "Body bus");
                EXPECT_EQ(t.Node("ECM")->m_comment, "Engine");
                EXPECT_EQ(t.Message(256)->m_comment, "Engine data");
                EXPECT_EQ(t.Signal(256, "Speed")->m_comment, "Road speed");
            }},
        {"signal layout",
            {"--set", "signal:256:Speed", "start=39", "--set", "signal:256:Speed", "length=12",
                "--set", "signal:256:Speed", "order=motorola", "--set", "signal:256:Speed", "sign=signed"},
            [](TestModel& t) {
                // The four settings are applied one by one, and each layout on the way fits 8
                // bytes as well. Start 39 with the old 16 bits ends at bit 54. After the change to
                // Motorola order, 12 bits from bit 39 fill byte 4 and the upper half of byte 5.
                const CSIGData* s = t.Signal(256, "Speed");
                EXPECT_EQ(s->m_startBit, 39);
                EXPECT_EQ(s->m_bitLength, 12);
                EXPECT_EQ(s->m_byteOrder, BYTE_ORDER_MOTOROLA);
                EXPECT_EQ(s->m_isSigned, 1);
            }},
        {"signal numbers",
            {"--set-signal", "256:Temp", "factor=0.5", "--set-signal", "256:Temp", "offset=-50",
                "--set-signal", "256:Temp", "min=-50", "--set-signal", "256:Temp", "max=77.5",
                "--set-signal", "256:Temp", "unit=C"},
            [](TestModel& t) {
                // Minimum and maximum are stored as given and not clipped to the bits. Eight
                // signed bits with factor 0.5 and offset -50 reach 127 * 0.5 - 50 = 13.5, yet the
                // maximum stays 77.5. These numbers are exact in binary, so comparing with
                // EXPECT_EQ is sound.
                const CSIGData* s = t.Signal(256, "Temp");
                EXPECT_EQ(s->m_factor, 0.5);
                EXPECT_EQ(s->m_offset, -50);
                EXPECT_EQ(s->m_minimum, -50);
                EXPECT_EQ(s->m_maximum, 77.5);
                EXPECT_EQ(s->m_unit, "C");
            }},
        {"signal receivers", {"--set", "signal:256:Speed", "receivers=ABS,ECM"},
            [](TestModel& t) { EXPECT_EQ(t.RelatedNames(t.Signal(256, "Speed")), (Names{"ECM", "ABS"})); }},
        {"no receivers", {"--set", "signal:256:Temp", "receivers="},
            [](TestModel& t) { EXPECT_EQ(t.RelatedNames(t.Signal(256, "Temp")), Names{"Vector__XXX"}); }},
        {"add a node", {"--add-node", "BCM"}, [](TestModel& t) { EXPECT_TRUE(t.Node("BCM")); }},
        {"add a message", {"--add-message", "0x123", "Lights", "2", "ABS"},
            [](TestModel& t) {
                // Stops this check before the lines below use the pointer. An ASSERT in a lambda
                // leaves only the lambda, so the remaining cases still run.
                ASSERT_TRUE(t.Message(0x123));
                EXPECT_EQ(t.Message(0x123)->m_name, "Lights");
                EXPECT_EQ(t.Message(0x123)->m_dlc, 2);
                EXPECT_EQ(t.manager->GetRelation(t.Node("ABS"), t.Message(0x123)), ModelEdits::kOwner);
            }},
        {"add a signal", {"--add-signal", "256:Load", "start=24,length=8,factor=0.5,unit=%,receivers=ECM,ABS"},
            [](TestModel& t) {
                // Speed and Temp take bits 0 to 23 of the message, so bit 24 is the first free
                // one.
                const CSIGData* s = t.Signal(256, "Load");
                ASSERT_TRUE(s);
                EXPECT_EQ(s->m_startBit, 24);
                EXPECT_EQ(s->m_bitLength, 8);
                EXPECT_EQ(s->m_factor, 0.5);
                EXPECT_EQ(s->m_unit, "%");
                // The operation gives no min or max, so the range comes from the layout and the
                // factor: raw 0 to 255 times 0.5 is 0 to 127.5.
                EXPECT_EQ(s->m_minimum, 0);
                EXPECT_EQ(s->m_maximum, 127.5); // what 8 bits can send
                // The same pair in the same order is expected of the earlier case that asks for
                // ABS,ECM: the order in the argument does not decide the order of the receivers.
                EXPECT_EQ(t.RelatedNames(s), (Names{"ECM", "ABS"}));
            }},
        {"add a signal with its range", {"--add-signal", "768:Level", "start=0,length=4,sign=signed,min=-2,max=2"},
            [](TestModel& t) {
                // Four signed bits could send -8 to 7. The narrower range given in the operation
                // must win over the one worked out from the bits.
                const CSIGData* s = t.Signal(768, "Level");
                ASSERT_TRUE(s);
                EXPECT_EQ(s->m_isSigned, 1);
                EXPECT_EQ(s->m_minimum, -2);
                EXPECT_EQ(s->m_maximum, 2);
            }},
        {"value descriptions", {"--set-values", "signal:256:Speed", "0=Stop,65535=Invalid value, ignore"},
            [](TestModel& t) {
                // The second text contains a comma with no "=" after it. That comma has to stay
                // part of the text and not begin a third entry, hence exactly two values.
                const auto& values = t.Signal(256, "Speed")->m_valueDescs;
                ASSERT_EQ(values.size(), 2u);
                EXPECT_EQ(values[0].m_rawValue, 0);
                EXPECT_EQ(values[0].m_description, "Stop");
                // 65535 is the raw value with all 16 bits of Speed set, so the largest value the
                // signal can send is accepted as a description's key.
                EXPECT_EQ(values[1].m_rawValue, 65535);
                EXPECT_EQ(values[1].m_description, "Invalid value, ignore");
            }},
        {"value descriptions removed", {"--set-values", "signal:256:Speed", "0=Stop", "--set-values", "signal:256:Speed", ""},
            [](TestModel& t) { EXPECT_TRUE(t.Signal(256, "Speed")->m_valueDescs.empty()); }},
        {"attributes", {"--set-attribute", "GenMsgCycleTime", "message:256", "50",
                           "--set-attribute", "GenMsgSendType", "message:256", "OnEvent"},
            [](TestModel& t) {
                EXPECT_EQ(AttributeValue(t, t.Message(256), "GenMsgCycleTime"), "50");
                // An ENUM value is given and read back as its text, not as its position in the
                // definition's list.
                EXPECT_EQ(AttributeValue(t, t.Message(256), "GenMsgSendType"), "OnEvent");
            }},
        {"operations in the order given",
            {"--add-node", "BCM", "--add-message", "1", "Doors", "8", "BCM", "--add-signal", "1:Open", "start=0,length=1",
                "--rename-signal", "1:Open", "Ajar", "--set", "message:1", "transmitter=ECM", "--delete", "node:BCM"},
            [](TestModel& t) {
                // Each step relies on the one before: BCM must exist to send Doors, Open must
                // exist to be renamed, and BCM can go only after ECM has taken over as
                // transmitter. Applied in another order, the chain would be refused.
                EXPECT_FALSE(t.Node("BCM"));
                EXPECT_TRUE(t.Signal(1, "Ajar"));
                EXPECT_EQ(t.manager->GetRelation(t.Node("ECM"), t.Message(1)), ModelEdits::kOwner);
            }},
        {"an unchanged value is no refusal", {"--rename", "node:ECM", "ECM", "--set", "message:256", "length=8"},
            [](TestModel& t) { EXPECT_TRUE(t.Node("ECM")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TestModel> model = Edit(c.operations);
        c.check(*model);
    }
}

// Each case is a well-formed command line whose operation the model or its values rule out. The
// cases need exit code 4, the reason on the error stream and no output file.
TEST_F(EditCommandTest, ARefusedOperationWritesNothing)
{
    struct Case {
        std::vector<std::string> operations;
        // Only a part of the message is compared, so the text around it may change, but the
        // wording given here is fixed.
        const char* reason;
    };
    // Some limits with their numbers: 0x800 has no extended bit and is above 0x7FF, the largest
    // standard identifier. Speed moved to start 60 would need 60 + 16 = 76 bits of a 64 bit
    // payload, and a new Load there 68. GenMsgCycleTime ends at 10000, so 20000 is refused, and a
    // node cannot carry it because it is defined for messages.
    const Case cases[] = {
        {{"--rename", "node:TCM", "ECM"}, "the name ECM is already used"},
        {{"--rename", "node:TCM", "2nd"}, "'2nd' is no DBC name"},
        {{"--rename", "db", "Bus"}, "the database has no name"},
        {{"--rename", "gateway:1", "X"}, "unknown target 'gateway:1'"},
        {{"--rename", "node:Nobody", "X"}, "no node is named Nobody"},
        {{"--rename-signal", "999:Speed", "X"}, "no message has the identifier 999"},
        {{"--delete", "node:ECM"}, "node ECM still sends messages"},
        {{"--delete", "message:256"}, "message Engine still holds signals"},
        {{"--delete", "signal:512:Mode"}, "Mode is the multiplexer switch"},
        {{"--delete", "db"}, "the database itself cannot be deleted"},
        {{"--set", "message:256", "id=0x800"}, "identifier 0x800 is out of range"},
        {{"--set", "message:256", "id=abc"}, "id 'abc' is not a whole number"},
        {{"--set", "message:256", "length=65"}, "length '65' is not a whole number from 0 to 64"},
        {{"--set", "message:512", "length=0"}, "would cut the message's multiplexer switch"},
        {{"--set", "message:256", "transmitter=Nobody"}, "no node is named Nobody"},
        {{"--set", "message:256", "colour=red"}, "a message has no field 'colour'"},
        {{"--set", "message:256", "length"}, "'length' is no FIELD=VALUE"},
        {{"--set", "node:ECM", "id=1"}, "a node has no field 'id'"},
        {{"--set", "signal:256:Speed", "start=60"}, "the signal's bits leave the message's payload"},
        {{"--set", "signal:256:Speed", "length=0"}, "a signal has 1 to 64 bits"},
        {{"--set", "signal:256:Speed", "order=big"}, "order 'big' is neither intel nor motorola"},
        {{"--set", "signal:256:Speed", "sign=maybe"}, "neither signed nor unsigned"},
        {{"--set", "signal:256:Speed", "factor=x"}, "factor 'x' is not a number"},
        {{"--set", "signal:256:Speed", "receivers=ECM,Nobody"}, "no node is named Nobody"},
        {{"--add-node", "ECM"}, "the name ECM is already used"},
        {{"--add-message", "1", "Engine", "8", "ECM"}, "the name Engine is already used"},
        {{"--add-message", "0x800", "M", "8", "ECM"}, "identifier 0x800 is out of range"},
        {{"--add-message", "1", "M", "8", "Nobody"}, "no node is named Nobody"},
        {{"--add-signal", "256:Speed", "start=24,length=8"}, "the name Speed is already used"},
        {{"--add-signal", "256:Load", "start=60,length=8"}, "the signal's bits leave the message's payload"},
        {{"--add-signal", "256:Load", "length=8"}, "a new signal needs start=BIT and length=BITS"},
        {{"--add-signal", "256:Load", "start=24,length=8,colour=red"}, "a signal has no field 'colour'"},
        {{"--add-signal", "256:Load", "start"}, "'start' is no FIELD=VALUE"},
        {{"--set-values", "signal:256:Speed", "0=A,0=B"}, "value 0 is described twice"},
        {{"--set-values", "signal:256:Speed", "x=A"}, "'x' is not a whole number"},
        {{"--set-values", "message:256", "0=A"}, "value descriptions belong to a signal"},
        {{"--set-attribute", "GenMsgCycleTime", "message:256", "20000"}, "20000 is outside the attribute's range"},
        {{"--set-attribute", "GenMsgSendType", "message:256", "Never"}, "'Never' is not a value of the attribute's type"},
        {{"--set-attribute", "Nothing", "message:256", "1"}, "no attribute Nothing is defined"},
        {{"--set-attribute", "GenMsgCycleTime", "node:ECM", "1"}, "no attribute GenMsgCycleTime is defined"},
    };
    for (const Case& c : cases) {
        // The label is built from the first two words, so each case needs an operation with at
        // least one argument.
        SCOPED_TRACE(c.operations.front() + " " + c.operations[1]);
        fs::remove(output);
        std::vector<std::string> arguments{"edit", input, output};
        arguments.insert(arguments.end(), c.operations.begin(), c.operations.end());
        const CliRun run = Run(arguments);
        // Code 4 also covers a bad FIELD=VALUE text such as "length": it is reported as a refused
        // operation. Code 64 is kept for wrong options, file names and argument counts.
        EXPECT_EQ(run.exitCode, 4);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(output));
    }
}

// A refused operation after accepted ones: no output, and an existing one untouched.
TEST_F(EditCommandTest, AllOrNothing)
{
    // Adding BCM succeeds and the rename after it does not. A command that saved after each
    // operation would leave a file holding BCM here.
    CliRun run = Run({"edit", input, output, "--add-node", "BCM", "--rename", "node:TCM", "ECM"});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_FALSE(fs::exists(output));

    // This is the same path as output, so the next run finds an existing file. It must not be
    // emptied or replaced before the last operation has been accepted.
    WriteFile("out.dbc", "what was there");
    run = Run({"edit", input, output, "--add-node", "BCM", "--delete", "message:256"});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(Contents(output), "what was there");
    // The input is never touched, also when it is the output.
    run = Run({"edit", input, input, "--add-node", "BCM", "--delete", "message:256"});
    EXPECT_EQ(run.exitCode, 4);
    // With one path as both input and output, an early write would destroy the only copy. The
    // comparison covers the full contents and not just whether the file still exists.
    EXPECT_EQ(Contents(input), kFixture);
}

// These are mistakes in the command line itself, found whatever the file contains.
TEST_F(EditCommandTest, WrongCommandLinesAreUsageErrors)
{
    // In order: no operation, one file name, three file names, a message without its transmitter,
    // an option without its value, an unknown option, options that belong to another command, and
    // size limits that are zero or no number.
    const std::vector<std::vector<std::string>> cases = {
        {"edit", input, output},
        {"edit", input, "--add-node", "X"},
        {"edit", input, output, "extra", "--add-node", "X"},
        {"edit", input, output, "--add-message", "1", "M", "8"},
        {"edit", input, output, "--add-node"},
        {"edit", input, output, "--colour", "red"},
        {"check", input, "--add-node", "X"},
        {"check", "--normalize", input},
        {"dump", input, "--max-size", "0"},
        {"dump", input, "--max-size", "ten"},
    };
    for (const auto& arguments : cases) {
        const CliRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 64) << run.err;
        EXPECT_FALSE(run.err.empty());
        // No run before this point in the test has written the output, so the file needs no
        // removal between the cases.
        EXPECT_FALSE(fs::exists(output));
    }
    // Options anywhere, "=" forms, "--" before a file name that starts with dashes.
    const std::string dashed = WriteFile("--odd.dbc", kFixture);
    // Both options stand before the file names and carry their values after "=", so the two words
    // that remain are taken as input and output.
    const CliRun run = Run({"edit", "--add-node=BCM", "--encoding=UTF-8", "--", dashed, output});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The model is a temporary that lives until the end of this statement. Its node may be tested
    // here but not kept in a variable for later.
    EXPECT_TRUE(ReadRaw(Contents(output))->Node("BCM"));
}

// Texts from the arguments (UTF-8) are written in the file's encoding; what the file
// held in it stays as it was.
TEST_F(EditCommandTest, AGbkFileStaysGbk)
{
    const std::string engine = "\xB7\xA2\xB6\xAF\xBB\xFA"; // 发动机 in GBK
    // The comment is appended as raw GBK bytes, which are not valid UTF-8. The file can therefore
    // be read correctly only when its encoding is named or the locale happens to match.
    const std::string gbk = WriteFile("gbk.dbc", std::string(kFixture) + "CM_ BO_ 256 \"" + engine + "\";\n");
    const CliRun run = Run({"edit", "--encoding", "GBK", gbk, output, "--rename", "message:256", "Motor",
        "--set", "signal:256:Temp", "unit=\xE2\x84\x83",            // ℃
        "--set", "node:ECM", "comment=\xE5\x8F\x91\xE5\x8A\xA8\xE6\x9C\xBA\xE6\x8E\xA7\xE5\x88\xB6", // 发动机控制
        "--set-values", "signal:256:Speed", "0=\xE5\x81\x9C"});        // 停
    // The checks below look into the output's model, which has nothing to offer if the run failed.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto model = ReadRaw(Contents(output));
    ASSERT_EQ(model->result, 0);
    EXPECT_EQ(model->Message(256)->m_name, "Motor");
    // This comment was not edited, so its six bytes must come back as they were, although the same
    // statement's message got a new name.
    EXPECT_EQ(model->Message(256)->m_comment, engine);
    // The unit came in as three bytes of UTF-8 and is stored as two bytes of GBK.
    EXPECT_EQ(model->Signal(256, "Temp")->m_unit, "\xA1\xE6");
    // The first three characters are the ones already in the file. Both ways in, from the file and
    // from the arguments, must therefore end in the same bytes.
    EXPECT_EQ(model->Node("ECM")->m_comment, engine + "\xBF\xD8\xD6\xC6");
    // at() throws if there is no description, which fails the test cleanly, where an index past
    // the end would be undefined.
    EXPECT_EQ(model->Signal(256, "Speed")->m_valueDescs.at(0).m_description, "\xCD\xA3");

    // Without --encoding the file is not UTF-8, so it is read in the locale's code page;
    // a text that code page cannot hold is refused rather than written wrongly.
    fs::remove(output);
    const CliRun guessed = Run({"edit", gbk, output, "--set", "node:ECM", "comment=\xE5\x8F\x91"});
    // The outcome depends on the locale of the machine that runs the test, so both results are
    // accepted, but each has its own conditions. A written file with wrong bytes in it passes
    // neither.
    if (guessed.exitCode == 4) {
        EXPECT_NE(guessed.err.find("cannot be written in the file's encoding"), std::string::npos) << guessed.err;
        EXPECT_FALSE(fs::exists(output));
    } else { // a Chinese locale reads it as GBK
        EXPECT_EQ(guessed.exitCode, 0) << guessed.err;
        EXPECT_EQ(ReadRaw(Contents(output))->Node("ECM")->m_comment, "\xB7\xA2");
    }
}

// Every command that reads a file refuses one over --max-size before reading it, and
// reads a source of unknown length (a device) only up to the limit.
TEST_F(EditCommandTest, InputsOverTheSizeLimitAreRefused)
{
    // One MB means 1048576 bytes here. One file has exactly that size and the other a single byte
    // more, which pins the limit as inclusive.
    const size_t megabyte = size_t{1} << 20;
    std::string exact = kFixture;
    // Filling up with newlines changes the size and adds no statement, so the padded file still
    // reads as the same database.
    exact.resize(megabyte, '\n');
    const std::string fits = WriteFile("fits.dbc", exact);
    const std::string large = WriteFile("large.dbc", exact + "\n");
    const std::vector<std::vector<std::string>> commands = {
        {"check"}, {"dump"}, {"resave", "OUT"}, {"edit", "OUT", "--add-node", "BCM"}};
    // Taken by value on purpose, since the next step replaces the word OUT in it with the real
    // path.
    for (std::vector<std::string> command : commands) {
        SCOPED_TRACE(command.front());
        std::replace(command.begin(), command.end(), std::string("OUT"), output);
        // Puts the input right after the command's name and the limit at the end. For edit this
        // gives: edit FILE OUT --add-node BCM --max-size 1.
        auto with = [&](const std::string& file) {
            std::vector<std::string> arguments = command;
            arguments.insert(arguments.begin() + 1, file);
            arguments.insert(arguments.end(), {"--max-size", "1"});
            return Run(arguments);
        };
        fs::remove(output);
        CliRun run = with(large);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, large + ": the file is larger than the limit of 1 MB (--max-size): not read\n");
        EXPECT_FALSE(fs::exists(output));
        // Code 1 is accepted too: what counts is that the file was let through, not what the
        // command then found in it. The run after << happens only when the expectation fails.
        EXPECT_LE(with(fits).exitCode, 1) << with(fits).err;
        // This device never ends and gives no length in advance, so a reader that trusted the size
        // alone would never return. The test is skipped on systems without it.
        if (fs::exists("/dev/zero")) {
            run = with("/dev/zero");
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_NE(run.err.find("larger than the limit of 1 MB"), std::string::npos) << run.err;
        }
    }
    // Without the option, the default limit (1024 MB) lets the file through.
    EXPECT_EQ(Run({"check", large}).exitCode, 0);
}

TEST_F(EditCommandTest, HelpListsEveryCommandOperationAndExitCode)
{
    const CliRun run = Run({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // The last two entries begin with a line break and spaces, so they match only rows of the exit
    // code table and not a 4 or 64 somewhere in the text.
    for (const char* word : {"check FILE", "dump FILE", "resave IN OUT", "edit IN OUT", "--encoding NAME",
             "--max-size MB", "--normalize", "--rename TARGET NEW", "--rename-signal", "--delete TARGET",
             "--set TARGET FIELD=VALUE", "--set-signal", "--add-node NAME", "--add-message ID NAME LENGTH TRANSMITTER",
             "--add-signal", "--set-values", "--set-attribute NAME TARGET VALUE", "signal:ID:SIG", "ID/NAME",
             "\n  4   ", "\n  64  "})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    // Help is given although edit has neither files nor operations here, so it must be handled
    // before the arguments are counted.
    EXPECT_EQ(Run({"edit", "--help"}).out, run.out);
}

} // namespace

namespace {

// On files nobody here wrote, the edit command changes what its operations say and
// nothing else: it writes what the same model operations in memory give.
// Each operation on a sample of real files: the saved file differs from the original
// in exactly the lines that name what the operation changed (found in the original
// text), and an operation that adds a statement adds one line.
TEST(EditCommandCorpus, EachOperationChangesTheLinesThatNameWhatItEdits)
{
    // The folder is fixed when the test is built. A machine without the corpus skips the test and
    // does not fail it.
    const std::vector<fs::path> files = CorpusFiles(PELMORA_CORPUS_DIR);
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << PELMORA_CORPUS_DIR;
    const fs::path output = fs::temp_directory_path() / ("pelmora-cli-lines-" + std::to_string(::getpid()) + ".dbc");
    int edited = 0;
    // Takes every sixth file, since each one costs eight full runs of the command.
    for (size_t f = 0; f < files.size(); f += 6) {
        std::ifstream stream(files[f], std::ios::binary);
        std::ostringstream bytes;
        bytes << stream.rdbuf();
        const std::string original = bytes.str();
        auto model = ReadRaw(original);
        if (model->result != 0)
            continue;
        // The target supplies the message, the signal and the lines where they are declared, all
        // taken from the original text. A file with nothing suitable is passed over.
        const CorpusEditTarget target = FindEditTarget(*model->manager, original);
        if (!target.found)
            continue;
        const std::string ref = target.idText + ":" + target.signalName;
        const std::string signal = "signal:" + ref, message = "message:" + target.idText;
        // Gives the numbers of all lines of the statement that starts with these words, or an
        // empty set if the file has none. The set is then what the edit must remove.
        auto linesOf = [&](std::vector<std::string> words) {
            std::set<int> lines;
            if (int first = LineStartingWith(original, words)) {
                int count = StatementLines(SplitLines(original), size_t(first - 1));
                for (int i = 0; i < count; ++i)
                    lines.insert(first + i);
            }
            return lines;
        };
        const struct {
            const char* name;
            std::vector<std::string> operation;
            // Line numbers in the original file. A changed line counts as one removed and one
            // added, so the sets list lines that are replaced as well as lines that are deleted.
            std::set<int> changed;
            // One added line fits both cases of a comment or a value table: an old statement is
            // replaced, or a new one is written where the set is empty.
            int added; // -1: at most as many as changed
        } operations[] = {
            {"factor", {"--set-signal", ref, "factor=3"}, {target.signalLine}, 1},
            {"unit", {"--set", signal, "unit=xyz"}, {target.signalLine}, 1},
            {"rename a signal", {"--rename-signal", ref, target.signalName + "_R"},
                ExpectedChangedLines(original, target, CorpusEdit::RenameSignal), -1},
            {"delete a signal", {"--delete", signal}, ExpectedChangedLines(original, target, CorpusEdit::DeleteSignal), 0},
            {"rename a message", {"--rename", message, target.messageName + "_R"}, {target.messageLine}, 1},
            {"message comment", {"--set", message, "comment=edited"}, linesOf({"CM_", "BO_", target.idText}), 1},
            {"add a node", {"--add-node", "ZZ_Node"}, linesOf({"BU_"}), 1},
            {"value descriptions", {"--set-values", signal, "0=Off,1=On"}, linesOf({"VAL_", target.idText, target.signalName}), 1},
        };
        // Every operation starts again from the original file and overwrites the output, so the
        // changes do not add up.
        for (const auto& operation : operations) {
            SCOPED_TRACE(files[f].string() + ": " + operation.name);
            std::vector<std::string> arguments = {"edit", files[f].string(), output.string()};
            arguments.insert(arguments.end(), operation.operation.begin(), operation.operation.end());
            std::ostringstream out, err;
            ASSERT_EQ(RunCli(arguments, out, err), 0) << err.str();
            std::ifstream written(output, std::ios::binary);
            std::ostringstream savedBytes;
            savedBytes << written.rdbuf();
            LineDiff diff = DiffLines(original, savedBytes.str());
            // Blank lines that the saved file gains are not counted. In a file with CRLF line ends
            // such a line still holds its "\r", because lines are split at "\n".
            std::erase_if(diff.added, [](const std::string& line) { return line.empty() || line == "\r"; });
            EXPECT_EQ(diff.removed, operation.changed) << FirstDifferingLine(original, savedBytes.str());
            if (operation.added < 0)
                EXPECT_LE(diff.added.size(), diff.removed.size());
            else
                EXPECT_EQ(diff.added.size(), size_t(operation.added));
        }
        ++edited;
    }
    fs::remove(output);
    // Files without a usable target are skipped silently. This keeps the test from passing when
    // nearly all of them were.
    EXPECT_GT(edited, 10);
}

// Makes the same edits twice, once through the model's functions and once through the command
// line, and compares the two files byte for byte. Any step changed on one side must be changed on
// the other.
TEST(EditCommandCorpus, OnlyTheOperationsChangeTheModel)
{
    const std::vector<fs::path> files = CorpusFiles(PELMORA_CORPUS_DIR);
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << PELMORA_CORPUS_DIR;
    const fs::path output = fs::temp_directory_path() / ("pelmora-cli-corpus-" + std::to_string(::getpid()) + ".dbc");
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream stream(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << stream.rdbuf();
        auto expected = ReadRaw(bytes.str());
        ASSERT_EQ(expected->result, 0);
        CDBCDataElementManager& m = *expected->manager;
        int64_t id = 1;
        // Looks for the lowest free identifier from 1 up. The command gets the same number later,
        // and a taken one would make both sides refuse.
        while (m.FindMessageById(id))
            ++id;
        CNODEData* node = nullptr;
        CMSGData* message = nullptr;
        ASSERT_EQ(ModelEdits::AddNode(m, "ZZ_Node", &node), ModelEdits::Refusal::None);
        ASSERT_EQ(ModelEdits::AddMessage(m, id, "ZZ_Message", 8, *node, &message), ModelEdits::Refusal::None);
        SignalEdits::SignalForm form;
        form.layout = {"ZZ_Signal", 8, 4, BYTE_ORDER_MOTOROLA, 0, 0};
        // The command gets only factor 2, offset 1 and the unit. It has to work out the range
        // itself: 4 unsigned bits give 0 * 2 + 1 = 1 up to 15 * 2 + 1 = 31.
        form.numbers = {2, 1, 1, 31, "V"};
        // One flag per node, so the list must be sized after AddNode. The last flag then belongs
        // to the new ZZ_Node, which the command names as the receiver.
        form.receivers.assign(m.m_nodes.size(), false);
        form.receivers.back() = true;
        ASSERT_EQ(SignalEdits::AddSignal(m, *message, form), ModelEdits::Refusal::None);
        ASSERT_EQ(ModelEdits::SetComment(*m.m_bus, "edited"), ModelEdits::Refusal::None);

        const std::string ref = std::to_string(id) + ":ZZ_Signal";
        std::ostringstream out, err;
        // The operations come in the same order as the calls above. --normalize is needed for the
        // comparison, because WriteDbc writes the complete model anew and keeps none of the
        // original's layout.
        const int code = RunCli({"edit", file.string(), output.string(), "--add-node", "ZZ_Node", "--add-message",
                                    std::to_string(id), "ZZ_Message", "8", "ZZ_Node", "--add-signal", ref,
                                    "start=8,length=4,order=motorola,factor=2,offset=1,unit=V,receivers=ZZ_Node",
                                    "--set", "db", "comment=edited", "--normalize"},
            out, err);
        ASSERT_EQ(code, 0) << err.str();
        std::ifstream written(output, std::ios::binary);
        std::ostringstream writtenBytes;
        writtenBytes << written.rdbuf();
        EXPECT_EQ(writtenBytes.str(), m.m_fileOp->WriteDbc());
    }
    fs::remove(output);
}

} // namespace
