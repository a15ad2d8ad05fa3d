#pragma once
// One dialog panel of the pop-up layer, and the fader that shows and hides panels and the backdrop.
#include <functional>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "game/shell/PopUpProps.h"

// Shows and hides a dialog element. With an animator (bool "Open") it plays the element's opening and
// closing animations and switches the actor off when the closing one calls Closed; without one it switches
// at once. Shown or not is decided at the call, so a dialog that is still fading out already counts as
// hidden.
class TPopUpFader final : public engine::Component {
public:
    void Show();
    void Hide();
    bool IsShown() const { return shown_; }
    // Called by the closing animation when it has ended.
    void Closed();

private:
    void SetInteractive(bool on);
    bool shown_ = false;
};

class TPopUp final : public engine::Component {
public:
    engine::Ref<engine::ui::Text> title, popUpTxt, confirmBtnTxt, adsTxt, midBtnTxt, declineBtnTxt,
        tokensText;
    engine::Ref<engine::ui::Button> confirmBtn, midBtn, declineBtn;
    engine::Ref<engine::AudioClip> buttonsSound;
    // The pop-up layer's own player: the click is heard even when the button hid this panel.
    engine::Ref<engine::AudioSource> soundPlayer;

    // The generic layout: two buttons (confirm, decline) or the middle one alone.
    void SetUpPopUp(const PopUpProps& props);
    // The consent panel keeps its own texts; only its two buttons are wired.
    void SetUpGDPRPopUp(const PopUpProps& props);
    // The exit panel: texts and the two buttons; the middle button stays as laid out.
    void SetUpOtherGamesPopUp(const PopUpProps& props);
    // The hurry dialog: pay with tokens (confirm), watch an advertisement (decline), close (middle).
    void SetUpSkipUpgradePopUp(const PopUpProps& props);
    void PlayPopUpButtonsSound();

    void Show();
    void Hide();
    bool IsShown() const;
    // The record of the last set-up; nothing before the first.
    const PopUpProps* Props() const { return props_.get(); }
    // True when `actor` is one of the three buttons.
    bool IsOwnButton(const engine::Actor* actor) const;

    // Keeps the UI's selection on one of this dialog's buttons while it is shown, so keyboard and game-pad
    // navigation never wander into the screen behind it. Closing gives the selection back to the control
    // that had it.
    void Update() override;

private:
    engine::Ref<engine::Actor> returnTo_;
    using Slot = std::function<void()> PopUpProps::*;
    void Wire(engine::ui::Button* button, Slot slot);
    void Caption(const engine::Ref<engine::ui::Text>& label, const std::string& text);
    std::shared_ptr<PopUpProps> props_;
};
