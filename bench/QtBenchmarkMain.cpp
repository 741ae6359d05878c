// main() of the benchmarks that need Qt widgets: an application on the offscreen
// platform (unless QT_QPA_PLATFORM names another), then Google Benchmark.
#include "QtBenchmarkMain.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<std::function<void()>>& Cleanups()
{
    static std::vector<std::function<void()>> cleanups;
    return cleanups;
}

} // namespace

void AtBenchmarksEnd(std::function<void()> cleanup)
{
    Cleanups().push_back(std::move(cleanup));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::function<void()>& cleanup : Cleanups())
        cleanup();
    return 0;
}
