#pragma once
// The catalogue of every ship and weapon template. An index into these lists is what the game state stores
// (active ship and weapon, ownership and upgrade rows), so the order of the tables is part of the save
// format.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/combat/SFPlayerShip.h"
#include "game/combat/SFShipBaseTypeValues.h"
#include "game/combat/SFWeapon.h"
#include "game/combat/SFWeaponBaseTypeValues.h"

class SFItemLibrary : public engine::Component {
public:
    std::vector<engine::Ref<SFPlayerShip>> Ships;
    std::vector<engine::Ref<SFWeapon>> Weapons;

    // The tables, in the "Catalogue" folder of the game's resources.
    static constexpr const char* kFolder = "Catalogue";
    static constexpr const char* kShipsFile = "Ships.json";
    static constexpr const char* kWeaponsFile = "Weapons.json";
    static constexpr const char* kShipBaseFile = "ShipBaseTypeValues.json";
    static constexpr const char* kWeaponBaseFile = "WeaponBaseTypeValues.json";

    // Replaces the catalogue with one template per entry of the tables under `resourcesDir`. Every problem is
    // logged and worked around: a bad field takes its default, a missing base table leaves the default base
    // values, and an unusable ship or weapon table leaves a single starter entry so the game can still be
    // played. Returns true when everything was read without a problem.
    bool LoadCatalogue(const std::filesystem::path& resourcesDir);

    const std::shared_ptr<const SFShipBaseTypeValuesList>& ShipBaseTypeValuesList() const {
        return shipBase_;
    }
    const std::shared_ptr<const SFWeaponBaseTypeValuesList>& WeaponBaseTypeValuesList() const {
        return weaponBase_;
    }

    // New templates appended to the lists, wired to this catalogue and the given base tables.
    SFPlayerShip* AddShip(std::string name, std::int32_t typeId, std::int32_t minLvl = 0);
    SFWeapon* AddWeapon(std::string name, std::int32_t typeId, std::int32_t powerUpTypeId = 0,
                        std::int32_t minLvl = 0);
    void SetBaseTables(std::shared_ptr<const SFShipBaseTypeValuesList> ships,
                       std::shared_ptr<const SFWeaponBaseTypeValuesList> weapons);

    // Destroys the templates and empties both lists.
    void Clear();

private:
    std::shared_ptr<const SFShipBaseTypeValuesList> shipBase_ = std::make_shared<SFShipBaseTypeValuesList>();
    std::shared_ptr<const SFWeaponBaseTypeValuesList> weaponBase_ =
        std::make_shared<SFWeaponBaseTypeValuesList>();
};
