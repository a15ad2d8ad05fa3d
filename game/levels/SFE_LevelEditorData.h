#pragma once
// The enemy catalogue: families of enemies, each with its core template and variations, by the names level
// definitions use. Read from resources/Levels/Enemies.json.
#include <string>
#include <string_view>
#include <vector>

class SFE_LevelEditorData {
public:
    struct NameObjectPair {
        std::string objName;     // the name level definitions use
        std::string objInstance; // the template the content registers
    };
    struct EnemyData {
        std::string enemyName;
        NameObjectPair coreEnemy;
        std::vector<NameObjectPair> variations;
    };
    struct EnemyType {
        std::string enemyTeam; // the family
        std::vector<EnemyData> enemies;
    };

    std::vector<EnemyType> enemyTypes;

    // The entry of that name (core or variation), or nullptr.
    const NameObjectPair* Find(std::string_view objName) const;
    // Every entry, core templates first within each enemy.
    std::vector<const NameObjectPair*> All() const;
};
