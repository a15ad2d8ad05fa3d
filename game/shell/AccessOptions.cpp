/*
 * Caches the accessibility options from the preference store and tells listeners when one changes.
 * The first Get loads them; Set writes both store and cache. FlashDimmer listens from Start to
 * Destroyed and turns the flash option into its canvas group's alpha.
 */
#include "game/shell/AccessOptions.h"

#include <array>

#include "engine/core/Actor.h"
#include "engine/core/Ref.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Canvas.h"

using engine::Preferences;

namespace {

// Must match the number of Option values, which index the array directly.
constexpr std::size_t kOptions = 3;

struct State {
    bool loaded = false;
    std::array<bool, kOptions> on{};
};

State& Current() {
    static State s;
    return s;
}

std::size_t Index(AccessOptions::Option o) {
    return static_cast<std::size_t>(o);
}

bool Stored(AccessOptions::Option o) {
    return Preferences::GetInt(AccessOptions::Key(o), 0) == 1;
}

} // namespace

const char* AccessOptions::Key(Option o) {
    switch (o) {
    case Option::HighContrastBullets: return HIGH_CONTRAST_BULLETS_KEY;
    case Option::ReduceShake: return REDUCE_SHAKE_KEY;
    case Option::ReduceFlash: return REDUCE_FLASH_KEY;
    }
    return HIGH_CONTRAST_BULLETS_KEY;
}

engine::Event<>& AccessOptions::Changed() {
    static engine::Event<> e;
    return e;
}

void AccessOptions::Load() {
    State& s = Current();
    std::array<bool, kOptions> now{};
    for (std::size_t i = 0; i < kOptions; ++i) now[i] = Stored(static_cast<Option>(i));
    // The first load raises nothing, as no earlier values were in use.
    const bool changed = s.loaded && now != s.on;
    s.on = now;
    s.loaded = true;
    if (changed) Changed()();
}

bool AccessOptions::Get(Option o) {
    if (!Current().loaded) Load();
    return Current().on[Index(o)];
}

void AccessOptions::Set(Option o, bool on) {
    // Read before the store is written: a first Get loads from it, and would otherwise return the
    // new value and hide the change.
    const bool before = Get(o);
    Preferences::SetInt(Key(o), on ? 1 : 0);
    Preferences::SaveInBackground();
    // Updated before Changed is raised, because listeners read the cache.
    Current().on[Index(o)] = on;
    if (before != on) Changed()();
}

void FlashDimmer::Start() {
    Apply();
    // Holds a Ref, checked at each call, rather than a bare pointer to the component.
    _subscription.id = AccessOptions::Changed().Add([self = engine::Ref<FlashDimmer>(this)] {
        if (FlashDimmer* d = self.Get()) d->Apply();
    });
}

void FlashDimmer::Destroyed() {
    if (_subscription.id) AccessOptions::Changed().Remove(_subscription.id);
    // An id of 0 means not listening.
    _subscription.id = 0;
}

void FlashDimmer::Apply() {
    auto* g = GetActor().GetComponent<engine::ui::CanvasGroup>();
    if (!g) g = GetActor().AddComponent<engine::ui::CanvasGroup>();
    g->alpha = AccessOptions::FlashScale();
    // Keeps the dimmed overlay from catching touches meant for what lies below.
    g->blocksRaycasts = false;
}
