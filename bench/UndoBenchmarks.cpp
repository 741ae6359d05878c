// Undo and redo on the reference database (3,000 messages, about 24,000 signals): one step
// committed, undone and redone with the element tree filled as in the program, and the
// memory 100 steps take. The database is the file PELMORA_BIG_DBC names (tools/bench.sh
// writes it with ../shared/tools/gen_big_dbc.py); without it the benchmarks skip.
// Run offscreen: QT_QPA_PLATFORM=offscreen ./pelmora4-undo-bench
#include "app/CPelmora4Doc.h"
#include "app/DocumentPanes.h"
#include "common/FileDialogs.h"
#include "common/TextCodec.h"
#include "diagram/CPelmora4View.h"
#include "model/CDBCDataElementManager.h"
#include "model/ModelEdits.h"
#include "panes/CFileView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

class NoDialogs : public FileDialogs {
public:
    QString OpenFile(QWidget*, const QString&, const QString&) override { return {}; }
    QString SaveFile(QWidget*, const QString&, const QString&) override { return {}; }
};

// The element tree as the main window gives it to the document.
class TreePanes : public DocumentPanes {
public:
    explicit TreePanes(const TextCodec& codec)
        : tree(codec)
    {
    }
    void ClearPanes() override { tree.Clear(); }
    void* InsertTreeItem(CDBCElement* element) override { return tree.InsertElement(element); }
    void DeleteTreeItem(CDBCElement* element) override { tree.DeleteItem(element); }
    bool HasTreeItem(const CDBCElement* element) const override
    {
        return tree.ItemOf(const_cast<CDBCElement*>(element)) != nullptr;
    }
    void SetAttrDefCounts(int, int, int, int) override { tree.DefinitionsChanged(); }
    CFileView tree;
};

// The reference database opened in a document with its diagram and tree.
struct Opened {
    Opened()
        : panes(codec)
    {
        document.SetPanes(&panes);
        view.SetDocument(&document);
        ok = document.OnOpenDocument(QString::fromLocal8Bit(qgetenv("PELMORA_BIG_DBC")));
        view.OnInitialUpdate();
    }
    // Renames the n-th message, as the diagram's in-place edit does, and commits the step.
    void RenameStep(int n)
    {
        CDBCDataElementManager& model = document.Model();
        CMSGData* message = model.m_messages[size_t(n) % model.m_messages.size()];
        ModelEdits::Rename(model, *message, "Renamed_" + std::to_string(n));
        document.CommitEdit(QStringLiteral("重命名消息"));
    }
    TextCodec codec{QStringLiteral("UTF-8")};
    NoDialogs dialogs;
    TreePanes panes;
    CPelmora4Doc document{codec, dialogs};
    CPelmora4View view;
    bool ok = false;
};

bool HaveDatabase(benchmark::State& state)
{
    if (qgetenv("PELMORA_BIG_DBC").isEmpty()) {
        state.SkipWithError("PELMORA_BIG_DBC not set (tools/bench.sh sets it)");
        return false;
    }
    return true;
}

void BM_CommitStep(benchmark::State& state)
{
    if (!HaveDatabase(state))
        return;
    Opened opened;
    int n = 0;
    for (auto _ : state)
        opened.RenameStep(n++);
}
BENCHMARK(BM_CommitStep)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_Undo(benchmark::State& state)
{
    if (!HaveDatabase(state))
        return;
    Opened opened;
    for (int n = 0; n < 2; ++n)
        opened.RenameStep(n);
    for (auto _ : state) {
        opened.document.Undo(); // back to the first rename
        state.PauseTiming();
        opened.document.Redo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Undo)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Redo(benchmark::State& state)
{
    if (!HaveDatabase(state))
        return;
    Opened opened;
    for (int n = 0; n < 2; ++n)
        opened.RenameStep(n);
    for (auto _ : state) {
        state.PauseTiming();
        opened.document.Undo();
        state.ResumeTiming();
        opened.document.Redo();
    }
}
BENCHMARK(BM_Redo)->Iterations(5)->Unit(benchmark::kMillisecond);

// The history's own size after 100 steps, each a rename somewhere in the database.
void BM_MemoryOf100Steps(benchmark::State& state)
{
    if (!HaveDatabase(state))
        return;
    for (auto _ : state) {
        Opened opened;
        for (int n = 0; n < 100; ++n)
            opened.RenameStep(n * 29);
        state.counters["history_MB"] = double(opened.document.History().Bytes()) / (1024.0 * 1024.0);
        state.counters["steps"] = opened.document.History().StepCount();
    }
}
BENCHMARK(BM_MemoryOf100Steps)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
