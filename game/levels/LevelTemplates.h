#pragma once
// Templates the level data names: enemies, asteroid fields, bosses, pickups, path presets. Content code
// registers a builder per name at start-up; a world builds each template the first time it is asked for and
// keeps it (persistent, so it survives scene loads). A later registration of a name replaces the earlier one,
// so a richer template can take over a name the sample content introduced.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Actor.h"

class LevelTemplates {
public:
    LevelTemplates() = delete;

    // Builds the template (World::CreateTemplate) and returns its root.
    using Builder = std::function<engine::Actor*(engine::World&)>;

    static void Register(std::string name, Builder builder);
    // Registers only when the name is still free: sample content that richer content may already replace.
    static void RegisterDefault(std::string name, Builder builder);
    static bool Has(std::string_view name);
    // The world's template of that name, built on first use; nullptr (logged once) for an unknown name.
    static engine::Actor* Get(engine::World& world, std::string_view name);
    static std::vector<std::string> Names();
};
