#pragma once
// Base numbers of one weapon type; a weapon's statistics are computed from them, its variant and its
// catalogue place.
#include <cstdint>
#include <vector>

struct SFWeaponBaseTypeValues {
    std::int32_t TypeId = 0; // a multiple of 100
    std::int32_t Damage = 0;
    std::int32_t AttackSpeed = 0;
    float Coins = 0;
};

struct SFWeaponBaseTypeValuesList {
    std::vector<SFWeaponBaseTypeValues> WeaponBaseTypeValues;

    // The first entry for `typeId`, or nullptr.
    const SFWeaponBaseTypeValues* Find(std::int32_t typeId) const {
        for (const auto& v : WeaponBaseTypeValues)
            if (v.TypeId == typeId) return &v;
        return nullptr;
    }
};
