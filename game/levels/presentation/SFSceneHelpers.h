#pragma once
// Small reusable scene pieces: one-shot sounds, timed removal and animation-event relays.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class SFPlaySound : public engine::Component {
public:
    engine::Ref<engine::AudioSource> Aud;
    std::vector<engine::Ref<engine::AudioClip>> RandomSound;

    void PlaySound(engine::AudioClip* clip);
    void PlayRandomSound();
};

// Plays one of its clips at a random pitch when it appears (explosions, hits).
class SFRandomSound : public engine::Component {
public:
    engine::Ref<engine::AudioSource> Aud;
    std::vector<engine::Ref<engine::AudioClip>> Sounds;
    float MinPitch = 1, MaxPitch = 1;

protected:
    void Start() override;
};

class SFDestroyAfter : public engine::Component {
public:
    float DestroyTimer = 1;
    engine::Ref<engine::Component> CompToDestroy;

protected:
    void Start() override;
};

// Lets one animation drive another animator.
class SFAnimatorEvents : public engine::Component {
public:
    engine::Ref<engine::Animator> TargetAnim;
    void CallTrigger(const std::string& trig);
};

// Registers the named operations of the presentation components (idempotent).
void RegisterPresentationOps();
