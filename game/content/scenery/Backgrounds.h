#pragma once
// The campaign areas' backgrounds, described in resources/Backgrounds/<name>.json and built into templates
// the first time a world asks for them. A level names its background; the map hands the template over.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/World.h"
#include "game/levels/SFLevel.h"
#include "game/levels/presentation/SFBackground.h"
#include "game/levels/presentation/SFCamera.h"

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
    // A level's own look of the named area background: the area's description with the level's entry of its
    // "levelLooks" (bosses: "bossLooks") merged over it, the entry chosen by the level id (wrapping round).
    // Without looks, or with a broken one, the plain background.
    SFBackground* ForLevel(std::string_view name, int id, bool boss);
    // How many looks of the kind the background file has.
    int LookCount(std::string_view name, bool boss);
    // The endless mode's looks, one per tier: the areas' level looks in turn, starting with the last area's
    // (whose music the endless mode plays). Built at once, so a tier change costs no building.
    std::vector<SFBackground*> ForTiers(int tiers);
    static constexpr const char* kLevelLooks = "levelLooks";
    static constexpr const char* kBossLooks = "bossLooks";
    const BackgroundInfo* Info(std::string_view name);
    // Every background file, sorted.
    std::vector<std::string> Names() const;

    // Builds a template from a description; nullptr with *error for a description that cannot be used.
    SFBackground* Build(const std::string& name, const nlohmann::json& desc, std::string* error);

private:
    const nlohmann::json* Description(std::string_view name, std::string* error);
    SFBackground* BuildOnce(const std::string& key, std::string_view file, const nlohmann::json* look);

    engine::World& world_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> descriptions_;
    std::map<std::string, engine::Ref<SFBackground>, std::less<>> built_;
    std::map<std::string, BackgroundInfo, std::less<>> info_;
    std::map<std::string, bool, std::less<>> failed_;
    engine::Ref<SFBackground> fallback_;
};

// Changes the level's background when the endless mode reaches a new tier.
class TierBackdrop : public engine::Component {
public:
    engine::Ref<SFLevel> Level;
    engine::Ref<SFCamera> Camera;
    std::vector<engine::Ref<SFBackground>> Looks; // by tier; the last stays for any further tier
    int _shown = 0;

    // Shows the tier's look unless it is already shown.
    void Show(int tier);

protected:
    void Update() override;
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
