#pragma once
// Base numbers of one ship type; a ship's statistics are computed from them, its variant and its catalogue
// place.
#include <cstdint>
#include <vector>

struct SFShipBaseTypeValues {
    std::int32_t TypeId = 0; // a multiple of 100
    std::int32_t HP = 0;
    std::int32_t Speed = 0;
    std::int32_t Magnet = 0;
    std::int32_t PowerUpLimit = 0;
};

struct SFShipBaseTypeValuesList {
    std::vector<SFShipBaseTypeValues> ShipBaseTypeValues;

    // The first entry for `typeId`, or nullptr.
    const SFShipBaseTypeValues* Find(std::int32_t typeId) const {
        for (const auto& v : ShipBaseTypeValues)
            if (v.TypeId == typeId) return &v;
        return nullptr;
    }
};
