#pragma once
// The options panel: music and sound volumes and the accessibility options, opened from the pause screen in
// place of its window.
#include "engine/core/Actor.h"
#include "engine/ui/Selectable.h"
#include "game/content/levels/LevelUi.h"

class SettingsManager;

namespace levelcontent {

// On the pause screen: opens and closes the panel; a pause screen always opens on its own window.
class OptionsPanel final : public engine::Component {
public:
    engine::Ref<engine::Actor> Panel, Window;
    engine::Ref<SettingsManager> Settings;
    engine::Ref<engine::ui::Selectable> First, Opener;
    void Open();
    void Close();
    bool IsOpen() const;

protected:
    void Enabled() override;
    // Back closes the panel before the screen below sees it.
    void Update() override;
};

// Builds the panel, hidden, under `pauseScreen` and wires `opener` to open it in place of `window` (none:
// over the screen, which a dim of `dimAlpha` then keeps from being touched).
OptionsPanel* BuildOptionsPanel(ui::Builder& b, engine::Actor* pauseScreen, engine::Actor* window,
                                engine::ui::Button* opener, float dimAlpha = 0);

// The gallery's OPTIONS link: the same panel over the gallery.
void AddGalleryOptions(engine::World& w, engine::Actor* canvas);

} // namespace levelcontent
