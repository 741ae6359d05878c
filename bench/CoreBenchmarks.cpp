// Speed and memory of the core on large synthetic databases: reading, writing, the
// database check, how the read time grows with the file size, and the memory a
// read model takes. Run them on a Release build: tools/bench.sh.
//
// Goals: read and write at 100 MB/s or more (counter MB_per_s), check 20,000
// messages well under a second, time_ratio_2x at most 2.2 (reading linear in the
// size), and a model of at most 10 times the size of its file (rss_ratio).
//
// Times are CPU times of the benchmark thread, so that other work on a shared
// machine does not slow the figures down.
#include "SyntheticDbc.h"

#include "dbcfile/DBCFileOperation.h"
#include "dbcfile/DatabaseCheck.h"
#include "model/CDBCDataElementManager.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr unsigned kSeed = 20240611;
constexpr double kMegabyte = 1e6;

double GeneratedBytes(int messageCount)
{
    return static_cast<double>(GenerateDbc(messageCount, kSeed).size());
}

// Messages that make about `megabytes` of text, measured on samples so the sizes
// stay right when the generator changes. The text grows linearly with the messages
// but not from zero (the first messages have short standard identifiers), so
// large sizes follow the line through two samples and small ones scale the first.
int MessagesForMegabytes(double megabytes)
{
    constexpr int kSample = 4000;
    static const double sampleBytes = GeneratedBytes(kSample);
    static const double bytesPerMessage = (GeneratedBytes(2 * kSample) - sampleBytes) / kSample;
    double bytes = megabytes * kMegabyte;
    double count = bytes <= sampleBytes ? bytes / sampleBytes * kSample
                                        : kSample + (bytes - sampleBytes) / bytesPerMessage;
    return std::max(1, static_cast<int>(std::lround(count)));
}

// Texts are generated once and kept: making 100 MB takes about as long as reading
// it, and several benchmarks share the same sizes.
const std::string& DbcWithMessages(int messageCount)
{
    static std::map<int, std::string> cache;
    auto [entry, inserted] = cache.try_emplace(messageCount);
    if (inserted)
        entry->second = GenerateDbc(messageCount, kSeed);
    return entry->second;
}

const std::string& DbcOfMegabytes(double megabytes)
{
    return DbcWithMessages(MessagesForMegabytes(megabytes));
}

std::string_view LineOfText(std::string_view text, int line)
{
    size_t start = 0;
    for (int current = 1; current < line && start != std::string_view::npos; ++current) {
        start = text.find('\n', start);
        if (start != std::string_view::npos)
            ++start;
    }
    if (start == std::string_view::npos)
        return {};
    return text.substr(start, text.find('\n', start) - start);
}

// A text that does not read means the generator and the reader disagree, and every
// figure measured after that would be meaningless: stop with the reader's reason.
// `keeping` as the program reads (the record a save needs made beside it) unless told:
// where a benchmark counts the CPU time of its own thread, the record is made at once,
// so that its cost is counted.
std::unique_ptr<CDBCDataElementManager> ReadOrDie(std::string_view text,
    DBCFileOperation::Keeping keeping = DBCFileOperation::Keeping::Text)
{
    auto manager = std::make_unique<CDBCDataElementManager>();
    if (manager->m_fileOp->ReadDbc(text, keeping) != DBCFileOperation::kReadSuccess) {
        const DbcReadError& error = manager->m_fileOp->LastError();
        std::string line(LineOfText(text, error.line));
        std::fprintf(stderr, "synthetic DBC text does not read: line %d, column %d: %s\n  %s\n", error.line,
            error.column, error.Describe().c_str(), line.c_str());
        std::abort();
    }
    return manager;
}

double ThreadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The resident set of the process, as the system sees it.
double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Bytes the program holds from malloc, large blocks mapped on their own included.
double HeapBytesInUse()
{
    struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// Text speed in decimal megabytes (the goals' unit); bytes_per_second, set too,
// is printed in binary units.
void ReportTextRate(benchmark::State& state, size_t bytesPerIteration)
{
    double total = static_cast<double>(bytesPerIteration) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(total));
    state.counters["MB_per_s"] = benchmark::Counter(total / kMegabyte, benchmark::Counter::kIsRate);
    state.counters["text_MB"] = static_cast<double>(bytesPerIteration) / kMegabyte;
}

// Reading a file of about range(0) MB into a fresh model.
void BM_Read(benchmark::State& state)
{
    const std::string& text = DbcOfMegabytes(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<CDBCDataElementManager> manager = ReadOrDie(text);
        // Freeing a large model takes a while, and it is not part of reading.
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    ReportTextRate(state, text.size());
    state.counters["goal_MB_per_s"] = 120; // at least
}
// At least two seconds per size, so that large files are read more than once.
BENCHMARK(BM_Read)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The same read until the record a save needs is made too (a second reading and a
// writing of every statement, on a thread of its own beside the program): the wall time
// until a save could start, and the CPU time of both threads.
void BM_ReadWithRecord(benchmark::State& state)
{
    const std::string& text = DbcOfMegabytes(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<CDBCDataElementManager> manager = ReadOrDie(text);
        benchmark::DoNotOptimize(manager->m_fileOp->KeepsFile()); // waits for the record
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    ReportTextRate(state, text.size());
}
BENCHMARK(BM_ReadWithRecord)->Arg(1)->Arg(10)->MinTime(2.0)->MeasureProcessCPUTime()->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Writing the model of a file of about range(0) MB; the rate counts the bytes written.
void BM_Write(benchmark::State& state)
{
    std::unique_ptr<CDBCDataElementManager> manager = ReadOrDie(DbcOfMegabytes(static_cast<double>(state.range(0))));
    size_t written = 0;
    for (auto _ : state) {
        std::string text = manager->m_fileOp->WriteDbc();
        written = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    ReportTextRate(state, written);
}
BENCHMARK(BM_Write)->Arg(10)->Arg(100)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// Saving a file after one edit (a signal's factor), as the save writes it: the text
// the file was read from with that one statement rewritten. Goal: at most twice the
// time of writing the whole text in the standard format (standard_ms, measured on
// the same model in the same run). The save also reads its text back to compare it
// with the model (read_back_ms), reported beside and not part of the goal. The file
// is the shared reference database when PELMORA_BIG_DBC names it, else a generated
// one of the same size.
void BM_SaveAfterOneEdit(benchmark::State& state)
{
    std::string text = DbcOfMegabytes(3.2);
    if (const char* path = std::getenv("PELMORA_BIG_DBC")) {
        std::ifstream file(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::unique_ptr<CDBCDataElementManager> manager = ReadOrDie(text);
    CSIGData* signal = manager->m_signals[manager->m_signals.size() / 2];
    signal->m_factor *= 2;
    double keep = 0, standard = 0, readBack = 0;
    for (auto _ : state) {
        double start = ThreadCpuSeconds();
        std::string saved = manager->m_fileOp->WriteKeepingFile();
        double kept = ThreadCpuSeconds();
        std::string whole = manager->m_fileOp->WriteDbc();
        double written = ThreadCpuSeconds();
        std::string difference = manager->m_fileOp->ReadBackDifference(saved);
        double checked = ThreadCpuSeconds();
        if (!difference.empty())
            state.SkipWithError(difference.c_str());
        benchmark::DoNotOptimize(whole.data());
        state.SetIterationTime(kept - start);
        keep += kept - start;
        standard += written - kept;
        readBack += checked - written;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["keep_ms"] = keep / runs * 1e3;
    state.counters["standard_ms"] = standard / runs * 1e3;
    state.counters["ratio"] = keep / std::max(standard, 1e-9);
    state.counters["read_back_ms"] = readBack / runs * 1e3;
}
BENCHMARK(BM_SaveAfterOneEdit)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The database check of a model of range(0) messages. The generated network is
// clean, so `findings` should be 0; anything else is a fault in the generator or
// in the check.
void BM_Check(benchmark::State& state)
{
    const int messageCount = static_cast<int>(state.range(0));
    std::unique_ptr<CDBCDataElementManager> manager = ReadOrDie(DbcWithMessages(messageCount));
    size_t findings = 0;
    for (auto _ : state)
        findings = DatabaseCheck::Run(*manager).size();
    state.SetItemsProcessed(state.iterations() * messageCount);
    state.counters["signals"] = static_cast<double>(manager->m_signals.size());
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_Check)->Arg(20000)->Unit(benchmark::kMillisecond);

// CPU seconds of one read of `text` into a fresh model (freeing it not included).
double TimedRead(std::string_view text)
{
    double start = ThreadCpuSeconds();
    std::unique_ptr<CDBCDataElementManager> manager = ReadOrDie(text, DBCFileOperation::Keeping::TextAtOnce);
    double seconds = ThreadCpuSeconds() - start;
    manager.reset();
    return seconds;
}

// How read time grows with the size: a file of about 2 x range(0) MB against one of
// range(0) MB. time_ratio_2x is the time ratio scaled to an exact doubling of the
// size; 2.0 is linear. The best of the runs of each size is compared, so that a
// moment of load on the machine does not count.
void BM_ReadLinearity(benchmark::State& state)
{
    const double megabytes = static_cast<double>(state.range(0));
    const std::string& small = DbcOfMegabytes(megabytes);
    const std::string& large = DbcOfMegabytes(2 * megabytes);
    double bestSmall = std::numeric_limits<double>::infinity();
    double bestLarge = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        double smallSeconds = TimedRead(small);
        double largeSeconds = TimedRead(large);
        bestSmall = std::min(bestSmall, smallSeconds);
        bestLarge = std::min(bestLarge, largeSeconds);
        state.SetIterationTime(smallSeconds + largeSeconds);
    }
    double sizeRatio = static_cast<double>(large.size()) / static_cast<double>(small.size());
    double timeRatio = bestLarge / bestSmall;
    state.counters["size_ratio"] = sizeRatio;
    state.counters["time_ratio"] = timeRatio;
    state.counters["time_ratio_2x"] = timeRatio * 2.0 / sizeRatio;
}
BENCHMARK(BM_ReadLinearity)->Arg(50)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// CPU seconds of what "pelmora4-cli check" and "resave" do with a text: read it, run
// the check, write the save that keeps the file. The best of `runs`.
// Each run starts with the freed memory of the runs before given back to the system,
// as a program opening the file has it. Otherwise what the heap happened to keep
// decides the cost: a small file's blocks fit in the holes earlier runs left and skip
// the system's handing out of fresh pages, while a large one's do not (for twice the
// reference file, 2.3 times the page faults of once it, for the same work per byte).
double ReadCheckSaveSeconds(std::string_view text, int runs)
{
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        malloc_trim(0);
        double start = ThreadCpuSeconds();
        std::unique_ptr<CDBCDataElementManager> manager = ReadOrDie(text, DBCFileOperation::Keeping::TextAtOnce);
        DatabaseCheck::Run(*manager);
        std::string saved = manager->m_fileOp->WriteKeepingFile();
        benchmark::DoNotOptimize(saved.data());
        best = std::min(best, ThreadCpuSeconds() - start);
        manager.reset();
    }
    return best;
}

double ReferenceMegabytesPerSecond()
{
    static const double rate = static_cast<double>(ReferenceDbcText().size()) / kMegabyte / ReadCheckSaveSeconds(ReferenceDbcText(), 5);
    return rate;
}

// Shapes that defeat linear look-ups (one message with 100,000 signals and as many
// comments; 20,000 signal attribute definitions with 1,000,000 values; a chain of
// 100,000 extended multiplexing statements): read, checked and saved, in MB/s beside the
// reference database's. Goal: vs_reference at least 0.5 for every shape.
void BM_HardShape(benchmark::State& state)
{
    const auto shape = static_cast<HardShape>(state.range(0));
    const std::string text = GenerateHardShape(shape, shape == HardShape::ManyAttributeDefinitions ? 1000000 : 100000);
    double best = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        double seconds = ReadCheckSaveSeconds(text, 1);
        best = std::min(best, seconds);
        state.SetIterationTime(seconds);
    }
    const double rate = static_cast<double>(text.size()) / kMegabyte / best;
    state.counters["text_MB"] = static_cast<double>(text.size()) / kMegabyte;
    state.counters["MB_per_s"] = rate;
    state.counters["reference_MB_per_s"] = ReferenceMegabytesPerSecond();
    state.counters["vs_reference"] = rate / ReferenceMegabytesPerSecond();
    state.counters["goal_vs_reference"] = 0.5; // at least
}
BENCHMARK(BM_HardShape)
    ->ArgName("shape")
    ->Arg(static_cast<int>(HardShape::OneMessageManySignals))
    ->Arg(static_cast<int>(HardShape::ManyAttributeDefinitions))
    ->Arg(static_cast<int>(HardShape::LongMultiplexChain))
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Read, check and save of range(0) times the reference database's size against once
// that size. Goal: time_ratio at most 2.1 for twice the size.
// The generated texts are not exactly that multiple of each other (identifiers and
// names grow longer with their count: twice the messages are 2.03 times the bytes), so
// time_ratio is the time for exactly range(0) times the bytes, from the rate per byte
// of each; raw_time_ratio is the plain quotient of the two times.
void BM_ReadCheckSaveScaling(benchmark::State& state)
{
    const double megabytes = static_cast<double>(ReferenceDbcText().size()) / kMegabyte;
    const std::string& once = DbcOfMegabytes(megabytes);
    const std::string& scaled = DbcOfMegabytes(megabytes * static_cast<double>(state.range(0)));
    double onceSeconds = std::numeric_limits<double>::infinity();
    double scaledSeconds = onceSeconds;
    for (auto _ : state) {
        // Alternated, so that a change in the machine's load falls on both sizes; the
        // best of many, since a shared machine's load comes in bursts.
        for (int run = 0; run < 9; ++run) {
            onceSeconds = std::min(onceSeconds, ReadCheckSaveSeconds(once, 1));
            scaledSeconds = std::min(scaledSeconds, ReadCheckSaveSeconds(scaled, 1));
        }
        state.SetIterationTime(onceSeconds + scaledSeconds);
    }
    const double sizeRatio = static_cast<double>(scaled.size()) / static_cast<double>(once.size());
    state.counters["size_ratio"] = sizeRatio;
    state.counters["raw_time_ratio"] = scaledSeconds / onceSeconds;
    state.counters["time_ratio"] = scaledSeconds / onceSeconds * static_cast<double>(state.range(0)) / sizeRatio;
    if (state.range(0) == 2)
        state.counters["goal_time_ratio"] = 2.1; // at most
    state.counters["MB_per_s"] = static_cast<double>(scaled.size()) / kMegabyte / scaledSeconds;
}
BENCHMARK(BM_ReadCheckSaveScaling)->Arg(2)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Memory of the model of a file of about range(0) MB, as a multiple of the file size.
// rss_ratio is the growth of the resident set, what the user sees; heap_ratio the
// growth of the bytes held from malloc, which does not depend on how much freed
// memory earlier benchmarks left for reuse.
void BM_MemoryAfterRead(benchmark::State& state)
{
    const std::string& text = DbcOfMegabytes(static_cast<double>(state.range(0)));
    double residentGrowth = 0;
    double heapGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Hand freed memory back to the system first, or reusing it would hide growth.
        malloc_trim(0);
        double residentBefore = ResidentBytes();
        double heapBefore = HeapBytesInUse();
        state.ResumeTiming();

        std::unique_ptr<CDBCDataElementManager> manager = ReadOrDie(text, DBCFileOperation::Keeping::TextAtOnce);

        state.PauseTiming();
        residentGrowth = ResidentBytes() - residentBefore;
        heapGrowth = HeapBytesInUse() - heapBefore;
        manager.reset();
        state.ResumeTiming();
    }
    double size = static_cast<double>(text.size());
    state.counters["text_MB"] = size / kMegabyte;
    state.counters["rss_growth_MB"] = residentGrowth / kMegabyte;
    state.counters["rss_ratio"] = residentGrowth / size;
    state.counters["heap_ratio"] = heapGrowth / size;
}
BENCHMARK(BM_MemoryAfterRead)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
