/*
 * Builds the main window around the diagram view and connects it to the application's document.
 * Each command id has one shared QAction made by Action(); triggering it goes to RouteCommand(),
 * which offers the id to view, document, frame and application in turn, and UpdateCommandUI() asks
 * the same chain what is enabled or checked. Signals of the document refresh the panes, the status
 * bar notices and the command states. The panes report edits back, and these become steps of the
 * document through CommitEdit(). The view has to exist before the first action is made, and the
 * widgets before the signals that use them are connected.
 */
#include "CMainFrame.h"

#include "CExMFCToolBarComboBoxButton.h"
#include "CPelmora4App.h"
#include "CPelmora4Doc.h"
#include "COperateDockToolbar.h"
#include "CQuorrelToolbar.h"
#include "CheckFindingsPane.h"
#include "ComparePane.h"
#include "common/CommandIds.h"
#include "common/CommandTexts.h"
#include "ElementSearch.h"
#include "common/TextCodec.h"
#include "ToolbarCustomizeDialog.h"
#include "ToolbarIcons.h"

#include "diagram/CDBCElementDrawBase.h"
#include "diagram/CPelmora4View.h"
#include "editors/CErrorSIGEditDlg.h"
#include "model/CSIGData.h"
#include "panes/CClassView.h"
#include "panes/CFileView.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>

#include "ReadingNotesNotice.h"
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

// Commands of the style menu, in menu order (211 to 214 have no item of their own).
const int kStyleItems[] = {Cmd::StyleWin2000, Cmd::StyleOfficeXp, Cmd::StyleWinXp, Cmd::StyleOffice2003,
    Cmd::StyleVs2005, Cmd::StyleVs2008, Cmd::StyleOffice2007Blue, Cmd::StyleOffice2007Black,
    Cmd::StyleOffice2007Silver, Cmd::StyleOffice2007Aqua, Cmd::StyleWindows7};

} // namespace

CMainFrame::CMainFrame(CPelmora4App& app)
    : m_app(app)
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStringLiteral("Pelmora4"));
    setWindowIcon(ToolbarIcons::ProgramIcon());
    setMinimumSize(kMinWidth, kMinHeight);
    setAcceptDrops(true);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);

    // The stored look only drives the radio mark; the frame starts with the basic style.
    m_look = m_app.Settings().ApplicationLook();
    m_styles.Apply(Cmd::StyleWin2000);

    // The view comes before the toolbar: the first Action() call there already asks Route() for
    // its targets, and m_view heads that list.
    m_view = new CPelmora4View(this);
    m_view->SetDocument(m_app.Document());
    setCentralWidget(m_view);

    // These four calls create the widgets that the connections below use: the recent files menu,
    // the notices, the encoding button and the tree. A slot that ran before them would find no
    // widget to work on.
    CreateToolbar();
    CreateStatusBar();
    CreateDockingPanes();
    CreateSystemMenu();

    // Accelerators that no button or menu item carries still work in the whole window.
    for (int id : CommandTexts::CommandsWithAccelerators())
        addAction(Action(id));

    CPelmora4Doc* document = m_app.Document();
    connect(document, &CPelmora4Doc::captionChanged, this, &QWidget::setWindowTitle);
    connect(document, &CPelmora4Doc::modifiedChanged, this, &CMainFrame::UpdateCommandUI);
    connect(document, &CPelmora4Doc::historyChanged, this, &CMainFrame::UpdateCommandUI);
    connect(document, &CPelmora4Doc::historyChanged, this, &CMainFrame::UpdateFloatingNotice);
    connect(document, &CPelmora4Doc::modelEdited, this, &CMainFrame::UpdateFloatingNotice);
    connect(document, &CPelmora4Doc::encodingChanged, this, [this](const QString& name) {
        m_encodingButton->setText(name);
        m_fileView->Refresh();
    });
    connect(document, &CPelmora4Doc::readNotesChanged, this,
        [this, document] { m_readingNotes->SetNotes(document->ReadNotes(), document->Codec()); });
    connect(&m_app, &CPelmora4App::recentFilesChanged, this, &CMainFrame::UpdateRecentFilesMenu);
    UpdateRecentFilesMenu();
    // Actions got their state one by one while the window was still being built; this pass brings
    // them all to the state of the finished window.
    UpdateCommandUI();
}

CMainFrame::~CMainFrame() = default;

// Returns the one action of a command and makes it on first use. Toolbar, menus and shortcuts
// share that object, so enabling it or changing its tooltip in one place shows everywhere. The
// frame owns it, so it survives the temporary menus it is put into.
QAction* CMainFrame::Action(int id)
{
    if (QAction* existing = m_actions.value(id))
        return existing;
    const CommandText text = CommandTexts::For(id);
    auto* action = new QAction(text.menuText, this);
    // OnCustomize reads the id back from here when it collects the commands of the system menu.
    action->setData(id);
    action->setStatusTip(text.prompt);
    action->setToolTip(text.tooltip.isEmpty() ? text.menuText : text.tooltip);
    action->setIcon(ToolbarIcons::For(id));
    action->setIconVisibleInMenu(false);
    action->setShortcuts(CommandTexts::Accelerators(id));
    action->setShortcutContext(Qt::WindowShortcut);
    // Qt toggles a checkable action on each click, even a click on the style in use. The
    // UpdateCommandUI at the end of RouteCommand sets the mark again from m_look, so it cannot be
    // clicked away.
    action->setCheckable(Cmd::IsStyle(id));
    connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
    m_actions.insert(id, action);
    // An action may be made long after the last UpdateCommandUI pass, so it gets its state at once
    // and does not start out enabled by Qt's default.
    UpdateAction(id, action);
    return action;
}

// The targets in order of precedence: the first one that returns true ends the search, so a
// command the view takes does not reach the document. The document is looked up anew at each call
// and may be null, which is why the callers test each pointer.
std::array<CCmdTarget*, 4> CMainFrame::Route()
{
    return {m_view, m_app.Document(), this, &m_app};
}

// Runs a command and tells whether a target took it. The states are refreshed even when none did,
// because committing the pending edits may already have changed the document, for example what can
// be undone.
bool CMainFrame::RouteCommand(int id)
{
    // A comment typed but not stored is part of what the user sees: saving, closing or
    // undoing takes it along as a step of its own.
    m_fileView->CommitPendingEdits();
    bool handled = false;
    for (CCmdTarget* target : Route()) {
        if (target && target->OnCmdMsg(id)) {
            handled = true;
            break;
        }
    }
    UpdateCommandUI();
    return handled;
}

// Asks the targets in the order RouteCommand uses, so the one that describes a command's state is
// the first that knows it. A target that returns true without touching `ui` leaves the starting
// values of CCmdUI in force.
void CMainFrame::UpdateAction(int id, QAction* action)
{
    CCmdUI ui;
    bool handled = false;
    for (CCmdTarget* target : Route()) {
        if (target && target->OnUpdateCmdUI(id, ui)) {
            handled = true;
            break;
        }
    }
    // A command nobody handles is disabled.
    action->setEnabled(handled && ui.enabled);
    // A tooltip from the target, such as the name of the step to undo, goes before the fixed one.
    // Once the target gives none, the fixed text is put back, or the name of an old step would
    // stay. For a command nobody handles the tooltip is left as it is.
    if (!ui.tooltip.isEmpty())
        action->setToolTip(ui.tooltip);
    else if (handled)
        action->setToolTip(CommandTexts::For(id).tooltip.isEmpty() ? CommandTexts::For(id).menuText
                                                                   : CommandTexts::For(id).tooltip);
    if (action->isCheckable())
        action->setChecked(ui.checked);
}

// Walks the map of existing actions, so an OnUpdateCmdUI handler must not call Action() with an id
// that has no action yet: that would insert into the map during the walk.
void CMainFrame::UpdateCommandUI()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        UpdateAction(it.key(), it.value());
}

// The frame is the menu's parent because QToolButton::setMenu does not take ownership.
QMenu* CMainFrame::CommandMenu(const QList<int>& items)
{
    auto* menu = new QMenu(this);
    for (int item : items)
        menu->addAction(Action(item));
    return menu;
}

// A button whose main part runs command `id` and whose arrow opens `menu`. Through
// setDefaultAction it follows the action's text, icon and enabled state. The arrow is part of the
// same button, so it is disabled along with the command.
QToolButton* CMainFrame::MenuButton(int id, QMenu* menu)
{
    auto* button = new QToolButton(this);
    button->setDefaultAction(Action(id));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setObjectName(QStringLiteral("ToolButton%1").arg(id));
    return button;
}

void CMainFrame::CreateToolbar()
{
    m_toolbar = new CQuorrelToolbar(this);
    m_toolbar->setObjectName(QStringLiteral("MainToolbar"));
    m_toolbar->setWindowTitle(QStringLiteral("标准"));
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    // Text labels: the tooltip part of each command's text.
    for (int id : {Cmd::FileNew, Cmd::FileOpen, Cmd::FileSave, Cmd::FilePrint, Cmd::CheckDbc, Cmd::EditRedo,
             Cmd::EditUndo})
        Action(id)->setIconText(CommandTexts::For(id).tooltip);

    m_toolbar->addAction(Action(Cmd::FileNew));
    // The open button's drop-down lists the recent files.
    m_recentMenu = new QMenu(this);
    // The menu stays empty until the constructor calls UpdateRecentFilesMenu, which also refills
    // it whenever the list changes.
    m_recentMenu->setObjectName(QStringLiteral("RecentFilesMenu"));
    m_toolbar->addWidget(MenuButton(Cmd::FileOpen, m_recentMenu));
    m_toolbar->addWidget(MenuButton(Cmd::FileSave, CommandMenu({Cmd::FileSave, Cmd::FileSaveAs, Cmd::FileSaveStandard})));
    m_toolbar->addWidget(
        MenuButton(Cmd::FilePrint, CommandMenu({Cmd::FilePrint, Cmd::FilePrintPreview, Cmd::FilePageSetup})));
    m_toolbar->addAction(Action(Cmd::CheckDbc));
    // Undo and redo: enabled while there is a step to take back or do again, with the
    // step's name in the tooltip.
    for (int id : {Cmd::EditUndo, Cmd::EditRedo})
        m_toolbar->addAction(Action(id));

    m_searchBox = new CExMFCToolBarComboBoxButton(this);
    m_searchBox->setToolTip(QStringLiteral("0x1A：按标识符查找报文；其他文字：按名称查找"));
    // A pick from the list or Enter brings its text along and goes straight to RunSearch. The
    // Search command carries no text, so OnCmdMsg takes what stands in the box.
    connect(m_searchBox, &CExMFCToolBarComboBoxButton::searchRequested, this, &CMainFrame::RunSearch);
    auto* searchImage = new QLabel(this);
    searchImage->setPixmap(ToolbarIcons::For(Cmd::Search).pixmap(16, 16));
    searchImage->setFixedSize(16, 16);
    auto* systemButton = new QToolButton(this);
    systemButton->setObjectName(QStringLiteral("ToolButton%1").arg(Cmd::SystemMenu));
    systemButton->setIcon(ToolbarIcons::For(Cmd::SystemMenu));
    systemButton->setIconSize(QSize(31, 31));
    systemButton->setAutoRaise(true);
    systemButton->setToolTip(QStringLiteral("菜单"));
    // Going through RouteCommand stores a comment still being typed before the menu opens, and the
    // menu then shows states that count it.
    connect(systemButton, &QToolButton::clicked, this, [this] { RouteCommand(Cmd::SystemMenu); });
    m_toolbar->SetRightControls(m_searchBox, searchImage, systemButton);
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    // The message pane: command prompts appear over it while a button or item is hot.
    m_idleText = new QLabel(QStringLiteral("就绪"), bar);
    m_idleText->setObjectName(QStringLiteral("IdleText"));
    // QStatusBar hides widgets added with addWidget while it shows a temporary message, but not
    // those added with addPermanentWidget. So a command prompt covers this text and leaves the
    // notices further right in view.
    bar->addWidget(m_idleText, 1);
    // Saving, the check and undo are refused while elements float; the notice says which
    // ones and finds the first.
    m_floatingNotice = new QPushButton(bar);
    m_floatingNotice->setObjectName(QStringLiteral("FloatingNotice"));
    m_floatingNotice->setFlat(true);
    m_floatingNotice->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_floatingNotice->hide();
    connect(m_floatingNotice, &QPushButton::clicked, this, [this] { m_view->SelectFirstFloating(); });
    bar->addPermanentWidget(m_floatingNotice);
    m_readingNotes = new ReadingNotesNotice(bar);
    bar->addPermanentWidget(m_readingNotes);
    m_updateNotice = new QLabel(bar);
    m_updateNotice->setObjectName(QStringLiteral("UpdateNotice"));
    m_updateNotice->hide();
    bar->addPermanentWidget(m_updateNotice);
    m_updateButton = new QPushButton(QStringLiteral("更新"), bar);
    m_updateButton->setObjectName(QStringLiteral("UpdateButton"));
    m_updateButton->setToolTip(QStringLiteral("关闭 Pelmora4 并启动更新程序 (先询问是否保存文档)"));
    m_updateButton->hide();
    connect(m_updateButton, &QPushButton::clicked, this, [this] { m_app.StartOfferedUpdate(); });
    bar->addPermanentWidget(m_updateButton);
    m_checkNotice = new QLabel(bar);
    m_checkNotice->setObjectName(QStringLiteral("CheckNotice"));
    m_checkNotice->hide();
    bar->addPermanentWidget(m_checkNotice);
    m_encodingButton = new QToolButton(bar);
    m_encodingButton->setObjectName(QStringLiteral("EncodingButton"));
    m_encodingButton->setAutoRaise(true);
    m_encodingButton->setText(m_app.Codec().Name());
    m_encodingButton->setToolTip(QStringLiteral("文档的编码 (读入和保存文件用)。单击用其他编码重新打开文件"));
    // The button is the menu's parent, so this copy lasts as long as the button. EncodingMenu
    // builds another one for each context menu.
    m_encodingButton->setMenu(ReopenMenu(m_encodingButton));
    m_encodingButton->setPopupMode(QToolButton::InstantPopup);
    bar->addPermanentWidget(m_encodingButton);
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        auto* label = new QLabel(QString::fromLatin1(indicator), bar);
        label->setObjectName(QString::fromLatin1(indicator));
        label->setEnabled(false);
        bar->addPermanentWidget(label);
    }
}

void CMainFrame::CreateDockingPanes()
{
    auto makePane = [this](const QString& caption, const QString& objectName) {
        auto* pane = new QDockWidget(caption, this);
        pane->setObjectName(objectName);
        pane->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        // DockWidgetClosable is left out on purpose of the feature set: these panes can be moved
        // and floated, but the user cannot close them.
        pane->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        return pane;
    };
    m_attrDefPane = makePane(QStringLiteral("特征视图"), QStringLiteral("AttrDefPane"));
    m_attrDefs = new CClassView(m_app.Codec(), m_app.Dialogs());
    // The pane keeps working on the data manager inside the document, so the document has to hold
    // that object at the same address while the pane uses it.
    m_attrDefs->SetManager(&m_app.Document()->m_dataManager);
    m_attrDefs->SetMaxFileMB(m_app.Settings().MaxDbcFileMB());
    m_attrDefPane->setWidget(m_attrDefs);
    m_elementTreePane = makePane(QStringLiteral("元素视图"), QStringLiteral("ElementTreePane"));
    m_fileView = new CFileView(m_app.Codec());
    m_elementTreePane->setWidget(m_fileView);
    m_fileView->SetDiagramSelection([this](CDBCElement* element) { SelectInDiagram(element); });
    // Every committed edit in the panes is a step of the document's edit layer; the
    // tree and lists show the model anew after every step, undo and redo.
    connect(m_fileView, &CFileView::repairRequested, this, &CMainFrame::RepairSignal);
    connect(m_fileView, &CFileView::edited, this,
        [this] { m_app.Document()->CommitEdit(QStringLiteral("修改元素的注释或特征值")); });
    connect(m_app.Document(), &CPelmora4Doc::modifiedChanged, m_fileView, &CFileView::Refresh);
    connect(m_app.Document(), &CPelmora4Doc::modelEdited, m_fileView, &CFileView::Refresh);
    connect(m_attrDefs, &CClassView::edited, this, [this] {
        m_app.Document()->CommitEdit(QStringLiteral("修改特征定义"));
        m_fileView->DefinitionsChanged();
    });
    m_operationPane = makePane(QStringLiteral("OPT"), QStringLiteral("OperationPane"));
    // The buttons get a function that returns the view, so they ask for it when they need it.
    m_operationButtons = new COperateDockToolbar([this] { return m_view; });
    m_operationPane->setWidget(m_operationButtons);
    m_operationPane->setFixedWidth(52);

    addDockWidget(Qt::LeftDockWidgetArea, m_elementTreePane);
    addDockWidget(Qt::LeftDockWidgetArea, m_operationPane);
    // The order of these calls gives the layout: first the tree and the narrow button pane side by
    // side, then the attribute pane as a tab on the tree. The two tabs thus share one column with
    // the buttons to their right, and raise() below puts the attribute tab in front.
    splitDockWidget(m_elementTreePane, m_operationPane, Qt::Horizontal);
    tabifyDockWidget(m_elementTreePane, m_attrDefPane);
    m_attrDefPane->show();
    m_attrDefPane->raise();
    resizeDocks({m_elementTreePane}, {200}, Qt::Horizontal);

    // What the check found: shown after a check that found something.
    m_findingsDock = new QDockWidget(QStringLiteral("检查结果"), this);
    // This dock is not made by makePane and keeps Qt's default features, so the user can close it.
    // ShowCheckResult opens it again at the next check with findings.
    m_findingsDock->setObjectName(QStringLiteral("CheckFindingsPane"));
    m_findings = new CheckFindingsPane(m_app.Codec());
    m_findingsDock->setWidget(m_findings);
    addDockWidget(Qt::BottomDockWidgetArea, m_findingsDock);
    m_findingsDock->hide();
    CPelmora4Doc* document = m_app.Document();
    connect(document, &CPelmora4Doc::checked, this, &CMainFrame::ShowCheckResult);
    // An edit only marks the findings as out of date, so they can still be worked through one
    // after the other. They are removed when findingsCleared arrives.
    connect(document, &CPelmora4Doc::modelEdited, m_findings, &CheckFindingsPane::MarkStale);
    connect(document, &CPelmora4Doc::readNotesChanged, m_findings, &CheckFindingsPane::MarkStale);
    connect(m_findings, &CheckFindingsPane::elementChosen, this, &CMainFrame::ShowFinding);
    connect(document, &CPelmora4Doc::findingsCleared, this, &CMainFrame::ClearCheckResult);
    CreateCompareDock();
}

// Builds the dock for comparison results. A result stays until the next one replaces it; edits and
// new read notes only mark it as out of date.
void CMainFrame::CreateCompareDock()
{
    // What the last comparison with a file found: shown when a comparison ran.
    m_compareDock = new QDockWidget(QStringLiteral("比较结果"), this);
    m_compareDock->setObjectName(QStringLiteral("ComparePane"));
    m_compare = new ComparePane;
    m_compareDock->setWidget(m_compare);
    addDockWidget(Qt::BottomDockWidgetArea, m_compareDock);
    m_compareDock->hide();
    CPelmora4Doc* document = m_app.Document();
    connect(document, &CPelmora4Doc::modelEdited, m_compare, &ComparePane::MarkStale);
    connect(document, &CPelmora4Doc::readNotesChanged, m_compare, &ComparePane::MarkStale);
    connect(m_compare, &ComparePane::elementChosen, this, &CMainFrame::ShowFinding);
}

void CMainFrame::CompareWith(const QString& path)
{
    CPelmora4Doc* document = m_app.Document();
    std::optional<DocumentComparison> comparison = CompareDocumentWithFile(document->m_dataManager,
        document->Codec().Name(), path, document->CodePage(), document->MaxFileMB(), this);
    // Without a result the pane keeps the comparison it had, and the dock is not opened.
    if (!comparison)
        return;
    m_compare->SetComparison(std::move(*comparison));
    // The height is set only when the dock opens, so a height the user has dragged stays as it is
    // at the next comparison.
    if (!m_compareDock->isVisible()) {
        m_compareDock->show();
        resizeDocks({m_compareDock}, {200}, Qt::Vertical);
    }
    // The findings dock lies in the same area and the two may be tabbed, so being visible does not
    // yet mean being in front.
    m_compareDock->raise();
}

void CMainFrame::OnCompareWithFile()
{
    const QString path = m_app.Dialogs().OpenFile(this, m_app.Document()->GetPathName(), CPelmora4Doc::FileFilter());
    if (!path.isEmpty())
        CompareWith(path);
}

void CMainFrame::ClearCheckResult()
{
    // Another file, a new or a closed document: nothing of the last check applies.
    m_findings->Clear();
    m_checkNotice->clear();
    m_checkNotice->hide();
}

void CMainFrame::ShowCheckResult()
{
    const std::vector<CheckFinding>& findings = m_app.Document()->Findings();
    // The list is replaced even when the check found nothing, or the rows of the previous check
    // would remain. In that case only the summary in the status bar reports the result, and a
    // closed dock stays closed.
    m_findings->SetFindings(findings);
    m_checkNotice->setText(CheckFindingsPane::SummaryText(findings.size()));
    m_checkNotice->show();
    if (!findings.empty() && !m_findingsDock->isVisible()) {
        m_findingsDock->show();
        m_findingsDock->raise();
        // A few lines high: the diagram keeps most of the window.
        resizeDocks({m_findingsDock}, {160}, Qt::Vertical);
    }
    m_view->viewport()->update();
}

// Shows an element chosen in the findings or the comparison, in both the tree and the diagram. The
// two are independent: without a tree item the diagram part still runs, and the other way round.
void CMainFrame::ShowFinding(CDBCElement* element)
{
    if (QTreeWidgetItem* item = m_fileView->ItemOf(element)) {
        // The tree shares its place with the attribute pane as a tab and may be hidden behind it.
        m_elementTreePane->raise();
        m_fileView->Tree()->setCurrentItem(item);
        m_fileView->Tree()->scrollToItem(item);
    }
    SelectInDiagram(element);
}

void CMainFrame::CreateSystemMenu()
{
    m_systemMenu = new QMenu(QStringLiteral("文件(&F)"), this);
    m_systemMenu->setObjectName(QStringLiteral("SystemMenu"));
    m_systemMenu->addAction(Action(Cmd::MaxSignalRows));
    m_systemMenu->addSeparator();
    m_systemMenu->addAction(Action(Cmd::LoadPlugin));
    m_systemMenu->addSeparator();
    m_systemMenu->addAction(Action(Cmd::CompareWithFile));
    m_systemMenu->addAction(Action(Cmd::CompareWithSaved));
    m_systemMenu->addSeparator();
    m_systemMenu->addAction(Action(Cmd::HelpPage));
    m_systemMenu->addAction(Action(Cmd::AppAbout));
    m_systemMenu->addSeparator();
    m_systemMenu->addAction(Action(Cmd::AppExit));
    // Some states depend on things that change without a command from this window, such as the
    // document's path for the comparison with the saved file, so they are asked for again each
    // time the menu opens.
    connect(m_systemMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
}

// QMainWindow calls this for each context menu and takes over the returned menu, so a new one is
// built every time. The submenus are its children and go with it; the command actions belong to
// the frame and stay.
QMenu* CMainFrame::createPopupMenu()
{
    // The toolbar's context menu: the visual styles and toolbar customisation.
    auto* menu = new QMenu(this);
    QMenu* looks = menu->addMenu(QStringLiteral("应用程序外观(&A)"));
    // No action group links the styles. OnUpdateCmdUI checks just the id equal to m_look, and the
    // UpdateCommandUI call below applies that to actions made here for the first time.
    for (int id : kStyleItems) {
        looks->addAction(Action(id));
    }
    menu->addMenu(EncodingMenu(menu));
    menu->addSeparator();
    menu->addAction(Action(Cmd::CustomizeToolbar));
    UpdateCommandUI();
    return menu;
}

QMenu* CMainFrame::EncodingMenu(QWidget* parent)
{
    // The code page the DBC files' texts are shown and saved in.
    auto* menu = new QMenu(QStringLiteral("DBC 文件编码"), parent);
    menu->setObjectName(QStringLiteral("EncodingMenu"));
    auto* group = new QActionGroup(menu);
    const QString stored = m_app.Settings().DbcEncoding();
    // The code page of files that are not UTF-8 (and of new documents); a file that is
    // valid UTF-8 is read as UTF-8.
    const QList<QPair<QString, QString>> choices{
        {QStringLiteral("默认 (%1)").arg(CPelmora4App::DefaultCodePage()), QString()},
        {QStringLiteral("UTF-8"), QStringLiteral("UTF-8")},
        {QStringLiteral("GBK"), QStringLiteral("GBK")},
        {QStringLiteral("Windows-1252"), QStringLiteral("WINDOWS-1252")},
    };
    for (const auto& [text, name] : choices) {
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        // The default entry has an empty name and so matches an empty setting. Case does not
        // count: a stored "gbk" marks GBK. A stored name outside this list marks no entry.
        action->setChecked(name.compare(stored, Qt::CaseInsensitive) == 0);
        group->addAction(action);
        // `name` is a structured binding, which a C++17 lambda cannot capture directly; the
        // init-capture makes a copy that also outlives the loop.
        connect(action, &QAction::triggered, this, [this, name = name] { m_app.SetDbcEncoding(name); });
    }
    menu->addSeparator();
    menu->addMenu(ReopenMenu(menu));
    return menu;
}

// The choices here reopen the current file with the given encoding, while those of EncodingMenu go
// to SetDbcEncoding. The caller's widget becomes the parent and so decides how long the menu
// lives.
QMenu* CMainFrame::ReopenMenu(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("用其他编码重新打开"), parent);
    menu->setObjectName(QStringLiteral("ReopenMenu"));
    for (const char* name : {"UTF-8", "GBK", "WINDOWS-1252"}) {
        const QString encoding = QString::fromLatin1(name);
        connect(menu->addAction(encoding), &QAction::triggered, this, [this, encoding] { m_app.ReopenWithEncoding(encoding); });
    }
    return menu;
}

void CMainFrame::UpdateRecentFilesMenu()
{
    m_recentMenu->clear();
    const QStringList files = m_app.RecentFiles().Files();
    for (int i = 0; i < files.size(); ++i) {
        // The second file (i = 1) gets the label "&2 path" and the id FileMruFirst + 1. The path
        // is filled in last, so a "%1" in a file name is not taken for a placeholder.
        QAction* action = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(files[i])));
        const int id = Cmd::FileMruFirst + i;
        connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
    }
    m_recentMenu->setEnabled(!files.isEmpty());
}

QPoint CMainFrame::SystemMenuPosition() const
{
    // QRect::right() and bottom() name the last pixel inside, hence the + 1 below. A toolbar at
    // (100, 50) of 1000 x 40 has right() 1099 and bottom() 89, so the menu opens at (900, 92): 200
    // pixels left of the toolbar's right edge and 2 below it.
    const QRect toolbar(m_toolbar->mapToGlobal(QPoint(0, 0)), m_toolbar->size());
    return QPoint(toolbar.right() + 1 - 200, toolbar.bottom() + 1 + 2);
}

// Takes the floating elements from the view's container as they are at this moment, so the
// container has to be up to date before the document sends the signals that lead here.
void CMainFrame::UpdateFloatingNotice()
{
    const std::vector<CDBCElementDrawBase*>& floating = m_view->m_container.m_floating;
    m_floatingNotice->setVisible(!floating.empty());
    if (floating.empty())
        return;
    const QString names = m_view->m_container.FloatingNames();
    const QString text = QStringLiteral("%1 个元素没有停靠，不能保存 (单击选中第一个): %2").arg(floating.size()).arg(names);
    // The text is cut to 480 pixels so that many names do not push the other notices aside; the
    // tooltip carries them in full.
    m_floatingNotice->setText(m_floatingNotice->fontMetrics().elidedText(text, Qt::ElideRight, 480));
    m_floatingNotice->setToolTip(QStringLiteral("把它们拖到总线或节点的空位上。") + names);
}

void CMainFrame::OnSystemMenu()
{
    // popup() returns at once, unlike exec(): the command that opened the menu is finished before
    // an entry is chosen, and that entry starts a RouteCommand of its own.
    m_systemMenu->popup(SystemMenuPosition());
}

void CMainFrame::RunSearch(const QString& text)
{
    m_searchText = text;
    CPelmora4Doc* document = m_app.Document();
    // The search gets the view's container itself rather than the view, so the repaint has to be
    // requested here afterwards.
    ElementSearch::Run(document ? &document->m_dataManager : nullptr, &m_view->m_container, text, m_app.Codec());
    m_view->viewport()->update();
}

void CMainFrame::OnHelpPage()
{
    const QString address = m_app.Install().helpUrl;
    // fromUserInput also accepts an address written without its scheme.
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

void CMainFrame::OnVisualStyle(int id)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The mark in the style menu follows m_look, so it moves with the UpdateCommandUI that
    // RouteCommand runs after this method.
    m_look = id;
    m_styles.Apply(id);
    update();
    m_app.Settings().SetApplicationLook(id);
    QApplication::restoreOverrideCursor();
}

QToolBar* CMainFrame::AddUserToolbar(const QString& name)
{
    auto* toolbar = new QToolBar(name, this);
    // The number is the count before the new toolbar is appended: the first is UserToolbar0, the
    // next UserToolbar1. The names stay distinct as long as the list only grows.
    toolbar->setObjectName(QStringLiteral("UserToolbar%1").arg(m_userToolbars.size()));
    // Every user-defined toolbar carries the customise button.
    toolbar->addAction(Action(Cmd::CustomizeToolbar));
    addToolBar(Qt::TopToolBarArea, toolbar);
    m_userToolbars.append(toolbar);
    return toolbar;
}

void CMainFrame::OnCustomize()
{
    ToolbarCustomizeDialog dialog(this);
    QList<int> commands;
    // The system menu's entries supply the first commands, so a command added to that menu is
    // offered here without further work. Separators carry no id and are skipped.
    for (QAction* action : m_systemMenu->actions()) {
        if (!action->isSeparator())
            commands.append(action->data().toInt());
    }
    for (int id : {Cmd::FileNew, Cmd::FileOpen, Cmd::FileSave, Cmd::FileSaveAs, Cmd::FileSaveStandard, Cmd::FilePrint,
             Cmd::FilePrintPreview, Cmd::FilePageSetup, Cmd::CheckDbc})
        commands.append(id);
    dialog.SetCommands(commands, [this](int id) { return Action(id); });
    dialog.SetToolbars(m_userToolbars);
    dialog.SetTextLabels(m_toolbar->toolButtonStyle() != Qt::ToolButtonIconOnly);
    // A new toolbar is created while the dialog is open and stays even if the dialog is cancelled;
    // only the text label setting waits for OK. The dialog then gets the longer list, since it was
    // given the earlier one.
    connect(&dialog, &ToolbarCustomizeDialog::newToolbarRequested, this, [this, &dialog](const QString& name) {
        AddUserToolbar(name);
        dialog.SetToolbars(m_userToolbars);
    });
    if (dialog.exec() == QDialog::Accepted) {
        const Qt::ToolButtonStyle style = dialog.TextLabels() ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
        m_toolbar->setToolButtonStyle(style);
        // The toolbar's style reaches only the buttons it made itself for its actions. Those added
        // as widgets, such as the ones from MenuButton, have their own style and are set one by
        // one; the system button keeps showing just its icon.
        for (QToolButton* button : m_toolbar->findChildren<QToolButton*>()) {
            if (button != m_toolbar->SystemButton())
                button->setToolButtonStyle(style);
        }
    }
}

// Carries out the frame's own commands. False passes the id on to the application, the last target
// in Route().
bool CMainFrame::OnCmdMsg(int id)
{
    if (Cmd::IsStyle(id)) {
        OnVisualStyle(id);
        return true;
    }
    switch (id) {
    case Cmd::SystemMenu:
        OnSystemMenu();
        return true;
    case Cmd::HelpPage:
        OnHelpPage();
        return true;
    case Cmd::CustomizeToolbar:
        OnCustomize();
        return true;
    case Cmd::Search:
        RunSearch(m_searchBox->currentText());
        return true;
    case Cmd::CompareWithFile:
        OnCompareWithFile();
        return true;
    case Cmd::CompareWithSaved:
        // The path is used without a test because OnUpdateCmdUI disables this command while it is
        // empty.
        CompareWith(m_app.Document()->GetPathName());
        return true;
    default:
        return false;
    }
}

// Every id OnCmdMsg handles needs an answer here too: UpdateAction disables a command that no
// target claims, so one listed only there could not be clicked.
bool CMainFrame::OnUpdateCmdUI(int id, CCmdUI& ui)
{
    if (Cmd::IsStyle(id)) {
        ui.checked = id == m_look;
        return true;
    }
    switch (id) {
    case Cmd::SystemMenu:
    case Cmd::CustomizeToolbar:
    case Cmd::Search:
    case Cmd::CompareWithFile:
        return true;
    case Cmd::CompareWithSaved:
        // A document never saved has no file to compare with.
        ui.enabled = !m_app.Document()->GetPathName().isEmpty();
        return true;
    case Cmd::HelpPage:
        ui.enabled = !m_app.Install().helpUrl.isEmpty();
        return true;
    default:
        return false;
    }
}

void CMainFrame::ClearPanes()
{
    m_fileView->Clear();
    m_attrDefs->Reset();
}

void* CMainFrame::InsertTreeItem(CDBCElement* element)
{
    return m_fileView->InsertElement(element);
}

bool CMainFrame::HasTreeItem(const CDBCElement* element) const
{
    // The cast is needed only because ItemOf takes a non-const pointer; here it serves as the key
    // to look up.
    return m_fileView->ItemOf(const_cast<CDBCElement*>(element)) != nullptr;
}

void CMainFrame::DeleteTreeItem(CDBCElement* element)
{
    m_fileView->DeleteItem(element);
}

void CMainFrame::SetAttrDefCounts(int, int, int, int)
{
    // The lists read their row counts from the model.
    m_attrDefs->Reset();
    m_fileView->DefinitionsChanged();
}

// Opens the repair dialog for a signal. Null and elements of other kinds are ignored, since the
// dynamic_cast yields null for both.
void CMainFrame::RepairSignal(CDBCElement* element)
{
    auto* signal = dynamic_cast<CSIGData*>(element);
    CPelmora4Doc* document = m_app.Document();
    if (!signal || !document)
        return;
    SignalEditTarget target;
    target.signal = signal;
    target.message = signal->GetMessage();
    target.muxValue = signal->m_muxValue;
    CErrorSIGEditDlg dialog(*document, target, this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The dialog stores the layout only once it fits ("应用" at once, committed by the
    // dialog): a signal that fits now takes its place, even after a cancel.
    if (signal->m_inRange)
        m_view->AddRepairedSignalElement(signal);
    // The commit follows the placing, so whatever reacts to the new step finds the signal already
    // in the diagram.
    if (accepted)
        document->CommitEdit(dialog.StepText());
}

// Makes the element the only selected one and scrolls to it. An element that is not drawn leaves
// the present selection alone; one drawn in several places is shown at the first.
void CMainFrame::SelectInDiagram(CDBCElement* element)
{
    CDBCElementDrawBase* drawn = element ? element->GetFirstView() : nullptr;
    if (!drawn)
        return;
    m_view->m_container.DeselectAll();
    drawn->SetState(DISPLAY_SELECTED);
    m_view->ScrollElementIntoView(drawn);
    m_view->viewport()->update();
}

void CMainFrame::ShowUpdateNotice(const QString& version)
{
    m_updateNotice->setText(QStringLiteral("有可用的版本 %1").arg(version));
    m_updateNotice->show();
    m_updateButton->show();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Closing by the window's own button does not pass through RouteCommand, so the pending
    // comment is stored here. It has to happen before CanCloseFrame, or that would decide without
    // the last edit.
    m_fileView->CommitPendingEdits();
    if (!m_app.CanCloseFrame()) {
        event->ignore();
        return;
    }
    m_app.OnFrameClosed();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Any URL is accepted at this point; dropEvent sorts out the local files. A drop of two files
    // and a web link opens the two files, and a drop of links alone is not accepted.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // The drag usually starts in another program's window, so this one is brought to the front
    // before the files are opened.
    activateWindow();
    raise();
    m_app.OpenDroppedFiles(paths);
}
