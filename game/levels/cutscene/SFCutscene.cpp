#include "game/levels/cutscene/SFCutscene.h"

#include <algorithm>

#include "engine/core/Ops.h"
#include "engine/core/World.h"
#include "game/combat/bosses/SFBoss.h"
#include "game/combat/bosses/SFModularBoss.h"
#include "game/levels/SFLevel.h"
#include "game/levels/SFLevelPlayer.h"
#include "game/levels/presentation/SFCamera.h"
#include "game/levels/presentation/SFMusicSystem.h"

using namespace engine;

namespace {
// Prefers an active object and accepts an inactive one only when there is no other.
template <class T> T* FindEvenInactive(World& w) {
    if (T* t = w.FindFirst<T>()) return t;
    return w.FindFirst<T>(true);
}
} // namespace

void SFCutscene::Start() {
    // Must come before the Invoke below, which refers to PlayBossMusic by name.
    RegisterOps();
    World& w = GetWorld();
    if (SFBoss* boss = Boss.Get()) {
        boss->Cutscene = true;
        _music = FindEvenInactive<SFMusicSystem>(w);
        if (SFMusicSystem* m = _music.Get()) {
            m->FadeOutFast();
            Invoke("PlayBossMusic", 0.5f);
        }
    }
    if (SFCamera* cam = FindEvenInactive<SFCamera>(w)) {
        _camera = cam;
        // Done while the camera's actor is still on; it stays off from the next line until
        // ActivateObjects.
        cam->LoadBackgrounds();
        cam->GetActor().SetActive(false);
    }
    SFLevelPlayer* player = SFLevelPlayer::Find(w);
    // Falls back to a search by type when the tag finds nobody.
    if (!player) player = w.FindFirst<SFLevelPlayer>(true);
    _player = player;
    if (Transform* parent = ShipParent.Get(); parent && MakeShipModel) {
        if (Actor* ship = MakeShipModel(w, *parent)) {
            _ship = ship;
            if (ship->GetTransform().Parent() != parent) ship->GetTransform().SetParent(parent, false);
            if (auto* anim = ship->GetComponentInChildren<Animator>()) {
                _shipAnim = anim;
                anim->SetTrigger("SkipIntro");
            }
        }
    }
    if (player) player->GetActor().SetActive(false);
    // the score bar and buttons would sit over the intro's own shot; they come back with play
    if (SFLevel* level = FindEvenInactive<SFLevel>(w); level && level->ScoreText)
        if (auto* canvas = level->ScoreText->GetActor().GetComponentInParent<ui::Canvas>()) {
            Actor& root = canvas->GetActor();
            auto* group = root.GetComponent<ui::CanvasGroup>();
            if (!group) group = root.AddComponent<ui::CanvasGroup>();
            // A fade left from an earlier cutscene would raise the alpha again during this one.
            if (auto* fading = root.GetComponent<SFHudFadeIn>()) w.Destroy(fading);
            group->alpha = 0;
            group->blocksRaycasts = false;
            _hud = group;
        }
}

void SFHudFadeIn::Update() {
    ui::CanvasGroup* g = Group.Get();
    if (!g) return;
    // With Seconds at 0.5, a frame of 0.1 s adds 0.2. The HUD takes clicks only once fully
    // visible, and then the component removes itself.
    g->alpha = std::min(1.0f, g->alpha + float(GetWorld().Time().DeltaTime) / Seconds);
    if (g->alpha >= 1) {
        g->blocksRaycasts = true;
        GetWorld().Destroy(this);
    }
}

void SFCutscene::Update() {
    if (Animator* a = _shipAnim.Get()) {
        a->SetFloat("Hspeed", AnimHorizontal);
        a->SetFloat("Vspeed", AnimVertical);
    }
}

void SFCutscene::PlayBossMusic() {
    SFMusicSystem* m = _music.Get();
    AudioSource* src = m ? m->Aud.Get() : nullptr;
    if (!src) return;
    // Drops the music system's pending calls first, so none of them can change the volume or clip
    // set next.
    m->CancelInvoke();
    src->SetVolume(1);
    src->SetClip(BossMusic.Get());
    src->Play();
}

void SFCutscene::ActivateObjects() {
    World& w = GetWorld();
    if (SFCamera* cam = _camera.Get()) cam->GetActor().SetActive(true);
    SFLevelPlayer* player = _player.Get();
    // The player must be on again before SkipIntro is called on it below.
    if (player) player->GetActor().SetActive(true);
    if (ui::CanvasGroup* hud = _hud.Get()) {
        auto* fade = hud->GetActor().AddComponent<SFHudFadeIn>();
        fade->Group = hud;
    }
    w.Destroy(&GetActor());
    if (SFBoss* boss = Boss.Get()) {
        if (player) player->SkipIntro();
        boss->Cutscene = false;
        boss->Activate();
    }
    if (SFModularBoss* mod = BossMod.Get()) {
        if (player) player->SkipIntro();
        mod->Activate();
    }
    // Wakes the remaining bosses; the assigned one is left out because it was activated above, and
    // a second Activate is avoided.
    w.ForEach<SFBoss>([&](SFBoss& b) {
        if (&b == Boss.Get()) return;
        b.Cutscene = false;
        b.Activate();
    });
    w.ForEach<SFModularBoss>([&](SFModularBoss& b) {
        if (&b != BossMod.Get()) b.Activate();
    });
}

void SFCutscene::RegisterOps() {
    // The static initialiser runs once, however many cutscenes start.
    static const bool once = [] {
        Ops::Register<SFCutscene>("ActivateObjects", &SFCutscene::ActivateObjects);
        Ops::Register<SFCutscene>("PlayBossMusic", &SFCutscene::PlayBossMusic);
        return true;
    }();
    (void)once;
}
