#pragma once
// The boss intro: while the level's camera rig is off, the player's own ship flies across its own camera, the
// boss's name plate shows and the music turns to the boss theme; when the animation ends the play resumes
// and every boss comes to life.
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"

class SFBoss;
class SFModularBoss;
class SFCamera;
class SFLevelPlayer;
class SFMusicSystem;

class SFCutscene : public engine::Component {
public:
    engine::Ref<SFBoss> Boss;
    engine::Ref<SFModularBoss> BossMod;
    engine::Ref<engine::AudioClip> BossMusic;
    engine::Ref<engine::ui::Text> txtName;
    engine::Ref<engine::Transform> ShipParent;
    // Driven by the cut-scene's animation; the ship banks by them.
    float AnimHorizontal = 0;
    float AnimVertical = 0;

    engine::Ref<SFLevelPlayer> _player;
    engine::Ref<SFCamera> _camera;
    engine::Ref<engine::Animator> _shipAnim;
    engine::Ref<SFMusicSystem> _music;
    engine::Ref<engine::Actor> _ship;
    engine::Ref<engine::ui::CanvasGroup> _hud;

    void ActivateObjects();
    void PlayBossMusic();

    // Builds the shown ship: a copy of the active ship and weapon. The content sets it; without it the
    // cut-scene shows no ship.
    static inline std::function<engine::Actor*(engine::World&, engine::Transform& parent)> MakeShipModel;

    static void RegisterOps();

protected:
    void Start() override;
    void Update() override;
};

// Brings the level interface back after the intro instead of popping it in, then removes itself.
class SFHudFadeIn : public engine::Component {
public:
    engine::Ref<engine::ui::CanvasGroup> Group;
    float Seconds = 0.6f;

protected:
    void Update() override;
};
