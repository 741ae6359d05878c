// Speed of the element tree pane on elements with huge comments: selecting an element
// whose comment is 2 MB without a blank must not block the window (goal: under 100 ms).
// Run offscreen: QT_QPA_PLATFORM=offscreen ./pelmora4-pane-bench
#include "common/TextCodec.h"
#include "model/CNODEData.h"
#include "panes/CElementComments.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Shows the comment of a node on a visible comment page and lets the box lay it out.
// Argument: the comment's size in kilobytes.
void BM_SelectElementWithLongComment(benchmark::State& state)
{
    TextCodec codec(QStringLiteral("UTF-8"));
    CElementComments page(codec);
    page.resize(300, 200);
    page.show();
    CNODEData big;
    big.m_kind = KIND_NODE;
    big.m_comment = std::string(size_t(state.range(0)) * 1024, 'x');
    CNODEData small;
    small.m_kind = KIND_NODE;
    small.m_comment = "short";
    for (auto _ : state) {
        page.SetElement(&big);
        page.Edit()->repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        page.SetElement(&small);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectElementWithLongComment)->Arg(4)->Arg(200)->Arg(2048)->Unit(benchmark::kMillisecond);

} // namespace
