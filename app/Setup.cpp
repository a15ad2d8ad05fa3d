/*
 * Holds the start-up registries that the macros in Setup.h fill during static initialisation. Each
 * registry is a function-local static, built at its first use, because the initialisation order
 * across source files is not fixed. The register functions return true so that a macro can
 * initialise a constant with the call.
 */
#include "app/Setup.h"

#include <algorithm>

namespace app {

namespace {
struct SetupEntry {
    int order;
    SetupFn fn;
};
std::vector<SetupEntry>& Setups() {
    static std::vector<SetupEntry> s;
    return s;
}
FrontendFactory& Factory() {
    static FrontendFactory f = nullptr;
    return f;
}
struct DefaultSceneEntry {
    int priority = -1000000;
    std::string name;
};
DefaultSceneEntry& Default(bool windowed) {
    static DefaultSceneEntry headless, window;
    return windowed ? window : headless;
}
} // namespace

bool RegisterSetup(int order, SetupFn fn) {
    Setups().push_back({order, fn});
    return true;
}

// Sorts a copy; equal orders keep their registration order. Orders 60, -1000 and 900 run as -1000,
// 60, 900.
void RunSetups(engine::World& world, const RunOptions& options) {
    auto list = Setups();
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
    for (const auto& s : list) s.fn(world, options);
}

bool RegisterFrontend(FrontendFactory factory) {
    Factory() = factory;
    return true;
}

std::unique_ptr<Frontend> MakeFrontend(bool headless) {
    return Factory() ? Factory()(headless) : nullptr;
}

bool SetDefaultScene(int priority, const char* name, bool windowOnly) {
    for (bool windowed : {true, false}) {
        if (windowOnly && !windowed) continue;
        DefaultSceneEntry& d = Default(windowed);
        // On equal priority the earlier scene stays.
        if (priority > d.priority) d = {priority, name};
    }
    return true;
}

std::string DefaultScene(bool windowed) { return Default(windowed).name; }

namespace {
std::string& Start() {
    static std::string s;
    return s;
}
std::vector<RunEndFn>& Ends() {
    static std::vector<RunEndFn> e;
    return e;
}
} // namespace

// The last call wins, so a later setup can read StartScene and then replace it.
void SetStartScene(std::string name) { Start() = std::move(name); }
const std::string& StartScene() { return Start(); }
bool RegisterRunEnd(RunEndFn fn) {
    Ends().push_back(fn);
    return true;
}
void RunEnds(engine::World& world, const RunOptions& options, long frames) {
    for (RunEndFn fn : Ends()) fn(world, options, frames);
}

} // namespace app
