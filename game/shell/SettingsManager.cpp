/*
 * Moves the two volumes between sliders, mixer and preferences, and the accessibility toggles
 * between the panel and AccessOptions. Start wires the controls and fills the toggles but not the
 * sliders: that takes a call to InitSettings or LoadSliders. A slider change then reaches the
 * mixer and the preferences, while a toggle change goes to AccessOptions, whose Changed event
 * leads back to LoadToggles.
 */
#include "game/shell/SettingsManager.h"

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

using namespace engine;

namespace {

void SetLevel(std::string_view group, float value) {
    Audio::Get().Mixer().SetFloat(group, SettingsManager::VolumeToDecibels(value));
}

float Stored(const char* key) {
    return Preferences::GetFloat(key, 0.0f);
}

} // namespace

float SettingsManager::VolumeToDecibels(float value) {
    if (!(value > 0)) return -INFINITY; // NaN and negatives are silence too
    // The logarithm is natural: 0.5 gives 20 x -0.693, about -13.9. LoadSliders inverts this with
    // exp(db / 20), so the two formulas have to change together.
    return 20.0f * std::log(value);
}

void SettingsManager::ApplyStoredVolumes() {
    SetLevel(MUSIC_KEY, Stored(MUSIC_KEY));
    SetLevel(SOUNDS_KEY, Stored(SOUNDS_KEY));
}

void SettingsManager::InitSettings() {
    const float music = Stored(MUSIC_KEY), sounds = Stored(SOUNDS_KEY);
    if (ui::Slider* s = musicSlider.Get()) s->SetValue(music, false);
    if (ui::Slider* s = soundsSlider.Get()) s->SetValue(sounds, false);
    // The level is read back from the slider where there is one, so the mixer plays what the
    // slider holds even if that differs from the stored number.
    SetLevel(MUSIC_KEY, musicSlider ? musicSlider->Value() : music);
    SetLevel(SOUNDS_KEY, soundsSlider ? soundsSlider->Value() : sounds);
}

void SettingsManager::LoadSliders() {
    auto show = [](ui::Slider* s, const char* key) {
        if (!s) return;
        float db = 0;
        Audio::Get().Mixer().GetFloat(key, db);
        // HasKey tells a stored 0 from no value at all; Stored alone would read both as silence. A
        // mixer level of 0 decibels shows as exp(0) = 1.
        s->SetValue(Preferences::HasKey(key) ? Stored(key) : std::exp(db / 20.0f), false);
    };
    show(musicSlider.Get(), MUSIC_KEY);
    show(soundsSlider.Get(), SOUNDS_KEY);
}

void SettingsManager::LoadToggles() {
    using O = AccessOptions::Option;
    if (ui::Toggle* t = highContrastToggle.Get()) t->SetIsOn(AccessOptions::Get(O::HighContrastBullets), false);
    if (ui::Toggle* t = reduceShakeToggle.Get()) t->SetIsOn(AccessOptions::Get(O::ReduceShake), false);
    if (ui::Toggle* t = reduceFlashToggle.Get()) t->SetIsOn(AccessOptions::Get(O::ReduceFlash), false);
}

void SettingsManager::SetMusicVolume(float value) {
    SetLevel(MUSIC_KEY, value);
    Preferences::SetFloat(MUSIC_KEY, value);
    Preferences::SaveInBackground();
}

void SettingsManager::SetSoundsVolume(float value) {
    SetLevel(SOUNDS_KEY, value);
    Preferences::SetFloat(SOUNDS_KEY, value);
    Preferences::SaveInBackground();
}

void SettingsManager::SetOption(AccessOptions::Option o, bool on) {
    log::Info(AccessOptions::Key(o), on ? " on" : " off");
    AccessOptions::Set(o, on);
}

void SettingsManager::Start() {
    Wire();
    LoadToggles();
}

void SettingsManager::Wire() {
    // The listeners hold this reference instead of a bare pointer and test it on each call,
    // because the controls and AccessOptions may still fire after the component is gone.
    const Ref<SettingsManager> self(this);
    if (ui::Slider* s = musicSlider.Get())
        s->onValueChanged.Add([self](float v) {
            if (SettingsManager* m = self.Get()) m->SetMusicVolume(v);
        });
    if (ui::Slider* s = soundsSlider.Get())
        s->onValueChanged.Add([self](float v) {
            if (SettingsManager* m = self.Get()) m->SetSoundsVolume(v);
        });
    using O = AccessOptions::Option;
    auto wire = [&](const Ref<ui::Toggle>& t, O o) {
        if (ui::Toggle* x = t.Get())
            x->onValueChanged.Add([self, o](bool on) {
                if (SettingsManager* m = self.Get()) m->SetOption(o, on);
            });
    };
    wire(highContrastToggle, O::HighContrastBullets);
    wire(reduceShakeToggle, O::ReduceShake);
    wire(reduceFlashToggle, O::ReduceFlash);
    // a level start that reads other values keeps the panel truthful
    _optionsSubscription.id = AccessOptions::Changed().Add([self] {
        if (SettingsManager* m = self.Get()) m->LoadToggles();
    });
}

void SettingsManager::Destroyed() {
    // An id of 0 counts as no subscription, so clearing it makes a second call do nothing.
    if (_optionsSubscription.id) AccessOptions::Changed().Remove(_optionsSubscription.id);
    _optionsSubscription.id = 0;
}
