// Cost of a save and a load on a full state: every ship and weapon owned with upgrades under way, every
// level and boss finished with stars, a day's quests. Saves happen on the main thread during play.
// The plain write of the same bytes (no temporary file, no flush to disk) is the baseline.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Preferences.h"
#include "game/state/SFGameData.h"
#include "game/state/SFSaveManager.h"
#include "game/state/SaveData.h"

namespace {

namespace fs = std::filesystem;

// Holds the process-wide setup: the constructor points the file layer at a scratch folder before
// it fills the static game data, and the destructor undoes the folder. The game data itself is
// global, so every benchmark here reads the same values.
struct FullState {
    // The process id in the name keeps two runs at the same time out of each other's files.
    fs::path folder = fs::temp_directory_path() / ("skyrend-bench-save-" + std::to_string(::getpid()));
    FullState() {
        engine::log::SetLevel(engine::LogLevel::Error);
        fs::remove_all(folder);
        engine::Files::SetDataFolder(folder);
        engine::Preferences::UseFile();
        // A fixed seed gives the same upgrade levels, timestamps and stars in each run, so times
        // and byte counts can be compared between runs.
        std::mt19937_64 rng(1);
        SFGameData::ResetGameData();
        SFGameData::Credits = 987654;
        SFGameData::Tokens = 4321;
        SFGameData::Stars = 2100;
        for (auto& c : SFGameData::ShipsOwned.Cells())
            c = 1;
        for (auto& c : SFGameData::WeaponsOwned.Cells())
            c = 1;
        // The remainder keeps levels within 0 to 19; a draw of 47, for example, becomes 7.
        for (auto& c : SFGameData::ShipsUpgrades.Cells())
            c = static_cast<std::int32_t>(rng() % 20);
        for (auto& c : SFGameData::WeaponsUpgrades.Cells())
            c = static_cast<std::int32_t>(rng() % 20);
        // The random part adds 0 to 99999 to a base far beyond 32 bits, so the cells differ while
        // staying the same length in decimal.
        for (auto& c : SFGameData::ShipsUpgradesTimestamps.Cells())
            c = 638700000000000000LL + (rng() % 100000);
        for (auto& c : SFGameData::WeaponsUpgradesTimestamps.Cells())
            c = 638700000000000000LL + (rng() % 100000);
        for (auto& c : SFGameData::LevelFinished.Cells())
            c = 1;
        for (auto& c : SFGameData::BossFinished.Cells())
            c = 1;
        // The lowest bit of each draw decides, so about half the stars are set.
        for (auto& c : SFGameData::LevelStar.Cells())
            c = rng() & 1;
        for (auto& c : SFGameData::BossStar.Cells())
            c = rng() & 1;
        // The casts yield quest types 1, 2 and 3; the other arguments are the same for all three.
        for (int q = 0; q < 3; ++q)
            SFGameData::DailyQuestProgress.push_back(std::make_shared<SFQuest>(
                static_cast<QuestType>(q + 1), 30, 5, 100, 10, std::vector<std::string>{"daily", "pool-a"}));
        SFSaveManager::SetCatalogueSizes(SFGameData::MAX_SHIPS, SFGameData::MAX_WEAPONS);
    }
    ~FullState() {
        // The file layer lets go of the folder before it is deleted.
        engine::Files::SetDataFolder({});
        fs::remove_all(folder);
    }
};

// The static is built on the first call, so any benchmark can run alone under a filter, and the
// library's repeated calls of one function with growing iteration counts don't rebuild it.
FullState& State() {
    static FullState s;
    return s;
}

// What a save costs the main thread: snapshot, encode, payload, preference; the disk write is handed off.
void BM_WriteSaveFile(benchmark::State& state) {
    // Called ahead of the loop so that building the state is never timed.
    State();
    for (auto _ : state)
        SFSaveManager::WriteSaveFile();
    // The last write has to land before file_size below, which throws if the file doesn't exist.
    // Outside the loop, the wait isn't timed.
    SFSaveManager::FlushWrites();
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(SFSaveManager::SaveFile()));
    state.counters["payload_bytes"] =
        static_cast<double>(engine::Preferences::GetString(SFSaveManager::kJsonSaveKey).size());
}
BENCHMARK(BM_WriteSaveFile)->Unit(benchmark::kMicrosecond);

// The same with the wait until the file is on the storage device.
void BM_WriteSaveFileToDisk(benchmark::State& state) {
    State();
    for (auto _ : state) {
        SFSaveManager::WriteSaveFile();
        SFSaveManager::FlushWrites();
    }
}
BENCHMARK(BM_WriteSaveFileToDisk)->Unit(benchmark::kMicrosecond);

void BM_LoadSaveFile(benchmark::State& state) {
    State();
    // Gives the loop a file to load even when no other benchmark has run.
    SFSaveManager::WriteSaveFile();
    for (auto _ : state)
        SFSaveManager::LoadSaveFile();
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(SFSaveManager::SaveFile()));
}
BENCHMARK(BM_LoadSaveFile)->Unit(benchmark::kMicrosecond);

// The parts, to see where the time goes.
void BM_EncodeFile(benchmark::State& state) {
    State();
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveData::FromGameData().ToNrbf());
}
BENCHMARK(BM_EncodeFile)->Unit(benchmark::kMicrosecond);

void BM_DecodeFile(benchmark::State& state) {
    State();
    // Encoded once up front, so the loop times decoding alone.
    std::string bytes = SaveData::FromGameData().ToNrbf();
    for (auto _ : state) {
        // A new target each time keeps one pass from reusing storage the last one filled; its
        // construction and destruction are part of the time.
        SaveData s;
        std::string error;
        benchmark::DoNotOptimize(SaveData::FromNrbf(bytes, s, error));
    }
}
BENCHMARK(BM_DecodeFile)->Unit(benchmark::kMicrosecond);

void BM_BuildPayload(benchmark::State& state) {
    State();
    for (auto _ : state)
        benchmark::DoNotOptimize(SFSaveManager::BuildPayload());
}
BENCHMARK(BM_BuildPayload)->Unit(benchmark::kMicrosecond);

void BM_DurableAtomicWrite(benchmark::State& state) {
    State();
    std::string bytes = SaveData::FromGameData().ToNrbf();
    // The path stays the same, so from the second pass on there is already a file to replace and
    // back up.
    for (auto _ : state)
        engine::Files::WriteWhole(SFSaveManager::SavePath() + "/durable.bin", bytes, {.keepBackup = true});
}
BENCHMARK(BM_DurableAtomicWrite)->Unit(benchmark::kMicrosecond);

void BM_Baseline_PlainWrite(benchmark::State& state) {
    State();
    // Encoded as in BM_DurableAtomicWrite, so the two times differ only by the way of writing.
    std::string bytes = SaveData::FromGameData().ToNrbf();
    const std::string path = SFSaveManager::SavePath() + "/plain.bin";
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
BENCHMARK(BM_Baseline_PlainWrite)->Unit(benchmark::kMicrosecond);

void BM_PreferencesSave(benchmark::State& state) {
    State();
    // The payload is stored once, leaving just the writing of the preferences in the loop.
    engine::Preferences::SetString(SFSaveManager::kJsonSaveKey, SFSaveManager::BuildPayload());
    for (auto _ : state)
        engine::Preferences::Save();
}
BENCHMARK(BM_PreferencesSave)->Unit(benchmark::kMicrosecond);

void BM_PreferencesSaveInBackground(benchmark::State& state) {
    State();
    engine::Preferences::SetString(SFSaveManager::kJsonSaveKey, SFSaveManager::BuildPayload());
    for (auto _ : state)
        engine::Preferences::SaveInBackground();
    // Lets the queued writes finish so they don't run on into the next benchmark's timing; only
    // the hand-off is measured.
    engine::Files::WaitForBackgroundWrites();
}
BENCHMARK(BM_PreferencesSaveInBackground)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
