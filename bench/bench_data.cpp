// Speed of the save record's JSON: writing and reading a fully filled character, each beside
// the same work done by nlohmann-json alone on the same bytes (the ratio of the two pairs is
// what the codec costs above the library).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "data/player_data.h"
#include "data/raw_data_codec.h"
#include "data/raw_data_slot_codec.h"
#include "data/save_slots.h"
#include "tests/support/sample_records.h"

namespace {

// 300 items, 150 jutsu and 40 pets: a character late in the game.
const RawData& FullRecord() {
    static const RawData record = SampleRecords::Full(300, 150, 40);
    return record;
}

void BM_WriteFullRecord(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = RawDataCodec::Write(FullRecord());
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteFullRecord)->Unit(benchmark::kMicrosecond);

// The raw figure for the write: a dump of the same bytes from a document already built.
void BM_WriteFullRecordRawDump(benchmark::State& state) {
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(RawDataCodec::Write(FullRecord()));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = document.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteFullRecordRawDump)->Unit(benchmark::kMicrosecond);

void BM_ReadFullRecord(benchmark::State& state) {
    const std::string text = RawDataCodec::Write(FullRecord());
    for (auto _ : state) {
        CodecResult<RawData> read = RawDataCodec::ReadCharacter(text);
        if (!read) state.SkipWithError(read.message.c_str());
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_ReadFullRecord)->Unit(benchmark::kMicrosecond);

// The raw figure for the read: a parse of the same text into a document.
void BM_ReadFullRecordRawParse(benchmark::State& state) {
    const std::string text = RawDataCodec::Write(FullRecord());
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_ReadFullRecordRawParse)->Unit(benchmark::kMicrosecond);

// What a save does with the played character: model to record to slot text to saved game.
void BM_SaveModelIntoSlots(benchmark::State& state) {
    const PlayerData model(FullRecord());
    SaveSlots slots;
    for (auto _ : state) {
        slots.slots[0] = RawDataCodec::Write(RawData(model));
        std::string saved = RawDataSlotCodec::Write(RawDataSlot(slots));
        benchmark::DoNotOptimize(saved);
    }
}
BENCHMARK(BM_SaveModelIntoSlots)->Unit(benchmark::kMicrosecond);

// What loading a slot does: saved game to slot text to record to model.
void BM_LoadModelFromSlots(benchmark::State& state) {
    SaveSlots slots;
    slots.slots[0] = RawDataCodec::Write(FullRecord());
    const std::string saved = RawDataSlotCodec::Write(RawDataSlot(slots));
    for (auto _ : state) {
        CodecResult<RawDataSlot> outer = RawDataSlotCodec::Read(saved);
        CodecResult<RawData> inner = RawDataCodec::ReadCharacter(*outer.value.slot0);
        PlayerData model(inner.value);
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BM_LoadModelFromSlots)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
