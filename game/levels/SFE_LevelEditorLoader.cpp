/*
 * Turns a level definition into wave objects as soon as the component is created. LoadLevel clones
 * the wave template once per defined wave, and FillWave copies the settings and passes each group
 * to LoadGroup. LoadGroup resolves enemy names to templates, then either adds a path carrier that
 * refers to the template or places an instance of it directly. Finished waves go into the level
 * controller's list at their definition's index.
 */
#include "game/levels/SFE_LevelEditorLoader.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/combat/enemies/SFEnemyIntro.h"
#include "game/levels/LevelTemplates.h"
#include "game/levels/SFAsteroidSpawner.h"
#include "game/levels/SFLevel.h"
#include "game/levels/SFWave.h"

using namespace engine;
using Style = SFE_LevelEditorEnemyGroup::SpawnStyle;

namespace {

// The list must not be empty. Styles other than Random go round in order: three entries and i from
// 0 to 4 give entries 0, 1, 2, 0, 1.
template <class T>
const T& Pick(const std::vector<T>& list, Style style, std::int32_t i) {
    if (style == Style::Random) return list[static_cast<std::size_t>(GameRandom().Index(static_cast<int>(list.size())))];
    return list[static_cast<std::size_t>(i) % list.size()];
}

// Once the BossOf hook is set it alone decides; the tag counts only without it.
bool IsBoss(Actor& a) {
    if (SFE_LevelEditorLoader::BossOf) return SFE_LevelEditorLoader::BossOf(a) != nullptr;
    return a.CompareTag(SFE_LevelEditorLoader::kBossTag);
}

} // namespace

void SFE_LevelEditorLoader::Created() {
    LoadLevel();
}

// A name missing from the catalogue is tried as a template name itself. A catalogue entry whose
// template is unknown gives null, with no second try under the raw name.
Actor* SFE_LevelEditorLoader::ResolveTemplate(const std::string& name) const {
    if (const SFE_LevelEditorData* c = catalogue.get())
        if (const auto* e = c->Find(name)) return LevelTemplates::Get(GetWorld(), e->objInstance);
    return LevelTemplates::Get(GetWorld(), name);
}

void SFE_LevelEditorLoader::LoadLevel() {
    World& w = GetWorld();
    bossCutsceneSpawned = true;
    // A shared definition without waves is ignored, and the component's own level stays in use.
    if (SFLevel::LevelInstance && !SFLevel::LevelInstance->waves.empty()) level = SFLevel::LevelInstance;
    SFLevel* lvl = sfLevel.Get();
    const SFWave* waveTpl = sfWave_Base.Get();
    if (!level || !lvl || !waveTpl) {
        log::Error("level loader: missing ", !level ? "level definition" : !lvl ? "level controller" : "wave template");
        return;
    }
    // Filled with nulls up front, so a wave that cannot be instantiated leaves a null in its slot
    // and the later ones keep their index.
    lvl->Waves.assign(level->waves.size(), nullptr);
    for (std::size_t k = 0; k < level->waves.size(); ++k) {
        const auto& def = level->waves[k];
        SFWave* wave = w.Instantiate(*waveTpl, &GetTransform());
        if (!wave) continue;
        // Switched off before FillWave, so the groups are created under an inactive wave.
        wave->GetActor().SetActive(false);
        wave->GetActor().SetName("Wave " + std::to_string(k + 1));
        FillWave(def, *wave);
        // Tested on the wave, not the definition, because LoadGroup may have marked it as a boss
        // wave. A boss wave's music goes to the cutscene set-up instead.
        if (k == 0 && !def.music.empty() && !wave->BossWave) {
            Actor* m = w.FindActor("Music");
            if (AudioSource* src = m ? m->GetComponent<AudioSource>() : nullptr) {
                src->SetClip(SoundBank::Get(def.music));
                src->SetLoop(true);
                src->Play();
            }
        }
        lvl->Waves[k] = wave;
    }
}

void SFE_LevelEditorLoader::FillWave(const SFE_LevelEditorLevelInstance::Wave& def, SFWave& wave) {
    wave.BossWave = def.BossWave;
    wave.BossName = def.BossName;
    wave.MinPowerups = static_cast<float>(def.MinPowerups);
    wave.MaxPowerups = static_cast<float>(def.MaxPowerups);
    wave.HPMultiplier = def.HpMultiplier;
    wave.AttacksMultiplier = def.AttacksMultiplier;
    wave.SpeedMultiplier = def.SpeedMultiplier;
    // Groups come last: LoadGroup reads BossName and, on finding a boss, overrides the power-up
    // counts and the boss flag set above.
    for (const auto& g : def.enemyGroups) LoadGroup(g, wave, def);
}

void SFE_LevelEditorLoader::LoadGroup(const SFE_LevelEditorEnemyGroup& g, SFWave& W,
                                      const SFE_LevelEditorLevelInstance::Wave& def) {
    World& w = GetWorld();
    // Both lists are required whatever the styles, as Pick would otherwise take a remainder by
    // zero.
    if (g.EnemiesToSpawn.empty() || g.spawnPoints.empty()) {
        log::Error("level loader: a group of wave '", def.id, "' has no ",
                   g.EnemiesToSpawn.empty() ? "enemies" : "spawn points", "; skipped");
        return;
    }
    Transform* wt = &W.GetTransform();
    bool cutsceneMade = false;
    const std::int32_t n = g.SpawnCount();
    for (std::int32_t i = 0; i < n; ++i) {
        const std::string& name = Pick(g.EnemiesToSpawn, g.enemyPickStyle, i);
        Actor* T = ResolveTemplate(name);
        // Only this spawn is lost; i still advances, so later spawns keep their own picks and
        // delays.
        if (!T) continue;
        if (T->HasComponent<SFEnemyIntro>()) {
            const SFEnemyIntro* base = sfEnIntro_Base.Get();
            if (!base) {
                log::Error("level loader: no carrier template");
                return;
            }
            SFEnemyIntro* C = w.Instantiate(*base, wt);
            if (!C) continue;
            C->GetActor().SetActive(true);
            // With Length the carrier stays where it was instantiated.
            if (g.pointPickStyle != Style::Length)
                C->GetTransform().SetPosition(Pick(g.spawnPoints, g.pointPickStyle, i));
            C->EnemyToSpawn = T;
            C->AffectPosition = g.AffectPosition;
            C->AffectRotation = g.AffectRotation;
            C->LockXYRotation = g.LockXYRotation;
            C->ActivateonStart = g.ActivateonStart;
            C->MoveSpeed = g.MoveSpeed;
            C->LoopAtPoint = g.LoopAtPoint;
            C->DelayTime = g.DelayTime;
            C->RandomizeTime = g.RandomizeTime;
            C->ChargePlayerOnHit = g.ChargePlayerOnHit;
            C->DestroyOnFinish = g.DestroyOnFinish;
            C->DestroyOutsideForce = g.DestroyOutsideForce;
            C->DestroyOutsideScreen = g.DestroyOutsideScreen;
            C->SecondIntro = g.SecondIntro.empty() ? nullptr : ResolvePreset(g.SecondIntro);
            // Staggers the group: an offset of 2 with 0.5 added per spawn gives 2, 2.5 and 3 for
            // the first three.
            C->DelayOffset = g.DelayOffset + g.DelayAddPerSpawn * static_cast<float>(i);
            std::vector<Vec3> handles;
            // A preset that resolves replaces the group's own path; one that does not falls back
            // to it.
            if (const SFEnemyIntro* preset = g.PresetReference.empty() ? nullptr : ResolvePreset(g.PresetReference)) {
                C->Points = preset->Points;
                handles = preset->Handles;
            } else {
                C->Points = g.bezierPoints;
                handles = g.bezierCurves;
            }
            if (handles.size() < C->Points.size()) {
                log::Error("level loader: a group of wave '", def.id, "' has fewer path handles than points");
                // The loop below indexes handles by point, so it needs at least as many.
                handles.resize(C->Points.size());
            }
            // stored handles are relative to their point; the carrier holds absolute ones
            for (std::size_t k = 0; k < C->Points.size(); ++k) handles[k] += C->Points[k];
            C->Handles = std::move(handles);
            continue;
        }
        // Length picks a random point here, whereas Pick itself would treat it as in order.
        const Vec3 at = g.pointPickStyle == Style::Iterative ? Pick(g.spawnPoints, Style::Iterative, i)
                                                             : Pick(g.spawnPoints, Style::Random, i);
        Actor* G = w.Instantiate(*T, at, T->GetTransform().Rotation(), wt);
        if (!G) continue;
        // Bosses that arrive by path carrier never get here, so their wave relies on the
        // definition's own boss flag and power-up counts.
        if (IsBoss(*G)) {
            W.MinPowerups = 0;
            W.MaxPowerups = 0;
            W.BossWave = true;
            // One cutscene per group, however many bosses it spawns; the flag is local, so a
            // second group with a boss makes another.
            if (!cutsceneMade) {
                cutsceneMade = true;
                if (const Actor* cs = sfBossIntro_Base.Get()) {
                    Actor* S = w.Instantiate(*cs, wt);
                    S->SetActive(true);
                    Component* mod = ModularBossOf ? ModularBossOf(*G) : nullptr;
                    Component* boss = BossOf ? BossOf(*G) : nullptr;
                    if (SetUpCutscene) SetUpCutscene(*S, boss, mod, W.BossName, def.music);
                }
            }
        }
        if (SFAsteroidSpawner* field = G->GetComponent<SFAsteroidSpawner>()) {
            // These replace the template's values, though a bonus field later resets its
            // SpawnDelay and a passive one its SpawnNumber.
            field->SpawnDelay = g.AsteroidSpawnDelay;
            field->AsteroidSpeed = g.AsteroidSpeed;
            field->SpawnNumber = g.AsteroidSpawnNumber;
        }
    }
}

// The result belongs to the world's shared template, so callers must copy its path and not edit
// it. Only a template without an intro is logged here; Get reports unknown names.
SFEnemyIntro* SFE_LevelEditorLoader::ResolvePreset(const std::string& name) const {
    Actor* a = ResolveTemplate(name);
    SFEnemyIntro* intro = a ? a->GetComponent<SFEnemyIntro>() : nullptr;
    if (a && !intro) log::Error("level loader: '", name, "' is not a path preset");
    return intro;
}
