#pragma once
// The ship and weapon the player flies, with the level each upgrade slot stands at: the hangar's panel.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphics.h"

class SFPlayerShip;
class SFWeapon;

namespace gallery {

struct SlotLevel {
    std::int32_t level = 0, min = 0, max = 0;
    bool AtMax() const { return level >= max; }
    // The share of the slot's upgrades bought, for a bar.
    float Progress() const;
};

// Completed upgrades of catalogue entry `index` plus the stat's minimum, kept within the stat's bounds (a
// save from a bigger catalogue may count more upgrades than this one allows).
std::array<SlotLevel, 4> ShipSlotLevels(const SFPlayerShip& ship, std::int32_t index);
std::array<SlotLevel, 3> WeaponSlotLevels(const SFWeapon& weapon, std::int32_t index);

class Loadout final : public engine::Component {
public:
    engine::Ref<engine::ui::Text> ShipName, WeaponName;
    // Ship slots 0-3, then weapon slots 0-2.
    std::vector<engine::Ref<engine::ui::Image>> Bars;
    std::vector<engine::Ref<engine::ui::Text>> Levels;

    void Refresh();

protected:
    void Start() override { Refresh(); }
};

} // namespace gallery
