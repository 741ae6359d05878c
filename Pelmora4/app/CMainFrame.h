#pragma once

#include "common/CCmdTarget.h"
#include "DocumentPanes.h"
#include "VisualStyles.h"

#include <QHash>
#include <QMainWindow>

#include <array>

class CClassView;
class CExMFCToolBarComboBoxButton;
class CFileView;
class CPelmora4App;
class CPelmora4View;
class CQuorrelToolbar;
class QDockWidget;
class CheckFindingsPane;
class ComparePane;
class COperateDockToolbar;
class ReadingNotesNotice;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

// The main window: the main toolbar, the status bar, the docking panes and the diagram
// view as client area. It routes every numbered command (view, document, frame,
// application) and handles the search box, the system menu, the visual styles, the help
// page and toolbar customisation itself.
class CMainFrame : public QMainWindow, public CCmdTarget, public DocumentPanes {
    Q_OBJECT

public:
    static constexpr int kMinWidth = 800;
    static constexpr int kMinHeight = 600;

    explicit CMainFrame(CPelmora4App& app);
    ~CMainFrame() override;

    CPelmora4View* GetActiveView() const { return m_view; }
    CQuorrelToolbar* MainToolbar() const { return m_toolbar; }
    CExMFCToolBarComboBoxButton* SearchBox() const { return m_searchBox; }
    QMenu* SystemMenu() const { return m_systemMenu; }
    QMenu* RecentFilesMenu() const { return m_recentMenu; }
    QDockWidget* ElementTreePane() const { return m_elementTreePane; }
    QDockWidget* AttrDefPane() const { return m_attrDefPane; }
    QDockWidget* OperationPane() const { return m_operationPane; }
    COperateDockToolbar* OperationButtons() const { return m_operationButtons; }
    QDockWidget* FindingsDock() const { return m_findingsDock; }
    CheckFindingsPane* Findings() const { return m_findings; }
    QDockWidget* CompareDock() const { return m_compareDock; }
    ComparePane* Comparison() const { return m_compare; }
    QLabel* CheckNotice() const { return m_checkNotice; }
    CFileView* FileView() const { return m_fileView; }
    CClassView* ClassView() const { return m_attrDefs; }
    QLabel* IdleText() const { return m_idleText; }
    // Shown while diagram elements are not docked: names them, selects the first on a click.
    QPushButton* FloatingNotice() const { return m_floatingNotice; }
    // The document's encoding; its menu reads the file again in another one.
    QToolButton* EncodingButton() const { return m_encodingButton; }
    ReadingNotesNotice* ReadingNotes() const { return m_readingNotes; }
    // Shown once the update service named another version after the window appeared:
    // a notice and a button that starts the update (after the save prompt).
    void ShowUpdateNotice(const QString& version);
    QLabel* UpdateNotice() const { return m_updateNotice; }
    QPushButton* UpdateButton() const { return m_updateButton; }
    QString SearchText() const { return m_searchText; }
    int ApplicationLook() const { return m_look; }

    // The action of a command number (created on first use with the command's texts).
    QAction* Action(int id);
    // Offers the command to the view, the document, the frame and the application.
    bool RouteCommand(int id);
    // Asks the same targets for the state of every action.
    void UpdateCommandUI();
    // Runs the element search for the text.
    void RunSearch(const QString& text);
    // Rebuilds the recent-files menu from the application's list.
    void UpdateRecentFilesMenu();
    // Where the system menu opens (global coordinates).
    QPoint SystemMenuPosition() const;

    // The toolbar's context menu: the visual styles and toolbar customisation.
    QMenu* createPopupMenu() override;

    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(int id, CCmdUI& ui) override;

    // DocumentPanes: the panes' contents come with the panes themselves.
    void ClearPanes() override;
    void* InsertTreeItem(CDBCElement* element) override;
    void DeleteTreeItem(CDBCElement* element) override;
    bool HasTreeItem(const CDBCElement* element) const override;
    void SetAttrDefCounts(int network, int node, int message, int signal) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateToolbar();
    void CreateStatusBar();
    void CreateDockingPanes();
    void CreateSystemMenu();
    // The element tree's selection shown in the diagram.
    void SelectInDiagram(CDBCElement* element);
    // A signal that does not fit its message, double-clicked in the element tree, is
    // edited in the repair dialog and placed once it fits.
    void RepairSignal(CDBCElement* element);
    // The check's findings in the status bar and the findings list.
    void ShowCheckResult();
    void ClearCheckResult();
    // A finding's element selected in the tree and the diagram.
    void ShowFinding(CDBCElement* element);
    void CreateCompareDock();
    // The document (with its unsaved edits) against the file: the differences listed.
    void CompareWith(const QString& path);
    void OnCompareWithFile();
    // The targets a command is offered to, in order: view, document, frame, application.
    std::array<CCmdTarget*, 4> Route();
    QMenu* CommandMenu(const QList<int>& items);
    // A button that runs the command and drops the menu down from its arrow.
    QToolButton* MenuButton(int id, QMenu* menu);
    void UpdateAction(int id, QAction* action);
    void UpdateFloatingNotice();
    void OnSystemMenu();
    void OnHelpPage();
    void OnVisualStyle(int id);
    void OnCustomize();
    QToolBar* AddUserToolbar(const QString& name);
    QMenu* EncodingMenu(QWidget* parent);
    QMenu* ReopenMenu(QWidget* parent);

    CPelmora4App& m_app;
    QString m_searchText;
    CExMFCToolBarComboBoxButton* m_searchBox = nullptr;
    CQuorrelToolbar* m_toolbar = nullptr;
    QLabel* m_idleText = nullptr;
    QPushButton* m_floatingNotice = nullptr;
    QLabel* m_updateNotice = nullptr;
    QPushButton* m_updateButton = nullptr;
    QToolButton* m_encodingButton = nullptr;
    ReadingNotesNotice* m_readingNotes = nullptr;
    QLabel* m_checkNotice = nullptr;
    QDockWidget* m_findingsDock = nullptr;
    CheckFindingsPane* m_findings = nullptr;
    QDockWidget* m_compareDock = nullptr;
    ComparePane* m_compare = nullptr;
    QDockWidget* m_elementTreePane = nullptr;
    QDockWidget* m_attrDefPane = nullptr;
    QDockWidget* m_operationPane = nullptr;
    COperateDockToolbar* m_operationButtons = nullptr;
    CFileView* m_fileView = nullptr;
    CClassView* m_attrDefs = nullptr;
    CPelmora4View* m_view = nullptr;
    QMenu* m_systemMenu = nullptr;
    QMenu* m_recentMenu = nullptr;
    QList<QToolBar*> m_userToolbars;
    QHash<int, QAction*> m_actions;
    VisualStyles m_styles;
    int m_look = 210;
};
