// Campaign levels flown by the automatic player in headless runs of the real game, each pinned to one core:
// game seconds per wall second and the peak memory. Every level and boss fight of the campaign is flown unless
// one is named, and the headline is the slowest of them. The baseline in the same run is that level with every
// frame's picture built, as a window run builds it. Prints "real time: <n>x". The data folder is in /dev/shm
// where there is one, so the disk's flushes of the save are not counted.
//   bench_level [--level N [--boss]] [--difficulty D] [--cpu C] [benchmark options]
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

struct Run {
    std::vector<std::string> level; // the game's options naming it (and its difficulty)
    double wall = 0, cpu = 0, game = 0, peakMb = 0;
    std::string result;
    bool ran = false;
    std::string Name() const {
        std::string s;
        for (const auto& a : level)
            s += (s.empty() ? "" : " ") + a;
        return s;
    }
};

int g_cpu = 0;

// One run of the game in a child process on one CPU; false when it could not run or wrote no report.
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
    args.insert(args.end(), out.level.begin(), out.level.end());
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
        CPU_SET(g_cpu, &one);
        ::sched_setaffinity(0, sizeof one, &one);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    int status = 0;
    rusage use{};
    if (::wait4(pid, &status, 0, &use) != pid) return false;
    out.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // what the game itself used of its core: on a busy machine the wall clock also counts the others' turns
    out.cpu = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
              double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    out.peakMb = double(use.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    std::ifstream in(report);
    const auto r = nlohmann::json::parse(in, nullptr, false);
    fs::remove_all(dir);
    if (!r.is_object() || !r.contains("frames")) return false;
    // what a player sits through: every frame at 1/60 s
    out.game = r["frames"].get<double>() / 60.0;
    out.result = r.value("result", "");
    out.ran = true;
    return true;
}

std::vector<Run> g_runs;
Run g_drawn;

const Run* Slowest() {
    const Run* worst = nullptr;
    for (const Run& r : g_runs)
        if (r.ran && r.wall > 0 && (!worst || r.game / r.wall < worst->game / worst->wall)) worst = &r;
    return worst;
}

void Measure(benchmark::State& state, Run* run, bool picture) {
    if (picture) {
        // the picture is slow to build: only the headline's level, the slowest flown before, gets its baseline
        const Run* worst = Slowest();
        if (!worst) {
            state.SkipWithError("no level ran");
            return;
        }
        run->level = worst->level;
    }
    for (auto _ : state) {
        if (!RunGame(picture, *run)) {
            state.SkipWithError("the game did not run to its report");
            return;
        }
        state.SetIterationTime(run->wall);
    }
    state.SetLabel(run->Name() + ", " + (picture ? "every frame's picture built" : "headless, no picture") +
                   ", " + run->result);
    state.counters["game_s"] = run->game;
    state.counters["realtime_x"] = run->game / run->wall;
    state.counters["cpu_x"] = run->game / run->cpu;
    state.counters["peak_MB"] = run->peakMb;
}

void Register(Run& run, bool picture) {
    benchmark::RegisterBenchmark(picture ? "BM_Level/slowest/picture" : ("BM_Level/" + run.Name()).c_str(),
                                 Measure, &run, picture)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// Every level and boss fight in the campaign's order, as the game's options name them.
std::vector<Run> Campaign() {
    std::vector<Run> runs;
    std::ifstream in(SKYREND_CAMPAIGN);
    const auto c = nlohmann::json::parse(in, nullptr, false);
    if (!c.is_object() || !c.contains("levels") || !c["levels"].is_array()) {
        std::fprintf(stderr, "bench_level: cannot read the campaign %s\n", SKYREND_CAMPAIGN);
        return runs;
    }
    for (const auto& l : c["levels"]) {
        if (!l.is_object() || !l.contains("id") || !l["id"].is_number_integer()) continue;
        Run r;
        r.level = {"--level", std::to_string(l["id"].get<int>() + 1)};
        if (l.value("boss", false)) r.level.push_back("--boss");
        runs.push_back(r);
    }
    return runs;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest = {argv[0]};
    std::vector<std::string> level, difficulty;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--level" && i + 1 < argc) {
            level.insert(level.end(), {a, argv[++i]});
        } else if (a == "--difficulty" && i + 1 < argc) {
            difficulty = {a, argv[++i]};
        } else if (a == "--cpu" && i + 1 < argc) {
            g_cpu = std::atoi(argv[++i]);
        } else if (a == "--boss") {
            level.push_back(a);
        } else {
            rest.push_back(argv[i]);
        }
    }
    std::vector<Run>& runs = g_runs;
    if (!level.empty()) {
        runs.emplace_back().level = level;
    } else {
        runs = Campaign();
        if (runs.empty()) return 1;
    }
    for (Run& r : runs)
        r.level.insert(r.level.end(), difficulty.begin(), difficulty.end());
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    for (Run& r : runs)
        Register(r, false);
    Register(g_drawn, true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Run* worst = Slowest();
    if (!worst) return 1;
    if (runs.size() > 1) {
        std::vector<const Run*> order;
        for (const Run& r : runs)
            if (r.ran) order.push_back(&r);
        std::sort(order.begin(), order.end(),
                  [](const Run* a, const Run* b) { return a->game / a->wall < b->game / b->wall; });
        for (const Run* r : order)
            std::printf("  %-16s %5.0fx (cpu %5.0fx), %6.1f game s in %6.3f s, peak %5.1f MB, %s\n",
                        r->Name().c_str(), r->game / r->wall, r->game / r->cpu, r->game, r->wall, r->peakMb,
                        r->result.c_str());
    }
    std::printf("real time: %.0fx (%s%s, %s: %.1f game s in %.3f s on one core; %.0fx of its cpu time), peak "
                "memory %.1f MB\n",
                worst->game / worst->wall, runs.size() > 1 ? "slowest of the campaign: " : "",
                worst->Name().c_str(), worst->result.c_str(), worst->game, worst->wall, worst->game / worst->cpu,
                worst->peakMb);
    const Run& drawn = g_drawn;
    if (drawn.ran && drawn.wall > 0)
        std::printf(
            "baseline with every frame's picture built: %.0fx, peak memory %.1f MB; without: %.1fx faster\n",
            drawn.game / drawn.wall, drawn.peakMb, drawn.wall / worst->wall);
    return 0;
}
