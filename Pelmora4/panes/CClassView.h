#pragma once

#include <QWidget>

#include <array>

class AttrDefModel;
class CDBCDataElementManager;
class CExListCtrl;
class FileDialogs;
class QAction;
class QTabWidget;
class QToolBar;
class TextCodec;

// The attribute definition pane "特征视图": the tabs "项目", "节点", "消息", "信号" with
// the definition lists of the bus, nodes, messages and signals, and a toolbar that adds,
// inserts and deletes definitions of the active tab and loads definitions from another
// DBC file.
class CClassView : public QWidget {
    Q_OBJECT

public:
    CClassView(const TextCodec& codec, FileDialogs& dialogs, QWidget* parent = nullptr);

    void SetManager(CDBCDataElementManager* manager);
    // Template files larger than this many megabytes are not read (MaxDbcFileMB).
    void SetMaxFileMB(int64_t megabytes) { m_maxFileMB = megabytes; }
    // Re-reads every list (after open, new, or definitions changed elsewhere).
    void Reset();

    QTabWidget* Tabs() const { return m_tabs; }
    CExListCtrl* List(int tab) const { return m_lists[static_cast<size_t>(tab)]; }
    AttrDefModel* Model(int tab) const { return m_models[static_cast<size_t>(tab)]; }
    QToolBar* ToolBar() const { return m_toolbar; }
    QAction* AddAction() const { return m_add; }
    QAction* InsertAction() const { return m_insert; }
    QAction* DeleteAction() const { return m_delete; }
    QAction* LoadTemplateAction() const { return m_loadTemplate; }
    // The row last picked in the list of a tab (-1: none).
    int CurrentRow(int tab) const { return m_currentRows[static_cast<size_t>(tab)]; }

    void OnAdd();
    void OnInsert();
    void OnDelete();
    void OnLoadTemplate();
    void UpdateActions();

signals:
    void edited();

private:
    bool CurrentRowValid() const;

    FileDialogs& m_dialogs;
    const TextCodec& m_codec;
    CDBCDataElementManager* m_manager = nullptr;
    int64_t m_maxFileMB = 1024;
    QToolBar* m_toolbar;
    QTabWidget* m_tabs;
    std::array<CExListCtrl*, 4> m_lists{};
    std::array<AttrDefModel*, 4> m_models{};
    std::array<int, 4> m_currentRows{-1, -1, -1, -1};
    QAction* m_add;
    QAction* m_insert;
    QAction* m_delete;
    QAction* m_loadTemplate;
};
