// Naming an element in one word: reading the word, then finding the element.
#include "ElementTarget.h"

#include "model/CDBCDataElementManager.h"
#include "model/CodePage.h"
#include "support/TestModel.h"

#include <gtest/gtest.h>

namespace {

using Kind = ElementTarget::Kind;

// Only the reading of the word is tested here, so no model is loaded and a target is valid even if
// nothing carries that name.
TEST(ElementTarget, WordsAndWhatTheyName)
{
    struct Case {
        const char* text;
        bool valid;
        // The values follow the order kind, node name, identifier, message name, signal name;
        // parts the word does not give stay empty or 0. Rows with valid false leave it blank, as
        // it is not compared then.
        ElementTarget expected;
    };
    // Identifiers may be decimal or hexadecimal and must fit 32 bits: 4294967295 (0xFFFFFFFF) is
    // taken, one more is refused. 2147483904 and 0x80000100 are the same number and must come back
    // positive, not wrapped to a negative int. A separator with nothing after it is refused, as in
    // "256/" or "256:".
    const Case cases[] = {
        {"db", true, {Kind::Database, "", 0, "", ""}},
        {"node:ECM", true, {Kind::Node, "ECM", 0, "", ""}},
        {"message:256", true, {Kind::Message, "", 256, "", ""}},
        {"message:0x100", true, {Kind::Message, "", 256, "", ""}},
        {"message:2147483904", true, {Kind::Message, "", 0x80000100LL, "", ""}},
        {"message:0x80000100", true, {Kind::Message, "", 0x80000100LL, "", ""}},
        {"message:256/Engine", true, {Kind::Message, "", 256, "Engine", ""}},
        {"signal:256:Speed", true, {Kind::Signal, "", 256, "", "Speed"}},
        {"signal:0x100/Engine:Speed", true, {Kind::Signal, "", 256, "Engine", "Speed"}},
        {"message:4294967295", true, {Kind::Message, "", 0xFFFFFFFFLL, "", ""}},
        {"", false, {}},
        {"DB", false, {}},
        {"bus", false, {}},
        {"node:", false, {}},
        {"node", false, {}},
        {"message:", false, {}},
        {"message:Engine", false, {}},
        {"message:12x", false, {}},
        {"message:-1", false, {}},
        {"message:4294967296", false, {}},
        {"message:256/", false, {}},
        {"signal:256", false, {}},
        {"signal:256:", false, {}},
        {"signal:Engine:Speed", false, {}},
        {"envvar:Ignition", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<ElementTarget> target = ElementTargets::Parse(c.text, &error);
        EXPECT_EQ(target.has_value(), c.valid) << error;
        if (target) {
            EXPECT_EQ(*target, c.expected);
        } else {
            // A refusal must come with a message; here any text will do.
            EXPECT_FALSE(error.empty());
        }
    }
    // The signal operations' short form.
    std::string error;
    // The short form drops the "signal:" prefix. Comparing the optional with a value also fails
    // when it is empty, so no separate check is needed.
    EXPECT_EQ(ElementTargets::ParseSignal("0x100/Engine:Speed", &error),
        (ElementTarget{Kind::Signal, "", 256, "Engine", "Speed"}));
    EXPECT_FALSE(ElementTargets::ParseSignal("signal:256:Speed", &error)) << "the long form is no short form";
}

// The duplicates are needed: two nodes ECM2, two messages with 256, two signals Twice within
// Engine. 2147483904 is 0x80000000 + 0x100; bit 31 marks an extended identifier in a DBC file, so
// Extended does not count as a third message with 256.
const char* const kShared = R"(BU_: ECM TCM ECM2 ECM2
BO_ 256 Engine: 8 ECM
 SG_ Speed : 0|16@1+ (1,0) [0|0] "" TCM
 SG_ Twice : 16|8@1+ (1,0) [0|0] "" TCM
 SG_ Twice : 24|8@1+ (1,0) [0|0] "" TCM
BO_ 256 EngineCopy: 8 TCM
 SG_ Speed : 8|8@1+ (1,0) [0|0] "" ECM
BO_ 2147483904 Extended: 8 TCM
 SG_ Speed : 0|8@1+ (1,0) [0|0] "" ECM
BO_ 512 Gear: 8 TCM
)";

TEST(ElementTarget, FindsTheOneElementOrSaysWhyNot)
{
    auto model = ReadModel(kShared);
    ASSERT_EQ(model->result, 0);
    CDBCDataElementManager& m = *model->manager;
    // Matches identifier and name together, since 256 alone fits two messages. No match gives
    // null, which the table below takes as "refused", so the arguments must agree with kShared
    // exactly.
    auto named = [&](int64_t id, const char* message) -> CMSGData* {
        for (CMSGData* candidate : m.m_messages) {
            if (candidate->m_id == id && candidate->m_name == message)
                return candidate;
        }
        return nullptr;
    };
    struct Case {
        const char* text;
        CDBCElement* expected; // null: refused
        const char* reason;    // part of the reason
    };
    // 0x100000100 needs 33 bits and is refused rather than cut down to 0x100. A signal word with a
    // shared identifier already fails at the message, before its signal name matters.
    const Case cases[] = {
        {"db", m.m_bus, ""},
        {"node:TCM", model->Node("TCM"), ""},
        {"node:ABS", nullptr, "no node is named ABS"},
        {"node:ECM2", nullptr, "2 nodes are named ECM2"},
        {"message:512", named(512, "Gear"), ""},
        {"message:0x200", named(512, "Gear"), ""},
        {"message:513", nullptr, "no message has the identifier 513"},
        {"message:256", nullptr, "2 messages have the identifier 256: name one as 256/NAME"},
        {"message:256/EngineCopy", named(256, "EngineCopy"), ""},
        {"message:0x100/Engine", named(256, "Engine"), ""},
        {"message:256/Gear", nullptr, "no message Gear has the identifier 256"},
        {"message:2147483904", named(2147483904LL, "Extended"), ""},
        {"message:0x80000100", named(2147483904LL, "Extended"), ""},
        {"message:0x100000100", nullptr, "no message identifier"},
        {"signal:256:Speed", nullptr, "2 messages have the identifier 256"},
        {"signal:256/EngineCopy:Speed", m.FindSignalInMessage(named(256, "EngineCopy"), "Speed"), ""},
        {"signal:0x80000100:Speed", m.FindSignalInMessage(named(2147483904LL, "Extended"), "Speed"), ""},
        {"signal:256/Engine:Nothing", nullptr, "no signal Nothing in message Engine (256)"},
        {"signal:256/Engine:Twice", nullptr, "2 signals are named Twice"},
        {"signal:512:Speed", nullptr, "no signal Speed in message Gear (512)"},
        {"gateway:1", nullptr, "unknown target 'gateway:1'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<ElementTarget> target = ElementTargets::Parse(c.text, &error);
        // Find runs only on a word that could be read. Both steps write to the same error, so a
        // row's reason may come from either.
        CDBCElement* found = target ? ElementTargets::Find(m, *target, nullptr, &error) : nullptr;
        EXPECT_EQ(found, c.expected);
        if (!c.expected) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

// Names typed in UTF-8 are looked for in the file's encoding.
TEST(ElementTarget, NamesAreComparedInTheFilesEncoding)
{
    auto model = ReadModel("BU_: ECM\nBO_ 1 M: 8 ECM\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" ECM\n");
    CDBCDataElementManager& m = *model->manager;
    // The byte E9 is é in Windows-1252, while the same letter typed in UTF-8 below is the two
    // bytes C3 A9.
    m.m_nodes.front()->m_name = "N\xE9"; // as a Windows-1252 file would hold it
    std::unique_ptr<CodePage> latin = CodePage::Open("WINDOWS-1252");
    std::string error;
    const auto target = ElementTargets::Parse("node:N\xC3\xA9", &error);
    ASSERT_TRUE(target);
    EXPECT_EQ(ElementTargets::Find(m, *target, latin.get(), &error), m.m_nodes.front());
    // Without a code page the typed name is not converted, and C3 A9 does not equal E9.
    EXPECT_EQ(ElementTargets::Find(m, *target, nullptr, &error), nullptr);
}

} // namespace
