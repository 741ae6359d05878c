// Edits, undo and redo on the reference database (3,000 messages, about 24,000 signals)
// in the program's main window, measured over what the user waits for: the model
// operation, the undo step, the element tree and lists, and the repaint of the window
// (diagram included). Each step is taken as the program takes it (the same edit-layer
// call and commit as the diagram, the lists or the message editor), then the events it
// posted are handled and the window is painted. Goals: each edit 50 ms or less, each undo
// and redo 100 ms or less, opening until drawn 1 s or less.
// The database is the file PELMORA_BIG_DBC names (tools/bench.sh writes it with
// ../shared/tools/gen_big_dbc.py); without it the benchmarks skip.
// Run offscreen: QT_QPA_PLATFORM=offscreen ./pelmora4-window-bench
#include "QtBenchmarkMain.h"

#include "app/AppSettings.h"
#include "app/CMainFrame.h"
#include "app/CPelmora4App.h"
#include "app/CPelmora4Doc.h"
#include "common/FileDialogs.h"
#include "diagram/CPelmora4View.h"
#include "diagram/CViewElementContain.h"
#include "diagram/DiagramSignalLink.h"
#include "editors/CMSGEditDlg.h"
#include "editors/CSIGDataProperty.h"
#include "editors/SignalFieldsPanel.h"
#include "model/AttributeEdits.h"
#include "model/CDBCDataElementManager.h"
#include "model/ModelEdits.h"
#include "model/SignalEdits.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

class NoDialogs : public FileDialogs {
public:
    QString OpenFile(QWidget*, const QString&, const QString&) override { return {}; }
    QString SaveFile(QWidget*, const QString&, const QString&) override { return {}; }
};

QString BigDbc()
{
    return QString::fromLocal8Bit(qgetenv("PELMORA_BIG_DBC"));
}

// Handles what the step posted and paints the whole window, as the screen would show it.
void Settle(QWidget& window)
{
    QApplication::processEvents();
    window.repaint();
    QApplication::processEvents();
}

// The program as it starts on the reference file: settings and recovery copies in a
// folder of their own, no update check, the main window shown and drawn.
class Program {
public:
    Program()
    {
        AppEnvironment environment;
        environment.programDir = m_dir.filePath(QStringLiteral("program"));
        environment.settings = std::make_unique<AppSettings>(m_dir.filePath(QStringLiteral("user.ini")));
        environment.fileDialogs = std::make_unique<NoDialogs>();
        environment.recoveryFolder = m_dir.filePath(QStringLiteral("recovery"));
        environment.autoSaveIntervalMs = 60 * 60 * 1000;
        environment.updateWaitMs = 0;
        m_app = std::make_unique<CPelmora4App>(std::move(environment));
        ok = m_app->InitInstance({QStringLiteral("Pelmora4"), BigDbc()}) && Model().m_messages.size() > 100;
        Settle(Window());
    }
    CMainFrame& Window() { return *m_app->MainFrame(); }
    CPelmora4Doc& Document() { return *m_app->Document(); }
    CDBCDataElementManager& Model() { return Document().Model(); }
    CMSGData& Message(size_t n) { return *Model().m_messages[n % Model().m_messages.size()]; }
    CViewElementContain& Diagram() { return Window().GetActiveView()->m_container; }

    bool ok = false;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CPelmora4App> m_app;
};

double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool HaveDatabase(benchmark::State& state)
{
    if (BigDbc().isEmpty()) {
        state.SkipWithError("PELMORA_BIG_DBC not set (tools/bench.sh sets it)");
        return false;
    }
    return true;
}

// One program for all benchmarks: opening it is measured on its own. It goes before
// the application does.
Program& Shared()
{
    static std::unique_ptr<Program> program;
    if (!program) {
        program = std::make_unique<Program>();
        AtBenchmarksEnd([] { program.reset(); });
    }
    return *program;
}

void BM_OpenUntilDrawn(benchmark::State& state)
{
    if (!HaveDatabase(state))
        return;
    for (auto _ : state) {
        auto program = std::make_unique<Program>();
        state.PauseTiming(); // closing is not measured
        if (!program->ok)
            state.SkipWithError("the reference file did not open");
        program.reset();
        state.ResumeTiming();
    }
    state.counters["goal_ms"] = 1000;
}
BENCHMARK(BM_OpenUntilDrawn)->Iterations(3)->Unit(benchmark::kMillisecond);

// An edit measured until drawn, then its undo and its redo, each as a benchmark of its
// own; `edit` makes the n-th such edit and commits it.
void MeasureEdit(benchmark::State& state, const std::function<void(Program&, int)>& edit)
{
    if (!HaveDatabase(state))
        return;
    Program& program = Shared();
    if (!program.ok) {
        state.SkipWithError("the reference file did not open");
        return;
    }
    static int n = 0;
    const int phase = int(state.range(0)); // 0 edit, 1 undo, 2 redo
    state.counters["goal_ms"] = phase == 0 ? 50 : 100;
    for (auto _ : state) {
        if (phase != 0)
            state.PauseTiming();
        edit(program, n++);
        Settle(program.Window());
        if (phase == 0)
            continue;
        if (phase == 2) {
            program.Document().Undo();
            Settle(program.Window());
        }
        state.ResumeTiming();
        if (phase == 1)
            program.Document().Undo();
        else
            program.Document().Redo();
        Settle(program.Window());
    }
}

// The diagram's in-place rename of a message.
void RenameMessage(Program& program, int n)
{
    CMSGData& message = program.Message(size_t(n) * 37);
    ModelEdits::Rename(program.Model(), message, "Renamed_" + std::to_string(n));
    program.Document().CommitEdit(QStringLiteral("重命名消息"));
}

// "保存修改" in the message editor after a new factor was typed (the editor open before).
void ChangeFactor(Program& program, int n)
{
    CMSGData& message = program.Message(size_t(n) * 41 + 3);
    if (message.Signals().empty())
        return;
    DiagramSignalLink link(program.Diagram());
    CMSGEditDlg dialog(program.Document(), message, &link, &program.Window());
    dialog.SelectSignal(message.Signals().front());
    dialog.Panel()->PropertyPage()->FactorEdit()->setText(QString::number(0.5 + n % 7));
    dialog.SaveButton()->click();
}

// A signal dragged onto another message of the diagram.
void MoveSignal(Program& program, int n)
{
    CMSGData& from = program.Message(size_t(n) * 43 + 5);
    CMSGData& to = program.Message(size_t(n) * 43 + 6);
    if (from.Signals().empty())
        return;
    CSIGData& signal = *from.Signals().back();
    if (ModelEdits::PlaceSignal(program.Model(), to, signal) != ModelEdits::Refusal::None)
        return;
    program.Diagram().SyncSignalElements(&from);
    program.Diagram().SyncSignalElements(&to);
    program.Document().CommitEdit(QStringLiteral("移动信号"));
}

// "删除选择信号" in the message editor.
void DeleteSignal(Program& program, int n)
{
    CMSGData& message = program.Message(size_t(n) * 47 + 7);
    if (message.Signals().empty())
        return;
    DiagramSignalLink link(program.Diagram());
    CMSGEditDlg dialog(program.Document(), message, &link, &program.Window());
    dialog.SelectSignal(message.Signals().back());
    dialog.DeleteButton()->click();
}

void AddSignal(Program& program, int n)
{
    CMSGData& message = program.Message(size_t(n) * 53 + 11);
    SignalEdits::SignalForm form;
    form.layout.name = "Added_" + std::to_string(n);
    form.layout.startBit = 0;
    form.layout.bitLength = 1;
    CSIGData* added = nullptr;
    if (SignalEdits::AddSignal(program.Model(), message, form, &added) != ModelEdits::Refusal::None)
        return;
    program.Window().InsertTreeItem(added);
    program.Diagram().SyncSignalElements(&message);
    program.Document().CommitEdit(QStringLiteral("添加信号"));
}

// A message's attribute value typed into the element tree's value list.
void SetAttribute(Program& program, int n)
{
    CMSGData& message = program.Message(size_t(n) * 59 + 13);
    if (program.Model().m_msgAttrDefs.empty())
        return;
    const std::string name = program.Model().m_msgAttrDefs.front().m_name;
    if (AttributeEdits::SetValue(program.Model(), message, name, std::to_string(10 + n % 50)) == ModelEdits::Refusal::None)
        program.Document().CommitEdit(QStringLiteral("修改元素的注释或特征值"));
}

// Resident memory of the program after 100 steps (renames all over the database), the
// history included. Goal: 300 MB or less.
void BM_MemoryWith100Steps(benchmark::State& state)
{
    if (!HaveDatabase(state))
        return;
    for (auto _ : state) {
        Program program;
        for (int n = 0; n < 100; ++n) {
            RenameMessage(program, 1000 + n * 29);
            Settle(program.Window());
        }
        state.counters["resident_MB"] = ResidentMegabytes();
        state.counters["history_MB"] = double(program.Document().History().Bytes()) / (1024.0 * 1024.0);
        state.counters["goal_MB"] = 300;
    }
}
BENCHMARK(BM_MemoryWith100Steps)->Iterations(1)->Unit(benchmark::kMillisecond);

#define EDIT_BENCHMARK(Name, Edit)                                   \
    void BM_##Name(benchmark::State& state) { MeasureEdit(state, Edit); } \
    BENCHMARK(BM_##Name)->ArgName("edit_undo_redo")->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kMillisecond)

EDIT_BENCHMARK(RenameMessage, RenameMessage);
EDIT_BENCHMARK(ChangeFactor, ChangeFactor);
EDIT_BENCHMARK(MoveSignal, MoveSignal);
EDIT_BENCHMARK(DeleteSignal, DeleteSignal);
EDIT_BENCHMARK(AddSignal, AddSignal);
EDIT_BENCHMARK(SetAttribute, SetAttribute);

} // namespace
