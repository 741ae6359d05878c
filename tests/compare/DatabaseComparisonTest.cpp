// The comparison of two databases: one row per kind of difference, each a small edit of
// one fixture; renames, defaults, kept statements, files in another order and encoding.
#include "compare/DatabaseComparison.h"

#include "model/CodePage.h"
#include "support/TestModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The old side of each row below. The rows find their place in it by literal text, so a change of
// wording or spacing here can break their edits. Identifiers are decimal here and hexadecimal in
// the reported lines: 288 is 0x120, 512 is 0x200, 768 is 0x300. OnOff lists its pairs in the
// opposite order to the VAL_ line of Mode, which lets an edit match one and leave the other alone.
// GenSigStartValue has no BA_DEF_DEF_ line, so it serves as the attribute without a default.
const char* const kFixture = R"(VERSION "1.0"

NS_ :

BS_: 500

BU_: ECM TCM ABS

VAL_TABLE_ OnOff 1 "On" 0 "Off" ;

BO_ 288 EngineData: 8 ECM
 SG_ Speed : 0|16@1+ (0.1,0) [0|6553.5] "km/h" TCM
 SG_ Temp : 16|8@1- (1,-40) [-40|215] "degC" TCM,ABS
 SG_ Mode M : 24|4@1+ (1,0) [0|15] "" ECM
 SG_ PageA m0 : 32|8@1+ (1,0) [0|255] "" ECM
 SG_ Ratio : 32|32@1- (1,0) [0|1] "" ECM

BO_ 512 Gear: 4 TCM
 SG_ Pos : 0|8@1+ (1,0) [0|10] "" ECM

BO_ 768 Spare: 8 ABS

BO_TX_BU_ 512 : TCM,ABS;

EV_ EnvTemp: 0 [-40|100] "degC" 20 1 DUMMY_NODE_VECTOR0 Vector__XXX;

CM_ "database comment";
CM_ BU_ ECM "engine";
CM_ BO_ 288 "engine data";
CM_ SG_ 288 Speed "vehicle speed";

BA_DEF_ BO_ "GenMsgCycleTime" INT 0 10000;
BA_DEF_ BO_ "GenMsgSendType" ENUM "Cyclic","OnEvent";
BA_DEF_ SG_ "GenSigStartValue" INT 0 100;
BA_DEF_DEF_ "GenMsgCycleTime" 100;
BA_DEF_DEF_ "GenMsgSendType" "Cyclic";
BA_ "GenMsgCycleTime" BO_ 288 10;
BA_ "GenSigStartValue" SG_ 288 Speed 5;

VAL_ 288 Mode 0 "Off" 1 "On" ;

SIG_GROUP_ 288 Group1 1 : Temp Mode;
)";

// The fixture with each `from` replaced by its `to` (every occurrence).
std::string Edited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits)
{
    // The edits run in order, each on the result of the one before. SignalRenamedWithNewFactor
    // depends on this: its first edit looks for the name Speed, which the second replaces
    // throughout.
    for (const auto& [from, to] : edits) {
        const size_t first = text.find(from);
        // An edit that matches nothing would leave the text as it was and make a row test
        // something else, so it fails the test by name.
        EXPECT_NE(first, std::string::npos) << "the fixture lacks: " << from;
        // The search goes on behind the inserted text. Otherwise a replacement that contains its
        // own search text, as in NodeAdded where GW is appended to the node list, would be found
        // again without end.
        for (size_t at = first; at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

// Reads both texts, compares the models and returns one printed line for each difference, in the
// order the comparison gives them. No code pages are passed, so this path compares without naming
// an encoding.
std::vector<std::string> Lines(std::string_view oldText, std::string_view newText)
{
    auto oldModel = ReadRaw(oldText);
    auto newModel = ReadRaw(newText);
    // EXPECT rather than ASSERT, since the fatal form returns without a value and cannot be used
    // in a function that returns one. A failed read is therefore reported and the comparison still
    // runs.
    EXPECT_EQ(oldModel->result, 0) << oldModel->Error().Describe();
    EXPECT_EQ(newModel->result, 0) << newModel->Error().line << ": " << newModel->Error().Describe();
    std::vector<std::string> lines;
    // The differences hold pointers to elements of both models, so the lines are made while both
    // are still alive.
    for (const Difference& difference : CompareDatabases({*oldModel->manager}, {*newModel->manager}))
        lines.push_back(DifferenceText::Line(difference));
    return lines;
}

struct Row {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;
    // The complete list in its exact order; an empty one means that the edit must not count as a
    // difference.
    std::vector<std::string> expected;
};

// One edit can hit several places: in NodeRemoved, "TCM,ABS" stands in the receivers of Temp and
// in the transmitters of Gear, hence a line for each. Names in such lists are printed sorted.
// Value descriptions are paired by number, so 1 changes its text while 0 goes and 2 comes. An
// attribute set explicitly to its default still differs from one left unset; the default's value
// is printed in brackets where it differs from the other side, as in "10 -> default (100)", and
// left out where it is equal. An enumeration value is stored as an index from 0, so 1 is OnEvent.
const Row kRows[] = {
    {"NodeAdded", {{"BU_: ECM TCM ABS", "BU_: ECM TCM ABS GW"}}, {"node GW: added"}},
    {"NodeRemoved", {{"BU_: ECM TCM ABS", "BU_: ECM TCM"}, {"TCM,ABS", "TCM"}, {"768 Spare: 8 ABS", "768 Spare: 8 TCM"}},
        {"node ABS: removed", "message 0x120 EngineData: signal Temp: receivers ABS,TCM -> TCM",
            "message 0x200 Gear: transmitters ABS,TCM -> TCM", "message 0x300 Spare: transmitters ABS -> TCM"}},
    {"NodeComment", {{"\"engine\"", "\"engine unit\""}}, {"node ECM: comment \"engine\" -> \"engine unit\""}},
    {"MessageRenamed", {{"512 Gear:", "512 Gearbox:"}}, {"message 0x200 Gearbox: renamed Gear -> Gearbox"}},
    {"MessageAdded", {{"BO_TX_BU_", "BO_ 1024 Brake: 2 ABS\n\nBO_TX_BU_"}}, {"message 0x400 Brake: added"}},
    {"MessageRemoved", {{"BO_ 768 Spare: 8 ABS\n", ""}}, {"message 0x300 Spare: removed"}},
    {"MessageLength", {{"Gear: 4 TCM", "Gear: 6 TCM"}}, {"message 0x200 Gear: length 4 -> 6"}},
    {"MessageTransmitters", {{"512 : TCM,ABS;", "512 : TCM;"}}, {"message 0x200 Gear: transmitters ABS,TCM -> TCM"}},
    {"MessageComment", {{"\"engine data\"", "\"engine\ndata\""}},
        {"message 0x120 EngineData: comment \"engine data\" -> \"engine\\ndata\""}},
    {"SignalFactor", {{"(0.1,0) [0|6553.5]", "(0.05,0) [0|6553.5]"}},
        {"message 0x120 EngineData: signal Speed: factor 0.1 -> 0.05"}},
    {"SignalLayout", {{"Speed : 0|16@1+", "Speed : 4|12@1+"}},
        {"message 0x120 EngineData: signal Speed: start 0 -> 4", "message 0x120 EngineData: signal Speed: length 16 -> 12"}},
    {"SignalOrderAndSign", {{"Speed : 0|16@1+", "Speed : 7|16@0-"}},
        {"message 0x120 EngineData: signal Speed: start 0 -> 7", "message 0x120 EngineData: signal Speed: order intel -> motorola",
            "message 0x120 EngineData: signal Speed: sign unsigned -> signed"}},
    {"SignalType", {{"VAL_ 288", "SIG_VALTYPE_ 288 Ratio : 1;\n\nVAL_ 288"}},
        {"message 0x120 EngineData: signal Ratio: type integer -> float"}},
    {"SignalOffsetRangeUnit", {{"(1,-40) [-40|215] \"degC\"", "(1,-50) [-50|205] \"°C\""}},
        {"message 0x120 EngineData: signal Temp: offset -40 -> -50", "message 0x120 EngineData: signal Temp: min -40 -> -50",
            "message 0x120 EngineData: signal Temp: max 215 -> 205",
            "message 0x120 EngineData: signal Temp: unit \"degC\" -> \"°C\""}},
    {"SignalReceivers", {{"\"km/h\" TCM", "\"km/h\" ABS,TCM"}},
        {"message 0x120 EngineData: signal Speed: receivers TCM -> ABS,TCM"}},
    {"SignalMultiplexing", {{"PageA m0", "PageA m1"}}, {"message 0x120 EngineData: signal PageA: multiplexing m0 -> m1"}},
    {"SignalComment", {{"\"vehicle speed\"", "\"speed\""}},
        {"message 0x120 EngineData: signal Speed: comment \"vehicle speed\" -> \"speed\""}},
    {"SignalAdded", {{" SG_ Pos", " SG_ Lever : 8|2@1+ (1,0) [0|3] \"\" ECM\n SG_ Pos"}},
        {"message 0x200 Gear: signal Lever: added"}},
    {"SignalRemoved", {{" SG_ Pos : 0|8@1+ (1,0) [0|10] \"\" ECM\n", ""}}, {"message 0x200 Gear: signal Pos: removed"}},
    // The comment and the attribute value follow the name: a rename, nothing else.
    {"SignalRenamed", {{"Speed", "Velocity"}}, {"message 0x120 EngineData: signal Velocity: renamed Speed -> Velocity"}},
    {"SignalRenamedWithNewFactor", {{"Speed : 0|16@1+ (0.1,0)", "Speed : 0|16@1+ (0.2,0)"}, {"Speed", "Velocity"}},
        {"message 0x120 EngineData: signal Speed: removed", "message 0x120 EngineData: signal Velocity: added"}},
    // Two new signals of the layout of the one gone: which is it? Neither.
    {"SignalRenameAmbiguous",
        {{" SG_ Temp : 16|8@1- (1,-40) [-40|215] \"degC\" TCM,ABS\n",
            " SG_ T1 : 16|8@1- (1,-40) [-40|215] \"degC\" TCM,ABS\n SG_ T2 : 16|8@1- (1,-40) [-40|215] \"degC\" TCM\n"},
            {"Temp Mode", "T1 Mode"}},
        {"message 0x120 EngineData: signal T1: added", "message 0x120 EngineData: signal T2: added",
            "message 0x120 EngineData: signal Temp: removed", "statements: added: SIG_GROUP_ 288 Group1 1 : T1 Mode ;",
            "statements: removed: SIG_GROUP_ 288 Group1 1 : Temp Mode ;"}},
    {"ValueDescriptions", {{"0 \"Off\" 1 \"On\" ;", "1 \"Active\" 2 \"Fault\" ;"}},
        {"message 0x120 EngineData: signal Mode: value 0 removed: \"Off\"",
            "message 0x120 EngineData: signal Mode: value 1 \"On\" -> \"Active\"",
            "message 0x120 EngineData: signal Mode: value 2 added: \"Fault\""}},
    {"AttributeValue", {{"BO_ 288 10;", "BO_ 288 20;"}}, {"message 0x120 EngineData: attribute GenMsgCycleTime 10 -> 20"}},
    {"AttributeValueGoneToDefault", {{"BA_ \"GenMsgCycleTime\" BO_ 288 10;\n", ""}},
        {"message 0x120 EngineData: attribute GenMsgCycleTime 10 -> default (100)"}},
    {"AttributeValueSetToDefault", {{"VAL_ 288", "BA_ \"GenMsgCycleTime\" BO_ 512 100;\nVAL_ 288"}},
        {"message 0x200 Gear: attribute GenMsgCycleTime default -> 100"}},
    // A definition without a default has 0, as the save writes it.
    {"AttributeValueOfDefinitionWithoutDefault", {{"VAL_ 288", "BA_ \"GenSigStartValue\" SG_ 288 Temp 0;\nVAL_ 288"}},
        {"message 0x120 EngineData: signal Temp: attribute GenSigStartValue default -> 0"}},
    {"AttributeEnumValue", {{"VAL_ 288", "BA_ \"GenMsgSendType\" BO_ 512 1;\nVAL_ 288"}},
        {"message 0x200 Gear: attribute GenMsgSendType default (Cyclic) -> OnEvent"}},
    {"DefinitionRangeAndDefault", {{"INT 0 10000", "INT 0 5000"}, {"DEF_ \"GenMsgCycleTime\" 100", "DEF_ \"GenMsgCycleTime\" 50"}},
        {"attribute definition message GenMsgCycleTime: range 0 .. 10000 -> 0 .. 5000",
            "attribute definition message GenMsgCycleTime: default \"100\" -> \"50\""}},
    {"DefinitionEnumeration", {{"\"Cyclic\",\"OnEvent\";", "\"Cyclic\",\"OnEvent\",\"IfActive\";"}},
        {"attribute definition message GenMsgSendType: values \"Cyclic\",\"OnEvent\" -> \"Cyclic\",\"OnEvent\",\"IfActive\""}},
    {"DefinitionAdded", {{"BA_DEF_DEF_ \"GenMsgCycleTime\"", "BA_DEF_ BU_ \"NmAddress\" HEX 0 255;\nBA_DEF_DEF_ \"GenMsgCycleTime\""}},
        {"attribute definition node NmAddress: added"}},
    {"ValueTable", {{"1 \"On\" 0 \"Off\" ;", "1 \"On\" 0 \"Off\" 2 \"Error\" ;\nVAL_TABLE_ Level 0 \"Low\" ;"}},
        {"value table Level: added", "value table OnOff: value 2 added: \"Error\""}},
    {"EnvironmentVariable", {{"[-40|100] \"degC\" 20", "[-40|120] \"degC\" 25"}},
        {"environment variable EnvTemp: max 100 -> 120", "environment variable EnvTemp: initial value 20 -> 25"}},
    {"VersionAndBusSpeed", {{"VERSION \"1.0\"", "VERSION \"1.1\""}, {"BS_: 500", "BS_: 250"}},
        {"database: version \"1.0\" -> \"1.1\"", "database: bus speed 500 -> 250"}},
    {"DatabaseComment", {{"CM_ \"database comment\"", "CM_ \"comment\""}},
        {"database: comment \"database comment\" -> \"comment\""}},
    {"KeptStatementSpacingOnly", {{"SIG_GROUP_ 288 Group1 1 : Temp Mode;", "SIG_GROUP_  288 Group1  1 :  Temp\tMode ;"}}, {}},
    {"KeptStatementChanged", {{"Group1 1 : Temp Mode;", "Group1 1 : Temp;"}},
        {"statements: added: SIG_GROUP_ 288 Group1 1 : Temp ;", "statements: removed: SIG_GROUP_ 288 Group1 1 : Temp Mode ;"}},
};

class DatabaseComparisonTest : public ::testing::TestWithParam<Row> { };

TEST_P(DatabaseComparisonTest, ReportsExactlyTheDifference)
{
    const Row& row = GetParam();
    // The fixture is the old side, so "added" means that the edit put something in. Whole lists
    // are compared: a missing line, an extra one or another order fails the row.
    EXPECT_EQ(Lines(kFixture, Edited(kFixture, row.edits)), row.expected);
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rows, DatabaseComparisonTest, ::testing::ValuesIn(kRows),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(DatabaseComparison, TheSameDatabaseInAnotherOrderAndSpacingHasNoDifference)
{
    // Holds the same content as the fixture, so a change there has to be repeated here. Nodes,
    // messages, signals, receivers, transmitters, definitions, comments and value pairs are in
    // another order, and numbers are spelt differently, such as 0.10 for 0.1 and 6553.50 for
    // 6553.5, so they must be compared as values. The names inside the ENUM keep their order,
    // because attribute values refer to them by position.
    const char* const reordered = R"(VERSION   "1.0"
NS_ :
BS_: 500
BU_: TCM ABS ECM
VAL_TABLE_ OnOff 0 "Off" 1 "On";
BO_ 768 Spare: 8 ABS
BO_ 512 Gear: 4 TCM
 SG_ Pos : 0|8@1+ (1,0) [0|10] "" ECM
BO_ 288 EngineData: 8 ECM
 SG_ Ratio : 32|32@1- (1,0) [0|1] "" ECM
 SG_ PageA m0 : 32|8@1+ (1,0) [0|255] "" ECM
 SG_ Mode M : 24|4@1+ (1.0,0) [0|15] "" ECM
 SG_ Temp : 16|8@1- (1,-40) [-40|215] "degC" ABS,TCM
 SG_ Speed : 0|16@1+ (0.10,0) [0|6553.50] "km/h" TCM
BO_TX_BU_ 512 : ABS,TCM;
EV_ EnvTemp: 0 [-40|100] "degC" 20 1 DUMMY_NODE_VECTOR0 Vector__XXX;
BA_DEF_ SG_ "GenSigStartValue" INT 0 100;
BA_DEF_ BO_ "GenMsgSendType" ENUM "Cyclic","OnEvent";
BA_DEF_ BO_ "GenMsgCycleTime" INT 0 10000;
BA_DEF_DEF_ "GenMsgSendType" "Cyclic";
BA_DEF_DEF_ "GenMsgCycleTime" 100;
CM_ SG_ 288 Speed "vehicle speed";
CM_ BO_ 288 "engine data";
CM_ BU_ ECM "engine";
CM_ "database comment";
BA_ "GenSigStartValue" SG_ 288 Speed 5;
BA_ "GenMsgCycleTime" BO_ 288 10;
VAL_ 288 Mode 1 "On" 0 "Off";
SIG_GROUP_ 288 Group1 1 : Temp Mode;
)";
    EXPECT_EQ(Lines(kFixture, reordered), std::vector<std::string>{});
}

TEST(DatabaseComparison, MessagesSharingAnIdentifierArePairedByName)
{
    const std::string twoMessages = std::string(kDbcHeader)
        + "BU_: ECM\nBO_ 100 Alpha: 8 ECM\n SG_ A : 0|8@1+ (1,0) [0|0] \"\" ECM\nBO_ 100 Beta: 4 ECM\n";
    // Both messages have identifier 100, which is 0x64, and now stand in the opposite order, with
    // Beta shortened from 4 to 2. Pairing by identifier and position would set Alpha against Beta
    // and report renames and a lost signal instead of the one length.
    const std::string swapped = std::string(kDbcHeader)
        + "BU_: ECM\nBO_ 100 Beta: 2 ECM\nBO_ 100 Alpha: 8 ECM\n SG_ A : 0|8@1+ (1,0) [0|0] \"\" ECM\n";
    EXPECT_EQ(Lines(twoMessages, swapped), std::vector<std::string>{"message 0x64 Beta: length 4 -> 2"});
}

TEST(DatabaseComparison, NamesTheElementForTheCommandLineAndBothModels)
{
    auto oldModel = ReadRaw(kFixture);
    // One signal goes and another one changes, which gives a difference with an element on both
    // sides and one whose element exists in the old model alone.
    auto newModel = ReadRaw(Edited(kFixture, {{" SG_ Pos : 0|8@1+ (1,0) [0|10] \"\" ECM\n", ""}, {"(0.1,0)", "(0.2,0)"}}));
    const std::vector<Difference> differences = CompareDatabases({*oldModel->manager}, {*newModel->manager});
    // Fatal, because the entries are taken by index below.
    ASSERT_EQ(differences.size(), 2u);
    const Difference& factor = differences[0];
    // The target is made of the kind, the hexadecimal identifier and the name, joined by colons.
    EXPECT_EQ(factor.target, "signal:0x120:Speed");
    EXPECT_EQ(factor.element, Difference::Element::Signal);
    EXPECT_EQ(factor.field, "factor");
    // Pointers are compared, not contents: each side must refer to the very object in its own
    // model. They are therefore of use only as long as that model lives.
    EXPECT_EQ(factor.inOld, oldModel->Signal(288, "Speed"));
    EXPECT_EQ(factor.inNew, newModel->Signal(288, "Speed"));
    // Gone from the new model: there its message stands for it.
    const Difference& removed = differences[1];
    EXPECT_EQ(removed.change, Difference::Change::Removed);
    EXPECT_EQ(removed.inOld, oldModel->Signal(512, "Pos"));
    // Not null: the side that lacks the signal still leads to the message it belonged to.
    EXPECT_EQ(removed.inNew, newModel->Message(512));
}

TEST(DatabaseComparison, TextsAreComparedInEachFilesOwnEncoding)
{
    // The literal is split after \xB0 because C is a hexadecimal digit and would otherwise be read
    // as part of the escape. The degree sign is this single byte in Windows-1252.
    const std::string latin1 = std::string(kDbcHeader) + "BU_: ECM\nBO_ 1 M: 8 ECM\n SG_ T : 0|8@1+ (1,0) [0|0] \"\xB0" "C\" ECM\n";
    // Here the degree sign is the two bytes C2 B0, so the unit differs from the one above byte by
    // byte although it reads the same.
    const std::string utf8 = std::string(kDbcHeader) + "BU_: ECM\nBO_ 1 M: 8 ECM\n SG_ T : 0|8@1+ (1,0) [0|0] \"°C\" ECM\n";
    const std::string utf8Other = std::string(kDbcHeader) + "BU_: ECM\nBO_ 1 M: 8 ECM\n SG_ T : 0|8@1+ (1,0) [0|0] \"°F\" ECM\n";
    auto windows = ReadRaw(latin1);
    auto unicode = ReadRaw(utf8);
    auto other = ReadRaw(utf8Other);
    const std::unique_ptr<CodePage> cp1252 = CodePage::Open("WINDOWS-1252");
    const std::unique_ptr<CodePage> utf = CodePage::Open("UTF-8");
    // Both code pages must have opened before their pointers are handed over; they stay owned by
    // this test and outlive both comparisons.
    ASSERT_TRUE(cp1252 && utf);
    // Each model is paired with its own code page, so the units are equal once decoded: B0 on one
    // side and C2 B0 on the other give no difference.
    EXPECT_TRUE(CompareDatabases({*windows->manager, cp1252.get()}, {*unicode->manager, utf.get()}).empty());
    const auto differences = CompareDatabases({*windows->manager, cp1252.get()}, {*other->manager, utf.get()});
    ASSERT_EQ(differences.size(), 1u);
    // The old unit was read as the byte B0, yet it is expected in the same encoding as the new
    // one, so a line does not mix two encodings.
    EXPECT_EQ(DifferenceText::Line(differences[0]), "message 0x1 M: signal T: unit \"°C\" -> \"°F\"");
}

} // namespace
