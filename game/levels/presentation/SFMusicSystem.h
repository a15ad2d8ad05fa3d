#pragma once
// The level's music player and its fades. Fades are chains of delayed calls by name, so the cut-scene can
// cancel one in progress.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class SFMusicSystem : public engine::Component {
public:
    engine::Ref<engine::AudioSource> Aud;

    // One step of 0.1 every 0.1 s until silent, then the source stops.
    void FadeOut();
    // A gentler first step of 0.05, then FadeOut.
    void FadeOutSlow();
    // A first step of 0.1, then FadeOut almost at once.
    void FadeOutFast();

    static void RegisterOps();
};
