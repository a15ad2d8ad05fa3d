// The automatic player (--autoplay) and the loadout a run flies (--ship, --weapon, --upgrades).
#include "app/Setup.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/state/SFGameData.h"

namespace {

void Setup(engine::World& world, const app::RunOptions& o) {
    if (o.ship >= 0) SFGameData::ActiveShip = o.ship;
    if (o.weapon >= 0) SFGameData::ActiveWeapon = o.weapon;
    for (std::size_t i = 0; i < o.upgrades.size(); ++i) {
        if (i < SFGameData::SHIP_UPGRADE_SLOTS)
            SFGameData::ShipsUpgrades.Set(o.upgrades[i], SFGameData::ActiveShip, static_cast<int>(i));
        else
            SFGameData::WeaponsUpgrades.Set(o.upgrades[i], SFGameData::ActiveWeapon,
                                            static_cast<int>(i - SFGameData::SHIP_UPGRADE_SLOTS));
    }
    if (o.autoplay) world.Service<autoplay::AutoPlayer>();
}

// after the save and the catalogue, so the options win
SKYREND_SETUP(90, Setup);

} // namespace
