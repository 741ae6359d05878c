/*
 * Builds a tabbed pane of four definition lists and carries out its toolbar commands on the active
 * tab. One index ties together a tab, its element kind, model, list and remembered row. Pressing a
 * cell stores its row, UpdateActions derives the button states from it, and OnInsert and OnDelete
 * hand it to the tab's model. Edits reported by the models are passed on through the pane's own
 * edited signal. Loading a template writes straight into the manager's lists instead, so it has to
 * reset the models and emit edited itself.
 */
#include "CClassView.h"

#include "AttrDefModel.h"
#include "AttrDefsAccess.h"
#include "CExListCtrl.h"

#include "common/CommandIds.h"
#include "common/FileDialogs.h"
#include "common/DbcFileBytes.h"
#include "common/MessageBoxes.h"
#include "dbcfile/DBCFileOperation.h"
#include "model/CDBCDataElementManager.h"

#include <QAction>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include "CExMFCTabCtrl.h"
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <set>

namespace {
// The position is the tab index, so the order must match tabNames in the constructor.
constexpr int kKinds[4] = {KIND_BUS, KIND_NODE, KIND_MESSAGE, KIND_SIGNAL};

// The toolbar's images (16 x 15): add, insert, delete, template file.
QIcon ToolImage(int id)
{
    QPixmap pixmap(16, 15);
    // A new QPixmap has undefined content, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen green(QColor(30, 140, 60), 2.5), red(QColor(200, 30, 30), 2.5), dark(QColor(60, 60, 60), 1);
    // The ids are those the constructor passes to its action helper; 32779 has no case of its own
    // and gets the sheet.
    switch (id) {
    case 144: // a plus
        painter.setPen(green);
        painter.drawLine(QPointF(8, 2), QPointF(8, 13));
        painter.drawLine(QPointF(2.5, 7.5), QPointF(13.5, 7.5));
        break;
    case 143: // a row with a plus in front of it
        painter.setPen(dark);
        painter.setBrush(QColor(220, 230, 245));
        painter.drawRect(QRectF(6.5, 8.5, 9, 5));
        painter.setPen(green);
        painter.drawLine(QPointF(4, 1), QPointF(4, 9));
        painter.drawLine(QPointF(0.5, 5), QPointF(7.5, 5));
        break;
    case 32778: // a cross
        painter.setPen(red);
        painter.drawLine(QPointF(3, 2.5), QPointF(13, 12.5));
        painter.drawLine(QPointF(13, 2.5), QPointF(3, 12.5));
        break;
    default: // a sheet with lines
        painter.setPen(dark);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(2.5, 0.5, 11, 14));
        painter.setPen(QPen(QColor(30, 110, 200), 1));
        // Gives three lines, at y = 4, 7 and 10; the added 0.5 centres the one-pixel pen on a
        // pixel row.
        for (int y = 4; y <= 11; y += 3)
            painter.drawLine(QPointF(5, y + 0.5), QPointF(11, y + 0.5));
        break;
    }
    return QIcon(pixmap);
}
} // namespace

// The codec and dialogs are held by reference and must outlive the pane. The child widgets,
// actions and models belong to Qt's parent tree and need no deletion here.
CClassView::CClassView(const TextCodec& codec, FileDialogs& dialogs, QWidget* parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
    , m_codec(codec)
    , m_toolbar(new QToolBar(this))
    , m_tabs(new CExMFCTabCtrl(this))
{
    setObjectName(QStringLiteral("AttrDefPaneContents"));
    m_toolbar->setObjectName(QStringLiteral("AttrDefToolBar"));
    m_toolbar->setIconSize(QSize(16, 15));
    auto action = [this](int id, const QString& text, const QString& tip) {
        QAction* a = m_toolbar->addAction(ToolImage(id), text);
        a->setData(id);
        a->setToolTip(tip);
        a->setStatusTip(tip);
        return a;
    };
    m_add = action(144, QStringLiteral("+"), QStringLiteral("Add New Attribute"));
    m_insert = action(143, QStringLiteral("↑+"), QStringLiteral("Insert New Attribute"));
    m_delete = action(32778, QStringLiteral("×"), QStringLiteral("Del Selected Attribute"));
    // The expanding spacer takes up the free width and pushes the template button to the far end.
    auto* spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);
    m_loadTemplate = action(32779, QStringLiteral("T"), QStringLiteral("Load Attribute from Template File"));
    connect(m_add, &QAction::triggered, this, &CClassView::OnAdd);
    connect(m_insert, &QAction::triggered, this, &CClassView::OnInsert);
    connect(m_delete, &QAction::triggered, this, &CClassView::OnDelete);
    connect(m_loadTemplate, &QAction::triggered, this, &CClassView::OnLoadTemplate);

    const QString tabNames[4] = {QStringLiteral("项目"), QStringLiteral("节点"), QStringLiteral("消息"), QStringLiteral("信号")};
    for (size_t i = 0; i < 4; ++i) {
        m_models[i] = new AttrDefModel(kKinds[i], codec, this);
        // Created without a parent; addTab below gives it one, and with that an owner.
        m_lists[i] = new CExListCtrl;
        m_lists[i]->setObjectName(QStringLiteral("AttrDefList%1").arg(i + 1));
        m_lists[i]->setModel(m_models[i]);
        m_lists[i]->SetColumnWidths({20, 60, 60, 60, 100});
        m_tabs->addTab(m_lists[i], tabNames[i]);
        connect(m_models[i], &AttrDefModel::edited, this, &CClassView::edited);
        // Captures i by value because it runs long after the loop has ended. An invalid index
        // forgets the row of that tab.
        auto pick = [this, i](const QModelIndex& index) {
            m_currentRows[i] = index.isValid() ? index.row() : -1;
            UpdateActions();
        };
        connect(m_lists[i], &QAbstractItemView::pressed, this, pick);
        connect(m_lists[i], &QAbstractItemView::doubleClicked, this, pick);
        // A reset or removal can leave the remembered row past the end of the list, so the buttons
        // are checked again.
        connect(m_models[i], &QAbstractItemModel::modelReset, this, &CClassView::UpdateActions);
        connect(m_models[i], &QAbstractItemModel::rowsRemoved, this, &CClassView::UpdateActions);
    }
    // Each tab remembers its own row, so switching tabs can change which buttons apply.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CClassView::UpdateActions);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_tabs, 1);
    // No row is picked yet, so this starts with insert and delete disabled.
    UpdateActions();
}

// The pointer is held here for OnLoadTemplate and handed to each model as well. Change it through
// this method, or the template would be loaded into a different manager than the one the lists
// show.
void CClassView::SetManager(CDBCDataElementManager* manager)
{
    m_manager = manager;
    for (AttrDefModel* model : m_models)
        model->SetManager(manager);
}

// The remembered rows are kept, so a row that still exists in the new list stays the target of
// insert and delete.
void CClassView::Reset()
{
    for (AttrDefModel* model : m_models)
        model->Reset();
    UpdateActions();
}

// The remembered row is compared with the present row count on every call because nothing adjusts
// it when rows disappear: with row 4 remembered and four rows left, 4 < 4 fails. currentIndex is
// -1 when there is no tab.
bool CClassView::CurrentRowValid() const
{
    const int tab = m_tabs->currentIndex();
    if (tab < 0 || tab > 3)
        return false;
    const int row = m_currentRows[static_cast<size_t>(tab)];
    return row >= 0 && row < m_models[static_cast<size_t>(tab)]->rowCount();
}

void CClassView::UpdateActions()
{
    const bool valid = CurrentRowValid();
    // Only these two need a picked row; adding goes to the end of the list and stays enabled.
    m_insert->setEnabled(valid);
    m_delete->setEnabled(valid);
}

void CClassView::OnAdd()
{
    const int tab = m_tabs->currentIndex();
    if (tab >= 0 && tab < 4)
        m_models[static_cast<size_t>(tab)]->Append();
    UpdateActions();
}

void CClassView::OnInsert()
{
    const int tab = m_tabs->currentIndex();
    // A valid row implies a tab from 0 to 3, so the array accesses need no check of their own.
    if (CurrentRowValid())
        m_models[static_cast<size_t>(tab)]->InsertBefore(m_currentRows[static_cast<size_t>(tab)]);
    UpdateActions();
}

void CClassView::OnDelete()
{
    const int tab = m_tabs->currentIndex();
    // The remembered number does not move: after row 2 is deleted, it means the definition that
    // was row 3, and a second click deletes that one.
    if (CurrentRowValid())
        m_models[static_cast<size_t>(tab)]->Remove(m_currentRows[static_cast<size_t>(tab)]);
    UpdateActions();
}

void CClassView::OnLoadTemplate()
{
    if (!m_manager)
        return;
    // An empty path means that the dialog was cancelled.
    const QString path = m_dialogs.OpenFile(this, QString(), QStringLiteral("DBC File(*.dbc)"));
    if (path.isEmpty())
        return;
    const std::optional<QByteArray> read = ReadDbcFileBytes(path, m_maxFileMB, this);
    if (!read)
        return;
    const QByteArray& bytes = *read;
    // A temporary manager that is gone when this method returns, so whatever is kept must be
    // copied out of it. A failed read leaves the open document untouched.
    CDBCDataElementManager source;
    // Only its definitions are taken: the file is never saved from here.
    if (source.m_fileOp->ReadDbc(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
            DBCFileOperation::Keeping::ModelOnly)
        != DBCFileOperation::kReadSuccess) {
        MessageBoxes::Show(QStringLiteral("无法读取DBC文件 %1").arg(path), this);
        return;
    }
    int added = 0;
    for (size_t i = 0; i < 4; ++i) {
        auto* from = AttrDefsOfKind(&source, kKinds[i]);
        auto* to = AttrDefsOfKind(m_manager, kKinds[i]);
        // Built anew for each kind, so a node and a message definition may share a name.
        std::set<std::string> names;
        for (const AttrRecord& def : *to)
            names.insert(def.m_name);
        for (AttrRecord def : *from) {
            // The insert tests and records the name in one step: definitions the document already
            // has win over the template's, and of duplicates within the template the first is
            // taken. Names must match exactly, including case.
            if (!names.insert(def.m_name).second)
                continue;
            def.m_valueSet = 0;
            // Appended at the end because element values refer to their definition by index
            // (m_defIndex); inserting earlier would shift the existing ones.
            to->push_back(def);
            ++added;
        }
        // The records were added behind the model's back, so it must re-read its rows.
        m_models[i]->Reset();
    }
    UpdateActions();
    // Emitted once for the whole load, and not when every definition was already there; the
    // message below appears either way.
    if (added > 0)
        emit edited();
    MessageBoxes::Show(QStringLiteral("Loaded %1 attribute definitions from the template file.").arg(added), this);
}
