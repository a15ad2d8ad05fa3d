#pragma once
// The house network's screen: a full-screen promotion of one of our ships or weapons, drawn from the
// catalogue. An interstitial can be closed after its delay; a rewarded video runs its countdown and earns
// the reward at the end, and closing it early earns nothing. Real time, so it runs over a paused game.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/shop/HouseAdNetwork.h"

namespace engine::ui {
class Button;
class Canvas;
class Image;
class Text;
} // namespace engine::ui

namespace house_ads {

// Reference canvas units (origin bottom-left), for tests that click it.
constexpr engine::Vec2 kCloseButton{975, 1815};

class HouseAdScreen final : public engine::Component, public orlivane::ads::IHouseAdPresenter {
public:
    static inline engine::Ref<HouseAdScreen> Instance;

    engine::Ref<engine::Actor> root; // switched on while a promotion shows
    engine::Ref<engine::ui::Button> closeBtn;
    engine::Ref<engine::ui::Text> heading, itemName, tagline, statA, statB, price, countdown, hint,
        closeCount;
    engine::Ref<engine::ui::Image> art, statAFill, statBFill, progressFill, closeIcon;
    engine::Ref<engine::Actor> artHolder, progressBar;

    bool Present(Showing showing) override;
    bool IsShowing() const { return showing_; }
    // A rewarded video that ran to its end: closing it now keeps the reward.
    bool Earned() const { return finished_; }
    const Showing& Current() const { return current_; }
    // The close button: ends the showing (a rewarded one earns nothing unless it ran to the end).
    void Close();

protected:
    void Created() override;
    void Update() override;
    void Destroyed() override;

private:
    bool Fill(int promotion);
    void Tick(bool force);

    Showing current_;
    engine::Ref<engine::Actor> previousSelection_;
    bool showing_ = false, finished_ = false;
    double elapsed_ = 0;
    int shownSecond_ = -1;
};

// Builds the screen (an overlay above every other canvas, living for the whole run) and makes it the
// house network's presenter.
HouseAdScreen* Create(engine::World& world);

} // namespace house_ads
