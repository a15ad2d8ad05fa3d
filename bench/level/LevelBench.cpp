// A whole campaign level flown by the automatic player in a headless run of the real game, pinned to one
// core: game seconds per wall second and the peak memory. The baseline in the same run is the same level with
// every frame's picture built, as a window run builds it. Prints "real time: <n>x". The data folder is in
// /dev/shm where there is one, so the disk's flushes of the save are not counted.
//   bench_level [--level N] [--boss] [--difficulty D] [benchmark options]
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

std::vector<std::string> g_level = {"--level", "3"};

struct Run {
    double wall = 0, game = 0, peakMb = 0;
    std::string result;
};

// One run of the game in a child process on CPU 0; false when it could not run or wrote no report.
bool RunGame(bool picture, Run& out) {
    namespace fs = std::filesystem;
    // the save's flushes to the disk are the machine's, not the game's: keep the data folder in memory if we
    // can
    std::error_code ec;
    const fs::path tmp = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path dir = tmp / ("skyrend-bench-level-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string report = (dir / "report.json").string();
    std::vector<std::string> args = {SKYREND_BINARY,
                                     "--headless",
                                     "--autoplay",
                                     "--seed",
                                     "1",
                                     "--frames",
                                     "60000",
                                     "--log-level",
                                     "error",
                                     "--data-dir",
                                     (dir / "data").string(),
                                     "--report",
                                     report};
    args.insert(args.end(), g_level.begin(), g_level.end());
    if (picture) args.insert(args.end(), {"--screenshot", (dir / "last.png").string()});
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(0, &one);
        ::sched_setaffinity(0, sizeof one, &one);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    int status = 0;
    rusage use{};
    if (::wait4(pid, &status, 0, &use) != pid) return false;
    out.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.peakMb = double(use.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    std::ifstream in(report);
    const auto r = nlohmann::json::parse(in, nullptr, false);
    fs::remove_all(dir);
    if (!r.is_object() || !r.contains("frames")) return false;
    // what a player sits through: every frame at 1/60 s
    out.game = r["frames"].get<double>() / 60.0;
    out.result = r.value("result", "");
    return true;
}

Run g_runs[2];

void BM_Level(benchmark::State& state) {
    const bool picture = state.range(0) != 0;
    Run& run = g_runs[picture ? 1 : 0];
    for (auto _ : state) {
        if (!RunGame(picture, run)) {
            state.SkipWithError("the game did not run to its report");
            return;
        }
        state.SetIterationTime(run.wall);
    }
    state.counters["game_s"] = run.game;
    state.counters["realtime_x"] = run.game / run.wall;
    state.counters["peak_MB"] = run.peakMb;
    state.SetLabel(std::string(picture ? "every frame's picture built" : "headless, no picture") + ", " +
                   run.result);
}
BENCHMARK(BM_Level)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest = {argv[0]};
    std::vector<std::string> level;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--level" || a == "--difficulty") && i + 1 < argc) {
            level.insert(level.end(), {a, argv[++i]});
        } else if (a == "--boss") {
            level.push_back(a);
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (!level.empty()) g_level = level;
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Run& plain = g_runs[0];
    const Run& drawn = g_runs[1];
    if (plain.wall <= 0 || plain.game <= 0) return 1;
    std::string which;
    for (const auto& a : g_level)
        which += (which.empty() ? "" : " ") + a;
    std::printf("real time: %.0fx (%s, %s: %.1f game s in %.3f s on one core), peak memory %.1f MB\n",
                plain.game / plain.wall, which.c_str(), plain.result.c_str(), plain.game, plain.wall,
                plain.peakMb);
    if (drawn.wall > 0)
        std::printf(
            "baseline with every frame's picture built: %.0fx, peak memory %.1f MB; without: %.1fx faster\n",
            drawn.game / drawn.wall, drawn.peakMb, drawn.wall / plain.wall);
    return 0;
}
