#pragma once
// What the player holds, as the screens' heads show it: credits, tokens, stars and energy with the time to
// its next point. The gallery and the level list share it. Labels read the game state when the screen starts,
// again on a 0.9 s clock (energy refills on the wall clock, rewards land from dialogs) and whenever a token or
// energy change refreshes the top bar; a label is only rewritten when its value changed.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphics.h"

namespace gallery {

// "83/100": the energy counter of the top bar.
std::string EnergyText(std::int32_t energy);
// Whole minutes and seconds to the next energy point: 150 s read "02:30", 89.6 s "01:29".
std::string EnergyCountdown(double seconds);

class Wallet final : public engine::Component {
public:
    static constexpr double kRefreshSeconds = 0.9;
    // Any of these may be left unset; the screen shows only what it has room for.
    engine::Ref<engine::ui::Text> Credits, Tokens, Stars, Energy, EnergyTimer;
    // A bar filled to the share of the cap the energy reaches.
    engine::Ref<engine::ui::Image> EnergyFill;

    void Refresh();

protected:
    void Start() override;
    void Update() override;
    void Destroyed() override;

private:
    double nextRefresh_ = 0;
};

} // namespace gallery
