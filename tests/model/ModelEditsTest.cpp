// The model's checked edit operations, by tables.
#include "model/ModelEdits.h"

#include "model/AttributeEdits.h"
#include "model/CMSGData.h"
#include "model/CSIGData.h"
#include "model/SignalEdits.h"

#include "support/TestModel.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ModelEdits::Refusal;

// Late covers bits 48 to 63 and Mode bits 56 to 63, so both end exactly with the 8-byte payload
// and any shortening reaches them. Speed exists in both messages, which is allowed because signal
// names count per message.
const char* const kTwoMessages = R"(BU_: ECM TCM
BO_ 256 EngineData: 8 ECM
 SG_ Speed : 0|16@1+ (1,0) [0|0] "" TCM
 SG_ Temp : 16|8@1+ (1,0) [0|0] "" TCM
 SG_ Late : 48|16@1+ (1,0) [0|0] "" TCM
BO_ 512 GearData: 8 TCM
 SG_ Speed : 0|8@1+ (1,0) [0|0] "" ECM
 SG_ Mode M : 56|8@1+ (1,0) [0|0] "" ECM
)";

TEST(ModelEdits, RenameChecksTheNameAndItsSiblings)
{
    struct Case {
        const char* what;
        const char* newName;
        Refusal expected;
    };
    const Case nodeCases[] = {
        {"ok", "Gearbox", Refusal::None},
        {"same", "TCM", Refusal::Unchanged},
        {"empty", "", Refusal::EmptyName},
        {"digit first", "2nd", Refusal::NotIdentifier},
        {"blank", "Gear box", Refusal::NotIdentifier},
        {"not ASCII", "G\xC3\xA4r", Refusal::NotIdentifier},
        {"another node's", "ECM", Refusal::NameTaken},
    };
    for (const Case& c : nodeCases) {
        SCOPED_TRACE(c.what);
        auto model = ReadModel(kTwoMessages);
        // The model is read again for each row, so a successful rename cannot influence the rows
        // after it. After a refusal the node must still carry its old name; a refused edit leaves
        // nothing half done.
        CNODEData* tcm = model->Node("TCM");
        EXPECT_EQ(ModelEdits::Rename(*model->manager, *tcm, c.newName), c.expected);
        EXPECT_EQ(tcm->m_name, c.expected == Refusal::None ? c.newName : "TCM");
    }
    auto model = ReadModel(kTwoMessages);
    // Messages are unique in the database; signals only within their message.
    EXPECT_EQ(ModelEdits::Rename(*model->manager, *model->Message(512), "EngineData"), Refusal::NameTaken);
    EXPECT_EQ(ModelEdits::Rename(*model->manager, *model->Signal(256, "Temp"), "Speed"), Refusal::NameTaken);
    EXPECT_EQ(ModelEdits::Rename(*model->manager, *model->Signal(512, "Mode"), "Temp"), Refusal::None);
    EXPECT_EQ(model->Signal(512, "Temp")->m_name, "Temp");
}

TEST(ModelEdits, MessageIdentifiersInTheirRange)
{
    // A standard identifier has 11 bits, so 0x7FF is the last and 0x800 is refused. An extended
    // one is stored with bit 31 set above its 29 bits: 0x80000000 is extended identifier 0,
    // 0x9FFFFFFF is the largest, and 0xA0000000 needs a 30th bit.
    const struct {
        int64_t id;
        Refusal expected;
    } cases[] = {
        {0, Refusal::None}, {0x7FF, Refusal::None}, {0x800, Refusal::IdOutOfRange},
        {0x80000000LL, Refusal::None}, {0x9FFFFFFFLL, Refusal::None}, {0xA0000000LL, Refusal::IdOutOfRange},
        {-1, Refusal::IdOutOfRange}, {256, Refusal::Unchanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto model = ReadModel(kTwoMessages);
        CMSGData* message = model->Message(256);
        EXPECT_EQ(ModelEdits::SetMessageId(*message, c.id), c.expected);
        // The row with 256 expects Unchanged and the others start from 256 too, so one comparison
        // covers a stored identifier as well as a refused one.
        EXPECT_EQ(message->m_id, c.expected == Refusal::None ? c.id : 256);
    }
}

TEST(ModelEdits, ALengthChangeRecomputesEverySignalsFit)
{
    auto model = ReadModel(kTwoMessages);
    CMSGData* engine = model->Message(256);
    // 64 bytes is the longest CAN FD payload, so 65 is refused before any signal is considered.
    EXPECT_EQ(ModelEdits::SetMessageLength(*engine, 65), Refusal::LengthOutOfRange);
    // Two bytes are bits 0 to 15: Speed (0 to 15) still fits, while Temp (16 to 23) and Late (48
    // to 63) fall outside. Shortening is allowed all the same for plain signals; they are merely
    // marked as not in range.
    EXPECT_EQ(ModelEdits::SetMessageLength(*engine, 2), Refusal::None);
    EXPECT_EQ(model->Signal(256, "Speed")->m_inRange, 1);
    EXPECT_EQ(model->Signal(256, "Temp")->m_inRange, 0);
    EXPECT_EQ(model->Signal(256, "Late")->m_inRange, 0);
    EXPECT_EQ(ModelEdits::SetMessageLength(*engine, 8), Refusal::None);
    // The signal kept its start bit and length while it was out of range, so restoring the length
    // is enough to make it fit again.
    EXPECT_EQ(model->Signal(256, "Late")->m_inRange, 1);
    // A switch signal is never cut.
    EXPECT_EQ(ModelEdits::SetMessageLength(*model->Message(512), 7), Refusal::CutsSwitch);
    EXPECT_EQ(model->Message(512)->m_dlc, 8);
}

// Docking a message under a node: the cell it gets, from the cells the nodes held.
TEST(ModelEdits, LinkGivesTheDockingNodeTheTransmitterCellItNeeds)
{
    struct Case {
        const char* what;
        int ecmBefore, tcmBefore; // cells of ECM and TCM for message 256 before
        int tcmAfter;             // TCM's cell after TCM docks it
    } cases[] = {
        {"no owner: TCM becomes the owner", 0, 0, ModelEdits::kOwner},
        {"owned by ECM: TCM sends it in addition", ModelEdits::kOwner, 0, ModelEdits::kExtraTransmitter},
        {"TCM sends it already in addition: it stays so", ModelEdits::kOwner, ModelEdits::kExtraTransmitter,
            ModelEdits::kExtraTransmitter},
        {"TCM owns it: it stays the owner", 0, ModelEdits::kOwner, ModelEdits::kOwner},
        {"only additional senders: TCM becomes the owner", ModelEdits::kExtraTransmitter, 0, ModelEdits::kOwner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = ReadModel(kTwoMessages);
        CDBCDataElementManager& m = *model->manager;
        CMSGData* message = model->Message(256);
        // The file makes ECM the owner of message 256, so both cells are overwritten to bring
        // about the row's starting state, including the rows in which ECM has no cell at all.
        m.SetRelation(model->Node("ECM"), message, c.ecmBefore);
        m.SetRelation(model->Node("TCM"), message, c.tcmBefore);
        // Link returns the cell that the node ends up with, and the relation table must agree.
        // ECM's cell has to stay as it was in each row: docking TCM neither demotes an existing
        // owner nor removes or promotes an additional sender.
        EXPECT_EQ(ModelEdits::Link(m, *model->Node("TCM"), *message), c.tcmAfter);
        EXPECT_EQ(m.GetRelation(model->Node("TCM"), message), c.tcmAfter);
        EXPECT_EQ(m.GetRelation(model->Node("ECM"), message), c.ecmBefore);
    }
    // Toggling an additional sender leaves the owner alone.
    auto model = ReadModel(kTwoMessages);
    CDBCDataElementManager& m = *model->manager;
    CMSGData* message = model->Message(256);
    // ECM owns the message, so there is no additional role to toggle and the call reports false.
    EXPECT_FALSE(ModelEdits::ToggleExtraTransmitter(m, *model->Node("ECM"), *message));
    EXPECT_TRUE(ModelEdits::ToggleExtraTransmitter(m, *model->Node("TCM"), *message));
    EXPECT_EQ(m.GetRelation(model->Node("TCM"), message), ModelEdits::kExtraTransmitter);
    // The result says that something was toggled, not which state was reached: this second call
    // returns true as well, although it takes TCM's cell back to 0.
    EXPECT_TRUE(ModelEdits::ToggleExtraTransmitter(m, *model->Node("TCM"), *message));
    EXPECT_EQ(m.GetRelation(model->Node("TCM"), message), 0);
    // Unlink clears an owner's cell too, which leaves the message without an owner. Linking a node
    // afterwards would make it the owner, as in the first row of the table.
    ModelEdits::Unlink(m, *model->Node("ECM"), *message);
    EXPECT_EQ(m.GetRelation(model->Node("ECM"), message), 0);
}

// Inserting and removing a definition renumbers every element's values of that kind.
TEST(ModelEdits, AttributeDefinitionsInsertedAndRemovedWithTheirValues)
{
    auto model = ReadModel(std::string(R"(BU_: A B
BO_ 1 M: 8 A
BA_DEF_ BU_ "P" INT 0 10;
BA_DEF_ BU_ "Q" INT 0 10;
BA_ "P" BU_ A 1;
BA_ "Q" BU_ A 2;
BA_ "Q" BU_ B 3;
)"));
    CDBCDataElementManager& m = *model->manager;
    auto values = [&](const char* node) {
        std::vector<std::pair<int, std::string>> out;
        for (const AttrValueEntry& entry : model->Node(node)->m_attrValues)
            out.emplace_back(entry.m_defIndex, FormatAttrValue(entry.Record()));
        return out;
    };
    using V = std::vector<std::pair<int, std::string>>;
    AttrRecord fresh;
    fresh.m_name = "N";
    fresh.m_type = ATTR_STRING;
    EXPECT_TRUE(ModelEdits::InsertAttrDef(m, KIND_NODE, 1, fresh));
    EXPECT_EQ(m.m_nodeAttrDefs[1].m_name, "N");
    EXPECT_EQ(values("A"), (V{{0, "1"}, {2, "2"}}));
    EXPECT_EQ(values("B"), (V{{2, "3"}}));
    EXPECT_TRUE(ModelEdits::RemoveAttrDef(m, KIND_NODE, 0)); // P and its value go
    EXPECT_EQ(values("A"), (V{{1, "2"}}));
    EXPECT_TRUE(ModelEdits::InsertAttrDef(m, KIND_NODE, 2, fresh)); // at the end
    EXPECT_FALSE(ModelEdits::InsertAttrDef(m, KIND_NODE, 4, fresh));
    EXPECT_FALSE(ModelEdits::RemoveAttrDef(m, KIND_NODE, 3));
    EXPECT_FALSE(ModelEdits::RemoveAttrDef(m, KIND_SIGNAL_GROUP, 0));
    EXPECT_EQ(m.m_nodeAttrDefs.size(), 3u);
}

} // namespace

namespace {

// Putting a signal into a message: where it may go, and what follows when it does.
TEST(ModelEdits, ASignalGoesOnlyIntoAMessageThatCanTakeIt)
{
    const char* const text = R"(BU_: ECM TCM
BO_ 256 EngineData: 8 ECM
 SG_ Speed : 0|16@1+ (1,0) [0|0] "" TCM
 SG_ Wide : 7|16@0+ (1,0) [0|0] "" TCM
 SG_ Far : 40|8@1+ (1,0) [0|0] "" TCM
BO_ 512 GearData: 8 TCM
 SG_ Speed : 0|8@1+ (1,0) [0|0] "" ECM
BO_ 513 Short: 2 TCM
 SG_ Flag : 0|1@1+ (1,0) [0|0] "" ECM
BO_ 514 Muxed: 8 TCM
 SG_ Selector M : 0|8@1+ (1,0) [0|0] "" ECM
 SG_ Page m1 : 8|8@1+ (1,0) [0|0] "" ECM
BO_ 515 Other: 8 TCM
 SG_ Mode M : 56|8@1+ (1,0) [0|0] "" ECM
)";
    // Far needs bits 40 to 47, but message 513 has bits 0 to 15. Speed may go there although Flag
    // already uses bit 0, since overlapping is no reason for refusal. Putting Speed into its own
    // message succeeds, because a signal is not its own sibling in the name check.
    const struct {
        const char* what;
        int64_t from;
        const char* signal;
        int64_t to;
        Refusal expected;
    } cases[] = {
        {"a sibling has the name", 256, "Speed", 512, Refusal::NameTaken},
        {"beyond the payload", 256, "Far", 513, Refusal::SignalOutsidePayload},
        {"fits", 512, "Speed", 513, Refusal::None},
        {"a second switch", 515, "Mode", 514, Refusal::SecondSwitch},
        {"a multiplexed signal without switch", 514, "Page", 513, Refusal::NeedsSwitch},
        {"already there", 256, "Speed", 256, Refusal::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = ReadModel(text);
        CSIGData* signal = model->Signal(c.from, c.signal);
        CMSGData* to = model->Message(c.to);
        EXPECT_EQ(ModelEdits::PlaceSignal(*model->manager, *to, *signal), c.expected);
        const bool moved = c.expected == Refusal::None;
        EXPECT_EQ(signal->GetMessage(), moved ? to : model->Message(c.from));
        // A real move clears the old message's cell for the signal. It stays 1 after a refusal and
        // also in the row where source and target are the same message, which is why success alone
        // does not decide.
        EXPECT_EQ(model->manager->GetRelation(model->Message(c.from), signal), moved && c.from != c.to ? 0 : 1);
    }
    // A Motorola signal's bits follow the length of the message it goes into.
    auto model = ReadModel(text);
    // Start bit 7 with 16 Motorola bits covers bytes 0 and 1, that is bits 0 to 15 in the file's
    // numbering. It therefore fits the message shortened to 4 bytes, and its lowest bit is 0.
    CSIGData* wide = model->Signal(256, "Wide");
    CMSGData* gear = model->Message(512);
    ASSERT_EQ(ModelEdits::Rename(*model->manager, *model->Signal(512, "Speed"), "Other"), Refusal::None);
    ASSERT_EQ(ModelEdits::SetMessageLength(*gear, 4), Refusal::None);
    EXPECT_EQ(ModelEdits::PlaceSignal(*model->manager, *gear, *wide), Refusal::None);
    EXPECT_EQ(gear->SignalBits(*wide).Lowest(), 0);
    EXPECT_EQ(wide->m_inRange, 1);
    // The free name is looked up afresh on request and nothing is reserved: SIG_1 can still be
    // given to the signal afterwards, and only then does the next call offer SIG_2.
    EXPECT_EQ(ModelEdits::FreeSignalName(*gear), "SIG_1");
    ASSERT_EQ(ModelEdits::Rename(*model->manager, *wide, "SIG_1"), Refusal::None);
    EXPECT_EQ(ModelEdits::FreeSignalName(*gear), "SIG_2");
}

// CAN FD from the length or the frame format attribute; switching sets the attribute and
// keeps CAN 2.0 at 8 bytes.
TEST(ModelEdits, CanFdFollowsTheLengthAndTheFrameFormat)
{
    const char* const text = R"(BU_: ECM
BO_ 1 Long: 64 ECM
 SG_ Early : 0|8@1+ (1,0) [0|0] "" ECM
BO_ 2 LongFar: 16 ECM
 SG_ Late : 100|8@1+ (1,0) [0|0] "" ECM
BO_ 3 Marked: 8 ECM
BO_ 2147483652 Extended: 8 ECM
BA_DEF_ BO_  "VFrameFormat" ENUM  "StandardCAN","ExtendedCAN","StandardCAN_FD","ExtendedCAN_FD";
BA_DEF_DEF_  "VFrameFormat" "StandardCAN";
BA_ "VFrameFormat" BO_ 3 2;
)";
    auto model = ReadModel(text);
    CDBCDataElementManager& manager = *model->manager;
    // Either sign is enough. Message 1 has 64 bytes and no attribute value of its own, while
    // message 3 has 8 bytes but the value 2, which is StandardCAN_FD in the enumeration.
    EXPECT_TRUE(ModelEdits::IsCanFd(manager, *model->Message(1)));
    EXPECT_TRUE(ModelEdits::IsCanFd(manager, *model->Message(3)));
    // Extended identifier 4 with bit 31 set. It has 8 bytes and falls back on the default
    // StandardCAN, so nothing says CAN FD.
    EXPECT_FALSE(ModelEdits::IsCanFd(manager, *model->Message(2147483652LL)));

    // Late covers bits 100 to 107, beyond the 64 bits of a classic frame. The switch is refused
    // and the length stays at 16, so the signal is not cut.
    EXPECT_EQ(ModelEdits::SetMessageFormat(manager, *model->Message(2), false), Refusal::SignalsBeyondClassic);
    EXPECT_EQ(model->Message(2)->m_dlc, 16);
    // Early lies in bits 0 to 7, so here the message can be shortened from 64 to 8 bytes. Both
    // signs of CAN FD must go together: a length left at 64 would keep IsCanFd true whatever the
    // attribute says.
    EXPECT_EQ(ModelEdits::SetMessageFormat(manager, *model->Message(1), false), Refusal::None);
    EXPECT_EQ(model->Message(1)->m_dlc, 8);
    EXPECT_FALSE(ModelEdits::IsCanFd(manager, *model->Message(1)));
    EXPECT_EQ(ModelEdits::SetMessageFormat(manager, *model->Message(2147483652LL), true), Refusal::None);
    EXPECT_TRUE(ModelEdits::IsCanFd(manager, *model->Message(2147483652LL)));
    const std::string written = model->Write();
    // The enumeration value depends on the identifier as well as on the format: an extended
    // message becomes 3 (ExtendedCAN_FD), not 2. The standard message gets 0 written out, although
    // that equals the default.
    EXPECT_NE(written.find("BA_ \"VFrameFormat\" BO_ 2147483652 3;"), std::string::npos);
    EXPECT_NE(written.find("BA_ \"VFrameFormat\" BO_ 1 0;"), std::string::npos);

    // Without the attribute only the length says CAN FD.
    auto plain = ReadModel("BU_: ECM\nBO_ 1 Short: 8 ECM\nBO_ 2 Long: 12 ECM\n");
    EXPECT_FALSE(ModelEdits::IsCanFd(*plain->manager, *plain->Message(1)));
    EXPECT_TRUE(ModelEdits::IsCanFd(*plain->manager, *plain->Message(2)));
    EXPECT_EQ(ModelEdits::SetMessageFormat(*plain->manager, *plain->Message(1), true), Refusal::None);
    // Switching succeeds without the attribute, but the edit does not add a definition to a
    // database that has none.
    EXPECT_TRUE(plain->manager->m_msgAttrDefs.empty());
}

TEST(ModelEdits, NearestCanFdLength)
{
    // Above 8 bytes CAN FD allows only 12, 16, 20, 24, 32, 48 and 64. The rows lie on either side
    // of the midpoints: 10 between 8 and 12, 40 between 32 and 48, 56 between 48 and 64. So 9.9
    // gives 8 and 10.1 gives 12, and anything above 64 ends at 64.
    const struct {
        double bytes;
        int expected;
    } cases[] = {{0.0, 0}, {7.6, 8}, {9.9, 8}, {10.1, 12}, {37.0, 32}, {40.2, 48}, {55.9, 48}, {56.1, 64}, {70.0, 64}};
    for (const auto& c : cases)
        EXPECT_EQ(ModelEdits::NearestFdLength(c.bytes), c.expected) << c.bytes;
}

} // namespace

namespace {

TEST(ModelEdits, NewNodesAndMessagesAreCheckedBeforeTheyExist)
{
    struct Case {
        const char* what;
        int64_t id;
        const char* name;
        int dlc;
        Refusal expected;
    };
    // The name must be new among the messages, but the identifier need not be: 256 already belongs
    // to EngineData and is accepted. The extended row shows that 64 bytes are allowed as well.
    const Case cases[] = {
        {"fits", 0x100, "Brakes", 8, Refusal::None},
        {"extended", 0x80000100LL, "Brakes", 64, Refusal::None},
        {"a shared identifier is allowed", 256, "Brakes", 8, Refusal::None},
        {"name taken", 0x100, "GearData", 8, Refusal::NameTaken},
        {"no identifier", 0x100, "2Brakes", 8, Refusal::NotIdentifier},
        {"empty name", 0x100, "", 8, Refusal::EmptyName},
        {"identifier out of range", 0x800, "Brakes", 8, Refusal::IdOutOfRange},
        {"too long", 0x100, "Brakes", 65, Refusal::LengthOutOfRange},
        {"negative length", 0x100, "Brakes", -1, Refusal::LengthOutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = ReadModel(kTwoMessages);
        CDBCDataElementManager& m = *model->manager;
        CMSGData* added = nullptr;
        EXPECT_EQ(ModelEdits::AddMessage(m, c.id, c.name, c.dlc, *model->Node("TCM"), &added), c.expected);
        // The file has two messages. A refused call must not leave a third one behind, so the
        // checks have to come before the creation.
        EXPECT_EQ(m.m_messages.size(), c.expected == Refusal::None ? 3u : 2u);
        if (c.expected != Refusal::None)
            continue;
        ASSERT_TRUE(added);
        EXPECT_EQ(added->m_id, c.id);
        EXPECT_EQ(added->m_dlc, c.dlc);
        EXPECT_EQ(m.GetRelation(model->Node("TCM"), added), ModelEdits::kOwner);
        // Written and read back: TCM sends it.
        auto again = ReadModel(model->Write());
        const CMSGData* back = nullptr;
        // Searched by name, since in the row with the shared identifier 256 a lookup by identifier
        // could not tell the new message from EngineData.
        for (const CMSGData* message : again->manager->m_messages)
            back = message->m_name == c.name ? message : back;
        ASSERT_TRUE(back);
        EXPECT_EQ(again->manager->GetRelation(again->Node("TCM"), back), ModelEdits::kOwner);
    }

    auto model = ReadModel(kTwoMessages);
    // Of the three calls below one succeeds, so the final count is this one plus 1; the taken name
    // and the name with a blank add nothing.
    const size_t nodes = model->manager->m_nodes.size();
    CNODEData* node = nullptr;
    EXPECT_EQ(ModelEdits::AddNode(*model->manager, "ECM", &node), Refusal::NameTaken);
    EXPECT_EQ(ModelEdits::AddNode(*model->manager, "ABS", &node), Refusal::None);
    ASSERT_TRUE(node);
    EXPECT_EQ(model->Node("ABS"), node);
    EXPECT_EQ(ModelEdits::AddNode(*model->manager, "A B", &node), Refusal::NotIdentifier);
    EXPECT_EQ(model->manager->m_nodes.size(), nodes + 1);
}

TEST(ModelEdits, ANewTransmitterTakesTheOwnersPlace)
{
    auto model = ReadModel(R"(BU_: ECM TCM ABS
BO_ 256 EngineData: 8 ECM
BO_TX_BU_ 256 : ABS;
)");
    CDBCDataElementManager& m = *model->manager;
    CMSGData* message = model->Message(256);
    ASSERT_EQ(m.GetRelation(model->Node("ABS"), message), ModelEdits::kExtraTransmitter);
    // ECM already owns the message. The refusal keeps a caller from treating this as a change.
    EXPECT_EQ(ModelEdits::SetTransmitter(m, *message, *model->Node("ECM")), Refusal::Unchanged);
    EXPECT_EQ(ModelEdits::SetTransmitter(m, *message, *model->Node("TCM")), Refusal::None);
    EXPECT_EQ(m.GetRelation(model->Node("TCM"), message), ModelEdits::kOwner);
    // The former owner loses its cell altogether and does not become an additional transmitter.
    // ABS, which was one before, is untouched by the exchange.
    EXPECT_EQ(m.GetRelation(model->Node("ECM"), message), 0);
    EXPECT_EQ(m.GetRelation(model->Node("ABS"), message), ModelEdits::kExtraTransmitter);
    // An additional transmitter made the owner is one no longer.
    EXPECT_EQ(ModelEdits::SetTransmitter(m, *message, *model->Node("ABS")), Refusal::None);
    EXPECT_EQ(m.GetRelation(model->Node("ABS"), message), ModelEdits::kOwner);
    EXPECT_EQ(m.GetRelation(model->Node("TCM"), message), 0);
    // The owner is the last word of the BO_ line, so the change must reach the written text and
    // not just the relation table.
    EXPECT_NE(model->Write().find("BO_ 256 EngineData: 8 ABS"), std::string::npos) << model->Write();
}

// What the diagram lets go: nothing that would leave another element without its
// parent or switch.
TEST(ModelEdits, DeleteRefusesWhatOthersStillNeed)
{
    const char* const text = R"(BU_: ECM TCM ABS IDLE
BO_ 256 EngineData: 8 ECM
 SG_ Speed : 0|16@1+ (1,0) [0|0] "" TCM,IDLE
BO_ 512 Muxed: 8 TCM
 SG_ Mode M : 0|4@1+ (1,0) [0|0] "" ECM
 SG_ PageA m0 : 8|8@1+ (1,0) [0|0] "" ECM
BO_ 768 Empty: 8 TCM
BO_TX_BU_ 768 : ABS;
)";
    struct Case {
        const char* what;
        // A function and not a pointer, because each row reads its own model and the element has
        // to be looked up in that one.
        std::function<CDBCElement*(TestModel&)> element;
        Refusal expected;
    };
    // Sending in addition blocks a node just as owning does: ABS is refused for message 768.
    // Receiving does not, so IDLE may go although Speed names it as a receiver. Mode is refused
    // because PageA depends on it, whereas PageA itself can go.
    const Case cases[] = {
        {"the database", [](TestModel& t) { return t.manager->m_bus; }, Refusal::NotDeletable},
        {"a node that sends", [](TestModel& t) { return t.Node("ECM"); }, Refusal::NodeSendsMessages},
        {"a node that sends in addition", [](TestModel& t) { return t.Node("ABS"); }, Refusal::NodeSendsMessages},
        {"a node that only receives", [](TestModel& t) { return t.Node("IDLE"); }, Refusal::None},
        {"a message with signals", [](TestModel& t) { return t.Message(256); }, Refusal::MessageHasSignals},
        {"an empty message", [](TestModel& t) { return t.Message(768); }, Refusal::None},
        {"a switch in use", [](TestModel& t) { return t.Signal(512, "Mode"); }, Refusal::SwitchInUse},
        {"a multiplexed signal", [](TestModel& t) { return t.Signal(512, "PageA"); }, Refusal::None},
        {"a plain signal", [](TestModel& t) { return t.Signal(256, "Speed"); }, Refusal::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = ReadModel(text);
        CDBCElement* element = c.element(*model);
        ASSERT_TRUE(element);
        // Taken before Delete, because the element must not be used once it has been deleted.
        const int kind = element->GetKind();
        const size_t before = ModelEdits::ElementsOfKind(*model->manager, kind).size();
        EXPECT_EQ(ModelEdits::Delete(*model->manager, *element), c.expected);
        const size_t after = ModelEdits::ElementsOfKind(*model->manager, kind).size();
        EXPECT_EQ(after, c.expected == Refusal::None ? before - 1 : before);
        // The file written holds what the model holds.
        auto again = ReadModel(model->Write());
        // Compares counts after writing and reading back, so a deleted element that still reaches
        // the file, or a neighbour lost with it, shows up here.
        EXPECT_EQ(ModelEdits::ElementsOfKind(*again->manager, kind).size(), after);
    }
}

TEST(ModelEdits, CommentsOfEveryKind)
{
    auto model = ReadModel(kTwoMessages);
    // One element of each kind that can be commented here. The kind decides the words after CM_:
    // none for the database, BU_ for a node, BO_ for a message, and SG_ with the message's
    // identifier for a signal.
    CDBCElement* const elements[] = {model->manager->m_bus, model->Node("ECM"), model->Message(256),
        model->Signal(256, "Temp")};
    for (CDBCElement* element : elements) {
        EXPECT_EQ(ModelEdits::SetComment(*element, "Said \"so\""), Refusal::None);
        EXPECT_EQ(ModelEdits::SetComment(*element, "Said \"so\""), Refusal::Unchanged);
    }
    const std::string written = model->Write();
    // The model holds plain quotes; the backslashes appear when the file is written. Left
    // unescaped, the first inner quote would end the string early.
    for (const char* statement : {"CM_ \"Said \\\"so\\\"\";", "CM_ BU_ ECM \"Said \\\"so\\\"\";",
             "CM_ BO_ 256 \"Said \\\"so\\\"\";", "CM_ SG_ 256 Temp \"Said \\\"so\\\"\";"})
        EXPECT_NE(written.find(statement), std::string::npos) << statement << "\n" << written;
}

// Two messages share identifier 256; the writer puts ECM's first, so a statement
// naming 256 is about Beta, and "256 Speed" about Beta's Speed.
TEST(ModelEdits, WhatAnIdentifierCannotAddressIsRefused)
{
    auto model = ReadModel(R"(BU_: ECM TCM
BO_ 256 Alpha: 8 TCM
 SG_ Speed : 0|16@1+ (1,0) [0|0] "" ECM
 SG_ Only : 16|8@1+ (1,0) [0|0] "" ECM
BO_ 256 Beta: 8 ECM
 SG_ Speed : 0|8@1+ (1,0) [0|0] "" TCM
BA_DEF_ BO_ "Cycle" INT 0 1000;
BA_DEF_ SG_ "Init" INT 0 1000;
)");
    auto message = [&](const char* name) {
        for (CMSGData* m : model->manager->m_messages)
            if (m->m_name == name)
                return m;
        return static_cast<CMSGData*>(nullptr);
    };
    CMSGData* alpha = message("Alpha");
    CMSGData* beta = message("Beta");
    ASSERT_TRUE(alpha && beta);
    struct Case {
        const char* what;
        CDBCElement* element;
        bool addressable;
    };
    const Case cases[] = {
        {"the message written first", beta, true},
        {"the message written second", alpha, false},
        {"a signal of the first", model->manager->FindSignalInMessage(beta, "Speed"), true},
        {"a signal of the second whose name the first has", model->manager->FindSignalInMessage(alpha, "Speed"), false},
        {"a signal of the second with a name of its own", model->manager->FindSignalInMessage(alpha, "Only"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.element);
        EXPECT_EQ(ModelEdits::IsAddressable(*c.element), c.addressable);
        const Refusal expected = c.addressable ? Refusal::None : Refusal::SharedIdentifier;
        EXPECT_EQ(ModelEdits::SetComment(*c.element, "said"), expected);
        const char* attribute = c.element->GetKind() == KIND_MESSAGE ? "Cycle" : "Init";
        EXPECT_EQ(AttributeEdits::SetValue(*model->manager, *c.element, attribute, "20"), expected);
        if (c.element->GetKind() == KIND_SIGNAL) {
            auto& signal = static_cast<CSIGData&>(*c.element);
            EXPECT_EQ(SignalEdits::ReplaceValueDescriptions(signal, {{1, "On"}}), expected);
            EXPECT_EQ(SignalEdits::InsertValueDescription(signal, 1, 2, "Off"), expected);
        }
        // An unchanged comment is no edit, addressable or not.
        EXPECT_EQ(ModelEdits::SetComment(*c.element, c.element->m_comment), Refusal::Unchanged);
    }
    // What was taken is written so that it reads back on the element it was made on.
    const std::string difference = model->manager->m_fileOp->ReadBackDifference(model->Write());
    EXPECT_EQ(difference, "");
}

} // namespace
