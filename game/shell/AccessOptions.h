#pragma once
// The player's accessibility options, kept in the preference store beside the other settings: enemy shots
// drawn in high contrast, screen shake and flashes toned down. A level reads them when it starts; a change
// from the options panel applies at once through Changed.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class AccessOptions {
public:
    AccessOptions() = delete;

    enum class Option : std::uint8_t { HighContrastBullets, ReduceShake, ReduceFlash };

    // Stored as int: 1 = on; anything else, a missing key or a value of another kind reads as off.
    static constexpr const char* HIGH_CONTRAST_BULLETS_KEY = "high_contrast_bullets";
    static constexpr const char* REDUCE_SHAKE_KEY = "reduce_shake";
    static constexpr const char* REDUCE_FLASH_KEY = "reduce_flash";

    // What is left of camera shake and of every flash while the option is on.
    static constexpr float REDUCED_SHAKE_SCALE = 0.15f;
    static constexpr float REDUCED_FLASH_SCALE = 0.3f;

    static const char* Key(Option o);
    // Reads every option from the store; raises Changed when one differs from what was in use.
    static void Load();
    static bool Get(Option o);
    // Stores the option (saved in the background) and raises Changed when it changed.
    static void Set(Option o, bool on);

    static bool HighContrastBullets() { return Get(Option::HighContrastBullets); }
    static float ShakeScale() { return Get(Option::ReduceShake) ? REDUCED_SHAKE_SCALE : 1.0f; }
    static float FlashScale() { return Get(Option::ReduceFlash) ? REDUCED_FLASH_SCALE : 1.0f; }

    static engine::Event<>& Changed();
};

// A listener of AccessOptions::Changed held by a component; a copy of the component starts without it, so
// only the component that listened stops listening.
struct AccessListener {
    engine::Event<>::Id id = 0;
    AccessListener() = default;
    AccessListener(const AccessListener&) {}
    AccessListener& operator=(const AccessListener&) { return *this; }
};

// Keeps the canvas group on its actor at the flash scale: put on full-screen flashes and warning pulses whose
// own alpha an animation drives.
class FlashDimmer final : public engine::Component {
protected:
    void Start() override;
    void Destroyed() override;

private:
    void Apply();
    AccessListener _subscription;
};
