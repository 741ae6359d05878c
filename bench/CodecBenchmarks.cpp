// Speed of the frame codec on the shared reference database (the file PELMORA_BIG_DBC
// names, made by gen_big_dbc.py ... 3000 12; tools/bench.sh sets it): frames of random
// messages with random payloads of their length, every signal of each frame decoded
// (raw value, physical value, value description, range).
//
// Goal: 2,000,000 frames per second or more (counter frames_per_s), in CPU time of the
// benchmark thread.
#include "codec/FrameCatalog.h"
#include "dbcfile/DBCFileOperation.h"
#include "model/CDBCDataElementManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Frame {
    const FrameCodec* codec;
    std::vector<uint8_t> payload;
};

void BM_DecodeReferenceFrames(benchmark::State& state)
{
    const char* path = std::getenv("PELMORA_BIG_DBC");
    if (!path) {
        state.SkipWithError("PELMORA_BIG_DBC not set (tools/bench.sh sets it)");
        return;
    }
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    CDBCDataElementManager manager;
    if (manager.m_fileOp->ReadDbc(text) != DBCFileOperation::kReadSuccess) {
        state.SkipWithError("the reference file does not read");
        return;
    }
    FrameCatalog catalog(manager);
    std::mt19937_64 random(20240611);
    std::vector<Frame> frames(8192);
    for (Frame& frame : frames) {
        const CMSGData* message = manager.m_messages[random() % manager.m_messages.size()];
        frame.codec = catalog.Find(message->m_id);
        frame.payload.resize(frame.codec->PayloadBytes());
        for (uint8_t& byte : frame.payload)
            byte = static_cast<uint8_t>(random());
    }

    DecodedFrame decoded;
    size_t decodedSignals = 0;
    for (auto _ : state) {
        for (const Frame& frame : frames) {
            frame.codec->Decode(frame.payload, decoded);
            for (const DecodedSignal& signal : decoded.values)
                decodedSignals += signal.state == SignalState::Decoded;
            benchmark::DoNotOptimize(decoded.values.data());
        }
    }
    const double count = static_cast<double>(state.iterations()) * static_cast<double>(frames.size());
    state.counters["frames_per_s"] = benchmark::Counter(count, benchmark::Counter::kIsRate);
    state.counters["signals_per_frame"] = static_cast<double>(decodedSignals) / count;
}
BENCHMARK(BM_DecodeReferenceFrames)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

} // namespace
