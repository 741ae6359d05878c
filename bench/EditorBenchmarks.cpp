// Speed of the element editors. The signal layout grid is redrawn after every change of
// a signal field, so one repaint (shapes rebuilt from the model, picture painted) of a
// 64-byte message with 200 signals must stay well under a frame: goal 5 ms.
// Run offscreen: QT_QPA_PLATFORM=offscreen ./pelmora4-editor-bench
#include "dbcfile/DBCFileOperation.h"
#include "editors/CMSGSIGStatic1.h"
#include "editors/SignalGridHost.h"
#include "model/CDBCDataElementManager.h"
#include "model/CMSGData.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// One 64-byte message with `count` signals, Intel and Motorola alternating, lengths
// 1 to 12, many of them overlapping (the red frames are drawn too).
std::string CrowdedMessage(int count)
{
    std::string text = "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: Node\n\nBO_ 1 Crowded: 64 Node\n";
    for (int i = 0; i < count; ++i) {
        const int length = 1 + i % 12;
        const bool motorola = i % 2 == 1;
        // Motorola start bits are the top bit of a byte early enough for the length.
        const int start = motorola ? 8 * ((i * 13) % 60) + 7 : (i * 37) % 500;
        text += " SG_ Sig" + std::to_string(i) + " : " + std::to_string(start) + "|" + std::to_string(length)
            + (motorola ? "@0+" : "@1+") + " (1,0) [0|0] \"\" Node\n";
    }
    return text;
}

struct WholeMessage : SignalGridHost {
    int GridMode() const override { return 2; }
    int ContextKind() const override { return 1; }
    int SwitchFilter() const override { return -1; }
};

struct CrowdedGrid {
    explicit CrowdedGrid(int height)
    {
        ok = manager.m_fileOp->ReadDbc(CrowdedMessage(200)) == 0;
        if (!ok)
            return;
        CMSGData* message = manager.m_messages.front();
        message->BuildBitMap(-1);
        grid.resize(height * 15 / 16, height);
        grid.SetGridData(message, nullptr, -1);
        grid.LayoutGrid();
    }
    CDBCDataElementManager manager;
    WholeMessage host;
    CMSGSIGStatic1 grid{host};
    bool ok = false;
};

// A repaint of the message editor's grid at client heights of 320 and 640 pixels:
// what every change of a signal field costs.
void BM_RepaintCrowdedGrid(benchmark::State& state)
{
    CrowdedGrid f(int(state.range(0)));
    if (!f.ok) {
        state.SkipWithError("the generated database did not read");
        return;
    }
    for (auto _ : state) {
        f.grid.RepaintGrid();
        benchmark::DoNotOptimize(f.grid.Picture().constBits());
    }
    state.counters["shapes"] = double(f.grid.Shapes().size());
    state.counters["rows"] = f.grid.Geometry().rowCount;
}
BENCHMARK(BM_RepaintCrowdedGrid)->Arg(320)->Arg(640)->MinTime(1.0)->Unit(benchmark::kMillisecond);

// Layout and repaint, the grid's texts and lines painted again too: what a change of
// the message's length or of the dialog's size costs.
void BM_LayoutAndRepaintCrowdedGrid(benchmark::State& state)
{
    CrowdedGrid f(int(state.range(0)));
    if (!f.ok) {
        state.SkipWithError("the generated database did not read");
        return;
    }
    for (auto _ : state) {
        f.grid.LayoutGrid();
        f.grid.RepaintGrid();
        benchmark::DoNotOptimize(f.grid.Picture().constBits());
    }
}
BENCHMARK(BM_LayoutAndRepaintCrowdedGrid)->Arg(320)->Arg(640)->MinTime(1.0)->Unit(benchmark::kMillisecond);

} // namespace
