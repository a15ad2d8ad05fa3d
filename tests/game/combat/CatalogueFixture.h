#pragma once
// A world holding one catalogue, with helpers to fill it with entries and base tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/combat/SFItemLibrary.h"
#include "game/state/SFGameData.h"

struct CatalogueTest : ::testing::Test {
    engine::World world;
    SFItemLibrary* lib = world.CreateActor("ItemLibrary")->AddComponent<SFItemLibrary>();

    void SetUp() override { SFGameData::ResetGameData(); }
    void TearDown() override { SFGameData::ResetGameData(); }

    void ShipBase(std::vector<SFShipBaseTypeValues> rows) {
        auto t = std::make_shared<SFShipBaseTypeValuesList>();
        t->ShipBaseTypeValues = std::move(rows);
        lib->SetBaseTables(t, lib->WeaponBaseTypeValuesList());
    }
    void WeaponBase(std::vector<SFWeaponBaseTypeValues> rows) {
        auto t = std::make_shared<SFWeaponBaseTypeValuesList>();
        t->WeaponBaseTypeValues = std::move(rows);
        lib->SetBaseTables(lib->ShipBaseTypeValuesList(), t);
    }
    // Fills places 0..uid-1 with other ships, so that the next one added has Uid `uid`.
    SFPlayerShip* ShipAt(int uid, std::int32_t typeId) {
        while (static_cast<int>(lib->Ships.size()) < uid)
            lib->AddShip("filler " + std::to_string(lib->Ships.size()), 101);
        return lib->AddShip("ship " + std::to_string(uid), typeId);
    }
    // A new ship at place 0, moving every other ship one place on.
    SFPlayerShip* InsertShipFront(std::string name) {
        SFPlayerShip* s = lib->AddShip(std::move(name), 101);
        lib->Ships.pop_back();
        lib->Ships.insert(lib->Ships.begin(), engine::Ref<SFPlayerShip>(s));
        return s;
    }
    SFWeapon* InsertWeaponFront(std::string name) {
        SFWeapon* w = lib->AddWeapon(std::move(name), 101);
        lib->Weapons.pop_back();
        lib->Weapons.insert(lib->Weapons.begin(), engine::Ref<SFWeapon>(w));
        return w;
    }
    SFWeapon* WeaponAt(int uid, std::int32_t typeId, std::int32_t powerUpTypeId = 0) {
        while (static_cast<int>(lib->Weapons.size()) < uid)
            lib->AddWeapon("filler " + std::to_string(lib->Weapons.size()), 101);
        return lib->AddWeapon("weapon " + std::to_string(uid), typeId, powerUpTypeId);
    }
};
