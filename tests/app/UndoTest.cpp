// Undo and redo of every kind of edit, done in the diagram as a user does it: undo gives
// back the model and the picture of before, redo those of after, and undoing back to the
// saved state leaves the document unmodified.
#include "diagram/DiagramFixture.h"

#include "diagram/DiagramPlacement.h"
#include "support/ModelCompare.h"
#include "support/TestModel.h"

#include "common/CommandIds.h"
#include "model/CSIGData.h"

namespace {


// The placement as readable text, so that a difference shows where it is.
std::string Describe(const DiagramPlacement& p)
{
    // Entries come out in the order the placement holds them, so two placements with the same
    // nodes in another order give different texts. A node TCM in bus slot 2 with 4 slots reads
    // "node TCM slot 2 slots 4".
    std::string text = "valid " + std::to_string(p.valid) + " size " + std::to_string(p.width) + "x"
        + std::to_string(p.height) + " bus slots " + std::to_string(p.busSlotCount) + "\n";
    for (const DiagramPlacement::Node& node : p.nodes)
        text += "node " + node.key.name + " slot " + std::to_string(node.busSlot) + " slots "
            + std::to_string(node.slotCount) + "\n";
    for (const DiagramPlacement::Message& m : p.messages)
        text += "message " + std::to_string(m.key.id) + " " + m.key.name + " on " + m.node.name + " slot "
            + std::to_string(m.slot) + (m.multiSend ? " multi" : "") + " fd " + std::to_string(m.isFD) + " length "
            + std::to_string(m.dataLength) + "\n";
    return text;
}

// What the user sees of the document: the model (as its text) and the picture.
struct Seen {
    // Written out at capture time, so later edits of the live model cannot reach it. ExpectShows
    // parses it back into a separate model.
    std::string text;
    DiagramPlacement placement;
};

class Undo : public Diagram {
public: // the table's steps drive the fixture from lambdas
    Seen Now() { return Seen{Manager().m_fileOp->WriteDbc(), DiagramPlacement::Capture(Container())}; }

    // The model equals the one the text gives, and the picture is the one captured.
    void ExpectShows(const Seen& seen, const char* when)
    {
        // ExpectShows runs more than once in a test with the same checks; the label tells which
        // call a failure belongs to.
        SCOPED_TRACE(when);
        // Parsing the text gives a second complete model, so the contents are compared object by
        // object instead of as two strings.
        const std::unique_ptr<TestModel> expected = ReadRaw(seen.text);
        // Reading adds the placeholder node that a model made in the program lacks.
        if (!Manager().FindNodeByName("Vector__XXX"))
            expected->manager->DeleteElement(expected->Node("Vector__XXX"));
        // Each difference is a non-fatal failure, so one run lists them all and still goes on to
        // check the picture.
        const std::vector<std::string> differences = CompareModels(*expected->manager, Manager());
        for (const std::string& difference : differences)
            ADD_FAILURE() << difference;
        EXPECT_EQ(Describe(DiagramPlacement::Capture(Container())), Describe(seen.placement));
        EXPECT_TRUE(Container().m_floating.empty());
        // Every signal that fits lies on its message's first element (a multiplexed one
        // under the switch there), as the model says.
        for (CSIGData* signal : Manager().m_signals) {
            // A signal may belong to no message, and a message may have no view; both leave
            // messageView null, and the signal is skipped below.
            CMSGData* message = signal->GetMessage();
            CDBCElementDrawBase* messageView = message ? message->GetFirstView() : nullptr;
            CDBCElementDrawBase* view = signal->GetFirstView();
            if (!messageView || signal->m_inRange != 1)
                continue;
            // Stops here on a missing view, because MessageUnder below is handed this pointer. As
            // an ASSERT in a helper, it leaves ExpectShows but not the test that called it.
            ASSERT_NE(view, nullptr) << signal->m_name;
            EXPECT_EQ(static_cast<const CDBCElementDrawBase*>(CViewElementContain::MessageUnder(view)), messageView)
                << signal->m_name;
        }
    }

    void SelectMessage(int64_t id)
    {
        // The message has to be scrolled into the window before its rectangle is turned into a
        // click position, since a click goes to a point of the visible widget.
        CMSGViewElement* message = MessageView(id);
        Reveal(message->m_rect.left + 200, message->m_rect.y1);
        Click(Centre(message->m_rect));
        // Polls until the selection has arrived. The view is looked up by identifier again in the
        // comparison, not taken from the pointer above.
        QTRY_COMPARE(Container().m_current, static_cast<CDBCElementDrawBase*>(MessageView(id)));
    }
    void TypeInPlace(const QString& text)
    {
        // The caller must have opened the edit box with a double click first. The typed text is
        // expected to replace the old one entirely, and Return commits it.
        CSupperEditBase* box = view.EditBox();
        ASSERT_TRUE(box->isVisible());
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        WaitForClick();
    }
    void PlaceNodeAndMessage()
    {
        // The node has to come first: PlaceMessage drops its message into a slot of the last node
        // in the model.
        PlaceNode();
        PlaceMessage();
    }
    void PlaceNode()
    {
        // The command only starts the placement. The pointer then moves to the diagram point (125,
        // 50) and the click drops the node there; the return to STATE_IDLE shows that the drop is
        // finished.
        ASSERT_TRUE(view.OnCmdMsg(Cmd::AddNode));
        QTest::qWait(50);
        const QPoint overSlot = Device(150 - 25, 75 - 25);
        Hover(overSlot);
        Click(overSlot);
        QTRY_COMPARE(Container().m_state, int(STATE_IDLE));
    }
    void PlaceMessage()
    {
        // Needs at least one node in the model, because back() on an empty list is undefined.
        CDBCElementDrawBase* node = Manager().m_nodes.back()->GetFirstView();
        ASSERT_TRUE(view.OnCmdMsg(Cmd::AddNormalMessage));
        QTest::qWait(50);
        // Taken as a copy, so the hover and the click aim at the same point, 2 units inside the
        // first slot's anchor, whatever the placement does to the slots in between.
        const ChildElementsPos_t slot = node->m_childSlots[0];
        Hover(Device(slot.anchorX + 2, slot.anchorY + 2));
        Click(Device(slot.anchorX + 2, slot.anchorY + 2));
        QTRY_COMPARE(Container().m_state, int(STATE_IDLE));
    }
};

// One row of the table. The edit has to leave exactly one undo step and an idle diagram, since the
// loop calls Undo once and compares the result with the state just before the edit.
struct EditCase {
    const char* name;
    bool demo;              // starts from the example database, else from a new one
    bool modelChanges;      // false: the picture alone changes (the file stays as it was)
    std::function<void(Undo&)> prepare; // steps before the one undone (may be empty)
    std::function<void(Undo&)> edit;
};

// Each edit done as the user does it; the table runs them all in one test so that one
// window serves them.
TEST_F(Undo, EveryEditIsUndoneAndRedoneWithModelAndPicture)
{
    const EditCase cases[] = {
        {"move a message to another node", true, true, nullptr,
            [](Undo& t) {
                // The same view pointer is used after the drag to check its parent, so the move
                // has to hang the existing element under the new node.
                CMSGViewElement* message = t.MessageView(257);
                CNODEViewElement* tcm = t.NodeView("TCM");
                t.Reveal(700, 500);
                const ChildElementsPos_t target = tcm->m_childSlots[3];
                // The grab point lies 20 units left of the message's rectangle and 5 below its
                // top; the drop point is 3 units inside the node's fourth slot.
                t.Drag(t.Device(message->m_rect.left - 20, message->m_rect.y1 + 5),
                    t.Device(target.anchorX + 3, target.anchorY + 3));
                EXPECT_EQ(message->m_parent, tcm);
            }},
        {"rename a node", true, true, nullptr,
            [](Undo& t) {
                t.Reveal(900, 100);
                t.DoubleClickAt(t.Centre(t.NodeView("TCM")->m_rect));
                t.TypeInPlace(QStringLiteral("Gearbox"));
                EXPECT_NE(t.Manager().FindNodeByName("Gearbox"), nullptr);
            }},
        {"rename a message", true, true, nullptr,
            [](Undo& t) {
                CMSGViewElement* message = t.MessageView(513);
                t.Reveal(message->m_rect.left + 200, message->m_rect.y1);
                // The text that is hit decides what is edited: the name here, the identifier in
                // the next case.
                t.DoubleClickAt(t.Centre(message->m_nameTextRect));
                t.TypeInPlace(QStringLiteral("Limits"));
                EXPECT_EQ(t.Manager().FindMessageById(513)->m_name, "Limits");
            }},
        {"change a message identifier", true, true, nullptr,
            [](Undo& t) {
                CMSGViewElement* message = t.MessageView(513);
                t.Reveal(message->m_rect.left + 200, message->m_rect.y1);
                t.DoubleClickAt(t.Centre(message->m_idTextRect));
                // The box takes hexadecimal, 0x1A being 1 * 16 + 10 = 26, so the message is looked
                // up under 26 afterwards.
                t.TypeInPlace(QStringLiteral("0x1A"));
                EXPECT_NE(t.Manager().FindMessageById(26), nullptr);
            }},
        {"drag a message's length marker", true, true, nullptr,
            [](Undo& t) {
                t.SelectMessage(513);
                CMSGViewElement* message = t.MessageView(513);
                const int mid = message->m_rect.y2 - 15;
                // The marker is dropped 6 * 56 - 20 = 316 units from the left edge, a little short
                // of the sixth step at 336, and the length must still become 6.
                t.Drag(t.Device(message->m_markerX, mid), t.Device(message->m_rect.left + 6 * 56 - 20, mid));
                EXPECT_EQ(t.Manager().FindMessageById(513)->m_dlc, 6);
            }},
        {"move a signal to another message", true, true, nullptr,
            [](Undo& t) {
                CDBCElementDrawBase* signal = t.Manager().FindMessageById(256)->GetFirstView()->m_children[4]; // MilOn
                CMSGViewElement* to = t.MessageView(769);
                // Centres on the middle between the two messages so that both ends of the drag are
                // in the window at once.
                t.Reveal((t.MessageView(256)->m_rect.left + to->m_rect.right) / 2, to->m_rect.y1);
                // The drop point is 33 * 7 + 2 = 233 units from the target's left edge and 6 units
                // below its bottom edge.
                t.Drag(t.Centre(signal->m_rect), t.Device(to->m_rect.left + 33 * 7 + 2, to->m_rect.y2 + 6));
                EXPECT_EQ(signal->m_parent, to);
            }},
        {"delete a signal", true, true, nullptr,
            [](Undo& t) {
                CMSGViewElement* message = t.MessageView(513);
                CDBCElementDrawBase* signal = message->m_children[1];
                t.Reveal(message->m_rect.left + 200, message->m_rect.y1);
                t.Click(t.Centre(signal->m_rect));
                // Delete acts on the selection, so the key must not be sent before the click has
                // selected the signal.
                QTRY_COMPARE(signal->m_displayState, int(DISPLAY_SELECTED));
                QTest::keyClick(&t.view, Qt::Key_Delete);
                EXPECT_EQ(t.Manager().FindMessageById(513)->GetChildCount(), 1);
            }},
        {"switch a message to CAN FD", true, false, nullptr,
            [](Undo& t) {
                t.SelectMessage(513);
                ASSERT_TRUE(t.view.OnCmdMsg(Cmd::CanFd));
                // The flag is read from the view element, and the written database text stays the
                // same. That is why this row has modelChanges false although it leaves an undo
                // step.
                EXPECT_EQ(t.MessageView(513)->m_isFD, 1);
            }},
        {"lengthen the bus", false, false, nullptr,
            [](Undo& t) {
                CBusViewElement* bus = t.Container().m_busElement;
                t.Click(t.Centre(bus->m_rect));
                QTRY_COMPARE(bus->m_displayState, int(DISPLAY_SELECTED));
                const int mid = bus->m_rect.y2 - 20;
                // The bus is selected first, then dragged from x 1300 to 1900; the layout is
                // expected to end at 2000, 100 units past the point of release.
                t.Drag(t.Device(1300, mid), t.Device(1900, mid));
                EXPECT_EQ(t.Container().m_layout.width, 2000);
            }},
        {"place a node", false, true, nullptr,
            [](Undo& t) {
                t.PlaceNode();
                EXPECT_EQ(t.Manager().m_nodes.size(), 1u);
            }},
        {"place a message", false, true, [](Undo& t) { t.PlaceNode(); },
            [](Undo& t) {
                t.PlaceMessage();
                EXPECT_EQ(t.Manager().m_messages.size(), 1u);
            }},
        {"delete a message", false, true, [](Undo& t) { t.PlaceNodeAndMessage(); },
            [](Undo& t) {
                CDBCElementDrawBase* message = t.Manager().m_messages[0]->GetFirstView();
                t.Click(t.Centre(message->m_rect));
                QTRY_COMPARE(message->m_displayState, int(DISPLAY_SELECTED));
                QTest::keyClick(&t.view, Qt::Key_Delete);
                EXPECT_TRUE(t.Manager().m_messages.empty());
            }},
        {"make a node another sender", true, true, nullptr,
            [](Undo& t) {
                // What the senders dialog does once it is closed with a change.
                CMSGData* message = t.Manager().FindMessageById(513);
                // The model gets the new sender first, then the diagram is updated from it, and
                // CommitEdit comes last so that one undo step covers both.
                t.Manager().SetRelation(t.Manager().FindNodeByName("ABS"), message, 2);
                t.Container().UpdateTransmitterElements(message, nullptr);
                t.document.CommitEdit(QStringLiteral("修改消息 TransmissionLimits 的发送节点"));
                // A message has one view under each of its senders, so a second sender means a
                // second view.
                EXPECT_EQ(message->m_views.size(), 2u);
            }},
    };
    for (const EditCase& c : cases) {
        // Names the row in failures. A failed ASSERT directly in the loop ends the whole test, so
        // the rows after it do not run.
        SCOPED_TRACE(c.name);
        if (c.demo)
            OpenDemo();
        else
            NewDiagram();
        if (c.prepare)
            c.prepare(*this);
        // Taken after the preparation, which may already have modified the document. In "place a
        // message" the node placed before makes this true, and undoing the message must leave it
        // true.
        const bool modifiedBefore = document.IsModified();
        const Seen before = Now();
        c.edit(*this);
        // An unfinished gesture would make the second snapshot a picture of a half-done edit.
        ASSERT_EQ(Container().m_state, STATE_IDLE);
        const Seen after = Now();
        EXPECT_EQ(after.text != before.text, c.modelChanges);
        // An edit of the picture alone can be undone but must not mark the document as modified.
        EXPECT_EQ(document.IsModified(), c.modelChanges || modifiedBefore);
        ASSERT_TRUE(document.CanUndo());

        // Read after the edit, because the edits scroll the view themselves; from here on only
        // Undo could move it.
        const QPoint scroll(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
        document.Undo();
        ExpectShows(before, "after undo");
        // The view stays where the user was looking.
        EXPECT_EQ(QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()), scroll);
        EXPECT_EQ(document.IsModified(), modifiedBefore);
        ASSERT_TRUE(document.CanRedo());

        document.Redo();
        ExpectShows(after, "after redo");
        EXPECT_EQ(document.IsModified(), c.modelChanges || modifiedBefore);
        EXPECT_FALSE(document.CanRedo());
    }
}

TEST_F(Undo, SeveralStepsGoBackToTheSavedStateAndANewEditDropsTheRedoSteps)
{
    OpenDemo();
    const Seen opened = Now();
    EXPECT_FALSE(document.CanUndo());
    // Rename two messages; save after the first.
    for (const char* name : {"Limits", "Limits2"}) {
        CMSGViewElement* message = MessageView(513);
        Reveal(message->m_rect.left + 200, message->m_rect.y1);
        DoubleClickAt(Centre(message->m_nameTextRect));
        TypeInPlace(QString::fromLatin1(name));
        if (std::string(name) == "Limits") {
            // Puts the saved state between the two renames: one undo leads back to it, two lead
            // past it. The copy goes into the workspace, so the example database is not
            // overwritten.
            ASSERT_TRUE(document.OnSaveDocument(workspace.Path(QStringLiteral("saved.dbc"))));
        }
    }
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.History().UndoText(), QStringLiteral("重命名消息 Limits 为 Limits2"));
    document.Undo(); // back to the saved state
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(Manager().FindMessageById(513)->m_name, "Limits");
    document.Undo(); // before the save
    // The model is back to what was opened, but it now differs from the file last saved, so it
    // counts as modified.
    EXPECT_TRUE(document.IsModified());
    ExpectShows(opened, "opened");
    EXPECT_FALSE(document.CanUndo());
    // A new edit after undoing drops what could be redone.
    SelectMessage(513);
    // Both renames could be redone at this point. An edit that changes only the picture is enough
    // to drop them.
    ASSERT_TRUE(view.OnCmdMsg(Cmd::CanFd));
    EXPECT_FALSE(document.CanRedo());
    // Opening clears the history.
    OpenDemo();
    EXPECT_FALSE(document.CanUndo());
    EXPECT_FALSE(document.CanRedo());
}

TEST_F(Undo, NothingIsUndoneWhileAnEditBoxIsOpen)
{
    OpenDemo();
    SelectMessage(513);
    // Leaves one step to undo, so the refusal below comes from the open edit box and not from an
    // empty history.
    ASSERT_TRUE(view.OnCmdMsg(Cmd::CanFd));
    ASSERT_TRUE(document.CanUndo());
    CMSGViewElement* message = MessageView(513);
    DoubleClickAt(Centre(message->m_nameTextRect));
    ASSERT_TRUE(view.EditBox()->isVisible());
    EXPECT_FALSE(document.CanUndo());
    // Escape closes the box without a rename, and the earlier step becomes available again.
    QTest::keyClick(view.EditBox(), Qt::Key_Escape);
    EXPECT_TRUE(document.CanUndo());
}

TEST_F(Undo, NothingIsUndoneWhileAnElementFloats)
{
    NewDiagram();
    PlaceNodeAndMessage();
    ASSERT_TRUE(document.CanUndo());
    // A new node dropped away from every slot floats.
    ASSERT_TRUE(view.OnCmdMsg(Cmd::AddNode));
    QTest::qWait(50);
    Hover(Device(700, 600));
    Click(Device(700, 600));
    QTRY_COMPARE(Container().m_state, int(STATE_IDLE));
    // Makes sure the node really floats before the refusal is checked; the steps from placing the
    // node and message are still in the history.
    ASSERT_FALSE(Container().m_floating.empty());
    EXPECT_FALSE(document.CanUndo());
    CCmdUI ui;
    // The command's state has to agree with CanUndo, so that the user is not offered an undo that
    // would be refused.
    ASSERT_TRUE(document.OnUpdateCmdUI(Cmd::EditUndo, ui));
    EXPECT_FALSE(ui.enabled);
}

} // namespace
