/*
 * Registers boss content with the engine: the operations and animatable fields of the boss and
 * cut-scene classes, then the level templates, then two lookups that the level loader calls
 * through function slots. The cut-scene hooks come last, from a function defined in Cutscene.cpp.
 * Repeated calls have no further effect, so several start-up paths may call the entry point.
 */
#include "engine/anim/AnimProperty.h"
#include "game/combat/bosses/SFBoss.h"
#include "game/combat/bosses/SFBossDrillRing.h"
#include "game/combat/bosses/SFBossWeapon.h"
#include "game/combat/bosses/SFModularBoss.h"
#include "game/content/bosses/BossKit.h"
#include "game/content/bosses/Bosses.h"
#include "game/levels/LevelTemplates.h"
#include "game/levels/SFE_LevelEditorLoader.h"
#include "game/levels/cutscene/SFCutscene.h"
#include "game/levels/presentation/SFSceneHelpers.h"

namespace bosses {

void RegisterCutsceneHooks(); // Cutscene.cpp

// The level scenes ask for the cut-scene by this name.
constexpr const char* kCutsceneTemplate = "Level/BossCutscene";

void RegisterBossContent() {
    // The lambda runs while this static is initialised, so the work happens on the first call and
    // later calls go straight past. C++ makes initialisation of a local static thread-safe as
    // well.
    static const bool once = [] {
        using engine::AnimProperties;
        RegisterPresentationOps();
        kit::RegisterKitOps();
        SFBoss::RegisterOps();
        SFBossWeapon::RegisterOps();
        SFModularBoss::RegisterOps();
        SFBossDrillRing::RegisterOps();
        SFPirateBossDrill::RegisterOps();
        SFCutscene::RegisterOps();
        AnimProperties::Field<SFCutscene>("SFCutscene", "AnimHorizontal", &SFCutscene::AnimHorizontal);
        AnimProperties::Field<SFCutscene>("SFCutscene", "AnimVertical", &SFCutscene::AnimVertical);
        AnimProperties::Field<SFBossWeapon>("SFBossWeapon", "AnimCanShoot", &SFBossWeapon::AnimCanShoot);

        LevelTemplates::Register(kWarden, BuildWarden);
        LevelTemplates::Register(kHarrier, BuildHarrier);
        LevelTemplates::Register(kBastion, BuildBastion);
        LevelTemplates::Register(kHive, BuildHive);
        LevelTemplates::Register(kDrillship, BuildDrillship);
        LevelTemplates::Register(kBrood, BuildBrood);
        LevelTemplates::Register(kCutsceneTemplate, BuildCutscene);
        // the loader asks this to know a boss wave: a phased boss is a boss as well
        SFE_LevelEditorLoader::BossOf = [](engine::Actor& a) -> engine::Component* {
            // The plain boss is looked up first, so an actor carrying both components reports its
            // SFBoss; an actor with neither yields null from the second lookup.
            if (auto* b = a.GetComponent<SFBoss>()) return b;
            return a.GetComponent<SFModularBoss>();
        };
        SFE_LevelEditorLoader::ModularBossOf = [](engine::Actor& a) -> engine::Component* {
            return a.GetComponent<SFModularBoss>();
        };
        RegisterCutsceneHooks();
        return true;
    }();
    (void)once;
}

} // namespace bosses
