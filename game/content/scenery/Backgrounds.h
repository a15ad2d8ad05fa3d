#pragma once
// The campaign areas' backgrounds, described in resources/Backgrounds/<name>.json and built into templates
// the first time a world asks for them. A level names its background; the map hands the template over.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/World.h"
#include "game/levels/presentation/SFBackground.h"

namespace scenery {

struct BackgroundInfo {
    std::string name;
    int area = 0;
    std::string music; // the area's music loop (a sound name)
};

class BackgroundLibrary {
public:
    explicit BackgroundLibrary(engine::World& world)
        : world_(world) {}
    static BackgroundLibrary& Of(engine::World& world) { return world.Service<BackgroundLibrary>(); }

    static constexpr const char* kFolder = "Backgrounds";

    // The background's template; nullptr (logged once) when it is missing or broken, then Fallback() serves.
    SFBackground* Get(std::string_view name);
    // A background that always exists (built in, for a missing or broken file).
    SFBackground* Fallback();
    // The background of a campaign area (0, 1, 2, ...), the last area's for higher ones.
    SFBackground* ForArea(int area);
    const BackgroundInfo* Info(std::string_view name);
    // Every background file, sorted.
    std::vector<std::string> Names() const;

    // Builds a template from a description; nullptr with *error for a description that cannot be used.
    SFBackground* Build(const std::string& name, const nlohmann::json& desc, std::string* error);

private:
    engine::World& world_;
    std::map<std::string, engine::Ref<SFBackground>, std::less<>> built_;
    std::map<std::string, BackgroundInfo, std::less<>> info_;
    std::map<std::string, bool, std::less<>> failed_;
    engine::Ref<SFBackground> fallback_;
};

// Moves scenery slowly down the screen (planets, stations, wrecks), each at its own depth's pace.
class SceneryDrift : public engine::Component {
public:
    float Speed = 0.1f;    // units per second
    float Spin = 0;        // degrees per second
    float WrapBelow = -40; // scenery this far down comes back above the screen
    float WrapTo = 90;

protected:
    void Update() override;
};

// Scrolls a layer of its own at its own pace (the slow nebula layers).
class SceneryScroll : public engine::Component {
public:
    float Speed = 0.2f; // units per second
    float _offset = 0;

protected:
    void Update() override;
};

} // namespace scenery
