// The signal editors' checked operations, by tables.
#include "model/SignalEdits.h"

#include "model/CDBCDataElementManager.h"
#include "support/TestModel.h"

#include <gtest/gtest.h>

namespace {

using SignalEdits::Refusal;

// The tables below lean on these numbers. Mode has 4 bits, so it can send 0 to 15. Wide starts at
// 24 and needs 16 bits, so it ends at bit 40 of a message with 32. The node order ECM, TCM, ABS
// gives the positions 0, 1, 2 in a form's receiver flags. Changing a line here means checking the
// expected values of the tests that read it.
const char* const kMessages = R"(BU_: ECM TCM ABS
BO_ 256 EngineData: 8 ECM
 SG_ Speed : 0|16@1+ (1,0) [0|0] "" TCM
 SG_ Temp : 16|8@1+ (1,0) [0|0] "" TCM
BO_ 512 Muxed: 8 TCM
 SG_ Mode M : 0|4@1+ (1,0) [0|0] "" ECM
 SG_ PageA m0 : 8|8@1+ (1,0) [0|0] "" ECM
 SG_ PageB m1 : 8|8@1+ (1,0) [0|0] "" ECM
BO_ 768 Short: 4 ECM
 SG_ Wide : 24|16@1+ (1,0) [0|0] "" TCM
VAL_ 256 Speed 0 "Stop" 2.5 "Half" 4294967295 "Invalid" ;
)";

// The editors, the grid and the check measure a signal with one rule: Motorola bits
// counted from the start bit downwards through each byte's numbering.
TEST(SignalEdits, OneFitRuleForTypedFieldsAndStoredSignals)
{
    // Byte order 1 is Motorola and 0 is Intel here, unlike the digit after @ in the file text. An
    // Intel signal fits when start plus length stays within dlc * 8: 56 + 8 = 64 fits in 8 bytes,
    // 56 + 9 = 65 does not. A Motorola signal starting at 0 takes bit 0 and goes on at bit 15, the
    // top of the next byte.
    const struct {
        int64_t start, length;
        int order, dlc;
        bool fits;
    } cases[] = {
        {7, 16, 1, 8, true},   // the ordinary two-byte big-endian signal
        {63, 8, 1, 8, true},
        {7, 64, 1, 8, true},
        {0, 2, 1, 8, true},    // bits 0 and 15
        {56, 8, 0, 8, true},
        {56, 9, 0, 8, false},
        {64, 1, 0, 8, false},
        {-1, 1, 0, 8, false},
        {7, 65, 1, 8, false},
        {24, 16, 0, 4, false},
        {7, 32, 1, 4, true},
        {511, 1, 0, 64, true},
        {0, 1, 0, 0, false},
    };
    // Each row is asked twice, once with the 64-bit numbers an editor would hold and once through
    // the fields of a stored signal. Both must give the same answer, or an editor could accept a
    // layout that the stored signal then reports as a misfit.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "|" << c.length << "@" << c.order << " in " << c.dlc);
        EXPECT_EQ(SignalEdits::Fits(c.start, c.length, c.order, c.dlc), c.fits);
        CSIGData signal;
        // The stored fields are narrower than the table's int64_t. The values in the table are
        // small enough for the casts to keep them, so both calls judge the same layout.
        signal.m_startBit = static_cast<int32_t>(c.start);
        signal.m_bitLength = static_cast<int32_t>(c.length);
        signal.m_byteOrder = c.order;
        EXPECT_EQ(signal.IsInRange(c.dlc), c.fits);
    }
}

TEST(SignalEdits, LayoutIsCheckedBeforeAnythingIsStored)
{
    // The layout lists the name, start bit, length and byte order first. The last member selects
    // the value type: with 1 a length of 16 is refused and 32 is accepted. The "65 bits" row also
    // ends past the 64 payload bits, but expects the length refusal, so the length is judged
    // before the place.
    const struct {
        const char* what;
        SignalEdits::SignalLayout layout;
        Refusal expected;
    } cases[] = {
        {"unchanged", {"Speed", 0, 16, 0, 0, 0}, Refusal::None},
        {"moved and renamed", {"Velocity", 7, 16, 1, 1, 2}, Refusal::None},
        {"not an identifier", {"2fast", 0, 16, 0, 0, 0}, Refusal::NotIdentifier},
        {"empty name", {"", 0, 16, 0, 0, 0}, Refusal::EmptyName},
        {"a sibling's name", {"Temp", 0, 16, 0, 0, 0}, Refusal::NameTaken},
        {"no bits", {"Speed", 0, 0, 0, 0, 0}, Refusal::SignalLengthOutOfRange},
        {"65 bits", {"Speed", 0, 65, 0, 0, 0}, Refusal::SignalLengthOutOfRange},
        {"past the payload", {"Speed", 56, 9, 0, 0, 0}, Refusal::SignalOutsidePayload},
        {"a 16-bit float", {"Speed", 0, 16, 0, 0, 1}, Refusal::FloatNeeds32Bits},
        {"a 32-bit float", {"Speed", 0, 32, 0, 0, 1}, Refusal::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh model for each row keeps the rows independent. CheckLayout gets the signal being
        // edited as well, so that its own name "Speed" does not count as taken in the "unchanged"
        // row.
        auto model = ReadModel(kMessages);
        CSIGData* speed = model->Signal(256, "Speed");
        EXPECT_EQ(SignalEdits::CheckLayout(*model->manager, *speed, model->Message(256), c.layout), c.expected);
    }
    // Another message's signal may have the name; without a message 64 bits are the payload.
    auto model = ReadModel(kMessages);
    // Names need to differ within one message only: PageA of message 512 may be called Speed
    // although message 256 has a signal of that name.
    EXPECT_EQ(SignalEdits::CheckLayout(*model->manager, *model->Signal(512, "PageA"), model->Message(512),
                  {"Speed", 16, 8, 0, 0, 0}),
        Refusal::None);
    CSIGData* loose = model->manager->CreateSignal(MUX_PLAIN);
    // A signal created without a message is measured against 8 bytes: 56 + 8 = 64 just fits.
    EXPECT_EQ(SignalEdits::CheckLayout(*model->manager, *loose, nullptr, {"Loose", 56, 8, 0, 0, 0}), Refusal::None);
}

TEST(SignalEdits, StoringAFormRecomputesTheLayoutAndTheFit)
{
    // The form goes through four steps: read from the signal, changed, checked, stored. It is then
    // read back twice, from the same model and from a model made of the written text, to show that
    // neither storing nor writing loses a part of it.
    auto model = ReadModel(kMessages);
    CSIGData* wide = model->Signal(768, "Wide");
    ASSERT_EQ(wide->m_inRange, 0);
    SignalEdits::SignalForm form = SignalEdits::FormOf(*model->manager, *wide);
    ASSERT_GE(form.receivers.size(), 3u); // one per node of the model
    // Wide is received by TCM, the second node, so the second flag is set. The comparison stops
    // after three flags because the model may hold more nodes than the BU_ line names.
    EXPECT_EQ(std::vector<bool>(form.receivers.begin(), form.receivers.begin() + 3), (std::vector<bool>{false, true, false}));
    form.layout.startBit = 15;
    form.layout.byteOrder = 1;
    // The numbers have exact binary forms, so the forms can be compared with plain equality after
    // they went through text.
    form.numbers = {0.5, -40.0, -40.0, 87.5, "degC"};
    form.comment = "repaired";
    form.receivers[0] = true;
    form.receivers[1] = false;
    form.receivers[2] = true;
    // The check comes first and ends the test if it refuses: StoreForm reports nothing itself, so
    // callers have to ask CheckLayout beforehand.
    ASSERT_EQ(SignalEdits::CheckLayout(*model->manager, *wide, model->Message(768), form.layout), Refusal::None);
    SignalEdits::StoreForm(*model->manager, *wide, model->Message(768), form);

    EXPECT_EQ(wide->m_inRange, 1);
    // Start bit 15 with 16 Motorola bits covers 15 down to 8 and 23 down to 16, which is bytes 1
    // and 2. Counted from the end of the four bytes, byte 3 holds indexes 0 to 7, so the lowest
    // bit of byte 2 has index 8.
    EXPECT_EQ(wide->m_lowBitIndex, 8); // bytes 1 and 2 of four, counted big-endian
    EXPECT_EQ(SignalEdits::FormOf(*model->manager, *wide), form);
    EXPECT_EQ(model->RelatedNames(wide), (std::vector<std::string>{"ECM", "ABS"}));
    auto reread = ReadModel(model->Write());
    CSIGData* written = reread->Signal(768, "Wide");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(SignalEdits::FormOf(*reread->manager, *written), form);
}

TEST(SignalEdits, MultiplexerValuesFromZeroToWhatTheSwitchCanSend)
{
    // The limit follows from the switch's length: 4 bits give 2^4 - 1 = 15, so 15 passes and 16
    // does not. Without a switch the limit is the largest 32-bit integer.
    auto model = ReadModel(kMessages);
    const CSIGData* mode = model->Signal(512, "Mode");
    EXPECT_EQ(SignalEdits::LargestMuxValue(mode), 15);
    EXPECT_EQ(SignalEdits::LargestMuxValue(nullptr), INT32_MAX);
    const struct {
        int64_t value;
        std::vector<int> taken;
        // The range is judged against the switch, and a value is refused as taken only if it
        // stands in the list the caller passes. That is why 15 passes beside {1, 2} and 1 does
        // not.
        Refusal expected;
    } cases[] = {
        {0, {}, Refusal::None},
        {15, {1, 2}, Refusal::None},
        {16, {}, Refusal::MuxValueOutOfRange},
        {-1, {}, Refusal::MuxValueOutOfRange},
        {1, {1, 2}, Refusal::MuxValueTaken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SignalEdits::CheckMuxValue(c.value, mode, c.taken), c.expected);
    }
    CSIGData* pageA = model->Signal(512, "PageA");
    EXPECT_EQ(SignalEdits::SetMuxValue(*pageA, 0), Refusal::Unchanged);
    EXPECT_EQ(SignalEdits::SetMuxValue(*pageA, 16), Refusal::MuxValueOutOfRange);
    // PageB already has the value 1. SetMuxValue looks at the range alone; a caller who wants
    // distinct values must use CheckMuxValue with the values in use.
    EXPECT_EQ(SignalEdits::SetMuxValue(*pageA, 1), Refusal::None); // values may be shared
    EXPECT_EQ(pageA->m_muxValue, 1);
    // Speed is a plain signal of a message without a switch, so it takes no multiplexer value, not
    // even one that is small enough elsewhere.
    EXPECT_EQ(SignalEdits::SetMuxValue(*model->Signal(256, "Speed"), 1), Refusal::MuxValueOutOfRange);

    // The switch goes only after its multiplexed signals.
    EXPECT_EQ(SignalEdits::CheckDelete(*model->Signal(512, "Mode")), Refusal::SwitchInUse);
    EXPECT_EQ(SignalEdits::CheckDelete(*pageA), Refusal::None);
    // pageA points at the element deleted here and is not used again. The calls that follow look
    // their signals up by name in the model.
    model->manager->DeleteElement(model->Signal(512, "PageA"));
    model->manager->DeleteElement(model->Signal(512, "PageB"));
    EXPECT_EQ(SignalEdits::CheckDelete(*model->Signal(512, "Mode")), Refusal::None);
}

// A switch may not become too short for the values its message uses; a value that is
// already too large (as a file may have it) does not stop other changes.
TEST(SignalEdits, AShorterSwitchMustStillSendTheValuesInUse)
{
    // Sw has 3 bits and sends 0 to 7. The values in use are 1, 3, 6 (twice) and 20, of which 20 is
    // already out of reach.
    auto model = ReadModel(R"(BU_: ECM
BO_ 1 Muxed: 8 ECM
 SG_ Sw M : 0|3@1+ (1,0) [0|0] "" ECM
 SG_ One m1 : 8|8@1+ (1,0) [0|0] "" ECM
 SG_ Three m3 : 8|8@1+ (1,0) [0|0] "" ECM
 SG_ Six m6 : 16|8@1+ (1,0) [0|0] "" ECM
 SG_ SixToo m6 : 24|8@1+ (1,0) [0|0] "" ECM
 SG_ Twenty m20 : 32|8@1+ (1,0) [0|0] "" ECM
)");
    ASSERT_EQ(model->result, 0);
    const CSIGData& sw = *model->Signal(1, "Sw");
    const CMSGData* message = model->Message(1);
    const struct {
        int64_t length;
        // The values lost by the new length, ascending and each once. With 2 bits the limit is 3,
        // so 6 goes; with 1 bit the limit is 1, so 3 and 6 go. The 20 is not listed, since the
        // 3-bit switch could not send it either.
        std::vector<int> cut;
    } cases[] = {
        {3, {}}, // unchanged: 20 was too large before and stays so
        {8, {}},
        {2, {6}},
        {1, {3, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(SignalEdits::MuxValuesCut(message, sw, c.length), c.cut);
        SignalEdits::SignalLayout layout = SignalEdits::FormOf(*model->manager, sw).layout;
        layout.bitLength = c.length;
        EXPECT_EQ(SignalEdits::CheckLayout(*model->manager, sw, message, layout),
            c.cut.empty() ? Refusal::None : Refusal::SwitchCutsMuxValues);
    }
    // Moving the switch keeps its length: allowed, although 20 does not fit it.
    SignalEdits::SignalLayout moved = SignalEdits::FormOf(*model->manager, sw).layout;
    // Bits 40 to 42 lie behind Twenty, which ends at bit 39, and within the 64 bits of the
    // message.
    moved.startBit = 40;
    EXPECT_EQ(SignalEdits::CheckLayout(*model->manager, sw, message, moved), Refusal::None);
    // Without a message no value is in use.
    EXPECT_TRUE(SignalEdits::MuxValuesCut(nullptr, sw, 1).empty());
}

TEST(SignalEdits, ValueDescriptionsAreSixtyFourBitIntegers)
{
    // A description's value is read as a real number but handled as an integer: 2.5 is cut to 2,
    // while 4294967295 needs more than 32 bits and must come through whole.
    auto model = ReadModel(kMessages);
    CSIGData* speed = model->Signal(256, "Speed");
    ASSERT_EQ(speed->m_valueDescs.size(), 3u);
    EXPECT_EQ(SignalEdits::DescribedValue(speed->m_valueDescs[1]), 2);
    EXPECT_EQ(SignalEdits::DescribedValue(speed->m_valueDescs[2]), 4294967295LL);

    // The limit is 2^53 because a double holds each integer up to there exactly. At 2^53 + 1
    // neighbouring integers fall together, so two different values could no longer be told apart.
    const struct {
        int64_t value;
        Refusal expected;
    } cases[] = {
        {2, Refusal::DescribedValueTaken}, // 2.5 read from the file counts as 2
        {4294967295LL, Refusal::DescribedValueTaken},
        {4294967294LL, Refusal::None},
        {-1, Refusal::None},
        {(int64_t{1} << 53), Refusal::None},
        {(int64_t{1} << 53) + 1, Refusal::DescribedValueOutOfRange},
        {INT64_MIN, Refusal::DescribedValueOutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SignalEdits::CheckValueDescription(speed->m_valueDescs, c.value), c.expected);
    }

    // A position past the end appends: 99 puts Eight last. The position is no excuse for a
    // duplicate, so a second 7 is refused at row 0 as well.
    EXPECT_EQ(SignalEdits::InsertValueDescription(*speed, 1, 7, "Seven"), Refusal::None);
    EXPECT_EQ(SignalEdits::InsertValueDescription(*speed, 99, 8, "Eight"), Refusal::None);
    EXPECT_EQ(SignalEdits::InsertValueDescription(*speed, 0, 7, "Again"), Refusal::DescribedValueTaken);
    // Stop, Seven, Half, Invalid, Eight: rows 1 and 2 go, in any order, repeats ignored.
    EXPECT_EQ(SignalEdits::RemoveValueDescriptions(*speed, {2, 1, 2, 9}), 2u);
    std::vector<std::string> left;
    for (const ValueDescription& entry : speed->m_valueDescs)
        left.push_back(entry.m_description);
    // From the rows {2, 1, 2, 9} the repeated 2 counts once and 9, past the end, counts not at
    // all, hence the result 2 above. Row numbers refer to the list before the removal: Seven and
    // Half go, not their later neighbours.
    EXPECT_EQ(left, (std::vector<std::string>{"Stop", "Invalid", "Eight"}));
    EXPECT_NE(model->Write().find("VAL_ 256 Speed 0 \"Stop\" 4294967295 \"Invalid\" 8 \"Eight\";"), std::string::npos);
}

} // namespace

namespace {

TEST(SignalEdits, ANewSignalIsCheckedBeforeItExists)
{
    struct Case {
        const char* what;
        const char* name;
        int64_t start, length;
        Refusal expected;
    };
    // Start 0 with 8 bits lies over Speed, and overlapping is allowed. Start 60 with 8 bits would
    // end at 68, past the 64 bits of the message.
    const Case cases[] = {
        {"fits", "Load", 24, 8, Refusal::None},
        {"may overlap", "Alias", 0, 8, Refusal::None},
        {"name taken", "Temp", 24, 8, Refusal::NameTaken},
        {"no identifier", "Lo ad", 24, 8, Refusal::NotIdentifier},
        {"empty name", "", 24, 8, Refusal::EmptyName},
        {"beyond the payload", "Load", 60, 8, Refusal::SignalOutsidePayload},
        {"no bits", "Load", 24, 0, Refusal::SignalLengthOutOfRange},
        {"too many bits", "Load", 0, 65, Refusal::SignalLengthOutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = ReadModel(kMessages);
        CDBCDataElementManager& m = *model->manager;
        SignalEdits::SignalForm form;
        form.layout = {c.name, c.start, c.length, BYTE_ORDER_INTEL, 1, 0};
        form.numbers = {0.5, -10, -74, 53.5, "degC"};
        // The form needs one flag per node of the model, so the flags are sized from m_nodes
        // before single ones are set.
        form.receivers.assign(m.m_nodes.size(), false);
        form.receivers[1] = form.receivers[2] = true; // TCM, ABS
        const size_t before = m.m_signals.size();
        CSIGData* added = nullptr;
        EXPECT_EQ(SignalEdits::AddSignal(m, *model->Message(256), form, &added), c.expected);
        // A refusal must leave the signal list as long as it was. On success exactly one signal is
        // added, and `added` is used only after the refused cases have left the loop.
        EXPECT_EQ(m.m_signals.size(), c.expected == Refusal::None ? before + 1 : before);
        if (c.expected != Refusal::None)
            continue;
        ASSERT_TRUE(added);
        EXPECT_EQ(added->GetMessage(), model->Message(256));
        EXPECT_EQ(SignalEdits::FormOf(m, *added), form);
        auto again = ReadModel(model->Write());
        const CSIGData* back = again->Signal(256, c.name);
        ASSERT_TRUE(back);
        EXPECT_EQ(SignalEdits::FormOf(*again->manager, *back), form);
    }
}

TEST(SignalEdits, ValueDescriptionsAreReplacedAllOrNothing)
{
    using Entries = std::vector<std::pair<int64_t, std::string>>;
    struct Case {
        const char* what;
        Entries entries;
        Refusal expected;
    };
    // The first integer past the exact range of a double.
    const int64_t beyond = SignalEdits::kLargestExactValue + 1;
    // In both refused lists the bad entry comes last, after entries that are fine by themselves.
    // Storing entry by entry would have changed the signal before the fault was found.
    const Case cases[] = {
        {"new list", {{0, "Off"}, {1, "On"}}, Refusal::None},
        {"none", {}, Refusal::None},
        {"a value twice", {{0, "Off"}, {1, "On"}, {0, "Again"}}, Refusal::DescribedValueTaken},
        {"a value beyond 2^53", {{0, "Off"}, {beyond, "Far"}}, Refusal::DescribedValueOutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = ReadModel(kMessages);
        CSIGData& speed = *model->Signal(256, "Speed");
        // This is a copy, so it still holds the old entries if the call changes the signal's own
        // list.
        const ValueDescriptionList before = speed.m_valueDescs;
        EXPECT_EQ(SignalEdits::ReplaceValueDescriptions(speed, c.entries), c.expected);
        if (c.expected != Refusal::None) {
            EXPECT_EQ(speed.m_valueDescs, before);
            continue;
        }
        ASSERT_EQ(speed.m_valueDescs.size(), c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(SignalEdits::DescribedValue(speed.m_valueDescs[i]), c.entries[i].first);
            EXPECT_EQ(speed.m_valueDescs[i].m_description, c.entries[i].second);
        }
        // The same list once more is no change. This holds for the empty list too: it first
        // removes the three descriptions read from the file, and the second time there is nothing
        // left to remove.
        EXPECT_EQ(SignalEdits::ReplaceValueDescriptions(speed, c.entries), Refusal::Unchanged);
    }
}

} // namespace
