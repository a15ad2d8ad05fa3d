#pragma once
// The options the player sets: the music and sound volumes (the mixer's "music" and "sounds" levels, stored
// as the sliders' values) and the accessibility options. Drives an options panel's sliders and toggles; the
// stored volumes are applied again where a scene starts.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "game/shell/AccessOptions.h"

class SettingsManager final : public engine::Component {
public:
    static constexpr const char* MUSIC_KEY = "music";
    static constexpr const char* SOUNDS_KEY = "sounds";

    engine::Ref<engine::ui::Slider> musicSlider, soundsSlider;
    engine::Ref<engine::ui::Toggle> highContrastToggle, reduceShakeToggle, reduceFlashToggle;

    // The mixer level of a slider value: 20 x ln(v) decibels; 0 is silence.
    static float VolumeToDecibels(float value);
    // The mixer's "music" and "sounds" := the law of the stored values (a missing key reads as 0).
    static void ApplyStoredVolumes();

    // The sliders := the stored volumes, the mixer after them.
    void InitSettings();
    // The sliders := the stored volumes; where none is stored yet, the level the mixer plays at.
    void LoadSliders();
    // The toggles := the stored accessibility options.
    void LoadToggles();
    void SetMusicVolume(float value);
    void SetSoundsVolume(float value);
    void SetOption(AccessOptions::Option o, bool on);

protected:
    void Start() override;
    void Destroyed() override;

private:
    void Wire();
    AccessListener _optionsSubscription;
};
