/*
 * Fades the music in steps that schedule one another: the slow and fast variants make one step of
 * their own and then hand over to FadeOut, which repeats itself by name.
 */
#include "game/levels/presentation/SFMusicSystem.h"

#include "engine/core/Ops.h"

namespace {
constexpr float kStep = 0.1f;
// Ten steps of 0.1 from 1 do not land exactly on 0 in floats.
constexpr float kSilent = 1e-4f;
} // namespace

void SFMusicSystem::FadeOut() {
    engine::AudioSource* a = Aud.Get();
    if (!a) return;
    a->SetVolume(a->Volume() - kStep);
    if (a->Volume() <= kSilent) {
        a->SetVolume(0);
        a->Stop();
        // Leaving before the Invoke below is what ends the chain.
        return;
    }
    Invoke("FadeOut", 0.1f);
}

void SFMusicSystem::FadeOutSlow() {
    if (engine::AudioSource* a = Aud.Get()) a->SetVolume(a->Volume() - 0.05f);
    Invoke("FadeOut", 0.1f);
}

void SFMusicSystem::FadeOutFast() {
    if (engine::AudioSource* a = Aud.Get()) a->SetVolume(a->Volume() - kStep);
    // Only this first gap is short; FadeOut spaces its later steps by 0.1 s.
    Invoke("FadeOut", 0.01f);
}

void SFMusicSystem::RegisterOps() {
    static const bool once = [] {
        engine::Ops::Register<SFMusicSystem>("FadeOut", &SFMusicSystem::FadeOut);
        engine::Ops::Register<SFMusicSystem>("FadeOutSlow", &SFMusicSystem::FadeOutSlow);
        engine::Ops::Register<SFMusicSystem>("FadeOutFast", &SFMusicSystem::FadeOutFast);
        return true;
    }();
    (void)once;
}
