// The element tree pane, the property list, the comment page and the attribute
// definition pane, driven as a user would in the running program.
#include "app/TestSupport.h"

#include "app/CMainFrame.h"
#include "app/CPelmora4Doc.h"
#include "common/CommandIds.h"
#include "diagram/CDBCElementDrawBase.h"
#include "diagram/CPelmora4View.h"
#include "dbcfile/DBCFileOperation.h"
#include "panes/AttrDefModel.h"
#include "panes/CClassView.h"
#include "panes/CElementComments.h"
#include "support/CorpusFiles.h"
#include "support/TestModel.h"
#include "model/CDBCDataElementManager.h"
#include "model/CMSGData.h"
#include "model/CNODEData.h"
#include "common/TextCodec.h"
#include "panes/CExListCtrl.h"
#include "panes/CFileView.h"
#include "editors/CErrorSIGEditDlg.h"
#include "editors/SignalFieldsPanel.h"
#include "panes/CMyComboBox.h"
#include "common/CSupperEditBase.h"
#include "panes/ElementTreeText.h"
#include "panes/ElementValueModel.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QDockWidget>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Node definitions A, B, C (a node holds values of A and C), bus definitions P and Q
// (the bus holds both), message and signal definitions of every type.
QByteArray AttrDbc()
{
    // Values refer to definitions by their position within a kind: nodes have A, B, C as 0, 1, 2,
    // and messages have Cycle, SendType, Delay. Far starts at 60 with 16 bits and would end at 76,
    // so it does not fit its 64-bit message. Messages 7 and 8 have two senders, and 6 and 8 have
    // no data bytes. The tests count on these positions and misfits.
    return QByteArrayLiteral(
        "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: Engine Gateway\n\n"
        "BO_ 5 EngineData: 8 Engine\n SG_ Speed : 0|16@1+ (1,0) [0|65535] \"rpm\" Gateway\n"
        " SG_ Mode M : 16|4@0+ (1,0) [0|15] \"\" Gateway\n SG_ Page m3 : 24|8@1+ (1,0) [0|255] \"\" Gateway\n\n"
        "BO_ 6 Empty: 0 Gateway\n\n"
        "BO_ 7 Shared: 8 Engine\n SG_ Far : 60|16@1+ (1,0) [0|1] \"\" Gateway\n\n"
        "BO_ 8 SharedEmpty: 0 Engine\n\n"
        "BO_TX_BU_ 7 : Engine,Gateway;\nBO_TX_BU_ 8 : Engine,Gateway;\n"
        "CM_ BO_ 5 \"Engine values\";\n"
        "BA_DEF_ \"P\" STRING ;\nBA_DEF_ \"Q\" INT 0 100;\n"
        "BA_DEF_ BU_ \"A\" INT 0 100;\nBA_DEF_ BU_ \"B\" STRING ;\nBA_DEF_ BU_ \"C\" HEX 0 255;\n"
        "BA_DEF_ BO_ \"Cycle\" INT 0 65535;\nBA_DEF_ BO_ \"SendType\" ENUM \"Cyclic\",\"OnChange\";\n"
        "BA_DEF_ BO_ \"Delay\" FLOAT 0 100;\n"
        "BA_DEF_ SG_ \"Start\" INT 0 1000;\n"
        "BA_DEF_DEF_ \"P\" \"x\";\nBA_DEF_DEF_ \"Q\" 1;\nBA_DEF_DEF_ \"A\" 0;\nBA_DEF_DEF_ \"B\" \"\";\n"
        "BA_DEF_DEF_ \"C\" 0;\nBA_DEF_DEF_ \"Cycle\" 100;\nBA_DEF_DEF_ \"SendType\" \"Cyclic\";\n"
        "BA_DEF_DEF_ \"Delay\" 0;\nBA_DEF_DEF_ \"Start\" 0;\n"
        "BA_ \"P\" \"bus\";\nBA_ \"Q\" 7;\n"
        "BA_ \"A\" BU_ Engine 5;\nBA_ \"C\" BU_ Engine 16;\n"
        "BA_ \"SendType\" BO_ 5 1;\nBA_ \"Cycle\" BO_ 5 10;\n");
}

// Starts the whole application on a copy of the file above and offers the moves of a user: select
// in the tree, double-click a cell, type, pick from a list, save. The raw pointers are shortcuts
// into the running application and are good only as long as `app` lives.
class Panes : public testing::Test {
protected:
    void SetUp() override
    {
        // The file has to exist before the application starts, because its path is passed on the
        // command line and opened during InitInstance.
        path = workspace.WriteFile(QStringLiteral("attrs.dbc"), AttrDbc());
        app = std::make_unique<CPelmora4App>(workspace.Environment());
        ASSERT_TRUE(app->InitInstance({QStringLiteral("Pelmora4"), path}));
        frame = app->MainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        tree = frame->FileView();
        defs = frame->ClassView();
        // This is the address of a member of the document, so the tests can go on using it after
        // the document has loaded another file.
        manager = &app->Document()->m_dataManager;
    }
    void TearDown() override
    {
        // The modified flag is cleared first, so that closing the frame meets a document without
        // unsaved changes after tests that edit and do not save.
        if (app) {
            app->Document()->SetModifiedFlag(false);
            frame->close();
        }
    }

    QTreeWidgetItem* ItemNamed(const QString& start)
    {
        // Returns the first item whose text starts with `start`, walking the tree from top to
        // bottom. Nodes come before messages and messages before signals, so "Engine" finds the
        // node and not the message EngineData. Where names share a beginning, pass more of the
        // text, as in "Shared :8".
        for (QTreeWidgetItemIterator it(tree->Tree()); *it; ++it)
            if ((*it)->text(0).startsWith(start))
                return *it;
        return nullptr;
    }
    // Clicks the tree item, the element tree pane in front.
    void Select(const QString& start)
    {
        // The pane must be in front and the item scrolled into view, because the click goes to a
        // position on the screen, not to the item itself. An ASSERT in this helper ends only the
        // helper; the test that called it runs on.
        frame->ElementTreePane()->raise();
        QTreeWidgetItem* item = ItemNamed(start);
        ASSERT_NE(item, nullptr) << start.toStdString();
        tree->Tree()->scrollToItem(item);
        QTest::mouseClick(tree->Tree()->viewport(), Qt::LeftButton, {}, tree->Tree()->visualItemRect(item).center());
        ASSERT_EQ(tree->Tree()->currentItem(), item);
    }
    static void DoubleClick(QTableView* view, int row, int column)
    {
        const QRect cell = view->visualRect(view->model()->index(row, column));
        // A plain click comes before the double-click, as from a real mouse, so the cell is
        // already current when the editor is asked for.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    template <typename Editor>
    static Editor* OpenEditor(QTableView* view)
    {
        // Editors closed earlier may still wait for their deletion as children of the view. They
        // are deleted first, and hidden ones are passed over, so a null result means that no
        // editor is open now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (Editor* editor : view->findChildren<Editor*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }
    // The delegate commits on Enter through a queued call.
    static void Settle()
    {
        // The order matters: the queued commit has to run before the closed editor is destroyed.
        // Deferred deletions are sent separately, because processEvents leaves them for later.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Double-clicks the cell, types the text after clearing it, presses Enter.
    static void TypeInto(QTableView* view, int row, int column, const QString& text, bool clear = true)
    {
        // The text arrives as single key presses, so the edit's input rules apply to each
        // character as they would for a user. An empty text with `clear` set empties the cell,
        // which removes an attribute value.
        DoubleClick(view, row, column);
        auto* edit = OpenEditor<CSupperEditBase>(view);
        ASSERT_NE(edit, nullptr) << "no edit over " << row << "," << column;
        if (clear)
            edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        Settle();
    }
    // Opens the drop-down over the cell and picks entry k from its list.
    static void Pick(QTableView* view, int row, int column, int k)
    {
        // The entry is chosen in the opened list and confirmed with Enter, the way the keyboard
        // does it. What k means depends on the cell: for an attribute value entry 0 is "No Prj
        // Setting" and the enumeration starts at 1, while for a definition's default the
        // enumeration starts at 0.
        DoubleClick(view, row, column);
        auto* combo = OpenEditor<CMyComboBox>(view);
        ASSERT_NE(combo, nullptr) << "no drop-down over " << row << "," << column;
        combo->showPopup();
        QAbstractItemView* popup = combo->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->window()));
        popup->setCurrentIndex(popup->model()->index(k, 0));
        QTest::keyClick(popup, Qt::Key_Return);
        Settle();
    }
    CExListCtrl* DefList(int tab)
    {
        // Tab 0 holds the bus definitions, 1 the nodes', 2 the messages' and 3 the signals'. Pane
        // and tab are brought to the front, since clicks need a visible list.
        frame->AttrDefPane()->raise();
        defs->Tabs()->setCurrentIndex(tab);
        return defs->List(tab);
    }
    QString Cell(QTableView* view, int row, int column)
    {
        return view->model()->index(row, column).data().toString();
    }
    QStringList Column(QTableView* view, int column)
    {
        QStringList texts;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            texts << Cell(view, row, column);
        return texts;
    }
    // The values of an element as (definition index, shown value) pairs.
    static std::vector<std::pair<int, std::string>> Values(const CDBCElement* element)
    {
        // Sorting makes the result independent of the order in which an element stores its values.
        // A test can then set, remove and set a value again and still compare with a fixed list.
        std::vector<std::pair<int, std::string>> values;
        for (const AttrValueEntry& entry : element->m_attrValues)
            values.emplace_back(entry.m_defIndex, FormatAttrValue(entry.Record()));
        std::sort(values.begin(), values.end());
        return values;
    }
    QByteArray SaveAndReadBack()
    {
        // Saves over the file the test was started with and returns its raw bytes, so line ends
        // and encoding can be checked as well as words.
        EXPECT_TRUE(app->Document()->DoFileSave());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Members are destroyed in reverse order of their declaration. The application therefore goes
    // first, and the message recorder and the workspace it was started with outlive it.
    TestWorkspace workspace;
    // Collects the texts of messages and questions in place of boxes that would stop the test.
    // Answers to questions are queued in it before the step that asks.
    MessageRecorder recorder;
    QString path;
    std::unique_ptr<CPelmora4App> app;
    CMainFrame* frame = nullptr;
    CFileView* tree = nullptr;
    CClassView* defs = nullptr;
    CDBCDataElementManager* manager = nullptr;
};

using V = std::vector<std::pair<int, std::string>>;

TEST_F(Panes, TheTreeShowsEveryElementWithItsTextAndImageFromTheModel)
{
    QTreeWidgetItem* bus = tree->Tree()->topLevelItem(0);
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(tree->Tree()->topLevelItemCount(), 1);
    EXPECT_TRUE(bus->font(0).bold());
    ASSERT_EQ(bus->childCount(), 3);
    EXPECT_EQ(bus->child(0)->text(0), QStringLiteral("NODE List"));
    EXPECT_EQ(bus->child(1)->text(0), QStringLiteral("MSG List"));
    EXPECT_EQ(bus->child(2)->text(0), QStringLiteral("SIG List"));
    EXPECT_EQ(bus->child(0)->childCount(), static_cast<int>(manager->m_nodes.size()));
    EXPECT_EQ(bus->child(1)->childCount(), 4);
    EXPECT_EQ(bus->child(2)->childCount(), 4);
    EXPECT_TRUE(bus->child(2)->isExpanded());
    EXPECT_NE(ItemNamed(QStringLiteral("EngineData :8")), nullptr);
    EXPECT_NE(ItemNamed(QStringLiteral("Empty :0")), nullptr);
    EXPECT_NE(ItemNamed(QStringLiteral("Speed (I:0,16)")), nullptr);
    EXPECT_NE(ItemNamed(QStringLiteral("Mode  ||S (M:16,4)")), nullptr);
    EXPECT_NE(ItemNamed(QStringLiteral("Page  ||->m3 (I:24,8)")), nullptr);
    // Every element has its item.
    for (CDBCElement* element : std::vector<CDBCElement*>{manager->m_nodes[0], manager->m_messages[1], manager->m_signals[2]})
        EXPECT_TRUE(frame->HasTreeItem(element));

    // The texts are read at paint time: a renamed element and a changed length show at once.
    manager->m_messages[0]->m_name = "Renamed";
    // Name and length are set directly in the model, and nobody tells the tree. The next search
    // finds "Renamed :4" because the item builds its text from the element each time it is read.
    manager->m_messages[0]->m_dlc = 4;
    EXPECT_NE(ItemNamed(QStringLiteral("Renamed :4")), nullptr);
    // A signal without a diagram element asks for the repair editor on double-click.
    QSignalSpy repair(tree, &CFileView::repairRequested);
    // Far does not fit its message and so has no diagram element to jump to; the tree offers the
    // repair instead.
    QTreeWidgetItem* far = ItemNamed(QStringLiteral("Far"));
    frame->ElementTreePane()->raise();
    tree->Tree()->scrollToItem(far);
    const QPoint farAt = tree->Tree()->visualItemRect(far).center();
    QTest::mouseClick(tree->Tree()->viewport(), Qt::LeftButton, {}, farAt);
    // The reaction has to be arranged before the double-click, because that call returns only
    // after the dialog has closed.
    WhenModalShown([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    QTest::mouseDClick(tree->Tree()->viewport(), Qt::LeftButton, {}, farAt);
    ASSERT_EQ(repair.count(), 1);
    EXPECT_EQ(repair.at(0).at(0).value<CDBCElement*>(), static_cast<CDBCElement*>(manager->m_signals.back()));
    // Deleting an element's item (as the diagram does before deleting it) forgets it.
    tree->Tree()->setCurrentItem(far);
    // The item is removed while it is the current one. The tree must not go on naming this element
    // as current, since the caller deletes the element next.
    frame->DeleteTreeItem(manager->m_signals.back());
    EXPECT_EQ(ItemNamed(QStringLiteral("Far")), nullptr);
    EXPECT_EQ(tree->CurrentElement() == manager->m_signals.back(), false);
    EXPECT_FALSE(frame->HasTreeItem(manager->m_signals.back()));
    // Entering an element again (as the diagram does when it rebuilds) adds no item.
    const int nodes = bus->child(0)->childCount();
    // Adding is safe to repeat: a node that already has an item keeps it, and the count under the
    // node list stays the same.
    app->Document()->AddElement(CREATE_NODE, manager->m_nodes[0]);
    EXPECT_EQ(bus->child(0)->childCount(), nodes);
}

// A signal that does not fit its message is repaired from the tree: the dialog stores it
// only once it fits, and the repair is one edit of the document.
TEST_F(Panes, DoubleClickingAMisfitSignalRepairsIt)
{
    CSIGData* far = manager->m_signals.back();
    // 60 + 16 = 76 bits against the 64 of the message.
    ASSERT_EQ(far->m_inRange, 0);
    QTreeWidgetItem* item = ItemNamed(QStringLiteral("Far"));
    frame->ElementTreePane()->raise();
    tree->Tree()->scrollToItem(item);
    const QPoint at = tree->Tree()->visualItemRect(item).center();
    QTest::mouseClick(tree->Tree()->viewport(), Qt::LeftButton, {}, at);

    // Cancelled: nothing changes.
    WhenModalShown([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    // Closing the dialog without accepting must leave both the signal and the document's modified
    // flag as they were, so looking at a misfit costs the user nothing.
    QTest::mouseDClick(tree->Tree()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(far->m_inRange, 0);
    EXPECT_FALSE(app->Document()->IsModified());

    QString title;
    WhenModalShown([&title](QWidget* dialog) {
        title = dialog->windowTitle();
        auto* repair = static_cast<CErrorSIGEditDlg*>(dialog);
        // From bit 40 the 16 bits end at 56, within the 64 of the message, so the OK button can
        // store the form and close the dialog.
        repair->Panel()->StartBitEdit()->setText(QStringLiteral("40"));
        QTest::mouseClick(repair->OkButton(), Qt::LeftButton);
    });
    QTest::mouseDClick(tree->Tree()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(title, QStringLiteral("信号编辑器"));
    EXPECT_EQ(far->m_startBit, 40);
    EXPECT_EQ(far->m_inRange, 1);
    // The image is worked out from the signal's state, so it changes from the misfit's 5 to the
    // ordinary 3 without a separate step.
    EXPECT_EQ(ElementTreeText::Image(*far), 3);
    EXPECT_TRUE(app->Document()->IsModified());
    EXPECT_EQ(app->Document()->History().UndoText(), QStringLiteral("修复信号 Far"));
    EXPECT_NE(SaveAndReadBack().indexOf("SG_ Far : 40|16@1+"), -1);
}

TEST_F(Panes, TheImagesTellTheKindsSendersLengthAndPlace)
{
    struct Case {
        const char* text;
        int image;
    };
    // The image combines two facts for a message, several senders or not and data or none: 2 and 9
    // for one sender, 4 and 10 for two, where the second of each pair has length 0. Signals have 3
    // when they fit and 5 when they do not.
    const Case cases[] = {{"CAN BUS", 0}, {"NODE List", 6}, {"MSG List", 7}, {"SIG List", 8}, {"Engine", 1},
        {"EngineData :8", 2}, {"Empty :0", 9}, {"Shared :8", 4}, {"SharedEmpty :0", 10}, {"Speed", 3}, {"Far", 5}};
    for (const Case& c : cases) {
        QTreeWidgetItem* item = ItemNamed(QString::fromLatin1(c.text));
        ASSERT_NE(item, nullptr) << c.text;
        // The item keeps its element as a void pointer. It has to be cast back to CDBCElement, the
        // type used throughout the tree, and not straight to a derived class.
        CDBCElement* element = static_cast<CDBCElement*>(item->data(0, Qt::UserRole).value<void*>());
        EXPECT_EQ(ElementTreeText::Image(*element), c.image) << c.text;
        EXPECT_FALSE(item->icon(0).isNull()) << c.text;
    }
}

TEST_F(Panes, TheTreeKeepsItsShareOfTheHeightAndThePaneToolbarAnswers)
{
    frame->ElementTreePane()->raise();
    // Events are processed after the resize so that the splitter has its new sizes before they are
    // read.
    tree->resize(300, 500);
    QCoreApplication::processEvents();
    const QList<int> sizes = tree->Splitter()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_NEAR(sizes[0] / double(sizes[0] + sizes[1]), 0.7, 0.02);
    tree->resize(300, 120);
    QCoreApplication::processEvents();
    // When the height is short, the share of 0.7 gives way: the tabs below the tree keep their
    // minimum and the tree gets the rest.
    EXPECT_GE(tree->Splitter()->sizes()[1], CFileView::kMinTabs);

    QAction* unused = nullptr;
    QAction* underDevelop = nullptr;
    // The toolbar's actions carry their command number as data, which finds them regardless of
    // their order or text. One of the two must be disabled, the other must answer with its
    // message.
    for (QAction* action : tree->ToolBar()->actions()) {
        if (action->data().toInt() == 32777)
            unused = action;
        if (action->data().toInt() == 135)
            underDevelop = action;
    }
    ASSERT_NE(unused, nullptr);
    ASSERT_NE(underDevelop, nullptr);
    EXPECT_FALSE(unused->isEnabled());
    QTest::mouseClick(tree->ToolBar()->widgetForAction(underDevelop), Qt::LeftButton);
    EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("Under Develop....")});
}

TEST_F(Panes, OpeningAnotherFileOrANewDocumentRefillsTheTreeAndEmptiesTheLists)
{
    Select(QStringLiteral("Engine"));
    // The list has a row for each of the three node definitions, whether or not the node has a
    // value for it.
    EXPECT_EQ(tree->PropertyList()->model()->rowCount(), 3);
    ASSERT_TRUE(app->Document()->OnNewDocument());
    // The test triggers the view's first update itself after replacing the document's content. The
    // panes are compared only after that.
    frame->GetActiveView()->OnInitialUpdate();
    // Nothing of the old file may remain in view: the current element, its comment and its values
    // belonged to a model that has just been emptied.
    EXPECT_EQ(tree->PropertyList()->model()->rowCount(), 0);
    EXPECT_EQ(tree->CurrentElement(), nullptr);
    EXPECT_TRUE(tree->CommentPage()->Edit()->toPlainText().isEmpty());
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_EQ(defs->List(tab)->model()->rowCount(), 0);
    ASSERT_EQ(tree->Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(tree->Tree()->topLevelItem(0)->child(0)->childCount(), 0);

    // The second half goes from the empty document to a full one. The expected counts are taken
    // from the model instead of being written down, so the demo file may change without breaking
    // them.
    ASSERT_TRUE(app->Document()->OnOpenDocument(DemoDbcPath()));
    frame->GetActiveView()->OnInitialUpdate();
    EXPECT_EQ(tree->Tree()->topLevelItem(0)->child(0)->childCount(), static_cast<int>(manager->m_nodes.size()));
    EXPECT_EQ(tree->Tree()->topLevelItem(0)->child(1)->childCount(), static_cast<int>(manager->m_messages.size()));
    EXPECT_EQ(tree->Tree()->topLevelItem(0)->child(2)->childCount(), static_cast<int>(manager->m_signals.size()));
    EXPECT_EQ(defs->List(2)->model()->rowCount(), static_cast<int>(manager->m_msgAttrDefs.size()));
    EXPECT_EQ(Cell(defs->List(2), 0, 1), QStringLiteral("GenMsgCycleTime"));
}

// Every file of the corpus the reader takes shows a complete tree and complete lists.
TEST_F(Panes, CorpusFilesShowCompleteTreesAndLists)
{
    QStringList files;
    for (const std::filesystem::path& file : CorpusFiles(PELMORA_CORPUS_DIR))
        files << QString::fromStdString(file.string());
    // Without the corpus files the test is skipped and not passed, so a missing folder shows in
    // the results.
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus at " << PELMORA_CORPUS_DIR;
    int opened = 0;
    for (const QString& file : files) {
        recorder.messages.clear();
        // Files the reader refuses are left out here. The count at the end makes sure that this
        // does not hide a reader that suddenly refuses nearly everything.
        if (!app->Document()->OnOpenDocument(file))
            continue;
        frame->GetActiveView()->OnInitialUpdate();
        ++opened;
        SCOPED_TRACE(file.toStdString());
        QTreeWidgetItem* bus = tree->Tree()->topLevelItem(0);
        ASSERT_NE(bus, nullptr);
        ASSERT_EQ(bus->childCount(), 3);
        EXPECT_EQ(bus->child(0)->childCount(), static_cast<int>(manager->m_nodes.size()));
        EXPECT_EQ(bus->child(1)->childCount(), static_cast<int>(manager->m_messages.size()));
        EXPECT_EQ(bus->child(2)->childCount(), static_cast<int>(manager->m_signals.size()));
        const size_t counts[4] = {manager->m_busAttrDefs.size(), manager->m_nodeAttrDefs.size(),
            manager->m_msgAttrDefs.size(), manager->m_sigAttrDefs.size()};
        for (int tab = 0; tab < 4; ++tab) {
            QAbstractItemModel* model = defs->List(tab)->model();
            // This is an ASSERT because the loops below rely on the row count matching the
            // definitions.
            ASSERT_EQ(model->rowCount(), static_cast<int>(counts[tab]));
            for (int row = 0; row < model->rowCount(); ++row)
                for (int column = 0; column < model->columnCount(); ++column)
                    model->index(row, column).data();
        }
        if (!manager->m_messages.empty()) {
            // The item is made current directly instead of by a click, which is enough to fill the
            // property list and avoids scrolling in large trees. The first message has to show one
            // row per message definition.
            tree->Tree()->setCurrentItem(tree->ItemOf(manager->m_messages.front()));
            QAbstractItemModel* values = tree->PropertyList()->model();
            ASSERT_EQ(values->rowCount(), static_cast<int>(counts[2]));
            for (int row = 0; row < values->rowCount(); ++row)
                values->index(row, 3).data();
        }
    }
    EXPECT_GT(opened, 100);
}

TEST_F(Panes, SelectingAnElementFillsThePropertyListAndTheComment)
{
    // Another element is selected first, so that the checks below can tell whether the diagram
    // dropped the old selection when the new one arrived.
    Select(QStringLiteral("Engine"));
    Select(QStringLiteral("EngineData"));
    CExListCtrl* list = tree->PropertyList();
    EXPECT_EQ(tree->CurrentElement(), manager->m_messages[0]);
    // The element is selected in the diagram too, and only it.
    ASSERT_NE(manager->m_messages[0]->GetFirstView(), nullptr);
    EXPECT_EQ(manager->m_messages[0]->GetFirstView()->m_displayState, DISPLAY_SELECTED);
    ASSERT_NE(manager->m_nodes[0]->GetFirstView(), nullptr);
    EXPECT_EQ(manager->m_nodes[0]->GetFirstView()->m_displayState, DISPLAY_NORMAL);
    EXPECT_EQ(tree->CommentPage()->Edit()->toPlainText(), QStringLiteral("Engine values"));
    EXPECT_EQ(Column(list, 1), (QStringList{"Cycle", "SendType", "Delay"}));
    // Column 2 shows the definition's default and column 3 the element's own value. Delay has a
    // default of 0 but no value on this message, so column 3 stays empty there instead of
    // repeating the default. SendType is stored as 1 and shown as its text, OnChange.
    EXPECT_EQ(Column(list, 2), (QStringList{"100", "Cyclic", "0.000000"}));
    EXPECT_EQ(Column(list, 3), (QStringList{"10", "OnChange", ""}));
    EXPECT_EQ(Column(list, 4), (QStringList{"INT", "ENUM", "FLOAT"}));
    EXPECT_EQ(Column(list, 5), (QStringList{"Min:0 ~ Max:65535", "Cyclic OnChange ", "Min:0.000000 ~ Max:100.000000"}));
    EXPECT_EQ(list->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("PRJ Setting"));

    // The group headings stand for no element, so list and comment must be emptied and not keep
    // showing the message selected before.
    Select(QStringLiteral("MSG List"));
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_TRUE(tree->CommentPage()->Edit()->toPlainText().isEmpty());
}

TEST_F(Panes, ValuesAreSetChangedAndRemovedInPlaceAndReachTheFile)
{
    Select(QStringLiteral("EngineData"));
    tree->Tabs()->setCurrentIndex(1);
    CExListCtrl* list = tree->PropertyList();
    CMSGData* message = manager->m_messages[0];

    // Row 2 is Delay, which has no value yet, so typing into the empty cell creates one. A FLOAT
    // is shown with six decimals: 2.5 becomes 2.500000.
    TypeInto(list, 2, 3, QStringLiteral("2.5")); // add the FLOAT value
    EXPECT_TRUE(app->Document()->IsModified());
    EXPECT_EQ(Cell(list, 2, 3), QStringLiteral("2.500000"));
    TypeInto(list, 0, 3, QStringLiteral("250")); // change the INT value
    EXPECT_EQ(Values(message), (V{{0, "250"}, {1, "OnChange"}, {2, "2.500000"}}));

    // "No Prj Setting" removes the ENUM value; choosing an entry sets it again.
    Pick(list, 1, 3, 0);
    EXPECT_EQ(Values(message), (V{{0, "250"}, {2, "2.500000"}}));
    // Entry 1 is Cyclic, because the entry that removes the value comes before the enumeration's
    // texts. The value returns with its definition index 1.
    Pick(list, 1, 3, 1);
    EXPECT_EQ(Values(message), (V{{0, "250"}, {1, "Cyclic"}, {2, "2.500000"}}));

    // Escape abandons; an emptied text removes the value.
    DoubleClick(list, 0, 3);
    auto* edit = OpenEditor<CSupperEditBase>(list);
    ASSERT_NE(edit, nullptr);
    // An INT definition opens its edit in mode 2, the mode that drops characters an integer cannot
    // have.
    EXPECT_EQ(edit->InputMode(), 2);
    QTest::keyClicks(edit, QStringLiteral("9"));
    QTest::keyClick(edit, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Cell(list, 0, 3), QStringLiteral("250"));
    // Clearing the cell and pressing Enter removes the value altogether. It does not store 0 or an
    // empty text, so the default applies again.
    TypeInto(list, 2, 3, QString());
    EXPECT_EQ(Values(message), (V{{0, "250"}, {1, "Cyclic"}}));

    // A click elsewhere in the list abandons the edit.
    DoubleClick(list, 0, 3);
    edit = OpenEditor<CSupperEditBase>(list);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("7"));
    // The click lands in another column of the same list, away from the editor. The 7 typed before
    // it must be lost and the editor closed, not left open over the old cell.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 1)).center());
    Settle();
    EXPECT_EQ(Cell(list, 0, 3), QStringLiteral("250"));
    EXPECT_EQ(OpenEditor<CSupperEditBase>(list), nullptr);

    // Only the PRJ Setting column opens an editor.
    DoubleClick(list, 0, 1);
    EXPECT_EQ(OpenEditor<CSupperEditBase>(list), nullptr);

    const QByteArray written = SaveAndReadBack();
    EXPECT_TRUE(written.contains("BA_ \"Cycle\" BO_ 5 250;")) << written.constData();
    // An enumeration value is written as its index, so Cyclic becomes 0. The removed Delay must
    // not appear for this message at all.
    EXPECT_TRUE(written.contains("BA_ \"SendType\" BO_ 5 0;")) << written.constData();
    EXPECT_FALSE(written.contains("BA_ \"Delay\" BO_ 5"));
    // And read back into the lists.
    ASSERT_TRUE(app->Document()->OnOpenDocument(path));
    // The file just written is opened again in the same window, which shows that the text and the
    // lists agree after a full round trip.
    frame->GetActiveView()->OnInitialUpdate();
    Select(QStringLiteral("EngineData"));
    EXPECT_EQ(Column(tree->PropertyList(), 3), (QStringList{"250", "Cyclic", ""}));
}

TEST_F(Panes, HexAndStringValuesOfANode)
{
    Select(QStringLiteral("Gateway"));
    tree->Tabs()->setCurrentIndex(1);
    CExListCtrl* list = tree->PropertyList();
    // Row 2 is C, a HEX definition: ff is read as hexadecimal, shown as 0xff and written to the
    // file as decimal 255.
    TypeInto(list, 2, 3, QStringLiteral("ff")); // HEX, typed without its prefix
    // The leading 9 cannot begin an identifier and is dropped as it is typed, so Layer_2 is left.
    TypeInto(list, 1, 3, QStringLiteral("9Layer_2")); // STRING: an identifier
    EXPECT_EQ(Column(list, 3), (QStringList{"", "Layer_2", "0xff"}));
    const QByteArray written = SaveAndReadBack();
    EXPECT_TRUE(written.contains("BA_ \"C\" BU_ Gateway 255;")) << written.constData();
    EXPECT_TRUE(written.contains("BA_ \"B\" BU_ Gateway \"Layer_2\";")) << written.constData();
}

TEST_F(Panes, TheCommentPageSavesTheTextOnItsButton)
{
    Select(QStringLiteral("Speed"));
    tree->Tabs()->setCurrentIndex(0);
    QPlainTextEdit* edit = tree->CommentPage()->Edit();
    edit->setFocus();
    // The quotation marks do not get into the box, since a quotation mark would end the string in
    // the file.
    QTest::keyClicks(edit, QStringLiteral("Shaft \"speed\""));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("line two"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Shaft speed\nline two"));
    EXPECT_TRUE(manager->m_signals[0]->m_comment.empty()); // only the button stores it
    EXPECT_FALSE(app->Document()->IsModified());
    QTest::mouseClick(tree->CommentPage()->SaveButton(), Qt::LeftButton);
    // The file is written with CRLF line ends; so is the typed line break.
    EXPECT_EQ(manager->m_signals[0]->m_comment, "Shaft speed\r\nline two");
    EXPECT_TRUE(app->Document()->IsModified());
    EXPECT_TRUE(SaveAndReadBack().contains("CM_ SG_ 5 Speed \"Shaft speed\r\nline two\";"));
    // Shown again with the line break, and unchanged when saved again.
    Select(QStringLiteral("Mode"));
    // Going to another signal and back rebuilds the box from the stored comment. The stored CRLF
    // has to come out as a single line break.
    Select(QStringLiteral("Speed"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Shaft speed\nline two"));
}

// A typed comment not stored yet goes into the file when the user saves.
TEST_F(Panes, SavingTakesATypedCommentAlong)
{
    Select(QStringLiteral("Speed"));
    tree->Tabs()->setCurrentIndex(0);
    QPlainTextEdit* edit = tree->CommentPage()->Edit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("Shaft"));
    // The save goes through the frame's command, as from the menu, and not through the document
    // directly. The text is still only in the box at this point, so the command has to take it
    // over before the file is written.
    frame->RouteCommand(Cmd::FileSave);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("CM_ SG_ 5 Speed \"Shaft\";"));
    EXPECT_FALSE(app->Document()->IsModified());
}

// An edit not stored with the button is stored when another element is selected: one
// step that undo takes back.
TEST_F(Panes, TheCommentIsStoredWhenTheSelectionChanges)
{
    Select(QStringLiteral("Speed"));
    tree->Tabs()->setCurrentIndex(0);
    QPlainTextEdit* edit = tree->CommentPage()->Edit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("Shaft"));
    // The step count is taken after typing and before the selection moves, so the difference shows
    // what the change of selection alone adds to the history.
    const int steps = app->Document()->History().StepCount();
    Select(QStringLiteral("Mode"));
    EXPECT_EQ(manager->m_signals[0]->m_comment, "Shaft");
    EXPECT_TRUE(app->Document()->IsModified());
    EXPECT_EQ(app->Document()->History().StepCount(), steps + 1);
    EXPECT_TRUE(edit->toPlainText().isEmpty()); // Mode's comment
    // Selecting without an edit stores nothing.
    Select(QStringLiteral("Speed"));
    // Coming back to Speed finds an unedited box. If it were stored regardless, browsing through
    // the tree would fill the undo history with empty steps.
    EXPECT_EQ(app->Document()->History().StepCount(), steps + 1);
    // One undo takes the comment back and, as it was the only change, the document counts as
    // unmodified again.
    app->Document()->Undo();
    EXPECT_TRUE(manager->m_signals[0]->m_comment.empty());
    EXPECT_FALSE(app->Document()->IsModified());
}

// A comment with characters the file's encoding cannot hold is refused with a reason
// instead of being saved with '?' in their place; the text stays for the user to fix.
TEST(CommentPage, TextTheEncodingCannotHoldIsNotSaved)
{
    MessageRecorder recorder;
    TextCodec codec(QStringLiteral("WINDOWS-1252"));
    // The page is used alone here, without the main window. It needs the codec to know which
    // characters the file can hold.
    CElementComments page(codec);
    CNODEData node;
    node.m_kind = KIND_NODE;
    node.m_comment = "old";
    page.SetElement(&node);
    // Windows-1252 has the Ö but not the two Chinese characters, so one part of the text can be
    // written and the other cannot. The refusal concerns the whole text; no half of it is stored.
    page.Edit()->setPlainText(QStringLiteral("Öltemperatur 温度"));
    QTest::mouseClick(page.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(node.m_comment, "old");
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("WINDOWS-1252")));
    EXPECT_EQ(page.Edit()->toPlainText(), QStringLiteral("Öltemperatur 温度"));

    page.Edit()->setPlainText(QStringLiteral("Öltemperatur"));
    QTest::mouseClick(page.SaveButton(), Qt::LeftButton);
    // The stored comment is in the file's encoding, where Ö is the single byte D6, and not in
    // UTF-8.
    EXPECT_EQ(node.m_comment, "\xD6ltemperatur");
    EXPECT_EQ(recorder.messages.size(), 1);
}

// Bytes the code page cannot show (U+FFFD in the box) survive: an unchanged comment
// keeps its bytes, an edit that still holds them is refused with the reason.
TEST(CommentPage, BytesTheEncodingCannotShowAreKept)
{
    MessageRecorder recorder;
    TextCodec codec(QStringLiteral("UTF-8"));
    CElementComments page(codec);
    int edits = 0;
    QObject::connect(&page, &CElementComments::edited, [&edits] { ++edits; });
    CNODEData node;
    node.m_kind = KIND_NODE;
    // The literal is split after \xB0 because a hexadecimal escape runs on through every hex digit
    // that follows, and the C would be taken for one. The bytes B0 and E4 are no valid UTF-8 in
    // this place, so the box shows replacement characters for them.
    const std::string windows1252 = "Temp \xB0" "C \xE4nderung";
    node.m_comment = windows1252;
    page.SetElement(&node);
    EXPECT_TRUE(page.Edit()->toPlainText().contains(QChar::ReplacementCharacter));
    QTest::mouseClick(page.SaveButton(), Qt::LeftButton);
    // Neither the button nor the automatic store may write here. The text in the box differs from
    // the bytes in the model, and storing it unedited would turn the original bytes into
    // replacement characters.
    page.CommitPending();
    EXPECT_EQ(node.m_comment, windows1252);
    EXPECT_EQ(edits, 0);
    EXPECT_TRUE(recorder.messages.isEmpty());

    // Now the user has really edited, but the text still holds the replacement characters. Storing
    // it would lose the two original bytes, so the old comment stays and a message names the
    // encoding.
    page.Edit()->setPlainText(page.Edit()->toPlainText() + QStringLiteral(" more"));
    QTest::mouseClick(page.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(node.m_comment, windows1252);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("UTF-8"))) << recorder.messages[0].toStdString();

    // Without the unshowable characters the edit is the user's new text.
    page.Edit()->setPlainText(QStringLiteral("Temp C"));
    QTest::mouseClick(page.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(node.m_comment, "Temp C");
    EXPECT_EQ(edits, 1);
}

// A comment the file could not say of the message (an earlier message has its
// identifier: "CM_ BO_ 256" would be about that one) is refused with the reason; the
// text stays in the box.
TEST(CommentPage, ACommentOfAMessageItsIdentifierDoesNotAddressIsRefused)
{
    MessageRecorder recorder;
    // Both messages have the identifier 256. In the file a comment names its message by identifier
    // alone, so only one of the two can own it: here the message at index 1 takes a comment and
    // the one at index 0 does not.
    auto model = ReadModel("BU_: ECM TCM\nBO_ 256 Second: 8 TCM\nBO_ 256 First: 8 ECM\n");
    CMSGData* second = model->manager->m_messages[0];
    ASSERT_EQ(second->m_name, "Second");
    TextCodec codec(QStringLiteral("UTF-8"));
    CElementComments page(codec);
    int edits = 0;
    QObject::connect(&page, &CElementComments::edited, [&edits] { ++edits; });
    page.SetElement(second);
    page.Edit()->setPlainText(QStringLiteral("Gear values"));
    QTest::mouseClick(page.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(second->m_comment, "");
    // A refused comment is no edit, so the page must not send its signal; whoever listens would
    // otherwise record a change that did not happen.
    EXPECT_EQ(edits, 0);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("ID"))) << recorder.messages[0].toStdString();
    EXPECT_EQ(page.Edit()->toPlainText(), QStringLiteral("Gear values"));

    page.SetElement(model->manager->m_messages[1]);
    page.Edit()->setPlainText(QStringLiteral("Engine values"));
    QTest::mouseClick(page.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(model->manager->m_messages[1]->m_comment, "Engine values");
    EXPECT_EQ(edits, 1);
}

// A value the file could not say of the message (an earlier message has its
// identifier) is refused with the reason; the other message takes it.
TEST(ValueList, AValueOfAMessageItsIdentifierDoesNotAddressIsRefused)
{
    MessageRecorder recorder;
    auto model = ReadModel("BU_: ECM TCM\nBO_ 256 Second: 8 TCM\nBO_ 256 First: 8 ECM\n"
                           "BA_DEF_ BO_ \"Cycle\" INT 0 1000;\n");
    TextCodec codec(QStringLiteral("UTF-8"));
    // The value list's model is used without a view: setData is what the list calls when an editor
    // is closed, and its return value tells whether the value was taken.
    ElementValueModel values(codec);
    CMSGData* second = model->manager->m_messages[0];
    values.SetElement(second);
    EXPECT_FALSE(values.setData(values.index(0, ElementValueModel::ColValue), QStringLiteral("20"), Qt::EditRole));
    // The refusal must also leave no empty entry behind in the message's values.
    EXPECT_TRUE(second->m_attrValues.empty());
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("ID"))) << recorder.messages[0].toStdString();

    CMSGData* first = model->manager->m_messages[1];
    values.SetElement(first);
    EXPECT_TRUE(values.setData(values.index(0, ElementValueModel::ColValue), QStringLiteral("20"), Qt::EditRole));
    ASSERT_EQ(first->m_attrValues.size(), 1u);
    EXPECT_EQ(first->m_attrValues[0].m_value, 20);
}

// A comment of megabytes without a blank is shown at once: its beginning, read-only,
// with the whole text to copy; the model keeps every byte.
TEST(CommentPage, AHugeCommentIsShownCutAndKeptWhole)
{
    TextCodec codec(QStringLiteral("UTF-8"));
    CElementComments page(codec);
    page.resize(300, 200);
    // The page is really shown, because isVisible answers false for any widget whose window is
    // hidden, and the check of the notice would then mean nothing.
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    int edits = 0;
    QObject::connect(&page, &CElementComments::edited, [&edits] { ++edits; });
    CNODEData node;
    node.m_kind = KIND_NODE;
    // Two megabytes in a single word give the box no place to break the line, which is what makes
    // the layout costly.
    node.m_comment = std::string(2 * 1024 * 1024, 'x');
    page.SetElement(&node);
    QCoreApplication::processEvents(); // lays the box out
    EXPECT_LE(page.Edit()->toPlainText().size(), qsizetype(CElementComments::kShowLimit) + 1);
    EXPECT_TRUE(page.Edit()->isReadOnly());
    EXPECT_TRUE(page.Notice()->isVisible());
    EXPECT_FALSE(page.SaveButton()->isEnabled());
    QTest::mouseClick(page.CopyButton(), Qt::LeftButton);
    // The copy comes from the element and not from the shortened box, so the length on the
    // clipboard equals that of the stored comment.
    EXPECT_EQ(QGuiApplication::clipboard()->text().size(), qsizetype(node.m_comment.size()));
    // The shown text differs from the comment because it was cut. The store that runs on a change
    // of selection must not take this for an edit, or the comment would shrink to the part on
    // display.
    page.CommitPending();
    EXPECT_EQ(node.m_comment.size(), 2u * 1024 * 1024);
    EXPECT_EQ(edits, 0);

    // A short comment afterwards is editable again.
    CNODEData other;
    other.m_kind = KIND_NODE;
    other.m_comment = "short";
    // The page is reused for one element after another, so read-only state and notice must be set
    // back when a comment fits again.
    page.SetElement(&other);
    EXPECT_FALSE(page.Edit()->isReadOnly());
    EXPECT_FALSE(page.Notice()->isVisible());
    EXPECT_EQ(page.Edit()->toPlainText(), QStringLiteral("short"));
}

TEST_F(Panes, InsertingAndDeletingDefinitionsRenumberEveryElementsValues)
{
    CDBCElement* engine = manager->m_nodes[0];
    CExListCtrl* nodes = DefList(1);
    // No row has been picked in this tab, and both actions work on the picked row, so they must be
    // disabled.
    EXPECT_FALSE(defs->InsertAction()->isEnabled());
    EXPECT_FALSE(defs->DeleteAction()->isEnabled());
    QTest::mouseClick(nodes->viewport(), Qt::LeftButton, {}, nodes->visualRect(nodes->model()->index(1, 1)).center());
    EXPECT_EQ(defs->CurrentRow(1), 1);
    ASSERT_TRUE(defs->InsertAction()->isEnabled());
    // The new definition goes in front of the picked row. The value of A keeps index 0, while that
    // of C moves from 2 to 3 with its definition.
    defs->InsertAction()->trigger();
    EXPECT_EQ(Column(nodes, 1), (QStringList{"A", "NEW Attr*", "B", "C"}));
    EXPECT_EQ(Column(nodes, 3), (QStringList{"INT", "STRING", "STRING", "HEX"}));
    EXPECT_EQ(Values(engine), (V{{0, "5"}, {3, "0x10"}}));
    EXPECT_TRUE(app->Document()->IsModified());

    // Delete B (now row 2), then A: A's value goes, C's follows its definition.
    QTest::mouseClick(nodes->viewport(), Qt::LeftButton, {}, nodes->visualRect(nodes->model()->index(2, 1)).center());
    defs->DeleteAction()->trigger();
    EXPECT_EQ(Values(engine), (V{{0, "5"}, {2, "0x10"}}));
    QTest::mouseClick(nodes->viewport(), Qt::LeftButton, {}, nodes->visualRect(nodes->model()->index(0, 1)).center());
    defs->DeleteAction()->trigger();
    // Removing A takes its value 5 along and moves the later definitions up by one, so C's value
    // ends at index 1. Without this step the value 0x10 would belong to another definition.
    EXPECT_EQ(Column(nodes, 1), (QStringList{"NEW Attr*", "C"}));
    EXPECT_EQ(Values(engine), (V{{1, "0x10"}}));

    // The bus's values follow the project list.
    CExListCtrl* project = DefList(0);
    QTest::mouseClick(project->viewport(), Qt::LeftButton, {}, project->visualRect(project->model()->index(0, 1)).center());
    defs->InsertAction()->trigger();
    // Inserting at row 0 moves P from 0 to 1 and Q from 1 to 2, and the bus's two values move
    // along with them. Deleting P afterwards brings Q back to 1.
    EXPECT_EQ(Values(manager->m_bus), (V{{1, "bus"}, {2, "7"}}));
    QTest::mouseClick(project->viewport(), Qt::LeftButton, {}, project->visualRect(project->model()->index(1, 1)).center());
    defs->DeleteAction()->trigger();
    EXPECT_EQ(Values(manager->m_bus), (V{{1, "7"}}));
    // Deleting the last row leaves Insert and Delete disabled until a row is picked.
    QTest::mouseClick(project->viewport(), Qt::LeftButton, {}, project->visualRect(project->model()->index(1, 1)).center());
    defs->DeleteAction()->trigger();
    EXPECT_EQ(project->model()->rowCount(), 1);
    // The picked row was the last one, so no row takes its place. The actions must be disabled
    // rather than keep pointing past the end of the list.
    EXPECT_FALSE(defs->InsertAction()->isEnabled());
    EXPECT_FALSE(defs->DeleteAction()->isEnabled());
    EXPECT_TRUE(manager->m_bus->m_attrValues.empty());

    // Add appends an empty STRING definition.
    defs->AddAction()->trigger();
    EXPECT_EQ(Cell(project, 1, 1), QStringLiteral("NEW Attr*"));
    EXPECT_EQ(Cell(project, 1, 2), QString());

    // The file holds the renumbered values under the right names.
    const QByteArray written = SaveAndReadBack();
    // The file names the definition instead of its index. A value that had been left on a wrong
    // index would show up here under a wrong name.
    EXPECT_TRUE(written.contains("BA_ \"C\" BU_ Engine 16;")) << written.constData();
    EXPECT_FALSE(written.contains("BA_ \"A\""));
    EXPECT_FALSE(written.contains("BA_ \"Q\""));
}

TEST_F(Panes, DefinitionsAreRenamedRetypedAndGivenRangesInPlace)
{
    CExListCtrl* messages = DefList(2);
    CMSGData* message = manager->m_messages[0];
    EXPECT_EQ(messages->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("I2"));

    // A rename touches the definition alone. The values refer to it by index, so the message keeps
    // its 10 without a change.
    TypeInto(messages, 0, 1, QStringLiteral("CycleTime"));
    EXPECT_EQ(manager->m_msgAttrDefs[0].m_name, "CycleTime");
    EXPECT_TRUE(app->Document()->IsModified());

    // Range: the displayed form is accepted; other forms are refused with the message.
    TypeInto(messages, 0, 4, QStringLiteral("Min:5~Max:700"));
    // The value 10 lies within 5 to 700 and stays, so this change asks no question. The cell shows
    // the bounds in its own spacing, whatever was typed.
    EXPECT_EQ(Cell(messages, 0, 4), QStringLiteral("Min:5 ~ Max:700"));
    EXPECT_EQ(Values(message), (V{{0, "10"}, {1, "OnChange"}}));
    TypeInto(messages, 0, 4, QStringLiteral("MIN:5~MAX:7"));
    EXPECT_EQ(recorder.messages.value(0), QStringLiteral("please Input as:\"MIN:***~MAX:***\""));
    EXPECT_EQ(Cell(messages, 0, 4), QStringLiteral("Min:5 ~ Max:700"));
    // A range the value no longer fits removes the value, once the user agrees.
    recorder.answers.push_back(MessageBoxes::Answer::Yes);
    // 10 lies below the new minimum of 50. The answer was queued in the line before, because the
    // question comes up while the edit is being stored.
    TypeInto(messages, 0, 4, QStringLiteral("Min:50~Max:700"));
    EXPECT_EQ(Values(message), (V{{1, "OnChange"}}));
    EXPECT_EQ(recorder.questions.size(), 1);

    // Default of an INT: mode 2.
    TypeInto(messages, 0, 2, QStringLiteral("-4.2"));
    // The point cannot be typed into an INT and is dropped, so -4.2 arrives as -42.
    EXPECT_EQ(Cell(messages, 0, 2), QStringLiteral("-42"));

    // Enumeration text: values kept by their text.
    TypeInto(messages, 1, 4, QStringLiteral("OnChange Cyclic Never"));
    EXPECT_EQ(Cell(messages, 1, 4), QStringLiteral("OnChange Cyclic Never "));
    EXPECT_EQ(Values(message), (V{{1, "OnChange"}}));
    // OnChange has moved from place 1 to place 0 in the new list. The stored index is changed with
    // it, since an index left at 1 would now mean Cyclic.
    EXPECT_EQ(message->m_attrValues[0].m_valueEnum, 0);
    // ENUM default from the drop-down.
    Pick(messages, 1, 2, 2);
    EXPECT_EQ(Cell(messages, 1, 2), QStringLiteral("Never"));

    // Type change to ENUM: the placeholders; the value that does not fit goes.
    Pick(messages, 2, 3, 1);
    // The type list has STRING, ENUM, INT and HEX at 0 to 3. A new ENUM needs texts to choose
    // from, so placeholders are filled in and the first of them becomes the default.
    EXPECT_EQ(Cell(messages, 2, 3), QStringLiteral("ENUM"));
    EXPECT_EQ(Cell(messages, 2, 4), QStringLiteral("enumAttr1 enumAttr2 enumAttr1* "));
    EXPECT_EQ(Cell(messages, 2, 2), QStringLiteral("enumAttr1"));
    // Type change of the ENUM to STRING keeps the value as its text.
    Pick(messages, 1, 3, 0);
    EXPECT_EQ(Cell(messages, 1, 3), QStringLiteral("STRING"));
    EXPECT_EQ(Values(message), (V{{1, "OnChange"}}));
    // The index would mean nothing once the enumeration is gone, so the value is converted to the
    // text it stood for and its type changes along with the definition's.
    EXPECT_EQ(message->m_attrValues[0].Type(), ATTR_STRING);
    // A STRING definition opens no editor for its default or data.
    DoubleClick(messages, 1, 2);
    EXPECT_EQ(OpenEditor<CSupperEditBase>(messages), nullptr);
    EXPECT_EQ(OpenEditor<CMyComboBox>(messages), nullptr);

    // Node list: the third placeholder differs; HEX shows 0x bounds.
    CExListCtrl* nodes = DefList(1);
    Pick(nodes, 1, 3, 1);
    EXPECT_EQ(Cell(nodes, 1, 4), QStringLiteral("enumAttr1 enumAttr2 enumAttr* "));
    Pick(nodes, 1, 3, 3);
    // The same definition is changed again, now to HEX. Texts and default of the enumeration are
    // replaced by bounds and a default in the 0x form.
    EXPECT_EQ(Cell(nodes, 1, 4), QStringLiteral("Min:0x0 ~ Max:0x1"));
    EXPECT_EQ(Cell(nodes, 1, 2), QStringLiteral("0x0"));
    TypeInto(nodes, 1, 4, QStringLiteral("Min:0x0 Max:0x5"));
    // The ~ between the bounds is missing, so the input is refused. The message shows the pattern
    // for HEX, with 0x before both numbers.
    EXPECT_EQ(recorder.messages.value(1), QStringLiteral("please Input as:\"MIN:0x***~MAX:0x***\""));

    const QByteArray written = SaveAndReadBack();
    // Either spacing after BO_ is accepted, since the check is about the new name and range.
    EXPECT_TRUE(written.contains("BA_DEF_ BO_  \"CycleTime\" INT 50 700;") || written.contains("\"CycleTime\" INT 50 700"))
        << written.constData();
    // As a STRING the value is written in quotation marks, where the ENUM wrote a bare index.
    EXPECT_TRUE(written.contains("BA_ \"SendType\" BO_ 5 \"OnChange\";")) << written.constData();
}

// A change of a definition that would remove values says how many and asks first.
TEST_F(Panes, RetypingADefinitionAsksBeforeValuesAreRemoved)
{
    CExListCtrl* messages = DefList(2);
    CMSGData* message = manager->m_messages[0];
    const V before = Values(message);
    ASSERT_EQ(before, (V{{0, "10"}, {1, "OnChange"}}));
    // SendType (ENUM) to INT: answered No, nothing changes.
    Pick(messages, 1, 3, 2);
    ASSERT_EQ(recorder.questions.size(), 1);
    EXPECT_TRUE(recorder.questions[0].contains(QStringLiteral("SendType"))) << recorder.questions[0].toStdString();
    // The question must name the definition and how many values would go; here it is the one value
    // on message 5.
    EXPECT_TRUE(recorder.questions[0].contains(u'1')) << recorder.questions[0].toStdString();
    EXPECT_EQ(Cell(messages, 1, 3), QStringLiteral("ENUM"));
    EXPECT_EQ(Values(message), before);
    EXPECT_FALSE(app->Document()->IsModified());
    // Answered Yes: retyped, the value goes, one undoable step.
    recorder.answers.push_back(MessageBoxes::Answer::Yes);
    Pick(messages, 1, 3, 2);
    EXPECT_EQ(recorder.questions.size(), 2);
    EXPECT_EQ(Cell(messages, 1, 3), QStringLiteral("INT"));
    EXPECT_EQ(Values(message), (V{{0, "10"}}));
    EXPECT_TRUE(app->Document()->IsModified());
    app->Document()->Undo();
    // The message is fetched again through the manager instead of through `message`, so the check
    // does not depend on the old pointer after an undo has put back the earlier model.
    EXPECT_EQ(Values(manager->m_messages[0]), before);
}

TEST_F(Panes, LoadingATemplateAddsTheDefinitionsNotThereYet)
{
    // The template defines A as a STRING for nodes, where the open file already has an INT of that
    // name. The name decides: the existing definition stays, and only NmNode and GenSigSendType
    // are added.
    const QString templ = workspace.WriteFile(QStringLiteral("template.dbc"),
        "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: X\n\n"
        "BA_DEF_ BU_ \"A\" STRING ;\nBA_DEF_ BU_ \"NmNode\" INT 0 1;\nBA_DEF_ SG_ \"GenSigSendType\" ENUM \"Cyclic\",\"OnWrite\";\n"
        "BA_DEF_DEF_ \"A\" \"\";\nBA_DEF_DEF_ \"NmNode\" 1;\nBA_DEF_DEF_ \"GenSigSendType\" \"OnWrite\";\n");
    // The file dialog is answered from this queue. There is one answer for two clicks on the
    // button, so the second click meets an empty queue and counts as cancelled.
    workspace.Dialogs()->openAnswers.push_back(templ);
    QWidget* button = defs->ToolBar()->widgetForAction(defs->LoadTemplateAction());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(defs->LoadTemplateAction()->toolTip(), QStringLiteral("Load Attribute from Template File"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(recorder.messages.value(0), QStringLiteral("Loaded 2 attribute definitions from the template file."));
    EXPECT_EQ(Column(defs->List(1), 1), (QStringList{"A", "B", "C", "NmNode"}));
    EXPECT_EQ(Cell(defs->List(1), 3, 2), QStringLiteral("1"));
    EXPECT_EQ(Column(defs->List(3), 1), (QStringList{"Start", "GenSigSendType"}));
    // The default comes along with the definition: OnWrite, the second text, and not simply the
    // first of the enumeration.
    EXPECT_EQ(Cell(defs->List(3), 1, 2), QStringLiteral("OnWrite"));
    EXPECT_TRUE(app->Document()->IsModified());
    // Cancelling the dialog changes nothing.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(defs->List(1)->model()->rowCount(), 4);
}

// A template is a DBC file like any other: over the size limit it is not read.
TEST_F(Panes, ATemplateOverTheSizeLimitIsNotRead)
{
    defs->SetMaxFileMB(1);
    // The definition stands at the very beginning, followed by 2 << 20 = 2097152 line breaks
    // against a limit of 1 MB. Reading just the first part would have added NmNode, so the
    // unchanged list below shows that nothing was taken over.
    const QString templ = workspace.WriteFile(QStringLiteral("big.dbc"),
        "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: X\n\nBA_DEF_ BU_ \"NmNode\" INT 0 1;\n" + QByteArray(2 << 20, '\n'));
    workspace.Dialogs()->openAnswers.push_back(templ);
    QTest::mouseClick(defs->ToolBar()->widgetForAction(defs->LoadTemplateAction()), Qt::LeftButton);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("超过了 1 MB 的上限"))) << recorder.messages[0].toStdString();
    EXPECT_EQ(Column(defs->List(1), 1), (QStringList{"A", "B", "C"}));
    EXPECT_FALSE(app->Document()->IsModified());
}

} // namespace

// Every edit in the panes is one step of the document's edit layer: Ctrl+Z gives back the
// model of before (and the lists show it), Ctrl+Y that of after.
TEST_F(Panes, PaneEditsAreUndoneAndRedoneWithTheKeys)
{
    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    // The cases share one document and run one after another. Each has to end with its edit
    // undone, because the next one takes the state it finds as its `before`.
    const Case cases[] = {
        {"attribute value",
            [this] {
                Select(QStringLiteral("EngineData"));
                tree->Tabs()->setCurrentIndex(1);
                TypeInto(tree->PropertyList(), 0, 3, QStringLiteral("250"));
            }},
        {"comment",
            [this] {
                Select(QStringLiteral("Speed"));
                tree->Tabs()->setCurrentIndex(0);
                tree->CommentPage()->Edit()->setPlainText(QStringLiteral("Shaft speed"));
                QTest::mouseClick(tree->CommentPage()->SaveButton(), Qt::LeftButton);
            }},
        {"insert a definition",
            [this] {
                CExListCtrl* nodes = DefList(1);
                QTest::mouseClick(
                    nodes->viewport(), Qt::LeftButton, {}, nodes->visualRect(nodes->model()->index(1, 1)).center());
                defs->InsertAction()->trigger();
            }},
        {"delete a definition",
            [this] {
                CExListCtrl* nodes = DefList(1);
                QTest::mouseClick(
                    nodes->viewport(), Qt::LeftButton, {}, nodes->visualRect(nodes->model()->index(0, 1)).center());
                defs->DeleteAction()->trigger();
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The written text stands for the whole model, so an undo that forgot a value or left a
        // wrong index would show as a difference.
        const std::string before = manager->m_fileOp->WriteDbc();
        c.edit();
        const std::string after = manager->m_fileOp->WriteDbc();
        // An edit that did nothing would make the undo checks below pass for no reason, so this
        // ends the test.
        ASSERT_NE(after, before);
        ASSERT_TRUE(app->Document()->IsModified());
        frame->activateWindow();
        // The focus moves to the diagram view, so that Ctrl+Z reaches the document and not the
        // comment box, which has an undo of its own for typed text.
        frame->GetActiveView()->setFocus();
        QTest::keyClick(frame->GetActiveView(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(manager->m_fileOp->WriteDbc(), before);
        EXPECT_FALSE(app->Document()->IsModified());
        // The text shows the model; this shows that the list of node definitions followed it, in
        // the cases that insert or delete a row as well as in the others.
        EXPECT_EQ(defs->List(1)->model()->rowCount(), int(manager->m_nodeAttrDefs.size()));
        QTest::keyClick(frame->GetActiveView(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(manager->m_fileOp->WriteDbc(), after);
        EXPECT_TRUE(app->Document()->IsModified());
        QTest::keyClick(frame->GetActiveView(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(manager->m_fileOp->WriteDbc(), before);
    }
    // What the lists show follows: the value undone is gone from the property list.
    Select(QStringLiteral("EngineData"));
    tree->Tabs()->setCurrentIndex(1);
    // Values are sorted by definition index, so the first entry is the one of Cycle, which is
    // shown in row 0. The cell is compared with the model's present value and not with a fixed
    // text.
    EXPECT_EQ(Cell(tree->PropertyList(), 0, 3), QString::fromStdString(Values(manager->m_messages[0]).empty() ? "" : Values(manager->m_messages[0])[0].second));
}
