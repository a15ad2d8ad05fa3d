#pragma once
// The options panel: music and sound volumes and the accessibility options, opened from the pause screen in
// place of its window.
#include "engine/core/Actor.h"
#include "engine/ui/Selectable.h"
#include "game/content/levels/LevelUi.h"

class SettingsManager;
class SFLevel;

namespace levelcontent {

// On the pause screen: opens and closes the panel; a pause screen always opens on its own window.
class OptionsPanel final : public engine::Component {
public:
    // After the player, whose pause key reaches the panel through the level, and before the screens' own back.
    static constexpr int kExecutionOrder = 50;
    engine::Ref<engine::Actor> Panel, Window;
    engine::Ref<SettingsManager> Settings;
    engine::Ref<engine::ui::Selectable> First, Opener;
    void Open();
    void Close();
    bool IsOpen() const;
    // Closes an open panel on a back press, taking the press so nothing below also goes back; false when closed.
    bool CloseOnBack();

protected:
    void Enabled() override;
    // Back closes the panel before the screen below sees it.
    void Update() override;
};

// On the pause screen: back (a pad's east button) resumes play as the pause key does. The pause key itself is the
// player's: a press that paused or resumed this frame is left to it.
class PauseBack final : public engine::Component {
public:
    static constexpr int kExecutionOrder = 60; // after the options panel, which closes on back first
    engine::Ref<SFLevel> Level;

protected:
    void Update() override;
    void LateUpdate() override;

private:
    bool _wasPaused = false;
};

// Builds the panel, hidden, under `pauseScreen` and wires `opener` to open it in place of `window` (none:
// over the screen, which a dim of `dimAlpha` then keeps from being touched).
OptionsPanel* BuildOptionsPanel(ui::Builder& b, engine::Actor* pauseScreen, engine::Actor* window,
                                engine::ui::Button* opener, float dimAlpha = 0);

// The gallery's OPTIONS link: the same panel over the gallery.
void AddGalleryOptions(engine::World& w, engine::Actor* canvas);

} // namespace levelcontent
