#include "support/TestModel.h"

#include "dbcfile/DatabaseCheck.h"
#include "model/ModelEdits.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Reduces findings to kind and element name, in the order they were reported, so that a whole
// result compares in one step. The other element and the detail text are dropped, and tests that
// care about them look at the finding itself. The element pointer is followed, so it must not be
// null.
std::vector<std::pair<CheckFinding::Kind, std::string>> Summary(const std::vector<CheckFinding>& findings)
{
    std::vector<std::pair<CheckFinding::Kind, std::string>> summary;
    for (const CheckFinding& finding : findings)
        summary.emplace_back(finding.kind, finding.element->m_name);
    return summary;
}

using Kind = CheckFinding::Kind;

TEST(DatabaseCheckTest, DuplicateNodesAndMessagesAndBadLengths)
{
    // "ecu" differs from "ECU" only in case and does not count as a duplicate. Of the lengths, 0
    // and 65 are reported while 8 and 64 pass.
    auto model = ReadModel(
        "BU_: ECU ecu ECU\n"
        "BO_ 100 A: 8 ECU\n"
        "BO_ 100 B: 8 ECU\n"
        "BO_ 100 C: 8 ECU\n"
        "BO_ 101 Empty: 0 ECU\n"
        "BO_ 102 Huge: 65 ECU\n"
        "BO_ 103 Fd: 64 ECU\n");
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    auto findings = DatabaseCheck::Run(*model->manager);
    auto expected = std::vector<std::pair<Kind, std::string>>{
        {Kind::DuplicateNodeName, "ECU"},
        {Kind::DuplicateMessageId, "A"},
        {Kind::DuplicateMessageId, "A"}, // C is paired with the first, A, not also with B
        {Kind::BadMessageLength, "Empty"},
        {Kind::BadMessageLength, "Huge"},
    };
    EXPECT_EQ(Summary(findings), expected);
    // The two nodes have the same name, so only the pointer shows that the partner is the third
    // node of the list, not the first one again.
    EXPECT_EQ(findings[0].other, model->manager->m_nodes[2]);
    EXPECT_EQ(findings[1].other->m_name, "B");
    EXPECT_EQ(findings[2].other->m_name, "C");
}

// One message layout and the signals that must be flagged, named in the order the model holds its
// signals. The name becomes part of the test's name, so GoogleTest allows only letters, digits and
// underscores in it.
struct OverlapCase {
    const char* name;
    const char* signals; // signal lines of one 8-byte message
    std::vector<std::string> flagged;
};

class OverlapTest : public ::testing::TestWithParam<OverlapCase> { };

TEST_P(OverlapTest, FlagsSignalsSharingBits)
{
    const OverlapCase& c = GetParam();
    auto model = ReadModel(std::string("BU_: ECU\nBO_ 1 M: 8 ECU\n") + c.signals);
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    auto findings = DatabaseCheck::Run(*model->manager);
    std::vector<std::string> flagged;
    for (const CSIGData* signal : model->manager->m_signals) {
        if (signal->m_overlap)
            flagged.push_back(signal->m_name);
    }
    EXPECT_EQ(flagged, c.flagged);
    // There must be as many overlap findings as flagged signals, one for each signal and not one
    // for each pair. Findings of other kinds are not counted, so a layout may cause some without
    // failing here.
    EXPECT_EQ(std::count_if(findings.begin(), findings.end(),
                  [](const CheckFinding& finding) { return finding.kind == Kind::SignalOverlap; }),
        std::ptrdiff_t(c.flagged.size()));
}

// Builds one SG_ line by joining adjacent string literals, so each argument must itself be a
// literal. An empty mux gives a plain signal, "M" the switch and "m1" a signal sent when the
// switch is 1. Order "1" is Intel and "0" Motorola.
#define SIG(name, mux, start, length, order) " SG_ " name " " mux " : " start "|" length "@" order "+ (1,0) [0|0] \"\" ECU\n"

// In SharedBit, A covers bits 0 to 3 and B bits 3 and 4, so they meet in bit 3; in Adjacent, B
// starts at 4 and they do not. In SameValueOverlaps, V1 covers 8 to 15 and W1 12 to 19 under the
// same switch value, while V2 belongs to another value and stays unflagged. Far would need bits 60
// to 67, but eight bytes end at bit 63.
INSTANTIATE_TEST_SUITE_P(Cases, OverlapTest,
    ::testing::Values(
        OverlapCase{"SharedBit", SIG("A", "", "0", "4", "1") SIG("B", "", "3", "2", "1"), {"A", "B"}},
        OverlapCase{"Adjacent", SIG("A", "", "0", "4", "1") SIG("B", "", "4", "4", "1"), {}},
        // Motorola 7|16 covers bytes 0 and 1; an Intel signal on byte 1 overlaps it.
        OverlapCase{"MotorolaAcrossBytes", SIG("A", "", "7", "16", "0") SIG("B", "", "8", "1", "1"), {"A", "B"}},
        OverlapCase{"MultiplexedValuesMayShare",
            SIG("S", "M", "0", "8", "1") SIG("V1", "m1", "8", "8", "1") SIG("V2", "m2", "8", "8", "1"), {}},
        OverlapCase{"SameValueOverlaps",
            SIG("S", "M", "0", "8", "1") SIG("V1", "m1", "8", "8", "1") SIG("V2", "m2", "8", "8", "1")
                SIG("W1", "m1", "12", "8", "1"),
            {"V1", "W1"}},
        OverlapCase{"PlainOverMultiplexed",
            SIG("S", "M", "0", "8", "1") SIG("V1", "m1", "8", "8", "1") SIG("P", "", "10", "2", "1"), {"V1", "P"}},
        // Without a switch only the plain signal is flagged.
        OverlapCase{"PlainOverMultiplexedWithoutSwitch", SIG("V1", "m1", "8", "8", "1") SIG("P", "", "10", "2", "1"),
            {"P"}},
        // Two value-2 signals overlap each other; the value-1 signal over the same
        // bits is never sent with them.
        OverlapCase{"OnlySignalsOfOneValueOverlap",
            SIG("S", "M", "0", "8", "1") SIG("V1", "m1", "8", "8", "1") SIG("V2", "m2", "8", "8", "1")
                SIG("W2", "m2", "8", "4", "1"),
            {"V2", "W2"}},
        OverlapCase{"SwitchOverMultiplexed", SIG("S", "M", "0", "8", "1") SIG("V1", "m1", "4", "8", "1"), {"S", "V1"}},
        OverlapCase{"OutOfRangeTakesNoPart", SIG("A", "", "0", "8", "1") SIG("Far", "", "60", "8", "1"), {}}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return info.param.name; });

// Shortening a message: two signals overlapping at bits 40-51 are flagged at 8 bytes; at
// 2 bytes the bit map no longer holds them, and both are reported as not fitting.
TEST(DatabaseCheckTest, SignalsAShorterMessageNoLongerHoldsAreReported)
{
    // A covers bits 40 to 47 and B bits 44 to 51, so they share 44 to 47. Low covers bits 0 to 7
    // and fits even the two-byte message, so it is never reported.
    auto model = ReadModel("BU_: ECU\nBO_ 1 M: 8 ECU\n" SIG("Low", "", "0", "8", "1") SIG("A", "", "40", "8", "1")
            SIG("B", "", "44", "8", "1"));
    ASSERT_EQ(model->result, 0);
    EXPECT_EQ(Summary(DatabaseCheck::Run(*model->manager)),
        (std::vector<std::pair<Kind, std::string>>{{Kind::SignalOverlap, "A"}, {Kind::SignalOverlap, "B"}}));
    CMSGData* message = model->manager->m_messages[0];
    // The edit is accepted although two signals no longer fit; it is the check that reports them
    // afterwards.
    ASSERT_EQ(ModelEdits::SetMessageLength(*message, 2), ModelEdits::Refusal::None);
    const auto findings = DatabaseCheck::Run(*model->manager);
    EXPECT_EQ(Summary(findings),
        (std::vector<std::pair<Kind, std::string>>{{Kind::SignalOutsideMessage, "A"}, {Kind::SignalOutsideMessage, "B"}}));
    EXPECT_EQ(findings[0].other, message);
    EXPECT_STREQ(DatabaseCheck::KindName(findings[0].kind), "signal-outside-message");
    // Long enough again: the overlap is back, nothing lies outside.
    ASSERT_EQ(ModelEdits::SetMessageLength(*message, 7), ModelEdits::Refusal::None);
    // Seven bytes hold bits 0 to 55, enough for B, which ends at bit 51.
    EXPECT_EQ(Summary(DatabaseCheck::Run(*model->manager)),
        (std::vector<std::pair<Kind, std::string>>{{Kind::SignalOverlap, "A"}, {Kind::SignalOverlap, "B"}}));
}

// A minimum above the maximum leaves the signal no value; [0|0] means "no range".
TEST(DatabaseCheckTest, AMinimumAboveTheMaximumIsReported)
{
    // Equal limits such as [5|5] still allow one value and give no finding. The detail text is
    // compared literally, so the way numbers are printed is part of what is tested.
    const struct {
        const char* range;
        const char* detail; // nullptr: no finding
    } cases[] = {
        {"[1|0]", "minimum 1 is above maximum 0"},
        {"[-1|-2]", "minimum -1 is above maximum -2"},
        {"[0.0001|0]", "minimum 0.0001 is above maximum 0"},
        {"[0|0]", nullptr},
        {"[5|5]", nullptr},
        {"[0|255]", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        auto model = ReadModel(std::string("BU_: ECU\nBO_ 1 M: 8 ECU\n SG_ A : 0|8@1+ (1,0) ") + c.range + " \"\" ECU\n");
        ASSERT_EQ(model->result, 0);
        const auto findings = DatabaseCheck::Run(*model->manager);
        if (!c.detail) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].kind, Kind::SignalRangeInverted);
        EXPECT_EQ(findings[0].element, model->Signal(1, "A"));
        EXPECT_EQ(findings[0].other, model->Message(1));
        EXPECT_EQ(findings[0].detail, c.detail);
        EXPECT_STREQ(DatabaseCheck::KindName(findings[0].kind), "signal-range-inverted");
    }
    // A signal made anew has a range and no finding.
    auto model = ReadModel("BU_: ECU\nBO_ 1 M: 8 ECU\n");
    // The signal is created, named and then placed in the message; the limits it gets at creation
    // must not count as inverted.
    CSIGData* fresh = model->manager->CreateSignal(MUX_PLAIN);
    fresh->m_name = "Fresh";
    ASSERT_EQ(ModelEdits::PlaceSignal(*model->manager, *model->Message(1), *fresh), ModelEdits::Refusal::None);
    EXPECT_TRUE(DatabaseCheck::Run(*model->manager).empty());
}

TEST(DatabaseCheckTest, OverlapFlagsAreRecomputedEachTime)
{
    auto model = ReadModel("BU_: ECU\nBO_ 1 M: 8 ECU\n" SIG("A", "", "0", "4", "1") SIG("B", "", "3", "2", "1"));
    ASSERT_EQ(model->result, 0);
    DatabaseCheck::Run(*model->manager);
    CSIGData* b = model->Signal(1, "B");
    EXPECT_EQ(b->m_overlap, 1);
    // Setting the start bit directly does not go through ModelEdits, so the test refreshes the
    // layout itself, passing the message's length of 8 bytes. B then covers bits 4 and 5, clear of
    // A's 0 to 3.
    b->m_startBit = 4;
    b->UpdateLayout(8);
    EXPECT_TRUE(DatabaseCheck::Run(*model->manager).empty());
    // The flag was 1 after the first run, so a run has to clear old flags and not only set new
    // ones.
    EXPECT_EQ(b->m_overlap, 0);
}

} // namespace

namespace {

// The partner a finding names, by its definition: the first signal of the message, in
// message order, that is in range, can be sent with the signal and covers the lowest bit
// the signal shares.
const CSIGData* PartnerByDefinition(const CMSGData& message, const CSIGData& signal)
{
    const std::vector<CSIGData*> signals = message.Signals();
    const SignalOverlaps overlaps(message);
    const int bit = (message.SignalBits(signal)
        & overlaps.Of(signal.m_muxRole == MUX_MULTIPLEXED ? signal.m_muxValue : -1)).Lowest();
    for (const CSIGData* other : signals) {
        if (other != &signal && other->m_inRange && CSIGData::SentTogether(signal, *other)
            && message.SignalBits(*other).Has(bit))
            return other;
    }
    return nullptr;
}

} // namespace

// A message of many signals (the check then finds partners by the bits they cover):
// plain, multiplexed under a few values, a switch, some beyond the payload; every finding
// names the partner the definition gives.
TEST(DatabaseCheckTest, PartnersInAMessageOfManySignalsAreTheFirstThatOverlap)
{
    std::string text = "BU_: ECU\nBO_ 1 Many: 16 ECU\n SG_ Sel M : 0|4@1+ (1,0) [0|15] \"\" ECU\n";
    uint32_t random = 12345;
    const auto next = [&random](uint32_t below) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % below;
    };
    for (int i = 0; i < 300; ++i) {
        const std::string mux = next(3) == 0 ? " m" + std::to_string(next(4)) : "";
        text += " SG_ S" + std::to_string(i) + mux + " : " + std::to_string(next(136)) + "|"
            + std::to_string(1 + next(6)) + "@1+ (1,0) [0|0] \"\" ECU\n";
    }
    auto model = ReadModel(text);
    ASSERT_EQ(model->result, 0) << model->Error().Describe();
    const std::vector<CheckFinding> findings = DatabaseCheck::Run(*model->manager);
    const CMSGData& message = *model->Message(1);
    size_t overlaps = 0;
    for (const CheckFinding& finding : findings) {
        if (finding.kind != Kind::SignalOverlap)
            continue;
        ++overlaps;
        const auto& signal = static_cast<const CSIGData&>(*finding.element);
        EXPECT_EQ(finding.other, PartnerByDefinition(message, signal)) << signal.m_name;
    }
    EXPECT_GT(overlaps, 100u);
    EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
        [](const CheckFinding& f) { return f.kind == Kind::SignalOutsideMessage; }));
}
