// Random editing through the diagram's state machine on real databases: moving nodes
// and messages between nodes or into empty space, signals between messages, cancelling
// moves, deleting, placing new elements (signals too), dragging length handles, changing a message's other senders, renaming
// in place and switching between CAN 2.0 and CAN FD, in a repeatable order. Nothing may crash
// (the sanitizer build runs this too), every event sequence must end idle, and
// whenever nothing floats the saved text must read back and save identically.
#include "app/TestSupport.h"

#include "app/CMainFrame.h"
#include "app/CPelmora4App.h"
#include "app/CPelmora4Doc.h"
#include "panes/CFileView.h"
#include "panes/CExListCtrl.h"
#include "app/DocumentPanes.h"
#include "common/TextCodec.h"
#include "dbcfile/AtomicFile.h"
#include "diagram/CBusViewElement.h"
#include "diagram/CDBCElementDrawBase.h"
#include "diagram/CMSGViewElement.h"
#include "common/CSupperEditBase.h"
#include "diagram/CPelmora4View.h"
#include "diagram/ScriptedDialogHost.h"
#include "model/CDBCDataElementManager.h"
#include "model/CSIGData.h"
#include "model/ModelEdits.h"
#include "support/CorpusFiles.h"
#include "support/TestModel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>

#include <QDockWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

class Monkey {
public:
    Monkey(CPelmora4View& view, CDBCDataElementManager& manager, unsigned seed)
        : m_view(view)
        , m_container(view.m_container)
        , m_manager(manager)
        , m_random(seed)
        , m_dialogs(view)
        , m_viewHost(view.m_container.m_host)
    {
        // New signals are taken as placed, without their dialog.
        m_container.m_host = &m_dialogs;
    }
    ~Monkey() { m_container.m_host = m_viewHost; }

    // The whole program around the diagram: undo and redo become steps too, and the
    // element tree and property list are shown and painted after every step.
    void UseProgram(CPelmora4Doc* document, CFileView* panes)
    {
        m_document = document;
        m_panes = panes;
    }

    // One random operation, then back to idle with nothing selected.
    void Step()
    {
        switch (Pick(m_document ? 12 : 9)) {
        case 9:
            // Undo and redo wait until everything is docked, as the user must.
            DockFloating();
            m_undone += m_document->CanUndo();
            m_document->Undo();
            break;
        case 10:
            DockFloating();
            m_undone += m_document->CanRedo();
            m_document->Redo();
            break;
        case 11:
            SelectInTree();
            break;
        case 6:
            ToggleSender();
            break;
        case 7:
            RenameInPlace();
            break;
        case 8:
            SwitchFormat();
            break;
        case 0:
        case 1:
            Move();
            break;
        case 2:
            Delete();
            break;
        case 3:
            Create();
            break;
        case 4:
            DragLengthHandle();
            break;
        default:
            Send(EV_CLICK, RandomPoint());
            break;
        }
        if (m_container.m_state != STATE_IDLE)
            Send(EV_CANCEL, RandomPoint());
        ASSERT_EQ(m_container.m_state, STATE_IDLE);
        Send(EV_CLICK, {-5000, -5000}); // deselect
        if (m_panes)
            ExpectPanesShowTheModel();
    }

    // Drops every floating element onto a free slot of a fitting parent, as a user
    // would before saving; true when nothing floats any more.
    bool DockFloating()
    {
        for (int attempt = 0; attempt < 3 && !m_container.m_floating.empty(); ++attempt) {
            const std::vector<CDBCElementDrawBase*> floating = m_container.m_floating;
            for (CDBCElementDrawBase* element : floating) {
                const bool isNode = element->m_element && element->m_element->GetKind() == KIND_NODE;
                const Point from = Grip(*element);
                const bool isSignal = element->GetDrawKind() == DRAW_SIGNAL;
                const Point to = isSignal ? MessageTaking(*element, true) : FreeAnchor(isNode);
                Send(EV_DRAG, from);
                Send(EV_DRAG, to);
                Send(EV_DRAG_END, to);
                if (m_container.m_state != STATE_IDLE)
                    Send(EV_CANCEL, to);
                Send(EV_CLICK, {-5000, -5000});
            }
        }
        return m_container.m_floating.empty();
    }

private:
    struct Point {
        int x, y;
    };

    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
    void Send(int event, Point at, int code = 0) { m_container.HandleEvent(event, at.x, at.y, code); }

    std::vector<CDBCElementDrawBase*> Elements() const
    {
        std::vector<CDBCElementDrawBase*> elements;
        for (CNODEData* node : m_manager.m_nodes)
            elements.insert(elements.end(), node->m_views.begin(), node->m_views.end());
        for (CMSGData* message : m_manager.m_messages)
            elements.insert(elements.end(), message->m_views.begin(), message->m_views.end());
        for (CSIGData* signal : m_manager.m_signals)
            elements.insert(elements.end(), signal->m_views.begin(), signal->m_views.end());
        return elements;
    }
    // Where a dragged signal snaps onto a random message element (over its own bits, just
    // above the bar); with `mustTake`, only on a message that can take it.
    Point MessageTaking(CDBCElementDrawBase& element, bool mustTake)
    {
        auto* signal = dynamic_cast<CSIGData*>(element.m_element);
        std::vector<CMSGViewElement*> candidates;
        for (CMSGData* message : m_manager.m_messages) {
            auto* view = dynamic_cast<CMSGViewElement*>(message->GetFirstView());
            if (!view || !view->m_parent || view->m_isFD)
                continue;
            if (mustTake && (!signal || ModelEdits::CheckSignalPlace(m_manager, *message, *signal) != ModelEdits::Refusal::None
                                || !view->AcceptsDropAt(view->m_rect.left, view->m_rect.y2 + 6)))
                continue;
            candidates.push_back(view);
        }
        if (candidates.empty() || !signal)
            return RandomPoint();
        CMSGViewElement* view = candidates[size_t(Pick(int(candidates.size())))];
        auto* message = static_cast<CMSGData*>(view->m_element);
        signal->UpdateLayout(message->m_dlc);
        const int cell = std::max(0, message->SignalBits(*signal).Lowest());
        return {view->m_rect.left + cell * kBitWidth + 2, view->m_rect.y2 + 6};
    }
    CDBCElementDrawBase* RandomElement()
    {
        std::vector<CDBCElementDrawBase*> elements = Elements();
        if (elements.empty())
            return nullptr;
        return elements[size_t(Pick(int(elements.size())))];
    }
    static Point Centre(const CDBCElementDrawBase& element)
    {
        const LRect& r = element.m_rect;
        return {r.Left() + r.Width() / 2, r.Bottom() + r.Height() / 2};
    }
    // Where a press takes the element: its centre unless something else is found there.
    Point Grip(CDBCElementDrawBase& element)
    {
        const LRect& r = element.m_rect;
        const Point candidates[] = {Centre(element), {r.Left() + 2, r.Bottom() + 2}, {r.right - 2, r.Bottom() + 2}};
        for (const Point& point : candidates) {
            if (m_container.FindElementAt(point.x, point.y) == &element)
                return point;
        }
        return Centre(element);
    }
    Point RandomPoint()
    {
        return {Pick(m_container.m_layout.width + 400) - 200, Pick(m_container.m_layout.height + 400) - 200};
    }
    // A slot anchor of a random node (for messages) or of the bus (for nodes), or anywhere.
    Point RandomTarget(bool forNode)
    {
        std::vector<const ChildElementsPos_t*> anchors;
        if (forNode && m_container.m_busElement) {
            for (const ChildElementsPos_t& slot : m_container.m_busElement->m_childSlots)
                anchors.push_back(&slot);
        } else if (!forNode) {
            for (CNODEData* node : m_manager.m_nodes) {
                for (CDBCElementDrawBase* view : node->m_views) {
                    for (const ChildElementsPos_t& slot : view->m_childSlots)
                        anchors.push_back(&slot);
                }
            }
        }
        if (anchors.empty() || Pick(4) == 0)
            return RandomPoint();
        const ChildElementsPos_t& slot = *anchors[size_t(Pick(int(anchors.size())))];
        const int shift = forNode ? 3 - kNodeSize / 2 : 3;
        return {slot.anchorX + shift, slot.anchorY + shift};
    }

    Point FreeAnchor(bool forNode)
    {
        std::vector<Point> anchors;
        // The pointer takes a dragged element's first corner; a node snaps by its centre.
        const int shift = forNode ? 3 - kNodeSize / 2 : 3;
        auto collect = [&anchors, shift](const CDBCElementDrawBase& parent) {
            for (const ChildElementsPos_t& slot : parent.m_childSlots) {
                if (!slot.occupied)
                    anchors.push_back({slot.anchorX + shift, slot.anchorY + shift});
            }
        };
        if (forNode && m_container.m_busElement) {
            collect(*m_container.m_busElement);
        } else if (!forNode) {
            for (CNODEData* node : m_manager.m_nodes) {
                for (CDBCElementDrawBase* view : node->m_views)
                    collect(*view);
            }
        }
        return anchors.empty() ? RandomPoint() : anchors[size_t(Pick(int(anchors.size())))];
    }

    // A random item of the element tree becomes the current one (its properties and
    // comment are shown below the tree).
    void SelectInTree()
    {
        QTreeWidget* tree = m_panes->Tree();
        std::vector<QTreeWidgetItem*> items;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            items.push_back(*it);
        if (!items.empty())
            tree->setCurrentItem(items[size_t(Pick(int(items.size())))]);
    }
    // Every tree item stands for an element of the model as it is now; the tree and
    // the property list are painted (a freed element would be read there).
    void ExpectPanesShowTheModel()
    {
        std::set<const void*> held{m_manager.m_bus, m_manager.m_nodeGroup, m_manager.m_msgGroup, m_manager.m_sigGroup};
        held.insert(m_manager.m_nodes.begin(), m_manager.m_nodes.end());
        held.insert(m_manager.m_messages.begin(), m_manager.m_messages.end());
        held.insert(m_manager.m_signals.begin(), m_manager.m_signals.end());
        for (QTreeWidgetItemIterator it(m_panes->Tree()); *it; ++it)
            ASSERT_TRUE(held.count((*it)->data(0, Qt::UserRole).value<void*>())) << "a tree item of a freed element";
        const CDBCElement* current = m_panes->CurrentElement();
        ASSERT_TRUE(!current || held.count(current)) << "the property list shows a freed element";
        m_panes->Tree()->viewport()->repaint();
        m_panes->PropertyList()->viewport()->repaint();
    }

    void Move()
    {
        CDBCElementDrawBase* element = RandomElement();
        if (!element)
            return;
        const bool isNode = element->m_element && element->m_element->GetKind() == KIND_NODE;
        const Point from = Grip(*element);
        const bool isSignal = element->GetDrawKind() == DRAW_SIGNAL;
        const Point to = isSignal ? (Pick(4) == 0 ? RandomPoint() : MessageTaking(*element, false)) : RandomTarget(isNode);
        Send(EV_DRAG, from);
        for (int i = 1; i <= 3; ++i)
            Send(EV_DRAG, {from.x + (to.x - from.x) * i / 3, from.y + (to.y - from.y) * i / 3});
        Send(Pick(5) == 0 ? EV_CANCEL : EV_DRAG_END, to);
    }
    void Delete()
    {
        CDBCElementDrawBase* element = RandomElement();
        if (!element)
            return;
        Send(EV_CLICK, Centre(*element));
        Send(EV_KEY_UP, Centre(*element), kDeleteKey);
    }
    void Create()
    {
        const int codes[] = {154, 151, 152, 153, 32775, 32776};
        const int code = codes[Pick(6)];
        Point at = RandomTarget(code == 154);
        // A new multiplexed signal mostly goes into a slot of a switch; the value dialog
        // answers a value (perhaps one taken or too large) or is cancelled.
        if (code == 32776) {
            std::vector<Point> switchSlots;
            for (CSIGData* signal : m_manager.m_signals) {
                CDBCElementDrawBase* view = signal->GetFirstView();
                if (!view || view->GetDrawKind() != DRAW_SWITCH)
                    continue;
                for (const ChildElementsPos_t& slot : view->m_childSlots)
                    switchSlots.push_back({slot.anchorX + 2, slot.anchorY});
            }
            if (!switchSlots.empty() && Pick(4) != 0)
                at = switchSlots[size_t(Pick(int(switchSlots.size())))];
            m_dialogs.muxAnswer = Pick(6) - 1;
        }
        if (code == 153 || code == 32775) {
            // Near the left end of a random message, just above its bar.
            std::vector<CDBCElementDrawBase*> messages;
            for (CMSGData* message : m_manager.m_messages) {
                if (CDBCElementDrawBase* view = message->GetFirstView())
                    messages.push_back(view);
            }
            if (!messages.empty() && Pick(4) != 0) {
                const LRect& bar = messages[size_t(Pick(int(messages.size())))]->m_rect;
                at = {bar.left - 4, bar.y2 + 6};
            }
        }
        const size_t nodesBefore = m_manager.m_nodes.size();
        const size_t signalsBefore = m_manager.m_signals.size();
        Send(EV_CREATE, at, code);
        Send(EV_HOVER, at);
        Send(Pick(6) == 0 ? EV_CANCEL : EV_CLICK, at);
        // A user renames a new node (the check reports repeated node names, which the
        // DBC text cannot tell apart).
        if (m_manager.m_nodes.size() > nodesBefore)
            m_manager.m_nodes.back()->m_name = "Node" + std::to_string(++m_created);
        // A new signal that did not land on a message keeps its default name, which its
        // dialog would change.
        if (m_manager.m_signals.size() > signalsBefore) {
            std::string& name = m_manager.m_signals.back()->m_name;
            if (name == "SIG*" || name == "MuxSIG*" || name == "MuxSIG_Switch*")
                name = "Sig" + std::to_string(++m_created);
        }
    }
    // What the other-senders dialog does: a node becomes an additional sender of a
    // docked message or stops being one, and the message's elements follow.
    void ToggleSender()
    {
        CDBCElementDrawBase* element = RandomElement();
        if (!element || !element->m_parent || m_manager.m_nodes.empty())
            return;
        auto* message = dynamic_cast<CMSGData*>(element->m_element);
        if (!message)
            return;
        CNODEData* node = m_manager.m_nodes[size_t(Pick(int(m_manager.m_nodes.size())))];
        const int cell = m_manager.GetRelation(node, message);
        if (cell == 1)
            return;
        m_manager.SetRelation(node, message, cell == 0 ? 2 : 0);
        m_container.UpdateTransmitterElements(message, element->m_parent->m_element);
    }
    // Double-click on a node's box or a message's identifier or name, type (valid or
    // not, as pasted text bypasses the key filter) and commit.
    void RenameInPlace()
    {
        CDBCElementDrawBase* element = RandomElement();
        if (!element || !element->m_parent)
            return;
        Point at = Centre(*element);
        if (auto* message = dynamic_cast<CMSGViewElement*>(element)) {
            const LRect& text = Pick(2) == 0 ? message->m_idTextRect : message->m_nameTextRect;
            at = {text.Left() + text.Width() / 2, text.Bottom() + text.Height() / 2};
        }
        Send(EV_DOUBLE_CLICK, at);
        if (m_container.m_state != STATE_EDITING)
            return;
        const QString texts[] = {QStringLiteral("Renamed%1").arg(++m_created), QString(), QStringLiteral("bad name"),
            QStringLiteral("0x1A"), QStringLiteral("0x80000123"), QStringLiteral("99999999999"), QStringLiteral("温度")};
        m_view.EditBox()->setText(texts[Pick(7)]);
        Send(EV_EDIT_DONE, at);
    }
    // The CAN FD / CAN 2.0 commands on a selected message, as the corner menu gives them.
    void SwitchFormat()
    {
        CDBCElementDrawBase* element = RandomElement();
        if (!element || !dynamic_cast<CMSGViewElement*>(element))
            return;
        Send(EV_CLICK, Grip(*element));
        m_view.OnCmdMsg(Pick(2) == 0 ? 32784 : 32785);
    }
    void DragLengthHandle()
    {
        CDBCElementDrawBase* element = Pick(3) == 0 ? m_container.m_busElement : RandomElement();
        if (!element)
            return;
        Send(EV_CLICK, Centre(*element));
        const LRect& r = element->m_rect;
        const Point handle{r.right, r.Bottom() + r.Height() / 2};
        Send(EV_DRAG, handle);
        const Point to{handle.x + Pick(1200) - 600, handle.y};
        Send(EV_DRAG, to);
        Send(EV_DRAG_END, to);
    }

    CPelmora4View& m_view;
    CViewElementContain& m_container;
    CDBCDataElementManager& m_manager;
    std::mt19937 m_random;
    ScriptedDialogHost m_dialogs;
    DiagramHost* m_viewHost;
    CPelmora4Doc* m_document = nullptr;
    CFileView* m_panes = nullptr;
    int m_created = 0;

public:
    int m_undone = 0; // undo and redo steps taken
};

void EditAtRandom(const QString& path, unsigned seed, int steps)
{
    SCOPED_TRACE(path.toStdString());
    MessageRecorder messages;
    ScriptedFileDialogs dialogs;
    TextCodec codec{QStringLiteral("UTF-8")};
    NoPanes panes;
    CPelmora4Doc document(codec, dialogs);
    document.SetPanes(&panes);
    CPelmora4View view;
    view.SetDocument(&document);
    ASSERT_TRUE(document.OnOpenDocument(path));
    view.OnInitialUpdate();
    Monkey monkey(view, document.m_dataManager, seed);
    int checkedSaves = 0;
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE(step);
        ASSERT_NO_FATAL_FAILURE(monkey.Step());
        if (step % 25 != 24 || !monkey.DockFloating())
            continue;
        // The saved text reads back; saved again it is stable from then on (the first
        // read may add the "Vector__XXX" node a user deleted, as every read does).
        const std::string written = document.m_dataManager.m_fileOp->WriteDbc();
        auto reread = ReadRaw(written);
        ASSERT_EQ(reread->result, 0) << reread->Error().line << ": " << reread->Error().Describe() << "\n" << written;
        const std::string rewritten = reread->Write();
        auto again = ReadRaw(rewritten);
        ASSERT_EQ(again->result, 0) << again->Error().Describe();
        ASSERT_EQ(again->Write(), rewritten);
        ++checkedSaves;
    }
    int renamed = 0;
    for (const CDBCElement* node : document.m_dataManager.m_nodes)
        renamed += node->m_name.rfind("Renamed", 0) == 0;
    for (const CDBCElement* message : document.m_dataManager.m_messages)
        renamed += message->m_name.rfind("Renamed", 0) == 0;
    size_t signalElements = 0;
    for (const CSIGData* signal : document.m_dataManager.m_signals)
        signalElements += signal->m_views.size();
    std::printf("[ monkey   ] %s: %zu nodes, %zu messages (%d renamed), %zu signals (%zu drawn), %zu floating, %d saves "
                "checked\n",
        qPrintable(path.section(QLatin1Char('/'), -1)), document.m_dataManager.m_nodes.size(),
        document.m_dataManager.m_messages.size(), renamed, document.m_dataManager.m_signals.size(), signalElements,
        view.m_container.m_floating.size(), checkedSaves);
}

// The same in the whole program, the element tree pane in front: undo and redo steps
// replace the model under the tree, which must never show (or paint) freed elements.
void EditInProgramAtRandom(const QString& path, unsigned seed, int steps)
{
    SCOPED_TRACE(path.toStdString());
    MessageRecorder messages;
    TestWorkspace workspace;
    CPelmora4App app(workspace.Environment());
    ASSERT_TRUE(app.InitInstance({QStringLiteral("Pelmora4"), path}));
    CMainFrame* frame = app.MainFrame();
    frame->ElementTreePane()->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    Monkey monkey(*frame->GetActiveView(), app.Document()->m_dataManager, seed);
    monkey.UseProgram(app.Document(), frame->FileView());
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE(step);
        ASSERT_NO_FATAL_FAILURE(monkey.Step());
        if (step % 10 == 0)
            QCoreApplication::processEvents(); // what the window paints on its own
    }
    std::printf("[ monkey   ] %s in the program: %d undo and redo steps\n",
        qPrintable(path.section(QLatin1Char('/'), -1)), monkey.m_undone);
    app.Document()->SetModifiedFlag(false);
    frame->close();
}

// PELMORA_MONKEY_ROUNDS=N runs N times as many seeds (for a longer search by hand).
unsigned Rounds()
{
    const char* text = std::getenv("PELMORA_MONKEY_ROUNDS");
    return text && std::atoi(text) > 0 ? unsigned(std::atoi(text)) : 1u;
}

TEST(DiagramMonkey, RandomEditingOfTheExampleKeepsAReadableDatabase)
{
    for (unsigned seed = 1; seed <= 4 * Rounds(); ++seed)
        EditAtRandom(DemoDbcPath(), seed, 300);
}

TEST(DiagramMonkey, RandomEditingWithUndoAndRedoInTheWholeProgram)
{
    for (unsigned seed = 1; seed <= 6 * Rounds(); ++seed)
        EditInProgramAtRandom(DemoDbcPath(), seed, 200);
    const std::vector<std::filesystem::path> files = CorpusFiles(PELMORA_CORPUS_DIR);
    // A few real files of different writers, when the corpus is there.
    for (size_t i = 0; i < files.size(); i += std::max<size_t>(1, files.size() / 3))
        EditInProgramAtRandom(QString::fromStdString(files[i].string()), unsigned(i) + 7, 80);
}

TEST(DiagramMonkey, RandomEditingOfCorpusDatabases)
{
    const std::vector<std::filesystem::path> files = CorpusFiles(PELMORA_CORPUS_DIR);
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << PELMORA_CORPUS_DIR;
    // Every twelfth file that reads: a spread of sizes and writers, in bounded time.
    int index = 0;
    for (const std::filesystem::path& file : files) {
        std::string contents;
        if (!AtomicFile::ReadAll(file.string(), contents, nullptr))
            continue;
        auto model = ReadRaw(contents);
        if (model->result != 0 || index++ % 12 != 0)
            continue;
        for (unsigned round = 0; round < Rounds(); ++round)
            EditAtRandom(QString::fromStdString(file.string()), unsigned(index) + 1000 * round, 150);
    }
}

} // namespace
