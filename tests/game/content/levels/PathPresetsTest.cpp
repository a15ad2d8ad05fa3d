#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "game/combat/enemies/SFEnemyIntro.h"
#include "game/content/levels/LevelContent.h"
#include "game/levels/LevelTemplates.h"

using namespace engine;

namespace {

const SFEnemyIntro* Preset(World& w, const std::string& name) {
    Actor* a = LevelTemplates::Get(w, name);
    return a ? a->GetComponent<SFEnemyIntro>() : nullptr;
}

bool Near(Vec3 a, Vec3 b) {
    return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
}

// An entry path that does not end on (0, 0) leaves its enemies beside their formation slot; a mirrored pair
// that is not a mirror image breaks a pincer's symmetry.
TEST(PathPresets, EntryPathsEndOnTheSlotAndPairsMirrorEachOther) {
    levelcontent::RegisterTemplates();
    World w;
    for (const char* kind : {"Loop", "Pincer", "V", "Swoop", "Spiral", "Flank", "Zigzag"}) {
        const SFEnemyIntro* l = Preset(w, std::string("Path/") + kind + " Left");
        const SFEnemyIntro* r = Preset(w, std::string("Path/") + kind + " Right");
        ASSERT_TRUE(l && r) << kind;
        ASSERT_GE(l->Points.size(), 2u) << kind;
        ASSERT_EQ(l->Handles.size(), l->Points.size()) << kind;
        ASSERT_EQ(r->Points.size(), l->Points.size()) << kind;
        EXPECT_TRUE(Near(l->Points.back(), {})) << kind;
        EXPECT_LT(l->Points.front().x, 0) << kind << " Left comes in from the left";
        for (std::size_t i = 0; i < l->Points.size(); ++i) {
            EXPECT_TRUE(Near(r->Points[i], {-l->Points[i].x, l->Points[i].y, 0})) << kind << " point " << i;
            EXPECT_TRUE(Near(r->Handles[i], {-l->Handles[i].x, l->Handles[i].y, 0})) << kind << " handle " << i;
        }
    }
    const SFEnemyIntro* drop = Preset(w, "Path/Drop");
    ASSERT_TRUE(drop);
    EXPECT_TRUE(Near(drop->Points.back(), {}));
}

// Second paths start where the enemy is; the ones that leave are removed outside the field, the ones that stay
// loop until the enemy is destroyed.
TEST(PathPresets, SecondPathsStartAtTheEnemyAndEitherLeaveOrLoop) {
    levelcontent::RegisterTemplates();
    World w;
    for (const char* name : {"Path/Exit Left", "Path/Exit Up", "Path/Dive Through", "Path/Patrol", "Path/Orbit",
                             "Path/Patrol Leave", "Path/Orbit Leave"}) {
        const SFEnemyIntro* p = Preset(w, name);
        ASSERT_TRUE(p) << name;
        ASSERT_GE(p->Points.size(), 2u) << name;
        EXPECT_TRUE(Near(p->Points.front(), {})) << name;
        const bool stays = std::string(name) == "Path/Patrol" || std::string(name) == "Path/Orbit";
        EXPECT_EQ(p->LoopAtPoint >= 0, stays) << name;
        if (stays) EXPECT_TRUE(Near(p->Points.back(), {})) << name << " closes its loop";
        else EXPECT_TRUE(p->DestroyOutsideScreen) << name;
        if (std::string(name).ends_with(" Leave")) {
            EXPECT_GT(p->Points.back().y, 40) << name << " climbs off the top even from a low slot";
        }
    }
}

} // namespace
