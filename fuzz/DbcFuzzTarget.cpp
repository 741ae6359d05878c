// libFuzzer entry point: every input goes through the reader, the check and the
// write -> read -> write round trip; a violation of the property aborts, so
// libFuzzer keeps the input as a reproducer.
//
// With PELMORA_FUZZ_KNOWN_DIR set (tools/fuzz.sh sets it to fuzz/pending/), the
// violations those inputs show are known bugs waiting for a fix: inputs showing the
// same kind of violation are reported once and not kept, so a run goes on looking
// for new ones. Run without it, every violation aborts (to reproduce a pending file).
#include "DbcRoundTripProperty.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// Signature of a known violation -> has it been reported in this process yet.
std::map<std::string, bool>& KnownViolations()
{
    static std::map<std::string, bool> known;
    return known;
}

void LoadKnownViolations(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".dbc")
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        DbcRoundTripProperty::Outcome outcome = DbcRoundTripProperty::Check(text);
        if (outcome.signature.empty()) {
            std::fprintf(stderr, "fuzz: %s no longer fails: move it to fuzz/regressions/\n",
                entry.path().string().c_str());
            continue;
        }
        KnownViolations().emplace(outcome.signature, false);
    }
    for (const auto& [signature, reported] : KnownViolations())
        std::fprintf(stderr, "fuzz: known (pending) violation: %s\n", signature.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* folder = std::getenv("PELMORA_FUZZ_KNOWN_DIR"))
        LoadKnownViolations(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    DbcRoundTripProperty::Outcome outcome = DbcRoundTripProperty::Check(input);
    if (outcome.violation.empty())
        return 0;
    auto known = KnownViolations().find(outcome.signature);
    if (known != KnownViolations().end()) {
        if (!known->second)
            std::fprintf(stderr, "fuzz: met known violation again: %s\n", outcome.signature.c_str());
        known->second = true;
        return -1; // not added to the corpus
    }
    std::fprintf(stderr, "DBC round-trip property violated: %s\n  kind: %s\n", outcome.violation.c_str(),
        outcome.signature.c_str());
    std::abort();
}
