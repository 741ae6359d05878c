// Speed of the topology diagram on a large database: 3,000 messages on 100 nodes.
// Opening (read + diagram rebuild) and repainting the visible area at several zoom
// factors. Run offscreen: QT_QPA_PLATFORM=offscreen ./pelmora4-diagram-bench
// With PELMORA_BIG_DBC naming the shared reference file (gen_big_dbc.py ... 3000 12),
// also opening it with every signal element and repainting it. Goals: open under 1 s,
// a full repaint of 1280 x 800 under 16 ms at zoom 1.0 and at the smallest zoom.
#include "app/CPelmora4Doc.h"
#include "common/FileDialogs.h"
#include "common/TextCodec.h"
#include "diagram/CPelmora4View.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sys/resource.h>
#include <memory>
#include <string>

namespace {

// 100 nodes, 30 messages each, 4 signals per message.
std::string LargeTopology(int nodes, int messagesPerNode)
{
    std::string text = "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_:";
    for (int n = 0; n < nodes; ++n)
        text += " Node" + std::to_string(n);
    text += "\n\n";
    int id = 1;
    for (int n = 0; n < nodes; ++n) {
        for (int m = 0; m < messagesPerNode; ++m, ++id) {
            text += "BO_ " + std::to_string(id) + " Msg" + std::to_string(id) + ": 8 Node" + std::to_string(n) + "\n";
            for (int s = 0; s < 4; ++s) {
                text += " SG_ Sig" + std::to_string(id) + "_" + std::to_string(s) + " : " + std::to_string(s * 16)
                    + "|16@1+ (1,0) [0|65535] \"\" Node" + std::to_string((n + 1) % nodes) + "\n";
            }
            text += "\n";
        }
    }
    return text;
}

class NoDialogs : public FileDialogs {
public:
    QString OpenFile(QWidget*, const QString&, const QString&) override { return {}; }
    QString SaveFile(QWidget*, const QString&, const QString&) override { return {}; }
};

struct Fixture {
    Fixture()
    {
        path = dir.filePath(QStringLiteral("large.dbc"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        const std::string text = LargeTopology(100, 30);
        file.write(text.data(), qint64(text.size()));
    }
    QTemporaryDir dir;
    QString path;
    TextCodec codec{QStringLiteral("UTF-8")};
    NoDialogs dialogs;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_OpenLargeDiagram(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        auto document = std::make_unique<CPelmora4Doc>(f.codec, f.dialogs);
        auto view = std::make_unique<CPelmora4View>();
        view->SetDocument(document.get());
        document->OnOpenDocument(f.path);
        view->OnInitialUpdate();
        benchmark::DoNotOptimize(view->m_container.ElementCount());
        state.PauseTiming(); // closing is not part of opening
        view.reset();
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLargeDiagram)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_RebuildOnly(benchmark::State& state)
{
    Fixture& f = Shared();
    CPelmora4Doc document(f.codec, f.dialogs);
    CPelmora4View view;
    view.SetDocument(&document);
    document.OnOpenDocument(f.path);
    for (auto _ : state) {
        view.OnInitialUpdate();
        benchmark::DoNotOptimize(view.m_container.ElementCount());
    }
    state.counters["elements"] = double(view.m_container.ElementCount());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_RebuildOnly)->Iterations(5)->Unit(benchmark::kMillisecond);

// A repaint of a 1280 x 800 viewport in the middle of the diagram at zoom 1.25^-k.
void BM_PaintVisible(benchmark::State& state)
{
    Fixture& f = Shared();
    CPelmora4Doc document(f.codec, f.dialogs);
    CPelmora4View view;
    view.SetDocument(&document);
    document.OnOpenDocument(f.path);
    view.OnInitialUpdate();
    double scale = 1.0;
    for (int k = 0; k < state.range(0); ++k)
        scale /= 1.25;
    const DiagramLayout& layout = view.m_container.m_layout;
    QImage image(1280, 800, QImage::Format_RGB32);
    const double left = layout.width / 2.0, bottom = 0;
    const LRect visible{int(left), int(bottom), int(left + 1280 / scale), int(bottom + 800 / scale)};
    const QTransform toDevice(scale, 0, 0, -scale, -left * scale, (bottom * scale) + 800);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        view.RenderTo(painter, toDevice, scale, visible);
    }
    state.counters["scale"] = scale;
}
BENCHMARK(BM_PaintVisible)->Arg(0)->Arg(3)->Arg(6)->Arg(11)->MinTime(1.0)->Unit(benchmark::kMillisecond);

// The reference file, opened as a user opens it: read, then the diagram with an element
// for every node, message and fitting signal.
void BM_OpenBigDbc(benchmark::State& state)
{
    const QString path = qEnvironmentVariable("PELMORA_BIG_DBC");
    if (path.isEmpty()) {
        state.SkipWithError("PELMORA_BIG_DBC not set");
        return;
    }
    Fixture& f = Shared();
    size_t elements = 0;
    for (auto _ : state) {
        auto document = std::make_unique<CPelmora4Doc>(f.codec, f.dialogs);
        auto view = std::make_unique<CPelmora4View>();
        view->SetDocument(document.get());
        document->OnOpenDocument(path);
        view->OnInitialUpdate();
        elements = view->m_container.ElementCount();
        state.PauseTiming();
        view.reset();
        document.reset();
        state.ResumeTiming();
    }
    state.counters["elements"] = double(elements);
}
BENCHMARK(BM_OpenBigDbc)->Iterations(3)->Unit(benchmark::kMillisecond);

// A full repaint of a 1280 x 800 view of the reference file at zoom 1.25^-k, over its
// busiest part (the first node's messages and their signals, bottom left).
void BM_PaintBigDbc(benchmark::State& state)
{
    const QString path = qEnvironmentVariable("PELMORA_BIG_DBC");
    if (path.isEmpty()) {
        state.SkipWithError("PELMORA_BIG_DBC not set");
        return;
    }
    Fixture& f = Shared();
    CPelmora4Doc document(f.codec, f.dialogs);
    CPelmora4View view;
    view.SetDocument(&document);
    document.OnOpenDocument(path);
    view.OnInitialUpdate();
    double scale = 1.0;
    for (int k = 0; k < state.range(0); ++k)
        scale /= 1.25;
    QImage image(1280, 800, QImage::Format_RGB32);
    const LRect visible{0, 0, int(1280 / scale), int(800 / scale)};
    const QTransform toDevice(scale, 0, 0, -scale, 0, 800);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        view.RenderTo(painter, toDevice, scale, visible);
    }
    state.counters["scale"] = scale;
    if (qEnvironmentVariableIsSet("PELMORA_BENCH_PNG"))
        image.save(qEnvironmentVariable("PELMORA_BENCH_PNG") + QString::number(state.range(0)) + QStringLiteral(".png"));
}
BENCHMARK(BM_PaintBigDbc)->Arg(0)->Arg(11)->MinTime(1.0)->Unit(benchmark::kMillisecond);

} // namespace
