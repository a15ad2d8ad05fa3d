/*
 * Plays sounds, forwards animation triggers and removes things after a delay, each through a
 * reference set on the component. The sound and trigger calls do nothing when that reference is
 * empty. RegisterPresentationOps makes the callable ones reachable by name, together with those of
 * the camera and the music.
 */
#include "game/levels/presentation/SFSceneHelpers.h"

#include "engine/core/Log.h"
#include "engine/core/Ops.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/levels/presentation/SFCamera.h"
#include "game/levels/presentation/SFMusicSystem.h"

using namespace engine;

void SFPlaySound::PlaySound(AudioClip* clip) {
    if (!clip) return;
    if (AudioSource* a = Aud.Get()) a->PlayOneShot(clip);
}

void SFPlaySound::PlayRandomSound() {
    if (RandomSound.empty()) return;
    PlaySound(RandomSound[std::size_t(GameRandom().Index(int(RandomSound.size())))].Get());
}

void SFRandomSound::Start() {
    AudioSource* a = Aud.Get();
    if (!a) return;
    // An empty list has to be left here, before an index is drawn from its size.
    if (Sounds.empty()) {
        log::Warn("SFRandomSound on ", GetActor().Name(), " has no sounds");
        return;
    }
    Random& r = GameRandom();
    a->SetPitch(r.Range(MinPitch, MaxPitch));
    if (AudioClip* clip = Sounds[std::size_t(r.Index(int(Sounds.size())))].Get()) a->PlayOneShot(clip);
}

void SFDestroyAfter::Start() {
    // With a component set only that component goes and its actor stays; otherwise the whole actor
    // is removed.
    if (Component* c = CompToDestroy.Get())
        GetWorld().Destroy(c, DestroyTimer);
    else
        GetWorld().Destroy(&GetActor(), DestroyTimer);
}

void SFAnimatorEvents::CallTrigger(const std::string& trig) {
    if (Animator* a = TargetAnim.Get()) a->SetTrigger(trig);
}

void RegisterPresentationOps() {
    static const bool once = [] {
        Ops::Register<SFPlaySound>("PlaySound", &SFPlaySound::PlaySound);
        Ops::Register<SFPlaySound>("PlayRandomSound", &SFPlaySound::PlayRandomSound);
        Ops::Register<SFAnimatorEvents>("CallTrigger", &SFAnimatorEvents::CallTrigger);
        return true;
    }();
    (void)once;
    // These stand outside the guard above because each has a run-once guard of its own.
    SFCamera::RegisterOps();
    SFMusicSystem::RegisterOps();
}
