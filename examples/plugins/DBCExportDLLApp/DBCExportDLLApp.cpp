// The sample plug-in: a window with the open database's messages and signals, which
// can be saved as a CSV file (UTF-8).

#include "SignalTableModel.h"

#include "app/PluginApi.h"
#include "common/TextCodec.h"
#include "dbcfile/AtomicFile.h"
#include "model/CDBCDataElementManager.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Set by InitPelmoraDLL and read by ShowPelmoraDLLMainWnd; it is borrowed, and nothing here
// deletes it.
CDBCDataElementManager* g_manager = nullptr;

bool SaveCsv(const QString& path, const QString& csv)
{
    // A byte order mark, so spreadsheet programs read UTF-8.
    const QByteArray bytes = "\xEF\xBB\xBF" + csv.toUtf8();
    // The view points into `bytes`, which lives until the call returns, and carries an explicit
    // length.
    return AtomicFile::WriteAll(QFile::encodeName(path).toStdString(),
        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), nullptr);
}

void ShowWindow(CDBCDataElementManager& manager)
{
    // The program's setting of the DBC files' code page.
    const TextCodec codec(QSettings().value(QStringLiteral("Settings/DbcEncoding")).toString());
    // Declared before the dialog so that it is destroyed after it: the table view uses the model
    // without owning it.
    SignalTableModel model(manager, codec);

    QDialog window;
    window.setObjectName(QStringLiteral("DBCExportWindow"));
    window.setWindowTitle(QStringLiteral("DBC 报文和信号"));
    auto* table = new QTableView(&window);
    table->setObjectName(QStringLiteral("SignalTable"));
    table->setModel(&model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    // These totals come from the manager, not from the table rows: one message with 3 signals and
    // one with none show as 2 and 3, above 4 rows.
    auto* count = new QLabel(QStringLiteral("%1 个报文，%2 个信号")
                                 .arg(manager.m_messages.size())
                                 .arg(manager.m_signals.size()),
        &window);
    auto* exportButton = new QPushButton(QStringLiteral("导出CSV"), &window);
    exportButton->setObjectName(QStringLiteral("ExportCsvButton"));
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), &window);
    QObject::connect(closeButton, &QPushButton::clicked, &window, &QDialog::accept);
    // Capturing locals by reference works because exec() below keeps this function running for as
    // long as the button can be clicked.
    QObject::connect(exportButton, &QPushButton::clicked, &window, [&window, &model] {
        const QString path = QFileDialog::getSaveFileName(&window, QStringLiteral("导出CSV"),
            QStringLiteral("signals.csv"), QStringLiteral("CSV (*.csv)"));
        // A cancelled file dialog returns an empty path, so nothing is written and no warning
        // appears.
        if (path.isEmpty())
            return;
        if (!SaveCsv(path, model.ToCsv()))
            QMessageBox::warning(&window, window.windowTitle(), QStringLiteral("无法写入文件 %1").arg(path));
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(count, 1);
    buttons->addWidget(exportButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(table, 1);
    layout->addLayout(buttons);
    window.resize(900, 500);
    // Blocks until the dialog closes; the model, codec and widgets are locals that must last that
    // long.
    window.exec();
}

} // namespace

// Only stores the pointer, so it has to be called before ShowPelmoraDLLMainWnd, and the manager
// must stay alive until that window closes.
PELMORA_PLUGIN_EXPORT void InitPelmoraDLL(CDBCDataElementManager* manager)
{
    g_manager = manager;
}

PELMORA_PLUGIN_EXPORT void ShowPelmoraDLLMainWnd()
{
    if (g_manager)
        ShowWindow(*g_manager);
    // Without a new InitPelmoraDLL call, showing the window again does nothing.
    g_manager = nullptr; // the program unloads the library next
}
