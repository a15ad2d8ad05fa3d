#pragma once
// A list of numbers per level id, as the level scenes read them from resources/Levels/NumberLists.json.
#include <cstdint>
#include <vector>

struct NumberList {
    std::vector<float> Numbers;

    // The entry of `levelId`; the last entry serves all higher ids. 0 for an empty list.
    float Clamped(std::int32_t levelId) const {
        if (Numbers.empty()) return 0;
        std::size_t i = levelId < 0 ? 0 : static_cast<std::size_t>(levelId);
        return Numbers[i < Numbers.size() ? i : Numbers.size() - 1];
    }
    bool Has(std::int32_t levelId) const {
        return levelId >= 0 && static_cast<std::size_t>(levelId) < Numbers.size();
    }
};
