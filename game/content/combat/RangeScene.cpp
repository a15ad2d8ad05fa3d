// "CombatRange": a developer scene where every enemy kind comes in, wave after wave, against the selected ship
// and weapon, with pickups and the power-up level rising; for looking at play without a level.
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/combat/SFItemLibrary.h"
#include "game/combat/SFPlayer.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/combat/enemies/SFEnemyIntro.h"
#include "game/content/combat/CombatContent.h"
#include "game/content/scenery/Backgrounds.h"
#include "game/content/scenery/LevelRig.h"

namespace combat::content {

using namespace engine;

namespace {

// A timer in Update calls SpawnWave, which first lets NextWeapon re-arm the player and then raises
// the wave counter. Weapon, power-up level, enemy kinds and variant are picked from that one
// counter.
class RangeDirector final : public Component {
public:
    int wave = 0;
    double nextWave = 2;
    std::vector<Ref<Actor>> alive;

    void Update() override {
        World& w = GetWorld();
        const double now = w.Time().GameTime;
        std::erase_if(alive, [](const Ref<Actor>& a) { return !a.Get(); });
        if (now < nextWave && !alive.empty()) return;
        if (now < nextWave) return;
        SpawnWave(w);
        // The next wave is counted from now, so six seconds pass between waves even when enemies
        // of the last one are still alive.
        nextWave = now + 6;
    }

    // Each wave the range hands the player the next weapon at a higher power-up level, to show them all.
    void NextWeapon(World& w) {
        Actor* pa = w.FindWithTag("Player");
        SFPlayer* p = pa ? pa->GetComponent<SFPlayer>() : nullptr;
        SFItemLibrary* lib = w.FindFirst<SFItemLibrary>(true);
        // Wave 0 leaves the player's own weapon in place; from wave 1 on the library is walked by
        // index and wraps at its end.
        if (!p || !lib || lib->Weapons.empty() || wave == 0) return;
        SFWeapon* record = lib->Weapons[static_cast<std::size_t>(wave) % lib->Weapons.size()].Get();
        if (!record) return;
        p->EquipWeapon(*record);
        p->isInvulnerable = true;
        if (SFWeapon* gun = p->CurrentWeapon()) {
            // Wave 1 gives level 8, wave 4 gives 20 and wave 5 starts over at 4.
            gun->CurrentLevel = std::min(20, 4 + 4 * (wave % 5));
            log::Info("range: wave ", wave, ", ", record->Name, " at level ", gun->CurrentLevel);
        }
    }

    void SpawnWave(World& w) {
        NextWeapon(w);
        const auto& names = EnemyNames();
        const int kinds = static_cast<int>(names.size()) / 3;
        // Names come in groups of three variants per kind. With 10 kinds, wave 12 gives a = 2, b =
        // 5 and variant 1, so the rows use names 7 and 16.
        const int a = wave % kinds, b = (wave + 3) % kinds;
        const int variant = (wave / kinds) % 3;
        const int cols = 5;
        for (int row = 0; row < 2; ++row) {
            const std::string& n = names[static_cast<std::size_t>((row == 0 ? a : b) * 3 + variant)];
            Actor* tpl = EnemyTemplate(w, n);
            if (!tpl) continue;
            for (int c = 0; c < cols; ++c) {
                const Vec3 slot{-8 + 4.0f * c, 40 - 6.0f * row, 0};
                Actor* e = w.Instantiate(*tpl, slot);
                if (auto* intro = e->GetComponent<SFEnemyIntro>()) {
                    // Columns 0 and 1 swing in from the left, 2 to 4 from the right.
                    const float side = c < cols / 2 ? -1.0f : 1.0f;
                    intro->Points = {{side * 16, 22, 0}, {0, 0, 0}};
                    intro->Handles = {{side * 10, 10, 0}, {0, 0, 0}};
                    intro->MoveSpeed = 0.8f;
                    // Row 0 waits 0 to 0.6 and row 1 goes on from 0.75 to 1.35, so the enemies
                    // come in one after another.
                    intro->DelayTime = 0.15f * static_cast<float>(c + row * cols);
                    intro->Initialize();
                }
                // The middle column gets 100 and the others 0, so pickups are tied to one enemy
                // per row.
                if (auto* hp = e->GetComponent<SFEnemyHP>()) hp->DropChance = c == 2 ? 100.0f : 0.0f;
                alive.emplace_back(e);
            }
        }
        ++wave;
    }
};

void BuildRange(World& w) {
    RegisterTemplates();
    scenery::rig::BuildCameraRig(w, scenery::BackgroundLibrary::Of(w).ForArea(0));
    Actor* player = SpawnPlayer(w, {0, 2, 0});
    if (auto* p = player->GetComponent<SFPlayer>()) p->EnablePause();
    w.CreateActor("Director")->AddComponent<RangeDirector>();
}

} // namespace

void RegisterRangeScene(World& world) {
    world.RegisterScene("CombatRange", BuildRange);
}

} // namespace combat::content
