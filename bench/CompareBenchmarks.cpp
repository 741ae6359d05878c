// The comparison of the reference database (3,000 messages, about 24,000 signals; the
// file PELMORA_BIG_DBC names, else a generated one of its size) with an edited copy.
// Goal: under 0.5 s, also with both files read as "pelmora4-cli diff" reads them.
#include "SyntheticDbc.h"

#include "compare/DatabaseComparison.h"
#include "dbcfile/DBCFileOperation.h"
#include "model/CDBCDataElementManager.h"
#include "model/CodePage.h"
#include "model/ModelEdits.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::unique_ptr<CDBCDataElementManager> Read(const std::string& text)
{
    auto manager = std::make_unique<CDBCDataElementManager>();
    manager->m_fileOp->ReadDbc(text);
    return manager;
}

// The reference text with a few messages and signals renamed, saved and read again.
const std::string& EditedText()
{
    static const std::string text = [] {
        auto manager = Read(ReferenceDbcText());
        for (size_t i = 0; i < manager->m_messages.size(); i += 500) {
            ModelEdits::Rename(*manager, *manager->m_messages[i], "Edited_" + std::to_string(i));
            const std::vector<CSIGData*> signalList = manager->m_messages[i]->Signals();
            if (!signalList.empty())
                ModelEdits::Rename(*manager, *signalList.back(), "EditedSignal");
        }
        return manager->m_fileOp->WriteKeepingFile();
    }();
    return text;
}

void BM_CompareEditedCopy(benchmark::State& state)
{
    const auto original = Read(ReferenceDbcText());
    const auto edited = Read(EditedText());
    const std::unique_ptr<CodePage> utf8 = CodePage::Open("UTF-8");
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<Difference> differences = CompareDatabases({*original, utf8.get()}, {*edited, utf8.get()});
        found = differences.size();
        benchmark::DoNotOptimize(differences.data());
    }
    state.counters["differences"] = static_cast<double>(found);
}
BENCHMARK(BM_CompareEditedCopy)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// What "pelmora4-cli diff" does: both texts read, then compared.
void BM_ReadBothAndCompare(benchmark::State& state)
{
    const std::unique_ptr<CodePage> utf8 = CodePage::Open("UTF-8");
    for (auto _ : state) {
        const auto original = Read(ReferenceDbcText());
        const auto edited = Read(EditedText());
        benchmark::DoNotOptimize(CompareDatabases({*original, utf8.get()}, {*edited, utf8.get()}).size());
    }
}
BENCHMARK(BM_ReadBothAndCompare)->MinTime(2.0)->Unit(benchmark::kMillisecond);

} // namespace
