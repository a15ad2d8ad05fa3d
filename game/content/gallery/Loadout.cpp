/*
 * Shows the active ship and weapon with their upgrade levels as names, bars and labels. Refresh
 * picks both items from the item library by the save's indices, turns the bought upgrade counts
 * into levels within each item's own range, and writes them to the widgets. Ship slots come first
 * and weapon slots after them, and the bars and labels must be listed in that same order.
 */
#include "game/content/gallery/Loadout.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/combat/SFItemLibrary.h"
#include "game/localisation/TranslationTextHandler.h"
#include "game/state/SFGameData.h"

namespace gallery {

using namespace engine;
using orlivane::translation::TranslationTextHandler;

namespace {

// Bought upgrades count up from the item's minimum: 3 bought in a range of 1 to 5 gives level 4,
// and 9 bought stops at 5. A negative count is taken as 0, and a maximum below the minimum is
// raised to it. The sum is 64-bit so a huge count cannot overflow before it is capped.
SlotLevel Slot(std::int32_t bought, std::int32_t min, std::int32_t max) {
    max = std::max(min, max);
    const std::int64_t level = std::int64_t{min} + std::max(0, bought);
    return {static_cast<std::int32_t>(std::min<std::int64_t>(level, max)), min, max};
}

// The entry the save names, or the first one when the save names one this catalogue does not have.
template <class T> T* Entry(const std::vector<Ref<T>>& list, std::int32_t& index, const char* what) {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size() && list[std::size_t(index)].Get())
        return list[std::size_t(index)].Get();
    // With no usable first entry the result is null and index stays as it was.
    if (list.empty() || !list.front().Get()) return nullptr;
    log::Warn("hangar: the save's active ", what, " ", index, " is not in the catalogue; showing the first");
    index = 0;
    return list.front().Get();
}

void ShowLevel(const Ref<ui::Text>& label, const SlotLevel& s) {
    ui::Text* t = label.Get();
    auto* h = t ? t->GetComponent<TranslationTextHandler>() : nullptr;
    if (!h) return;
    if (s.AtMax()) h->SetKey("garage_stats_maximum");
    else h->SetKey("gallery_stat_level", {std::to_string(s.level)});
}

} // namespace

// Level 3 in a range of 1 to 5 gives 0.5. A range with no room to upgrade counts as full, which
// also avoids dividing by zero.
float SlotLevel::Progress() const {
    return max > min ? std::clamp(float(level - min) / float(max - min), 0.0f, 1.0f) : 1.0f;
}

// The index must be the one Entry settled on, so that the bought counts belong to the ship whose
// limits are used.
std::array<SlotLevel, 4> ShipSlotLevels(const SFPlayerShip& ship, std::int32_t index) {
    const auto& c = SFGameData::ShipsUpgrades;
    return {Slot(c.Get(index, 0), ship.MinHPUpgrade(), ship.MaxHPUpgrade()),
            Slot(c.Get(index, 1), ship.MinSpeedUpgrade(), ship.MaxSpeedUpgrade()),
            Slot(c.Get(index, 2), ship.MinMagnetUpgrade(), ship.MaxMagnetUpgrade()),
            Slot(c.Get(index, 3), ship.MinPowerUpUpgrade(), ship.MaxPowerUpUpgrade())};
}

std::array<SlotLevel, 3> WeaponSlotLevels(const SFWeapon& weapon, std::int32_t index) {
    const auto& c = SFGameData::WeaponsUpgrades;
    return {Slot(c.Get(index, 0), weapon.MinDamageUpgrade(), weapon.MaxDamageUpgrade()),
            Slot(c.Get(index, 1), weapon.MinAttackSpeedUpgrade(), weapon.MaxAttackSpeedUpgrade()),
            Slot(c.Get(index, 2), weapon.MinCoinMultiplierUpgrade(), weapon.MaxCoinMultiplierUpgrade())};
}

void Loadout::Refresh() {
    SFItemLibrary* lib = GetWorld().FindFirst<SFItemLibrary>(true);
    // Local copies, because Entry may reset an index to 0; the save's own choice stays untouched.
    std::int32_t shipIndex = SFGameData::ActiveShip, weaponIndex = SFGameData::ActiveWeapon;
    SFPlayerShip* ship = lib ? Entry(lib->Ships, shipIndex, "ship") : nullptr;
    SFWeapon* weapon = lib ? Entry(lib->Weapons, weaponIndex, "weapon") : nullptr;
    std::vector<SlotLevel> slots;
    if (ship)
        for (const SlotLevel& s : ShipSlotLevels(*ship, shipIndex)) slots.push_back(s);
    else
        slots.resize(4);
    // A missing ship has already been padded to four slots, so weapon slots start at 4 either way,
    // and the total is seven.
    if (weapon)
        for (const SlotLevel& s : WeaponSlotLevels(*weapon, weaponIndex)) slots.push_back(s);
    else
        slots.resize(7);
    if (ui::Text* t = ShipName.Get()) t->SetText(ship ? ship->Name : std::string());
    if (ui::Text* t = WeaponName.Get()) t->SetText(weapon ? weapon->Name : std::string());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const bool known = i < 4 ? ship != nullptr : weapon != nullptr;
        // An unknown item gets an empty bar without asking Progress, which reports an empty range
        // as full.
        if (i < Bars.size())
            if (ui::Image* bar = Bars[i].Get()) bar->SetFillAmount(known ? slots[i].Progress() : 0.0f);
        if (i < Levels.size()) {
            if (known) ShowLevel(Levels[i], slots[i]);
            else if (ui::Text* t = Levels[i].Get()) t->SetText({});
        }
    }
}

} // namespace gallery
