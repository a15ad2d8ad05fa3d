/*
 * Walks the catalogue in stored order, core entry before variations; the pointers returned point
 * into enemyTypes and dangle once its vectors change.
 */
#include "game/levels/SFE_LevelEditorData.h"

const SFE_LevelEditorData::NameObjectPair* SFE_LevelEditorData::Find(std::string_view objName) const {
    // The first match wins, so a repeated name further on is listed by All but not found here.
    for (const auto& t : enemyTypes)
        for (const auto& e : t.enemies) {
            if (e.coreEnemy.objName == objName) return &e.coreEnemy;
            for (const auto& v : e.variations)
                if (v.objName == objName) return &v;
        }
    return nullptr;
}

std::vector<const SFE_LevelEditorData::NameObjectPair*> SFE_LevelEditorData::All() const {
    std::vector<const NameObjectPair*> out;
    for (const auto& t : enemyTypes)
        for (const auto& e : t.enemies) {
            out.push_back(&e.coreEnemy);
            for (const auto& v : e.variations) out.push_back(&v);
        }
    return out;
}
