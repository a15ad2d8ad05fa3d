#include "game/content/bosses/BossArena.h"

#include <cmath>

#include "engine/audio/SoundBank.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/bosses/SFBoss.h"
#include "game/combat/bosses/SFModularBoss.h"
#include "game/content/bosses/BossKit.h"
#include "game/content/bosses/Bosses.h"
#include "game/content/gallery/Art.h"
#include "game/content/scenery/Backgrounds.h"
#include "game/content/scenery/LevelRig.h"
#include "game/levels/LevelTemplates.h"
#include "game/levels/SFE_LevelEditorLoader.h"
#include "game/levels/SFLevelPlayer.h"

using namespace engine;

namespace bosses {

namespace {

// Takes the player's place: sways along the bottom so the turrets have something to follow.
class ArenaPilot final : public SFLevelPlayer {
public:
    // Shots per second sent into the boss's parts, as the player's bullets would; 0 = a peaceful look.
    float Siege = 0;

protected:
    void Update() override {
        const double t = GetWorld().Time().GameTime;
        // Sways between -7 and 7 across and 4.5 and 7.5 up. The position follows from game time
        // alone, so frame rate does not change the path.
        GetTransform().SetPosition({float(7 * std::sin(t * 0.55)), float(6 + 1.5 * std::sin(t * 1.3)), 0});
        if (Siege <= 0) return;
        // Collects fractions of a shot between frames. At 14 a second and 60 frames a second each
        // frame adds about 0.233, so the fifth reaches 1.167, fires once and carries 0.167 over. A
        // half-second frame fires seven times.
        debt_ += Siege * float(GetWorld().Time().DeltaTime);
        for (; debt_ >= 1; debt_ -= 1)
            Fire();
    }

private:
    // The list is rebuilt for each shot, because an earlier hit may have removed or disabled a
    // part. An actor with several matching colliders is listed once for each and is picked more
    // often.
    void Fire() {
        targets_.clear();
        const auto take = [&](Collider2D& c) {
            if (c.GetActor().Layer() == combat::kEnemyLayer && c.IsActiveAndEnabled())
                targets_.push_back(&c.GetActor());
        };
        GetWorld().ForEach<CircleCollider2D>(take);
        GetWorld().ForEach<BoxCollider2D>(take);
        if (targets_.empty()) return;
        targets_[std::size_t(GameRandom().Index(int(targets_.size())))]->SendMessage("Damage", 6.0f);
    }
    float debt_ = 0;
    std::vector<Actor*> targets_;
};

struct Arena {
    const char* boss;
    int area;
};
constexpr Arena kArenas[] = {{kWarden, 0},    {kHive, 1},    {kHarrier, 1},
                             {kDrillship, 2}, {kBastion, 2}, {kBrood, 0}};

void Build(World& w, const Arena& a, float siege) {
    scenery::BackgroundLibrary& lib = scenery::BackgroundLibrary::Of(w);
    SFBackground* bg = lib.ForArea(a.area);
    scenery::rig::BuildCameraRig(w, bg);
    SFMusicSystem* music = scenery::rig::BuildMusicSystem(w);
    // ForArea gives the background but not its name, so the names are searched for the one that
    // yields the same background, whose info holds the music.
    for (const std::string& n : lib.Names())
        if (lib.Get(n) == bg)
            if (const auto* info = lib.Info(n))
                if (AudioClip* clip = SoundBank::Get(info->music)) {
                    music->Aud->SetClip(clip);
                    music->Aud->Play();
                }
    Actor* pilot = w.CreateActor("Player");
    pilot->SetTag(SFLevelPlayer::kTag);
    pilot->GetTransform().SetPosition({0, 6, 0});
    pilot->AddComponent<ArenaPilot>()->Siege = siege;
    auto* sr = pilot->AddComponent<ShapeRenderer>();
    sr->shape = gallery::art::Interceptor();
    sr->sortingOrder = kit::kOrderBoss + 10;

    Actor* wave = w.CreateActor("Wave");
    Actor* tpl = LevelTemplates::Get(w, a.boss);
    // Without the boss template the scene keeps its background, music and pilot, but has no boss
    // or intro.
    if (!tpl) return;
    // Starts at y 38, far above the pilot's 6, as a child of the wave actor.
    Actor* boss = w.Instantiate(*tpl, Vec3{0, 38, 0}, Quat{}, &wave->GetTransform());
    if (Actor* cs = LevelTemplates::Get(w, "Level/BossCutscene")) {
        Actor* intro = w.Instantiate(*cs, &wave->GetTransform());
        intro->SetActive(true);
        // SetUpCutscene is a hook that may be unset; the intro is then shown without being tied to
        // this boss.
        if (SFE_LevelEditorLoader::SetUpCutscene)
            SFE_LevelEditorLoader::SetUpCutscene(*intro, boss->GetComponent<SFBoss>(),
                                                 boss->GetComponent<SFModularBoss>(),
                                                 std::string(a.boss).substr(4), "Boss");
    }
}

} // namespace

void RegisterBossArenas(World& world) {
    RegisterBossContent();
    for (const Arena& a : kArenas) {
        // Drops the first four characters of the boss id to form the scene name. An id shorter
        // than that would make substr throw.
        const std::string name = std::string(a.boss).substr(4);
        // The table entry is captured by value, so the scene builder carries its own copy. The two
        // scenes differ only in the siege rate, 0 or 14 shots a second.
        world.RegisterScene("BossArena" + name, [a](World& w) { Build(w, a, 0); });
        world.RegisterScene("BossSiege" + name, [a](World& w) { Build(w, a, 14); });
    }
}

} // namespace bosses
