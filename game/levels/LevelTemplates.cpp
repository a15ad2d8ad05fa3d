/*
 * Maps template names to builder functions in one process-wide registry and keeps the actors they
 * build in a cache per world. Get serves from that cache and runs the builder only on a miss.
 * Registering a name again therefore affects worlds that have not built it yet, not a template
 * already cached.
 */
#include "game/levels/LevelTemplates.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

// A function-local static exists from the first call on, so static initialisers elsewhere can
// register in whatever order they run.
std::map<std::string, LevelTemplates::Builder, std::less<>>& Registry() {
    static std::map<std::string, LevelTemplates::Builder, std::less<>> r;
    return r;
}

// The templates one world has built.
struct TemplateCache {
    explicit TemplateCache(engine::World&) {}
    std::map<std::string, engine::Ref<engine::Actor>, std::less<>> built;
    std::unordered_set<std::string> reported;
};

} // namespace

void LevelTemplates::Register(std::string name, Builder builder) {
    Registry()[std::move(name)] = std::move(builder);
}

void LevelTemplates::RegisterDefault(std::string name, Builder builder) {
    Registry().try_emplace(std::move(name), std::move(builder));
}

bool LevelTemplates::Has(std::string_view name) {
    return Registry().find(name) != Registry().end();
}

engine::Actor* LevelTemplates::Get(engine::World& world, std::string_view name) {
    auto& cache = world.Service<TemplateCache>();
    // A stored reference may have gone null; the lookup then falls through and the builder runs
    // again.
    if (auto it = cache.built.find(name); it != cache.built.end())
        if (engine::Actor* a = it->second.Get()) return a;
    auto reg = Registry().find(name);
    if (reg == Registry().end() || !reg->second) {
        if (cache.reported.insert(std::string(name)).second)
            engine::log::Error("level templates: no template named '", name, "'");
        return nullptr;
    }
    engine::Actor* a = reg->second(world);
    cache.built[std::string(name)] = a;
    return a;
}

std::vector<std::string> LevelTemplates::Names() {
    std::vector<std::string> out;
    for (const auto& [k, v] : Registry()) out.push_back(k);
    return out;
}
