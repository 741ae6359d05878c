// Multiplexed signals in the diagram: the switch's value slots and their rows, the
// multiplexed signals at their bits in their value's row, groups of one value, dropping
// into slots with the mouse (a slot without value asks for one), in-place value editing,
// what the signal dialog learns of a multiplexed signal, and undo.
#include "DiagramFixture.h"

#include "diagram/CMuxSIGGroupViewElement.h"
#include "diagram/CMuxSIGViewElement.h"
#include "diagram/CSWSIGViewElement.h"
#include "model/CSIGData.h"

namespace {

const char* const kHeader = "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: A B\n\n";

class Mux : public Diagram {
public:
    Mux() { view.m_container.m_host = &host; }
    ~Mux() override { view.m_container.m_host = &view; }

    // Message 100 on node A with the signal lines given.
    void OpenMessage(const std::string& signalLines)
    {
        const std::string text = std::string(kHeader) + "BO_ 100 Mux: 8 A\n" + signalLines + "\n";
        const QString path = workspace.WriteFile(QStringLiteral("mux.dbc"), QByteArray(text.c_str()));
        ASSERT_TRUE(document.OnOpenDocument(path));
        view.OnInitialUpdate();
        Reveal(Bar()->m_rect.left + 200, Bar()->m_rect.y1 + 60);
    }
    CMSGViewElement* Bar() { return MessageView(100); }
    CSIGData* Signal(const char* name)
    {
        for (CSIGData* signal : Manager().m_signals)
            if (signal->m_name == name)
                return signal;
        return nullptr;
    }
    CSWSIGViewElement* Switch() { return dynamic_cast<CSWSIGViewElement*>(Signal("Sw")->GetFirstView()); }
    CMuxSIGViewElement* MuxView(const char* name) { return dynamic_cast<CMuxSIGViewElement*>(Signal(name)->GetFirstView()); }
    // Anchor heights of the switch's slots above the bar's middle.
    std::vector<int> AnchorsAboveMiddle()
    {
        const int middle = (Bar()->m_rect.y1 + Bar()->m_rect.y2) / 2;
        std::vector<int> anchors;
        for (const ChildElementsPos_t& slot : Switch()->m_childSlots)
            anchors.push_back(slot.anchorY - middle);
        return anchors;
    }
    std::vector<int> SlotValues()
    {
        std::vector<int> values;
        for (const ChildElementsPos_t& slot : Switch()->m_childSlots)
            values.push_back(slot.occupied ? slot.muxValue : -1);
        return values;
    }
    QPoint Anchor(int slot)
    {
        const ChildElementsPos_t& s = Switch()->m_childSlots[size_t(slot)];
        return Device(s.anchorX + 1, s.anchorY + 1);
    }
    void EditValueInPlace(const char* name, const QString& typed)
    {
        const LRect& value = MuxView(name)->m_valueRect;
        DoubleClickAt(Device(value.left + 2, value.Bottom() + 3));
        ASSERT_TRUE(view.EditBox()->isVisible());
        view.EditBox()->setText(typed);
        QTest::keyClick(view.EditBox(), Qt::Key_Return);
        WaitForClick();
        Container().HandleEvent(EV_CANCEL, 0, 0);
    }

    ScriptedDialogHost host{view};
};

// The switch lies on its bits; its slots rise above the bar 22 apart (a group's slot
// three times that) and the message reserves their rows: three slots a row.
TEST_F(Mux, SlotsRiseAboveTheBarAndTheMessageReservesTheirRows)
{
    struct Case {
        const char* name;
        std::string lines;
        std::vector<int> anchors;
        std::vector<int> values;
        int rows;
    } cases[] = {
        {"switch alone", " SG_ Sw M : 0|4@1+ (1,0) [0|0] \"\" B\n", {25, 47, 69, 91, 113}, {-1, -1, -1, -1, -1}, 2},
        {"group in slot 1",
            " SG_ Sw M : 0|4@1+ (1,0) [0|0] \"\" B\n SG_ S0 m0 : 8|8@1+ (1,0) [0|0] \"\" B\n"
            " SG_ G2 m1 : 24|8@1+ (1,0) [0|0] \"\" B\n SG_ G1 m1 : 16|8@1+ (1,0) [0|0] \"\" B\n",
            {25, 47, 113, 135, 157}, {0, 1, -1, -1, -1}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenMessage(c.lines);
        CSWSIGViewElement* sw = Switch();
        ASSERT_NE(sw, nullptr);
        EXPECT_EQ(sw->m_parent, Bar());
        const int middle = (Bar()->m_rect.y1 + Bar()->m_rect.y2) / 2;
        EXPECT_EQ(Bar()->m_rect.y2 - middle, 15);
        EXPECT_EQ(sw->m_rect, (LRect{Bar()->m_rect.left, middle - 14, Bar()->m_rect.left + 28, middle + 14}));
        EXPECT_EQ(AnchorsAboveMiddle(), c.anchors);
        EXPECT_EQ(SlotValues(), c.values);
        EXPECT_EQ(sw->GetRowCount(), c.rows);
        EXPECT_EQ(Bar()->m_rows, c.rows);
        // The label is level with the middle slot; the bracket joins the first and last.
        EXPECT_EQ(sw->m_labelY, sw->m_childSlots[2].anchorY);
        EXPECT_EQ(sw->m_bracket[0], QPoint(sw->m_labelX, sw->m_childSlots.front().anchorY));
        EXPECT_EQ(sw->m_bracket[1], QPoint(sw->m_labelX, sw->m_childSlots.back().anchorY));
        for (const ChildElementsPos_t& slot : sw->m_childSlots)
            EXPECT_EQ(slot.rect, (LRect{slot.anchorX, slot.anchorY - 11, slot.anchorX + 28, slot.anchorY + 11}));
    }
    // The multiplexed signals lie at their bits in their value's row: a group's members in
    // the order of their start bit, their labels 33 and 11 above the slot box.
    const ChildElementsPos_t& slot0 = Switch()->m_childSlots[0];
    const ChildElementsPos_t& slot1 = Switch()->m_childSlots[1];
    const int left = Bar()->m_rect.left;
    EXPECT_EQ(MuxView("S0")->m_parent, Switch());
    EXPECT_EQ(MuxView("S0")->m_rect, (LRect{left + 56, slot0.rect.y1, left + 112, slot0.rect.y2}));
    auto* group = dynamic_cast<CMuxSIGGroupViewElement*>(slot1.element);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->m_children.size(), 2u);
    EXPECT_EQ(group->m_children[0], MuxView("G1"));
    EXPECT_EQ(group->m_children[1], MuxView("G2"));
    EXPECT_EQ(MuxView("G1")->m_rect, (LRect{left + 112, slot1.rect.y1, left + 168, slot1.rect.y2}));
    EXPECT_EQ(MuxView("G1")->m_labelY, slot1.rect.y2 + 33);
    EXPECT_EQ(MuxView("G2")->m_labelY, slot1.rect.y2 + 11);
    // Every connector ends at the bracket.
    EXPECT_EQ(MuxView("S0")->m_valueLine[1].x(), Switch()->m_labelX);
}

// Signals of different values lie in different rows: nothing of one covers another.
// Labels keep clear of what is drawn round them: a signal alone in its value's row has
// its label after its box (not over it, nor over the row's value number at the bar's
// left end), and the switch's label starts inside the diagram even on the first node.
TEST_F(Mux, LabelsKeepClearOfBoxesValuesAndTheLeftEdge)
{
    OpenMessage(" SG_ Sw M : 0|2@1+ (1,0) [0|0] \"\" B\n SG_ LowBits m1 : 0|4@1+ (1,0) [0|0] \"\" B\n"
                " SG_ Middle m2 : 20|8@1+ (1,0) [0|0] \"\" B\n");
    for (const char* name : {"LowBits", "Middle"}) {
        SCOPED_TRACE(name);
        CMuxSIGViewElement* element = MuxView(name);
        ASSERT_NE(element, nullptr);
        ASSERT_EQ(element->Group(), nullptr);
        const LRect label = element->LabelRect();
        EXPECT_FALSE(label.Intersects(element->m_rect));
        EXPECT_FALSE(label.Intersects(element->m_valueRect));
        EXPECT_GE(label.Left(), element->m_rect.Right());
    }
    OpenDemo(); // EngineDiag's switch DiagPage, on ECM, the first node
    auto* diagPage = dynamic_cast<CSWSIGViewElement*>(Signal("DiagPage")->GetFirstView());
    ASSERT_NE(diagPage, nullptr);
    EXPECT_GE(diagPage->LabelRect().Left(), 0);
}

TEST_F(Mux, SignalsOfDifferentValuesNeverShareARow)
{
    OpenDemo();
    auto* sw = dynamic_cast<CSWSIGViewElement*>(MessageView(258)->m_children.front());
    ASSERT_NE(sw, nullptr);
    const std::vector<CMuxSIGViewElement*> muxes = sw->MuxElements();
    ASSERT_EQ(muxes.size(), 5u);
    for (const CMuxSIGViewElement* a : muxes)
        for (const CMuxSIGViewElement* b : muxes) {
            const bool sameValue = a->Signal()->m_muxValue == b->Signal()->m_muxValue;
            if (a != b && !sameValue) {
                EXPECT_FALSE(a->m_rect.Intersects(b->m_rect)) << a->Signal()->m_name << " " << b->Signal()->m_name;
            }
        }
}

TEST_F(Mux, DroppingOntoTheSlotOfValue5FormsAGroupAndUndoTakesItApart)
{
    OpenMessage(" SG_ Sw M : 0|4@1+ (1,0) [0|0] \"\" B\n SG_ A m0 : 8|8@1+ (1,0) [0|0] \"\" B\n"
                " SG_ B m5 : 16|8@1+ (1,0) [0|0] \"\" B\n SG_ C m3 : 24|8@1+ (1,0) [0|0] \"\" B\n");
    ASSERT_EQ(SlotValues(), (std::vector<int>{0, 5, 3, -1, -1}));
    const std::string before = Manager().m_fileOp->WriteDbc();
    const QPoint target = Anchor(1);
    Drag(Centre(MuxView("A")->m_rect), target);
    QTRY_COMPARE(Container().m_state, int(STATE_IDLE));

    EXPECT_EQ(Signal("A")->m_muxValue, 5);
    EXPECT_EQ(SlotValues(), (std::vector<int>{-1, 5, 3, -1, -1}));
    auto* group = dynamic_cast<CMuxSIGGroupViewElement*>(Switch()->m_childSlots[1].element);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->m_children, (std::vector<CDBCElementDrawBase*>{MuxView("A"), MuxView("B")}));
    EXPECT_EQ(MuxView("A")->m_labelY, Switch()->m_childSlots[1].rect.y2 + 33);
    EXPECT_EQ(MuxView("B")->m_labelY, Switch()->m_childSlots[1].rect.y2 + 11);
    // The group's slot is three high: the later slots move up by 44, the rows follow.
    EXPECT_EQ(AnchorsAboveMiddle(), (std::vector<int>{25, 47, 113, 135, 157}));
    EXPECT_EQ(Bar()->m_rows, 3);
    EXPECT_EQ(host.asked, 0); // the slot had a value
    EXPECT_EQ(host.steps, QStringList{QStringLiteral("移动多路信号 A")});
    EXPECT_TRUE(Container().m_floating.empty());

    document.Undo();
    EXPECT_EQ(Manager().m_fileOp->WriteDbc(), before);
    EXPECT_EQ(SlotValues(), (std::vector<int>{0, 5, 3, -1, -1}));
    EXPECT_EQ(MuxView("A")->m_parent, Switch());
    EXPECT_EQ(MuxView("B")->m_parent, Switch());
    EXPECT_EQ(Bar()->m_rows, 2);
}

TEST_F(Mux, DraggingOneMemberOutOfAGroupOfTwoDissolvesIt)
{
    OpenMessage(" SG_ Sw M : 0|4@1+ (1,0) [0|0] \"\" B\n SG_ G1 m1 : 16|8@1+ (1,0) [0|0] \"\" B\n"
                " SG_ G2 m1 : 24|8@1+ (1,0) [0|0] \"\" B\n");
    ASSERT_NE(dynamic_cast<CMuxSIGGroupViewElement*>(Switch()->m_childSlots[0].element), nullptr);
    const size_t elements = Container().ElementCount();
    host.muxAnswer = 4;
    // As the drag begins the group goes and the later slots move down to single steps:
    // slot 3 is then 3 * 22 above slot 0.
    const ChildElementsPos_t& first = Switch()->m_childSlots[0];
    const QPoint target = Device(first.anchorX + 1, first.anchorY + 3 * 22 + 1);
    Drag(Centre(MuxView("G2")->m_rect), target);
    QTRY_COMPARE(Container().m_state, int(STATE_IDLE));
    EXPECT_EQ(host.asked, 1);
    EXPECT_EQ(MuxView("G2")->m_slotIndex, 3);
    EXPECT_EQ(Signal("G2")->m_muxValue, 4);
    EXPECT_EQ(MuxView("G1")->m_parent, Switch());
    EXPECT_EQ(Switch()->m_childSlots[0].element, MuxView("G1"));
    EXPECT_EQ(Container().ElementCount(), elements - 1); // the group is gone
    EXPECT_TRUE(Container().m_floating.empty());
    for (CDBCElementDrawBase* child : Switch()->m_children)
        EXPECT_EQ(dynamic_cast<CMuxSIGGroupViewElement*>(child), nullptr);
}

// A move broken off (Escape) or dropped away from every slot puts the signal back into
// the slot of its value, without asking for one.
TEST_F(Mux, AMoveThatEndsNowhereGoesBackToItsValue)
{
    struct Case {
        const char* name;
        bool escape;
    } cases[] = {{"escape", true}, {"dropped far away", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.steps.clear();
        host.asked = 0;
        OpenMessage(" SG_ Sw M : 0|4@1+ (1,0) [0|0] \"\" B\n SG_ A m3 : 8|8@1+ (1,0) [0|0] \"\" B\n"
                    " SG_ B m3 : 16|8@1+ (1,0) [0|0] \"\" B\n");
        const std::string before = Manager().m_fileOp->WriteDbc();
        const QPoint from = Centre(MuxView("A")->m_rect);
        const QPoint away = from + QPoint(0, 250);
        Press(from);
        for (int i = 1; i <= 4; ++i)
            MoveHeld(from + (away - from) * i / 4);
        ASSERT_EQ(Container().m_state, STATE_MOVING);
        if (c.escape)
            Container().HandleEvent(EV_CANCEL, 0, 0);
        Release(away);
        QTRY_COMPARE(Container().m_state, int(STATE_IDLE));
        EXPECT_EQ(host.asked, 0);
        EXPECT_EQ(Manager().m_fileOp->WriteDbc(), before);
        EXPECT_EQ(SlotValues(), (std::vector<int>{3, -1, -1, -1, -1}));
        auto* group = dynamic_cast<CMuxSIGGroupViewElement*>(Switch()->m_childSlots[0].element);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->m_children, (std::vector<CDBCElementDrawBase*>{MuxView("A"), MuxView("B")}));
        EXPECT_TRUE(Container().m_floating.empty());
        EXPECT_TRUE(host.steps.isEmpty());
    }
}

// A value read from the file that the switch cannot send (20 on a 2-bit switch) is kept
// when the signal is dropped back onto its own slot: only a value the user chooses is
// checked against the switch.
TEST_F(Mux, ADropBackOntoItsSlotKeepsAValueTheSwitchCannotSend)
{
    OpenMessage(" SG_ Sw M : 0|2@1+ (1,0) [0|0] \"\" B\n SG_ A m20 : 8|8@1+ (1,0) [0|0] \"\" B\n"
                " SG_ B m1 : 16|8@1+ (1,0) [0|0] \"\" B\n");
    host.muxAnswer = 20; // were the user asked, the value it has
    const std::string before = Manager().m_fileOp->WriteDbc();
    const int slot = MuxView("A")->m_slotIndex;
    ASSERT_GE(slot, 0);
    const QPoint from = Centre(MuxView("A")->m_rect);
    const QPoint away = from + QPoint(150, 0);
    Press(from);
    for (int i = 1; i <= 4; ++i)
        MoveHeld(from + (away - from) * i / 4);
    for (int i = 1; i <= 4; ++i)
        MoveHeld(away + (Anchor(slot) - away) * i / 4);
    Release(Anchor(slot));
    QTRY_COMPARE(Container().m_state, int(STATE_IDLE));
    EXPECT_EQ(host.asked, 0);
    EXPECT_TRUE(host.shown.isEmpty());
    EXPECT_TRUE(host.statuses.isEmpty());
    EXPECT_EQ(MuxView("A")->m_parent, Switch());
    EXPECT_EQ(MuxView("A")->m_slotIndex, slot);
    EXPECT_EQ(Signal("A")->m_muxValue, 20);
    EXPECT_EQ(Manager().m_fileOp->WriteDbc(), before);
    EXPECT_TRUE(Container().m_floating.empty());
}

// A new multiplexed signal dropped into a slot without value asks for one; the last free
// slot taken, a new free one is appended.
TEST_F(Mux, ANewMultiplexedSignalInAFreeSlotAsksForItsValue)
{
    struct Case {
        const char* name;
        int answer; // -1: cancelled
        bool placed;
        size_t slotCount;
        bool refusalShown;
    } cases[] = {
        {"a free value", 9, true, 6, false},
        {"0 is a value", 0, true, 6, false},
        {"cancelled", -1, false, 5, false},
        {"taken by slot 1", 1, false, 5, true},
        {"beyond the 4-bit switch", 16, false, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.steps.clear();
        host.shown.clear();
        host.asked = 0;
        host.muxAnswer = c.answer;
        OpenMessage(" SG_ Sw M : 0|4@1+ (1,0) [0|0] \"\" B\n SG_ A m1 : 8|8@1+ (1,0) [0|0] \"\" B\n"
                    " SG_ B m2 : 16|8@1+ (1,0) [0|0] \"\" B\n SG_ C m3 : 24|8@1+ (1,0) [0|0] \"\" B\n"
                    " SG_ D m5 : 32|8@1+ (1,0) [0|0] \"\" B\n");
        ASSERT_EQ(SlotValues(), (std::vector<int>{1, 2, 3, 5, -1}));
        const size_t signalCount = Manager().m_signals.size();
        ASSERT_TRUE(view.OnCmdMsg(32776));
        QTest::qWait(50);
        Hover(Anchor(4));
        EXPECT_EQ(Container().m_hotTarget, Switch());
        Click(Anchor(4));
        QTRY_COMPARE(Container().m_state, int(STATE_IDLE));
        EXPECT_EQ(host.asked, 1);
        EXPECT_EQ(host.askedUsed, (std::vector<int>{1, 2, 3, 5}));
        EXPECT_EQ(host.askedLargest, 15);
        EXPECT_EQ(Switch()->m_childSlots.size(), c.slotCount);
        EXPECT_EQ(host.shown.size(), c.refusalShown ? 1 : 0);
        EXPECT_TRUE(Container().m_floating.empty());
        if (!c.placed) {
            EXPECT_EQ(Manager().m_signals.size(), signalCount);
            EXPECT_TRUE(host.steps.isEmpty());
            EXPECT_FALSE(document.IsModified());
            continue;
        }
        CSIGData* signal = Signal("SIG_1");
        ASSERT_NE(signal, nullptr);
        EXPECT_EQ(signal->m_muxRole, MUX_MULTIPLEXED);
        EXPECT_EQ(signal->m_muxValue, c.answer);
        EXPECT_EQ(signal->GetMessage(), Manager().FindMessageById(100));
        EXPECT_EQ(Switch()->m_childSlots[4].muxValue, c.answer);
        EXPECT_EQ(Switch()->m_childSlots[4].element, MuxView("SIG_1"));
        EXPECT_FALSE(Switch()->m_childSlots[5].occupied);
        // The new signal's dialog knows where it is.
        ASSERT_FALSE(host.targets.empty());
        EXPECT_EQ(host.targets.back().contextKind, 7);
        EXPECT_EQ(host.targets.back().switchSignal, Signal("Sw"));
        EXPECT_EQ(host.steps, QStringList{QStringLiteral("新建多路信号 SIG_1")});
    }
}

TEST_F(Mux, TheValueIsEditedInPlaceFrom0ToTheSwitchsLargest)
{
    OpenMessage(" SG_ Sw M : 0|4@1+ (1,0) [0|0] \"\" B\n SG_ A m1 : 8|8@1+ (1,0) [0|0] \"\" B\n"
                " SG_ B m2 : 16|8@1+ (1,0) [0|0] \"\" B\n");
    struct Case {
        const char* typed;
        int stored;
        bool refused;
        int steps; // undo steps recorded so far
    } cases[] = {
        {"1", 2, true, 0},   // slot of A
        {"16", 2, true, 0},  // beyond 4 bits
        {"0", 0, false, 1},  // 0 is a value
        {"15", 15, false, 2},
        {"15", 15, false, 2}, // unchanged: nothing to do
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        host.shown.clear();
        EditValueInPlace("B", QString::fromLatin1(c.typed));
        EXPECT_EQ(Signal("B")->m_muxValue, c.stored);
        EXPECT_EQ(Switch()->m_childSlots[size_t(MuxView("B")->m_slotIndex)].muxValue, c.stored);
        EXPECT_EQ(host.shown.size(), c.refused ? 1 : 0);
        EXPECT_EQ(host.steps.size(), c.steps);
    }
    EXPECT_EQ(Signal("A")->m_muxValue, 1);
}

TEST_F(Mux, TheSignalDialogLearnsTheSwitchAndTheOtherValues)
{
    OpenMessage(" SG_ Sw M : 0|4@1+ (1,0) [0|0] \"\" B\n SG_ A m1 : 8|8@1+ (1,0) [0|0] \"\" B\n"
                " SG_ B m2 : 16|8@1+ (1,0) [0|0] \"\" B\n SG_ C m2 : 32|8@1+ (1,0) [0|0] \"\" B\n");
    DoubleClickAt(Centre(MuxView("B")->m_rect));
    ASSERT_EQ(host.targets.size(), 1u);
    const SignalEditTarget& target = host.targets[0];
    EXPECT_EQ(target.signal, Signal("B"));
    EXPECT_EQ(target.contextKind, 7);
    EXPECT_EQ(target.switchSignal, Signal("Sw"));
    EXPECT_EQ(target.message, Manager().FindMessageById(100));
    EXPECT_EQ(target.muxValue, 2);
    EXPECT_EQ(target.otherEntryValues, std::vector<int>{1}); // its own slot's value is not another's
}

TEST_F(Mux, ANewSwitchGoesOnlyOntoAMessageWithoutOne)
{
    struct Case {
        const char* name;
        std::string lines;
        bool placed;
    } cases[] = {
        {"no switch yet", " SG_ P : 8|8@1+ (1,0) [0|0] \"\" B\n", true},
        {"a switch already", " SG_ Sw M : 8|4@1+ (1,0) [0|0] \"\" B\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.steps.clear();
        host.shown.clear();
        host.targets.clear();
        OpenMessage(c.lines);
        const size_t signalCount = Manager().m_signals.size();
        const size_t elementCount = Container().ElementCount();
        ASSERT_TRUE(view.OnCmdMsg(32775));
        QTest::qWait(50);
        const QPoint nearLeftEnd = Device(Bar()->m_rect.left - 3, Bar()->m_rect.y2 + 6);
        Hover(nearLeftEnd);
        Click(nearLeftEnd);
        QTRY_COMPARE(Container().m_state, int(STATE_IDLE));
        EXPECT_TRUE(Container().m_floating.empty());
        if (!c.placed) {
            EXPECT_EQ(host.shown.size(), 1);
            EXPECT_EQ(Manager().m_signals.size(), signalCount);
            EXPECT_EQ(Container().ElementCount(), elementCount);
            EXPECT_TRUE(host.steps.isEmpty());
            continue;
        }
        CSIGData* signal = Signal("SIG_1");
        ASSERT_NE(signal, nullptr);
        EXPECT_EQ(signal->m_muxRole, MUX_SWITCH);
        auto* sw = dynamic_cast<CSWSIGViewElement*>(signal->GetFirstView());
        ASSERT_NE(sw, nullptr);
        EXPECT_EQ(sw->m_parent, Bar());
        EXPECT_EQ(sw->m_childSlots.size(), 5u);
        ASSERT_EQ(host.targets.size(), 1u);
        EXPECT_EQ(host.targets[0].contextKind, 3);
        EXPECT_EQ(host.steps, QStringList{QStringLiteral("新建开关信号 SIG_1")});
    }
}

TEST_F(Mux, DeletingAGroupMemberDissolvesTheGroupAndUndoFormsItAgain)
{
    OpenMessage(" SG_ Sw M : 0|4@1+ (1,0) [0|0] \"\" B\n SG_ G1 m1 : 16|8@1+ (1,0) [0|0] \"\" B\n"
                " SG_ G2 m1 : 24|8@1+ (1,0) [0|0] \"\" B\n");
    // The switch goes only once its multiplexed signals have gone.
    Click(Centre(Switch()->m_rect));
    ASSERT_EQ(Switch()->m_displayState, DISPLAY_SELECTED);
    QTest::keyClick(&view, Qt::Key_Delete);
    ASSERT_NE(Signal("Sw"), nullptr);
    ASSERT_EQ(host.shown.size(), 1);
    EXPECT_TRUE(host.shown[0].contains(QStringLiteral("多路信号"))) << host.shown[0].toStdString();
    Click(Device(-100, -100));

    Click(Centre(MuxView("G2")->m_rect));
    ASSERT_EQ(MuxView("G2")->m_displayState, DISPLAY_SELECTED);
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(Signal("G2"), nullptr);
    EXPECT_EQ(MuxView("G1")->m_parent, Switch());
    EXPECT_EQ(Switch()->m_childSlots[0].element, MuxView("G1"));
    EXPECT_EQ(AnchorsAboveMiddle(), (std::vector<int>{25, 47, 69, 91, 113}));
    EXPECT_EQ(host.steps, QStringList{QStringLiteral("删除多路信号 G2")});

    document.Undo();
    ASSERT_NE(Signal("G2"), nullptr);
    EXPECT_NE(dynamic_cast<CMuxSIGGroupViewElement*>(Switch()->m_childSlots[0].element), nullptr);
    EXPECT_EQ(MuxView("G2")->m_parent, Switch()->m_childSlots[0].element);
}

// The signal dialog gives a multiplexed signal another value: its element moves to that
// value's slot (joining the group there, or leaving one).
TEST_F(Mux, AValueChangedInTheDialogMovesTheElementToItsSlot)
{
    OpenMessage(" SG_ Sw M : 0|4@1+ (1,0) [0|0] \"\" B\n SG_ A m1 : 8|8@1+ (1,0) [0|0] \"\" B\n"
                " SG_ B m2 : 16|8@1+ (1,0) [0|0] \"\" B\n SG_ C m2 : 32|8@1+ (1,0) [0|0] \"\" B\n");
    struct Case {
        const char* signal;
        int value;
        std::vector<int> slotValues;
        size_t groups;
    } cases[] = {
        {"A", 2, {-1, 2, -1, -1, -1}, 1}, // joins the group of 2: A, B, C
        {"B", 7, {7, 2, -1, -1, -1}, 1},  // leaves it: A and C stay grouped
        {"A", 9, {7, 2, 9, -1, -1}, 0},   // C is left alone: the group is dissolved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        const int value = c.value;
        host.editSignal = [value](CSIGData& signal) { signal.m_muxValue = value; };
        DoubleClickAt(Centre(MuxView(c.signal)->m_rect));
        WaitForClick();
        Container().HandleEvent(EV_CANCEL, 0, 0);
        EXPECT_EQ(SlotValues(), c.slotValues);
        EXPECT_EQ(Switch()->m_childSlots[size_t(MuxView(c.signal)->m_slotIndex)].muxValue, value);
        size_t groups = 0;
        for (CDBCElementDrawBase* child : Switch()->m_children)
            groups += dynamic_cast<CMuxSIGGroupViewElement*>(child) != nullptr;
        EXPECT_EQ(groups, c.groups);
        EXPECT_TRUE(Container().m_floating.empty());
    }
}

// With its multiplexed signals the switch goes back onto its own message only.
TEST_F(Mux, ASwitchWithItsSignalsIsNotMovedToAnotherMessage)
{
    const std::string text = std::string(kHeader) + "BO_ 100 Mux: 8 A\n SG_ Sw M : 0|4@1+ (1,0) [0|0] \"\" B\n"
        " SG_ S1 m1 : 16|8@1+ (1,0) [0|0] \"\" B\n\nBO_ 101 Other: 8 A\n SG_ P : 40|8@1+ (1,0) [0|0] \"\" B\n\n";
    const QString path = workspace.WriteFile(QStringLiteral("two.dbc"), QByteArray(text.c_str()));
    ASSERT_TRUE(document.OnOpenDocument(path));
    view.OnInitialUpdate();
    CMSGViewElement* other = MessageView(101);
    Reveal(Bar()->m_rect.left + 200, Bar()->m_rect.y1 + 150);
    const std::string before = Manager().m_fileOp->WriteDbc();
    // Just above the other message's bar, near where its own bits would be.
    Drag(Centre(Switch()->m_rect), Device(other->m_rect.left + 3, other->m_rect.y2 + 10));
    QTRY_COMPARE(Container().m_state, int(STATE_IDLE));
    EXPECT_EQ(Switch()->m_parent, Bar());
    EXPECT_EQ(MuxView("S1")->m_parent, Switch());
    EXPECT_EQ(Manager().m_fileOp->WriteDbc(), before);
    EXPECT_EQ(host.statuses.size(), 1); // why it went back, in the status bar
    EXPECT_TRUE(host.steps.isEmpty());
    EXPECT_TRUE(Container().m_floating.empty());
}

} // namespace
