// Signals in the diagram: their boxes over their bits, labels, links to the receivers,
// placing, moving between messages, deleting, the signal and message dialogs' hooks,
// and CAN FD messages (which hide their signals).
#include "DiagramFixture.h"

#include "diagram/CSIGViewElement.h"
#include "diagram/DiagramSignalLink.h"
#include "editors/CMSGEditDlg.h"

#include <QTreeWidget>
#include "editors/SignalEditTarget.h"
#include "model/CSIGData.h"
#include "model/ModelEdits.h"

namespace {

class Signals : public Diagram {
public:
    Signals() { view.m_container.m_host = &host; }
    ~Signals() override { view.m_container.m_host = &view; }

    void OpenText(const char* text)
    {
        const QString path = workspace.WriteFile(QStringLiteral("signals.dbc"), QByteArray(text));
        ASSERT_TRUE(document.OnOpenDocument(path));
        view.OnInitialUpdate();
    }
    CSIGData* SignalOf(int64_t messageId, const char* name)
    {
        CMSGData* message = Manager().FindMessageById(messageId);
        std::vector<int> indices;
        message->GetRelatedIndices(indices);
        for (int index : indices) {
            if (Manager().m_signals[size_t(index)]->m_name == name)
                return Manager().m_signals[size_t(index)];
        }
        return nullptr;
    }
    CSIGViewElement* SignalView(int64_t messageId, const char* name)
    {
        CSIGData* signal = SignalOf(messageId, name);
        return signal ? dynamic_cast<CSIGViewElement*>(signal->GetFirstView()) : nullptr;
    }
    QImage RenderArea(const LRect& area)
    {
        QImage image(area.Width(), area.Height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        transform = QTransform(1, 0, 0, -1, -area.Left(), area.Top());
        view.RenderTo(painter, transform, 1.0, area);
        return image;
    }
    // The colour of the logical point in the last rendered area.
    QColor At(const QImage& image, int x, int y) const { return image.pixelColor(transform.map(QPoint(x, y))); }
    // Whether any pixel within `radius` of the logical point has the colour.
    bool ColourNear(const QImage& image, int x, int y, QColor colour, int radius = 2) const
    {
        const QPoint centre = transform.map(QPoint(x, y));
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint p = centre + QPoint(dx, dy);
                if (image.rect().contains(p) && image.pixelColor(p) == colour)
                    return true;
            }
        return false;
    }
    QString SavedText()
    {
        const QString path = workspace.Path(QStringLiteral("saved.dbc"));
        EXPECT_TRUE(document.OnSaveDocument(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }

    QTransform transform;
    ScriptedDialogHost host{view};
};

const char* const kHeader = "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: A B C\n\n";

TEST_F(Signals, EveryFittingSignalLiesOnItsBits)
{
    OpenDemo();
    struct Case {
        int64_t message;
        const char* signal;
        std::vector<std::pair<int, int>> cells; // runs of bit cells on the bar
    } cases[] = {
        {256, "EngineSpeed", {{0, 15}}},
        {256, "Checksum", {{60, 63}}},
        {257, "FuelRate", {{0, 15}}},    // Motorola 7|16: bytes 0 and 1
        {257, "Checksum", {{48, 51}}},   // Motorola 51|4: low half of byte 6
        {769, "BrakePressure", {{8, 15}, {20, 23}}}, // Motorola 15|12: byte 1, high half of byte 2
        {769, "YawRate", {{24, 39}}},
        {513, "MaxInputSpeed", {{16, 31}}},
        {258, "DiagPage", {{0, 7}}},      // the multiplexer switch lies on the bar too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        CSIGViewElement* element = SignalView(c.message, c.signal);
        ASSERT_NE(element, nullptr);
        CMSGViewElement* message = MessageView(c.message);
        EXPECT_EQ(element->m_parent, message);
        EXPECT_EQ(element->CellRuns(*message), c.cells);
        const LRect expected{message->m_rect.left + c.cells.front().first * 7, message->m_rect.y1 + 1,
            message->m_rect.left + (c.cells.back().second + 1) * 7, message->m_rect.y2 - 1};
        EXPECT_EQ(element->m_rect, expected);
    }
    // Every signal of the demo fits and has one element, on its message's first element,
    // in the order of its first bit.
    for (CMSGData* message : Manager().m_messages) {
        CDBCElementDrawBase* view = message->GetFirstView();
        // The multiplexed signals lie under the switch (EngineDiag: DiagPage and five).
        const int underSwitch = message->m_id == 258 ? 5 : 0;
        EXPECT_EQ(int(view->m_children.size()) + underSwitch, message->GetChildCount()) << message->m_name;
        int last = -1;
        for (CDBCElementDrawBase* child : view->m_children) {
            EXPECT_GE(child->m_rect.left, last);
            last = child->m_rect.left;
        }
    }
    EXPECT_TRUE(Container().m_floating.empty());
    EXPECT_FALSE(document.IsModified());
}

TEST_F(Signals, ASignalThatDoesNotFitGetsNoElementButATreeItem)
{
    std::string text = kHeader;
    text += "BO_ 100 Short: 2 A\n SG_ Inside : 0|8@1+ (1,0) [0|0] \"\" B\n SG_ Beyond : 20|8@1+ (1,0) [0|0] \"\" B\n\n";
    OpenText(text.c_str());
    CSIGData* beyond = SignalOf(100, "Beyond");
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(beyond->m_inRange, 0);
    EXPECT_TRUE(beyond->m_views.empty());
    EXPECT_NE(std::find(tree.inserted.begin(), tree.inserted.end(), beyond), tree.inserted.end());
    EXPECT_NE(SignalView(100, "Inside"), nullptr);
    EXPECT_EQ(MessageView(100)->m_children.size(), 1u);

    // Made longer, the message takes the signal again: it gets its element.
    host.editMessage = [](CMSGData& message) { ModelEdits::SetMessageLength(message, 4); };
    Reveal(MessageView(100)->m_rect.left + 200, MessageView(100)->m_rect.y1);
    const int stepsBefore = host.steps.size();
    DoubleClickAt(Device(MessageView(100)->m_rect.left + 300, MessageView(100)->m_rect.y1 + 10));
    ASSERT_NE(SignalView(100, "Beyond"), nullptr);
    EXPECT_EQ(SignalView(100, "Beyond")->m_parent, MessageView(100));
    // The message editor commits its changes itself as it makes them.
    EXPECT_EQ(host.steps.size(), stepsBefore);
}

// Two rows: 6 label lines of (132 - 20) / 6 = 18; the seventh signal's label goes after
// the first one's when its box starts under that label, else back on the top line.
TEST_F(Signals, LabelsAreStaggeredOverTheRowsAboveTheBar)
{
    struct Case {
        const char* name;
        int seventhBit;
        bool afterFirstLabel;
    } cases[] = {{"seventh under the first label", 6, true}, {"seventh far right", 40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = kHeader;
        text += "BO_ 100 Many: 8 A\n";
        for (int i = 0; i < 6; ++i)
            text += " SG_ " + std::string(1, char('P' + i)) + " : " + std::to_string(i) + "|1@1+ (1,0) [0|0] \"\" B\n";
        text += " SG_ Z : " + std::to_string(c.seventhBit) + "|1@1+ (1,0) [0|0] \"\" B\n\n";
        OpenText(text.c_str());
        CMSGViewElement* message = MessageView(100);
        ASSERT_EQ(message->m_rows, 2);
        ASSERT_EQ(message->m_children.size(), 7u);
        const int top = message->m_rect.Top();
        for (int k = 0; k < 6; ++k) {
            auto* label = static_cast<CSIGViewBase*>(message->m_children[size_t(k)]);
            EXPECT_EQ(label->m_labelY - top, 108 - 18 * k) << k;
            EXPECT_EQ(label->m_labelX, label->m_rect.left + 21) << k;
            // The leader runs up from the box and across to the label.
            EXPECT_EQ(label->m_leader[0], QPoint(label->m_rect.left + 4, label->m_rect.y2));
            EXPECT_EQ(label->m_leader[2], QPoint(label->m_labelX, label->m_labelY));
        }
        auto* first = static_cast<CSIGViewBase*>(message->m_children[0]);
        auto* seventh = static_cast<CSIGViewBase*>(message->m_children[6]);
        EXPECT_EQ(first->m_labelText, QStringLiteral("P(I|0:1)"));
        if (c.afterFirstLabel) {
            EXPECT_EQ(seventh->m_labelX, first->m_labelX + Container().m_textAveWidth * 8);
            EXPECT_EQ(seventh->m_labelY, first->m_labelY);
        } else {
            EXPECT_EQ(seventh->m_labelX, seventh->m_rect.left + 21);
            EXPECT_EQ(seventh->m_labelY - top, 108);
        }
    }
}

// On a crowded bar no leader strikes through another signal's label: a label is cut
// where the next leader crosses its line.
TEST_F(Signals, NoLeaderStrikesThroughALabel)
{
    std::string text = kHeader;
    text += "BO_ 100 Crowded: 8 A\n";
    for (int i = 0; i < 16; ++i)
        text += " SG_ RatherLongSignalName_" + std::to_string(i) + " : " + std::to_string(i * 3) + "|2@1+ (1,0) [0|0] \"\" B\n";
    OpenText(text.c_str());
    CMSGViewElement* message = MessageView(100);
    ASSERT_EQ(message->m_children.size(), 16u);
    int cut = 0;
    for (CDBCElementDrawBase* a : message->m_children) {
        const auto* labelled = static_cast<CSIGViewBase*>(a);
        const LRect label = labelled->LabelRect();
        cut += label.Width() < Container().m_textAveWidth * int(labelled->LabelText().size());
        for (CDBCElementDrawBase* b : message->m_children) {
            const auto* other = static_cast<CSIGViewBase*>(b);
            if (other == labelled)
                continue;
            const int x = other->m_leader[1].x();
            const bool reachesLine = other->m_leader[1].y() >= label.Bottom() && other->m_leader[0].y() <= label.Top();
            EXPECT_FALSE(reachesLine && label.Left() < x && x < label.Right())
                << labelled->LabelText().toStdString() << " struck by " << other->LabelText().toStdString();
        }
    }
    EXPECT_GT(cut, 0); // the names are long enough to need it
    // A cut label is read whole in the signal's tooltip.
    auto* first = static_cast<CSIGViewBase*>(message->m_children[1]);
    Reveal(first->m_rect.left, first->m_rect.y1);
    const QPoint at = Centre(first->m_rect);
    QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("RatherLongSignalName_1(I|3:2)"));
    QToolTip::hideText();
}

// The rows a message takes grow with its signals' names; past the maximum rows the
// signals fold into the summary line, and the messages above move with the rows.
TEST_F(Signals, RowsGrowWithTheSignalsAndFoldPastTheMaximum)
{
    std::string text = kHeader;
    text += "BO_ 100 Low: 8 A\n";
    // 20 names of 9 characters: (9 + 11) * 20 * 9 / 600 = 6.0, so int(6 / 3 + 1) = 3 rows.
    for (int i = 0; i < 20; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Signal%03d", i);
        text += " SG_ " + std::string(name) + " : " + std::to_string(i * 3) + "|3@1+ (1,0) [0|0] \"\" B\n";
    }
    text += "\nBO_ 101 High: 8 A\n SG_ Only : 0|8@1+ (1,0) [0|0] \"\" B\n\n";
    OpenText(text.c_str());
    CMSGViewElement* low = MessageView(100);
    CMSGViewElement* high = MessageView(101);
    ASSERT_EQ(low->m_parent, high->m_parent);
    EXPECT_EQ(low->ComputeRowCount(), 3);
    EXPECT_EQ(low->m_rows, 3);
    EXPECT_EQ(high->m_rows, 2);
    const int gap = high->m_rect.y1 - low->m_rect.y1;
    struct Case {
        int maxRows;
        bool folded;
    } cases[] = {{6, true}, {9, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxRows);
        Container().SetMaxSignalRows(c.maxRows);
        for (CDBCElementDrawBase* child : low->m_children)
            EXPECT_EQ(static_cast<CSIGViewBase*>(child)->m_hidden, c.folded ? 1 : 0);
        EXPECT_EQ(low->m_rows, c.folded ? 2 : 3);
        EXPECT_EQ(low->SignalsFolded(), c.folded);
        // The message above moves down by the row the folded one gave up.
        EXPECT_EQ(high->m_rect.y1 - low->m_rect.y1, c.folded ? gap - kRowHeight : gap);
        EXPECT_EQ(static_cast<CSIGViewBase*>(high->m_children[0])->m_hidden, 0);
        EXPECT_EQ(high->m_children[0]->m_rect.y1, high->m_rect.y1 + 1);
    }
}

TEST_F(Signals, PlacingANewSignalSnapsToTheBarsLeftEndAndOpensItsDialog)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(1280); // ClusterInfo: three signals
    CMSGData* model = Manager().FindMessageById(1280);
    Reveal(message->m_rect.left, message->m_rect.y1);
    ASSERT_TRUE(view.OnCmdMsg(153));
    EXPECT_EQ(Container().m_state, STATE_PLACING);
    QTest::qWait(50);
    // Over the signal rows just above the bar, near the slot at the bar's left end.
    const QPoint nearLeftEnd = Device(message->m_rect.left - 7 + 4, message->m_rect.y2 + 6);
    Hover(nearLeftEnd);
    EXPECT_EQ(Container().m_hotTarget, message);
    Click(nearLeftEnd);
    QTRY_COMPARE(Container().m_state, int(STATE_IDLE));

    ASSERT_EQ(model->GetChildCount(), 4);
    CSIGData* signal = SignalOf(1280, "SIG_1");
    ASSERT_NE(signal, nullptr);
    auto* element = dynamic_cast<CSIGViewElement*>(signal->GetFirstView());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_parent, message);
    EXPECT_EQ(element->m_rect, (LRect{message->m_rect.left, message->m_rect.y1 + 1, message->m_rect.left + 7, message->m_rect.y2 - 1}));
    ASSERT_EQ(host.targets.size(), 1u);
    EXPECT_EQ(host.targets[0].signal, signal);
    EXPECT_EQ(host.targets[0].message, model);
    EXPECT_EQ(host.targets[0].contextKind, 1);
    EXPECT_EQ(host.steps, QStringList{QStringLiteral("新建信号 SIG_1")});
    EXPECT_EQ(tree.inserted.back(), signal); // entered into the tree once accepted
    EXPECT_TRUE(document.CanUndo());
    EXPECT_TRUE(Container().m_floating.empty());
}

// When a move or a placement is announced as a step, the diagram is at rest, so that
// the frame, which asks then, enables undo (it stayed grey after every drag).
TEST_F(Signals, UndoIsAvailableWhenAStepIsAnnounced)
{
    OpenDemo();
    std::vector<bool> undoable;
    QObject::connect(&document, &CPelmora4Doc::historyChanged, [&] { undoable.push_back(document.CanUndo()); });
    CSIGViewElement* element = SignalView(256, "MilOn");
    CMSGViewElement* to = MessageView(769);
    view.resize(1400, 900);
    Reveal((MessageView(256)->m_rect.left + to->m_rect.right) / 2, to->m_rect.y1);
    Drag(Centre(element->m_rect), Device(to->m_rect.left + 33 * 7 + 2, (to->m_rect.y1 + to->m_rect.y2) / 2));
    ASSERT_EQ(element->m_parent, to);
    // (The diagram also tells when it leaves and regains its rest.)
    ASSERT_FALSE(undoable.empty());
    EXPECT_TRUE(undoable.back());
    undoable.clear();
    CMSGViewElement* message = MessageView(1280);
    Reveal(message->m_rect.left + 100, message->m_rect.y1);
    ASSERT_TRUE(view.OnCmdMsg(153));
    QTest::qWait(50);
    const QPoint cell = Device(message->m_rect.left + 40 * 7 + 3, (message->m_rect.y1 + message->m_rect.y2) / 2);
    Hover(cell);
    Click(cell);
    QTRY_COMPARE(Container().m_state, int(STATE_IDLE));
    ASSERT_FALSE(undoable.empty());
    EXPECT_TRUE(undoable.back());
}

// Every new element has a visible target under the pointer and docks when clicked
// anywhere on it: a node on the middle of the dashed slot, a message on the middle of
// the node's lifeline, a plain signal on a bar cell (at that bit, docked after its
// dialog). While the pointer rests on the target the element already lies where it
// will dock.
TEST_F(Signals, ANewElementDocksWhereItIsClickedOnItsTarget)
{
    NewDiagram();
    auto start = [this](int code) {
        ASSERT_TRUE(view.OnCmdMsg(code));
        QTest::qWait(50); // the command moved the pointer; let that move arrive first
    };
    auto dock = [this](QPoint at) {
        Hover(at);
        ASSERT_NE(Container().m_current, nullptr);
        EXPECT_EQ(Container().m_current->m_snapped, 1) << "shown docked while the pointer is on the target";
        // The place it docks into is marked round it.
        const LRect r = Container().m_current->m_rect;
        const QImage shot = view.viewport()->grab().toImage();
        EXPECT_EQ(shot.pixelColor(Device(r.Left() - 2, r.Bottom() + r.Height() / 2)), kDropTargetColour);
        Click(at);
        QTRY_COMPARE(Container().m_state, int(STATE_IDLE));
    };
    CBusViewElement* bus = Container().m_busElement;
    const LRect nodeSlot = bus->m_childSlots[0].rect;
    Reveal(nodeSlot.left, nodeSlot.y1 + 150);
    start(154);
    dock(Centre(nodeSlot));
    ASSERT_EQ(Manager().m_nodes.size(), 1u);
    auto* node = static_cast<CNODEViewElement*>(Manager().m_nodes[0]->GetFirstView());
    EXPECT_EQ(node->m_parent, bus);
    EXPECT_EQ(node->m_rect, nodeSlot);

    const ChildElementsPos_t messageSlot = node->m_childSlots[0];
    const int lifelineMiddle = (node->LifelineFoot() + messageSlot.anchorY) / 2;
    start(151);
    // Far from the node, its free slot on the lifeline is drawn already.
    Hover(Device(messageSlot.rect.right + 300, messageSlot.anchorY + 200));
    const QImage hint = RenderArea(messageSlot.rect);
    bool outlined = false;
    for (int x = 0; x < hint.width(); ++x)
        outlined = outlined || hint.pixelColor(x, 0) == Container().m_res.penSlotOutline.color();
    EXPECT_TRUE(outlined);
    dock(Device(node->m_rect.left + 10, lifelineMiddle));
    ASSERT_EQ(Manager().m_messages.size(), 1u);
    auto* message = static_cast<CMSGViewElement*>(Manager().m_messages[0]->GetFirstView());
    EXPECT_EQ(message->m_parent, node);
    EXPECT_EQ(message->m_rect, messageSlot.rect);
    EXPECT_EQ(Manager().GetRelation(Manager().m_nodes[0], Manager().m_messages[0]), 1);

    Reveal(message->m_rect.left + 150, message->m_rect.y1);
    start(153);
    dock(Device(message->m_rect.left + 20 * 7 + 3, (message->m_rect.y1 + message->m_rect.y2) / 2));
    ASSERT_EQ(Manager().m_signals.size(), 1u);
    CSIGData* signal = Manager().m_signals[0];
    EXPECT_EQ(signal->m_startBit, 20);
    EXPECT_EQ(host.targets.size(), 1u); // its dialog opened
    auto* element = dynamic_cast<CSIGViewElement*>(signal->GetFirstView());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_parent, message);
    EXPECT_EQ(element->m_rect, (LRect{message->m_rect.left + 140, message->m_rect.y1 + 1, message->m_rect.left + 147, message->m_rect.y2 - 1}));
    EXPECT_TRUE(Container().m_floating.empty());
    EXPECT_FALSE(document.HasFloatingElements());
    EXPECT_TRUE(document.CanUndo());
}

TEST_F(Signals, ACancelledNewSignalLeavesNothingBehind)
{
    OpenDemo();
    host.acceptNew = false;
    CMSGViewElement* message = MessageView(1280);
    const std::string before = Manager().m_fileOp->WriteDbc();
    const size_t signalCount = Manager().m_signals.size();
    const size_t elementCount = Container().ElementCount();
    const size_t insertedBefore = tree.inserted.size();
    Reveal(message->m_rect.left, message->m_rect.y1);
    ASSERT_TRUE(view.OnCmdMsg(153));
    QTest::qWait(50);
    const QPoint nearLeftEnd = Device(message->m_rect.left - 3, message->m_rect.y2 + 6);
    Hover(nearLeftEnd);
    Click(nearLeftEnd);
    QTRY_COMPARE(Container().m_state, int(STATE_IDLE));
    EXPECT_EQ(host.targets.size(), 1u);
    EXPECT_EQ(Manager().m_signals.size(), signalCount);
    EXPECT_EQ(Container().ElementCount(), elementCount);
    EXPECT_EQ(message->m_children.size(), 3u);
    EXPECT_EQ(tree.inserted.size(), insertedBefore); // it never entered the element tree
    EXPECT_TRUE(tree.deleted.empty());
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(Container().m_floating.empty());
    EXPECT_TRUE(host.steps.isEmpty());
    EXPECT_FALSE(document.CanUndo());
    EXPECT_EQ(Manager().m_fileOp->WriteDbc(), before);
}

TEST_F(Signals, MovingASignalToAnotherMessageFollowsInTheModel)
{
    OpenDemo();
    CSIGViewElement* element = SignalView(256, "MilOn"); // 33|1
    CMSGViewElement* from = MessageView(256);
    CMSGViewElement* to = MessageView(769); // 6 bytes: bit 33 fits
    Reveal(from->m_rect.left + 200, from->m_rect.y1);
    // Both messages in sight: ECM and ABS are two node columns apart.
    view.resize(1400, 900);
    Reveal((from->m_rect.left + to->m_rect.right) / 2, from->m_rect.y1);
    // Just above the target's bar, near where the signal's bits lie in it.
    Drag(Centre(element->m_rect), Device(to->m_rect.left + 33 * 7 + 2, to->m_rect.y2 + 6));
    EXPECT_EQ(Container().m_state, STATE_IDLE);
    EXPECT_EQ(element->m_parent, to);
    EXPECT_EQ(element->m_rect.left, to->m_rect.left + 33 * 7);
    EXPECT_EQ(Manager().GetRelation(Manager().FindMessageById(769), element->m_element), 1);
    EXPECT_EQ(Manager().GetRelation(Manager().FindMessageById(256), element->m_element), 0);
    EXPECT_EQ(from->m_children.size(), 7u);
    EXPECT_TRUE(Container().m_floating.empty());
    EXPECT_EQ(host.steps.back(), QStringLiteral("移动信号 MilOn"));
    // Saved inside its new message.
    const QString saved = SavedText();
    const qsizetype message = saved.indexOf(QStringLiteral("BO_ 769 "));
    const qsizetype signal = saved.indexOf(QStringLiteral("SG_ MilOn "));
    ASSERT_NE(message, -1);
    EXPECT_GT(signal, message);
    EXPECT_LT(signal, saved.indexOf(QStringLiteral("BO_ "), message + 1));
}

// A message that cannot take the signal (a sibling has its name, or its bits lie beyond
// the payload) does not catch it; dropped there, the signal goes back, and the user is
// told why.
TEST_F(Signals, AMessageThatCannotTakeTheSignalSendsItBack)
{
    struct Case {
        const char* signal;
        int64_t target;
        const char* reason;
    } cases[] = {{"Checksum", 257, "名称已被使用"}, {"EngineTorque", 1024, "信号超出消息的数据长度"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        OpenDemo();
        view.resize(1400, 900);
        host.statuses.clear();
        CSIGViewElement* element = SignalView(256, c.signal);
        CMSGViewElement* from = MessageView(256);
        CMSGViewElement* to = MessageView(c.target);
        const LRect rect = element->m_rect;
        Reveal((from->m_rect.left + to->m_rect.right) / 2, (from->m_rect.y1 + to->m_rect.y1) / 2);
        const int startCell = (element->m_rect.left - from->m_rect.left) / 7;
        Drag(Centre(element->m_rect), Device(to->m_rect.left + startCell * 7 + 2, to->m_rect.y2 + 6));
        EXPECT_EQ(Container().m_state, STATE_IDLE);
        EXPECT_EQ(element->m_parent, from);
        EXPECT_EQ(element->m_rect, rect);
        EXPECT_EQ(Manager().GetRelation(Manager().FindMessageById(256), element->m_element), 1);
        // In the status bar: a message box would interrupt the drag.
        ASSERT_EQ(host.statuses.size(), 1);
        EXPECT_TRUE(host.statuses[0].startsWith(QString::fromUtf8(c.reason))) << host.statuses[0].toStdString();
        EXPECT_TRUE(Container().m_floating.empty());
        EXPECT_TRUE(host.steps.isEmpty()); // nothing changed
    }
}

// A signal dragged out of its message always ends docked: in the message it is dropped
// on (anywhere on its bar or signal rows, at its own bits, an overlap left to the check)
// or, when that message cannot take it or there is none, back in its own message with
// the reason in the status bar. While dragged away from every message it follows the
// pointer.
TEST_F(Signals, AMovedSignalAlwaysEndsDocked)
{
    const std::string m1 = "BO_ 1 M1: 8 A\n SG_ S1 : 0|8@1+ (1,0) [0|0] \"\" B\n SG_ S2 : 4|8@1+ (1,0) [0|0] \"\" B\n\n";
    struct Case {
        const char* name;
        const char* m2;     // the other message
        bool onOtherBar;    // dropped on M2's bar at bit 4, else under M1 away from everything
        bool movesToM2;
        const char* status; // the status note's start, "" for none
    } cases[] = {
        {"accepted at its bits over S3", "BO_ 2 M2: 8 A\n SG_ S3 : 0|8@1+ (1,0) [0|0] \"\" B\n\n", true, true, ""},
        {"name taken in M2", "BO_ 2 M2: 8 A\n SG_ S2 : 40|8@1+ (1,0) [0|0] \"\" B\n\n", true, false, "名称已被使用"},
        {"bits beyond M2's payload", "BO_ 2 M2: 1 A\n SG_ S3 : 0|8@1+ (1,0) [0|0] \"\" B\n\n", true, false,
            "信号超出消息的数据长度"},
        {"dropped away from every message", "BO_ 2 M2: 8 A\n SG_ S3 : 0|8@1+ (1,0) [0|0] \"\" B\n\n", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenText((std::string(kHeader) + m1 + c.m2).c_str());
        host.statuses.clear();
        host.steps.clear();
        CSIGViewElement* element = SignalView(1, "S2");
        ASSERT_NE(element, nullptr);
        CMSGViewElement* from = MessageView(1);
        CMSGViewElement* to = MessageView(2);
        const LRect home = element->m_rect;
        Reveal(from->m_rect.left + 150, (from->m_rect.y1 + to->m_rect.y1) / 2);
        // Grabbed on its own bits right of S1 (bit 10), then dragged below M1's bar.
        const QPoint grab = Device(from->m_rect.left + 10 * 7 + 3, (from->m_rect.y1 + from->m_rect.y2) / 2);
        const QPoint away = Device(from->m_rect.left + 150, from->m_rect.y1 - 60);
        const QPoint drop = c.onOtherBar ? Device(to->m_rect.left + 4 * 7 + 3, (to->m_rect.y1 + to->m_rect.y2) / 2) : away;
        Press(grab);
        for (int i = 1; i <= 8; ++i)
            MoveHeld(grab + (away - grab) * i / 8);
        const QPointF logical = view.ToLogical(away);
        EXPECT_TRUE(element->m_rect.Contains(int(logical.x()), int(logical.y()))) << "the box follows the pointer";
        for (int i = 1; i <= 8; ++i)
            MoveHeld(away + (drop - away) * i / 8);
        Release(drop);

        EXPECT_EQ(Container().m_state, STATE_IDLE);
        EXPECT_TRUE(Container().m_floating.empty());
        EXPECT_FALSE(document.HasFloatingElements());
        EXPECT_EQ(element->m_parent, c.movesToM2 ? to : from);
        CMSGData* owner = Manager().FindMessageById(c.movesToM2 ? 2 : 1);
        EXPECT_EQ(Manager().GetRelation(owner, element->m_element), 1);
        if (c.movesToM2) {
            EXPECT_EQ(element->m_rect, (LRect{to->m_rect.left + 4 * 7, to->m_rect.y1 + 1, to->m_rect.left + 12 * 7, to->m_rect.y2 - 1}));
            EXPECT_EQ(host.steps, QStringList{QStringLiteral("移动信号 S2")});
            EXPECT_TRUE(document.CanUndo());
        } else {
            EXPECT_EQ(element->m_rect, home);
            EXPECT_TRUE(host.steps.isEmpty());
        }
        if (*c.status) {
            ASSERT_EQ(host.statuses.size(), 1);
            EXPECT_TRUE(host.statuses[0].startsWith(QString::fromUtf8(c.status))) << host.statuses[0].toStdString();
        } else {
            EXPECT_TRUE(host.statuses.isEmpty());
        }
        EXPECT_TRUE(host.shown.isEmpty()); // no message box in the middle of a drag
    }
}

// Dropped away from every message, a signal goes back onto its bits in its message
// (still drawn there, so that the user can pick it up again); dropped on its message
// again, it stays there.
TEST_F(Signals, ASignalDroppedInEmptySpaceGoesBackInSight)
{
    OpenDemo();
    CSIGViewElement* element = SignalView(513, "MaxInputSpeed");
    CMSGViewElement* message = MessageView(513);
    const LRect home = element->m_rect;
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    const QPoint away = Device(message->m_rect.left + 200, 20); // under the bus: no message
    Drag(Centre(element->m_rect), away);
    ASSERT_EQ(element->m_parent, message);
    EXPECT_EQ(element->m_rect, home);
    EXPECT_TRUE(Container().m_floating.empty());
    EXPECT_EQ(Manager().FindMessageById(513)->GetChildCount(), 2);
    EXPECT_FALSE(document.HasFloatingElements());
    const QImage image = RenderArea(element->m_rect);
    bool ink = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink = ink || image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(ink);
    Drag(Centre(element->m_rect), Device(message->m_rect.left + 16 * 7 + 2, message->m_rect.y2 + 6));
    EXPECT_EQ(element->m_parent, message);
    EXPECT_TRUE(Container().m_floating.empty());
    EXPECT_EQ(Manager().FindMessageById(513)->GetChildCount(), 2);
    EXPECT_TRUE(host.steps.isEmpty());
}

TEST_F(Signals, DeletingASignalTakesItsModelSignalAndTreeItem)
{
    OpenDemo();
    CSIGViewElement* element = SignalView(513, "MaxInputSpeed");
    CSIGData* model = SignalOf(513, "MaxInputSpeed");
    CMSGViewElement* message = MessageView(513);
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    Click(Centre(element->m_rect));
    QTRY_COMPARE(element->m_displayState, int(DISPLAY_SELECTED));
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(SignalOf(513, "MaxInputSpeed"), nullptr);
    EXPECT_EQ(Manager().FindMessageById(513)->GetChildCount(), 1);
    EXPECT_EQ(message->m_children.size(), 1u);
    EXPECT_EQ(tree.deleted, std::vector<CDBCElement*>{model});
    EXPECT_EQ(host.steps.back(), QStringLiteral("删除信号 MaxInputSpeed"));
    // The message can go once its last signal is gone.
    Click(Centre(message->m_children[0]->m_rect));
    QTRY_COMPARE(message->m_children[0]->m_displayState, int(DISPLAY_SELECTED));
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_TRUE(message->m_children.empty());
    EXPECT_TRUE(message->CanDelete());
}

// A switch goes only after its multiplexed signals: without it they could not be written.
TEST_F(Signals, ASwitchWithMultiplexedSignalsIsNotDeleted)
{
    OpenDemo();
    CSIGData* pageData = SignalOf(258, "DiagPage");
    ASSERT_NE(pageData, nullptr);
    auto* page = static_cast<CSIGViewBase*>(pageData->GetFirstView());
    ASSERT_NE(page, nullptr);
    Reveal(page->m_rect.left + 200, page->m_rect.y1);
    Click(Centre(page->m_rect));
    QTRY_COMPARE(page->m_displayState, int(DISPLAY_SELECTED));
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(SignalOf(258, "DiagPage"), pageData);
    ASSERT_EQ(host.shown.size(), 1);
    EXPECT_TRUE(host.shown[0].contains(QStringLiteral("DiagPage")));
}

// A signal's label acts as its box: a double-click on it opens the signal's dialog, a
// press and drag on it moves the signal (it panned the view).
TEST_F(Signals, TheLabelActsAsTheSignalsBox)
{
    OpenDemo();
    CSIGViewElement* element = SignalView(256, "CoolantTemp");
    CMSGViewElement* message = MessageView(256);
    Reveal(message->m_rect.left + 200, message->m_rect.y1 + 60);
    const LRect label = element->LabelRect();
    ASSERT_FALSE(label.IsEmpty());
    ASSERT_FALSE(element->m_rect.Contains(label.left + label.Width() / 2, label.Bottom() + label.Height() / 2));
    DoubleClickAt(Centre(label));
    ASSERT_EQ(host.targets.size(), 1u);
    EXPECT_EQ(host.targets[0].signal, element->m_element);
    Container().HandleEvent(EV_CANCEL, 0, 0);
    WaitForClick();
    const int scroll = view.verticalScrollBar()->value();
    Press(Centre(label));
    MoveHeld(Centre(label) + QPoint(0, 40));
    EXPECT_EQ(Container().m_state, STATE_MOVING);
    EXPECT_EQ(Container().m_current, element);
    EXPECT_EQ(view.verticalScrollBar()->value(), scroll);
    Release(Centre(label) + QPoint(0, 40));
    EXPECT_EQ(element->m_parent, message);
}

TEST_F(Signals, DoubleClicksOpenTheSignalAndMessageDialogs)
{
    OpenDemo();
    CSIGViewElement* element = SignalView(513, "MaxInputSpeed");
    CMSGViewElement* message = MessageView(513);
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    // Cancelled: nothing is committed.
    DoubleClickAt(Centre(element->m_rect));
    ASSERT_EQ(host.targets.size(), 1u);
    EXPECT_EQ(host.targets[0].signal, element->m_element);
    EXPECT_EQ(host.targets[0].contextKind, 1);
    EXPECT_TRUE(host.steps.isEmpty());
    Click(Device(-100, -100));
    // Changed: the box and the label follow the new start bit and the step is committed.
    host.editSignal = [](CSIGData& signal) { signal.m_startBit = 15; }; // Motorola: bytes 1 and 2
    DoubleClickAt(Centre(element->m_rect));
    EXPECT_EQ(element->m_rect.left, message->m_rect.left + 8 * 7);
    EXPECT_EQ(element->m_labelText, QStringLiteral("MaxInputSpeed(M|15:16)"));
    EXPECT_EQ(host.steps, QStringList{QStringLiteral("修改信号 MaxInputSpeed")});
    // A start bit beyond the payload: the element goes, the signal stays for its repair.
    Click(Device(-100, -100));
    host.editSignal = [](CSIGData& signal) { signal.m_startBit = 60; };
    DoubleClickAt(Centre(element->m_rect));
    CSIGData* model = SignalOf(513, "MaxInputSpeed");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->m_inRange, 0);
    EXPECT_TRUE(model->m_views.empty());
    EXPECT_EQ(message->m_children.size(), 1u);
}

// The program's own dialogs: the message editor opens on the bar; a signal deleted or
// moved in it is followed by the diagram at once (the picture behind the editor never
// keeps an element of a deleted signal).
TEST_F(Signals, TheMessageEditorChangesTheDiagramBehindIt)
{
    OpenDemo();
    view.m_container.m_host = &view; // the real dialogs
    CMSGViewElement* message = MessageView(513);
    const size_t children = message->m_children.size();
    ASSERT_GE(children, 2u);
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    QString opened;
    size_t childrenWhileOpen = 0;
    WhenModalShown([&](QWidget* modal) {
        auto* editor = dynamic_cast<CMSGEditDlg*>(modal);
        ASSERT_NE(editor, nullptr);
        opened = editor->Tree()->topLevelItem(0)->text(0);
        CSIGData* signal = SignalOf(513, "MaxInputSpeed");
        editor->SelectSignal(signal);
        QTest::mouseClick(editor->DeleteButton(), Qt::LeftButton);
        childrenWhileOpen = message->m_children.size();
        QTest::mouseClick(editor->CloseButton(), Qt::LeftButton);
    });
    // A point of the bar that no signal covers opens the editor.
    DoubleClickAt(Device(message->m_rect.right - 2, message->m_rect.y1 + 10));
    EXPECT_EQ(opened, QString::fromStdString(static_cast<CMSGData*>(message->m_element)->m_name));
    EXPECT_EQ(childrenWhileOpen, children - 1);
    EXPECT_EQ(SignalOf(513, "MaxInputSpeed"), nullptr);
    EXPECT_EQ(message->m_children.size(), children - 1);
    EXPECT_EQ(document.History().UndoText(), QStringLiteral("删除信号 MaxInputSpeed"));
    // Undone (once the message's edit mode the double-click began is left), the signal
    // and its element are back.
    Click(Device(-100, -100));
    ASSERT_TRUE(document.CanUndo());
    document.Undo();
    ASSERT_NE(SignalOf(513, "MaxInputSpeed"), nullptr);
    EXPECT_NE(SignalView(513, "MaxInputSpeed"), nullptr);
}

// The message editor lists a message's signals as the diagram shows them: the switch,
// then its value slots from the first on, a group's members by start bit. CatalystTemp
// moved from value 1 to value 0 joins value 0's group between the members it lies
// between, while the file keeps it after them.
TEST_F(Signals, TheMessageEditorListsTheSignalsAsTheDiagramShowsThem)
{
    OpenDemo();
    CMSGData* diag = Manager().FindMessageById(258);
    CSIGData* catalyst = SignalOf(258, "CatalystTemp");
    DiagramSignalLink link(Container());
    ASSERT_TRUE(link.MoveSignalToMuxValue(*catalyst, 0));
    CMSGEditDlg editor(document, *diag, &link);
    QStringList tree;
    for (QTreeWidgetItemIterator it(editor.Tree()); *it; ++it)
        tree << (*it)->text(0);
    EXPECT_EQ(tree,
        (QStringList{"EngineDiag", "DiagPage(SW)", "BatteryVoltage(0)", "CatalystTemp(0)", "AmbientPressure(0)",
            "LambdaBank1(1)", "OperatingHours(2)"}));
}

// A bar its signals cover leaves no spot to double-click: the right-click menu opens the
// message editor of the selected message too.
TEST_F(Signals, TheRightClickMenuOpensTheMessageEditor)
{
    OpenDemo();
    view.m_container.m_host = &view;
    CMSGViewElement* message = MessageView(513);
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    Click(Device(message->m_rect.right - 2, message->m_rect.y1 + 10));
    QTRY_COMPARE(Container().m_current, static_cast<CDBCElementDrawBase*>(message));
    QString opened;
    WhenModalShown([&](QWidget* modal) {
        if (auto* editor = dynamic_cast<CMSGEditDlg*>(modal))
            opened = editor->Tree()->topLevelItem(0)->text(0);
        static_cast<QDialog*>(modal)->reject();
    });
    WhenPopupShown([](QMenu* menu) { Choose(menu, QStringLiteral("信号编辑器...")); });
    const QPoint at = Device(message->m_rect.right - 2, message->m_rect.y1 + 10);
    Mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &menuEvent);
    QTRY_COMPARE(opened, QString::fromStdString(static_cast<CMSGData*>(message->m_element)->m_name));
}

TEST_F(Signals, ReceiverLinksOfTheSelectedSignalOrNode)
{
    OpenDemo();
    const LRect all{0, 0, Container().m_layout.width, Container().m_layout.height};
    CSIGViewElement* speed = SignalView(256, "EngineSpeed"); // received by TCM, IPC, GW
    const QColor red(255, 0, 0), blue(0, 0, 255);
    auto arrowTip = [this](const char* node) {
        const LRect& box = NodeView(node)->m_rect;
        return QPoint(box.right - 3, box.y2 + 3);
    };
    QImage image = RenderArea(all);
    for (const char* node : {"TCM", "IPC", "GW", "ABS"})
        EXPECT_FALSE(ColourNear(image, arrowTip(node).x(), arrowTip(node).y(), red)) << node;

    speed->SetState(DISPLAY_SELECTED);
    image = RenderArea(all);
    if (qEnvironmentVariableIsSet("PELMORA_SIGNAL_PNG")) // to look at it
        image.copy(QRect(0, image.height() - 1000, 2400, 1000)).save(qEnvironmentVariable("PELMORA_SIGNAL_PNG"));
    for (const char* node : {"TCM", "IPC", "GW"})
        EXPECT_TRUE(ColourNear(image, arrowTip(node).x(), arrowTip(node).y(), red)) << node;
    EXPECT_FALSE(ColourNear(image, arrowTip("ABS").x(), arrowTip("ABS").y(), red));
    // The link leaves the box downwards, under the message bar.
    EXPECT_TRUE(ColourNear(image, speed->m_rect.left, MessageView(256)->m_rect.y1 - 2, red));

    // A selected node: one blue link from every signal it receives.
    Container().DeselectAll();
    NodeView("ABS")->SetState(DISPLAY_SELECTED);
    image = RenderArea(all);
    EXPECT_TRUE(ColourNear(image, arrowTip("ABS").x(), arrowTip("ABS").y(), blue));
    for (const char* sender : {"EngineTorque"}) {
        CSIGViewElement* signal = SignalView(256, sender);
        EXPECT_TRUE(ColourNear(image, signal->m_rect.left, MessageView(256)->m_rect.y1 - 2, blue)) << sender;
    }
    EXPECT_FALSE(ColourNear(image, arrowTip("TCM").x(), arrowTip("TCM").y(), blue));
    EXPECT_FALSE(ColourNear(image, arrowTip("TCM").x(), arrowTip("TCM").y(), red));
}

// The box is filled white over the bar (hiding the byte lines and texts under it), except
// in a message with several transmitters, where it is hollow.
TEST_F(Signals, SignalsOfAMultiSendMessageAreHollow)
{
    OpenDemo();
    struct Case {
        int64_t message;
        const char* signal;
        bool hollow;
    } cases[] = {{256, "EngineSpeed", false}, {1792, "NmControl", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        const LRect box = SignalView(c.message, c.signal)->m_rect;
        const LRect inside{box.Left() + 2, box.Bottom() + 2, box.Right() - 2, box.Top() - 2};
        const QImage image = RenderArea(inside);
        bool marked = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                marked = marked || image.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_EQ(marked, c.hollow);
    }
}

TEST_F(Signals, ARepairedSignalGetsItsElement)
{
    std::string text = kHeader;
    text += "BO_ 100 Short: 2 A\n SG_ Beyond : 20|8@1+ (1,0) [0|0] \"\" B\n\n";
    OpenText(text.c_str());
    CSIGData* beyond = SignalOf(100, "Beyond");
    ASSERT_TRUE(beyond->m_views.empty());
    view.AddRepairedSignalElement(beyond); // still beyond: nothing
    EXPECT_TRUE(beyond->m_views.empty());
    beyond->m_startBit = 4; // what the repair dialog does
    view.AddRepairedSignalElement(beyond);
    ASSERT_NE(SignalView(100, "Beyond"), nullptr);
    EXPECT_EQ(SignalView(100, "Beyond")->m_parent, MessageView(100));
    EXPECT_EQ(beyond->m_inRange, 1);
}

TEST_F(Signals, ACanFdMessageHidesItsSignals)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(256);
    CSIGViewElement* speed = SignalView(256, "EngineSpeed");
    const LRect labelArea{speed->m_labelX, speed->m_labelY - 8, speed->m_labelX + 60, speed->m_labelY + 8};
    auto labelInk = [&] {
        const QImage image = RenderArea(labelArea);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        return false;
    };
    EXPECT_TRUE(labelInk());
    Container().m_current = message;
    ASSERT_TRUE(view.OnCmdMsg(32784));
    EXPECT_EQ(message->m_isFD, 1);
    for (CDBCElementDrawBase* child : message->m_children)
        EXPECT_EQ(static_cast<CSIGViewBase*>(child)->m_hidden, 1);
    EXPECT_FALSE(labelInk());
    // Hidden signals are not hit: the bar is.
    EXPECT_EQ(Container().FindElementAt(speed->m_rect.left + 3, speed->m_rect.y1 + 5), message);
    Container().m_current = message;
    ASSERT_TRUE(view.OnCmdMsg(32785));
    EXPECT_EQ(speed->m_hidden, 0);
    EXPECT_TRUE(labelInk());
}

// Messages read as CAN FD open as CAN FD with their own length; switching writes the
// frame format the database defines; CAN 2.0 keeps at most 8 bytes.
TEST_F(Signals, CanFdMessagesFollowTheModel)
{
    std::string text = kHeader;
    text += "BO_ 100 Long: 64 A\n SG_ Early : 0|8@1+ (1,0) [0|0] \"\" B\n\n";
    text += "BO_ 101 LongFar: 16 A\n SG_ Late : 100|8@1+ (1,0) [0|0] \"\" B\n\n";
    text += "BO_ 102 Marked: 8 A\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" B\n\n";
    text += "BO_ 103 Classic: 8 A\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" B\n\n";
    text += "BA_DEF_ BO_  \"VFrameFormat\" ENUM  \"StandardCAN\",\"ExtendedCAN\",\"StandardCAN_FD\",\"ExtendedCAN_FD\";\n";
    text += "BA_DEF_DEF_  \"VFrameFormat\" \"StandardCAN\";\n";
    text += "BA_ \"VFrameFormat\" BO_ 102 2;\n";
    OpenText(text.c_str());
    struct Opened {
        int64_t id;
        int isFD;
        int length;
    } opened[] = {{100, 1, 64}, {101, 1, 16}, {102, 1, 8}, {103, 0, 8}};
    for (const Opened& o : opened) {
        EXPECT_EQ(MessageView(o.id)->m_isFD, o.isFD) << o.id;
        EXPECT_EQ(MessageView(o.id)->m_dataLength, o.length) << o.id;
    }
    EXPECT_NE(SignalView(101, "Late"), nullptr);

    // To CAN 2.0: cut to 8 bytes when every signal lies in them, refused otherwise.
    Container().m_current = MessageView(100);
    ASSERT_TRUE(view.OnCmdMsg(32785));
    EXPECT_EQ(MessageView(100)->m_isFD, 0);
    EXPECT_EQ(Manager().FindMessageById(100)->m_dlc, 8);
    EXPECT_EQ(MessageView(100)->m_dataLength, 8);
    Container().m_current = MessageView(101);
    ASSERT_TRUE(view.OnCmdMsg(32785));
    EXPECT_EQ(MessageView(101)->m_isFD, 1);
    EXPECT_EQ(Manager().FindMessageById(101)->m_dlc, 16);
    ASSERT_EQ(host.shown.size(), 1);
    EXPECT_TRUE(host.shown[0].contains(QStringLiteral("LongFar")));
    // To CAN FD and back: the frame format value is written with the message.
    Container().m_current = MessageView(103);
    ASSERT_TRUE(view.OnCmdMsg(32784));
    EXPECT_NE(SavedText().indexOf(QStringLiteral("BA_ \"VFrameFormat\" BO_ 103 2;")), -1);
    Container().m_current = MessageView(102);
    ASSERT_TRUE(view.OnCmdMsg(32785));
    const QString saved = SavedText();
    EXPECT_NE(saved.indexOf(QStringLiteral("BA_ \"VFrameFormat\" BO_ 102 0;")), -1);
    EXPECT_NE(saved.indexOf(QStringLiteral("BA_ \"VFrameFormat\" BO_ 100 0;")), -1);
}

// Shortening a message with its marker takes the elements of the signals it cuts off;
// lengthening it again gives them back. Motorola boxes follow the length.
TEST_F(Signals, TheLengthMarkerCutsAndRestoresSignalElements)
{
    OpenDemo();
    CMSGViewElement* message = MessageView(257); // Motorola signals
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    Click(Device(message->m_rect.left - 20, message->m_rect.y1 + 10));
    QTRY_COMPARE(Container().m_current, static_cast<CDBCElementDrawBase*>(message));
    const int middle = message->m_rect.y1 + 15;
    Hover(Device(message->m_rect.right, middle));
    Drag(Device(message->m_rect.right, middle), Device(message->m_rect.left + 4 * 56 - 20, middle));
    ASSERT_EQ(Manager().FindMessageById(257)->m_dlc, 4);
    // In 4 bytes, FuelRate (7|16) and OilPressure (23|8) fit; the others do not.
    std::vector<std::string> shown;
    for (CDBCElementDrawBase* child : message->m_children)
        shown.push_back(child->m_element->m_name);
    EXPECT_EQ(shown, (std::vector<std::string>{"FuelRate", "OilPressure", "IntakeAirTemp"}));
    EXPECT_EQ(SignalView(257, "FuelRate")->m_rect.left, message->m_rect.left);
    EXPECT_TRUE(SignalOf(257, "BoostPressure")->m_views.empty());

    Click(Device(message->m_rect.left - 20, message->m_rect.y1 + 10));
    Click(Device(message->m_rect.left - 20, message->m_rect.y1 + 10));
    QTRY_COMPARE(Container().m_current, static_cast<CDBCElementDrawBase*>(message));
    Hover(Device(message->m_markerX, middle));
    Drag(Device(message->m_markerX, middle), Device(message->m_rect.right - 3, middle));
    ASSERT_EQ(Manager().FindMessageById(257)->m_dlc, 8);
    EXPECT_EQ(message->m_children.size(), 6u);
    EXPECT_NE(SignalView(257, "BoostPressure"), nullptr);
}

TEST_F(Signals, DraggingTheCanFdMarkerGivesAValidLength)
{
    std::string text = kHeader;
    text += "BO_ 100 Long: 64 A\n SG_ Early : 0|8@1+ (1,0) [0|0] \"\" B\n\n";
    OpenText(text.c_str());
    CMSGViewElement* message = MessageView(100);
    Reveal(message->m_rect.left + 200, message->m_rect.y1);
    Click(Device(message->m_rect.left - 20, message->m_rect.y1 + 10));
    QTRY_COMPARE(Container().m_current, static_cast<CDBCElementDrawBase*>(message));
    // From the marker at 64 bytes (the right end) to where 37 bytes would be.
    const int middle = message->m_rect.y1 + 15;
    const QPoint marker = Device(message->m_rect.right, middle);
    Hover(marker);
    Drag(marker, Device(message->m_rect.left + 259, middle));
    EXPECT_EQ(Manager().FindMessageById(100)->m_dlc, 32);
    EXPECT_EQ(message->m_dataLength, 32);
    EXPECT_EQ(message->m_markerX, message->m_rect.left + 448 / 2);
}

} // namespace
