// Attribute values typed by a user, checked against their definitions.
#include "model/AttributeEdits.h"

#include "model/CDBCDataElementManager.h"
#include "support/TestModel.h"

#include <gtest/gtest.h>

namespace {

using AttributeEdits::Refusal;

// The two numbers after INT, HEX and FLOAT are the range, but 0 0 means no limit: NodeLayer
// accepts -70000 below. Message 256 starts with a cycle time of 20, so a refused edit must leave
// 20 there and not the default of 100.
const char* const kDefinitions = R"(BU_: ECM
BO_ 256 EngineData: 8 ECM
 SG_ Speed : 0|16@1+ (1,0) [0|0] "" ECM
BA_DEF_ "DBName" STRING ;
BA_DEF_ BU_ "NodeLayer" INT 0 0;
BA_DEF_ BO_ "GenMsgCycleTime" INT 0 10000;
BA_DEF_ BO_ "GenMsgSendType" ENUM "Cyclic","OnEvent","IfActive";
BA_DEF_ BO_ "GenMsgStartValue" HEX 0 255;
BA_DEF_ SG_ "GenSigStartValue" FLOAT -1.5 1.5;
BA_DEF_DEF_ "GenMsgCycleTime" 100;
BA_ "GenMsgCycleTime" BO_ 256 20;
)";

// Each case reads a fresh model, so an accepted edit cannot influence the next case.
TEST(AttributeEdits, ValuesAreCheckedAgainstTheirDefinition)
{
    // These values index the arrays elements and written below, so all three must keep the same
    // order.
    enum Target { Database, Node, Message, Signal };
    struct Case {
        const char* what;
        Target target;
        const char* name;
        const char* text;
        Refusal expected;
        const char* shown; // FormatAttrValue of the value stored
    };
    // The ranges include their ends: 10000 is accepted and 10001 is refused. 4294967296 does not
    // fit 32 bits and therefore counts as invalid, not as out of range. Enumerations take a label
    // or an index, and with three labels the index 3 is the first one refused.
    const Case cases[] = {
        {"string", Database, "DBName", "Powertrain", Refusal::None, "Powertrain"},
        {"int without range", Node, "NodeLayer", "-70000", Refusal::None, "-70000"},
        {"int", Message, "GenMsgCycleTime", "10000", Refusal::None, "10000"},
        {"int replaced by the same", Message, "GenMsgCycleTime", "20", Refusal::Unchanged, "20"},
        {"int above the range", Message, "GenMsgCycleTime", "10001", Refusal::AttributeValueOutOfRange, "20"},
        {"int that is no number", Message, "GenMsgCycleTime", "10ms", Refusal::AttributeValueInvalid, "20"},
        {"int beyond 32 bits", Node, "NodeLayer", "4294967296", Refusal::AttributeValueInvalid, ""},
        {"enum label", Message, "GenMsgSendType", "OnEvent", Refusal::None, "OnEvent"},
        {"enum index", Message, "GenMsgSendType", "2", Refusal::None, "IfActive"},
        {"enum unknown label", Message, "GenMsgSendType", "Never", Refusal::AttributeValueInvalid, ""},
        {"enum index beyond", Message, "GenMsgSendType", "3", Refusal::AttributeValueInvalid, ""},
        {"hex", Message, "GenMsgStartValue", "0xFF", Refusal::None, "0xff"},
        {"hex as decimal", Message, "GenMsgStartValue", "16", Refusal::None, "0x10"},
        {"hex above the range", Message, "GenMsgStartValue", "0x100", Refusal::AttributeValueOutOfRange, ""},
        {"float", Signal, "GenSigStartValue", "-1.25", Refusal::None, "-1.250000"},
        {"float beyond", Signal, "GenSigStartValue", "2", Refusal::AttributeValueOutOfRange, ""},
        {"float that is no number", Signal, "GenSigStartValue", "nan", Refusal::AttributeValueInvalid, ""},
        {"defined for another kind", Signal, "GenMsgCycleTime", "10", Refusal::NoSuchAttribute, ""},
        {"not defined", Message, "Nothing", "1", Refusal::NoSuchAttribute, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = ReadModel(kDefinitions);
        CDBCElement* const elements[] = {model->manager->m_bus, model->Node("ECM"), model->Message(256),
            model->Signal(256, "Speed")};
        CDBCElement& element = *elements[c.target];
        // This has to be a copy, since a reference would follow the changes made by SetValue and
        // the comparison below would prove nothing.
        const AttrValueList before = element.m_attrValues;
        EXPECT_EQ(AttributeEdits::SetValue(*model->manager, element, c.name, c.text), c.expected);
        // Unchanged is handled like the refusals: the value list must equal the copy. The text in
        // shown is compared for accepted edits only.
        if (c.expected != Refusal::None) {
            EXPECT_EQ(element.m_attrValues, before);
            continue;
        }
        // Read back from the file written: the value the definition holds.
        auto again = ReadModel(model->Write());
        CDBCElement* const written[] = {again->manager->m_bus, again->Node("ECM"), again->Message(256),
            again->Signal(256, "Speed")};
        std::string shown;
        // Entries carry an index and no name, so the name is looked up in the definitions of the
        // model read back, in the list for the element's kind.
        const auto& definitions = *ModelEdits::AttrDefinitions(*again->manager, element.GetKind());
        for (const AttrValueEntry& entry : written[c.target]->m_attrValues) {
            if (definitions[size_t(entry.m_defIndex)].m_name == c.name)
                shown = FormatAttrValue(entry.Record());
        }
        // If no entry carries the name, shown is still empty and the check fails, as each accepted
        // case expects some text.
        EXPECT_EQ(shown, c.shown);
    }
}

} // namespace
