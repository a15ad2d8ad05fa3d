// The library of entry and exit paths level waves name by `PresetReference` and `SecondIntro`. Mirrored pairs
// let a wave close in from both sides; the level generator's recipes pick them by name.
#include <string>
#include <vector>

#include "game/combat/enemies/SFEnemyIntro.h"
#include "game/content/levels/LevelContent.h"
#include "game/levels/LevelTemplates.h"

namespace levelcontent {

using namespace engine;

namespace {

struct PathSpec {
    std::string name;
    std::vector<Vec3> points;  // path space; entry paths end at (0, 0), the enemy's slot
    std::vector<Vec3> handles; // outgoing handle of each point, relative to it
    bool exit = false;         // a second path: starts where the enemy is, handles stored absolute
    float speed = 1;
    float hold = 0; // a second path waits this long in the slot first
    int loopAt = -1;
};

Actor* Build(World& w, const PathSpec& s) {
    Actor* t = w.CreateTemplate(s.name);
    auto* i = t->AddComponent<SFEnemyIntro>();
    std::vector<Vec3> handles = s.handles;
    if (s.exit)
        for (std::size_t k = 0; k < handles.size() && k < s.points.size(); ++k) handles[k] += s.points[k];
    i->Points = s.points;
    i->Handles = std::move(handles);
    i->MoveSpeed = s.speed;
    i->DestroyOutsideScreen = s.exit;
    i->DelayOffset = s.hold;
    i->LoopAtPoint = s.loopAt;
    return t;
}

std::vector<Vec3> MirrorX(std::vector<Vec3> v) {
    for (Vec3& p : v) p.x = -p.x;
    return v;
}

// Entry paths defined from the left; each also exists mirrored from the right.
struct Sided {
    const char* left;
    const char* right;
    std::vector<Vec3> points, handles;
};

const std::vector<Sided>& SidedEntries() {
    // circle handle length for a quarter arc of radius 6
    constexpr float k = 3.3f;
    static const std::vector<Sided> list = {
        // down past the slot, a loop back up through it
        {"Path/Loop Left", "Path/Loop Right", {{-14, 26, 0}, {0, 4, 0}, {6, 12, 0}, {0, 0, 0}},
         {{6, -6, 0}, {5, -2, 0}, {0, 5, 0}, {-3, -1, 0}}},
        // level in from the side of the field at the slot's height
        {"Path/Pincer Left", "Path/Pincer Right", {{-20, -3, 0}, {-7, -1.5f, 0}, {0, 0, 0}},
         {{6, 0.5f, 0}, {3, 0.6f, 0}, {1.5f, 0.3f, 0}}},
        // a straight diagonal: slots laid out as a V close into the formation
        {"Path/V Left", "Path/V Right", {{-15, 24, 0}, {0, 0, 0}}, {{5, -8, 0}, {0.6f, -1, 0}}},
        // a dive deep toward the player, pulling up into the slot
        {"Path/Swoop Left", "Path/Swoop Right", {{-12, 30, 0}, {-4, -20, 0}, {5, -14, 0}, {0, 0, 0}},
         {{2, -10, 0}, {4, -3, 0}, {2, 5, 0}, {-1, 3, 0}}},
        // a turn and a quarter around a point above the slot
        {"Path/Spiral Left", "Path/Spiral Right",
         {{-10, 34, 0}, {-6, 8, 0}, {0, 2, 0}, {6, 8, 0}, {0, 14, 0}, {-6, 8, 0}, {0, 0, 0}},
         {{3, -8, 0}, {0, -k, 0}, {k, 0, 0}, {0, k, 0}, {-k, 0, 0}, {0, -k, 0}, {2, -0.5f, 0}}},
        // up from behind the player along the side of the field
        {"Path/Flank Left", "Path/Flank Right", {{-16, -34, 0}, {-10, -12, 0}, {0, 0, 0}},
         {{3, 8, 0}, {2, 7, 0}, {3, 1, 0}}},
        // down in a weave across the field
        {"Path/Zigzag Left", "Path/Zigzag Right", {{-8, 34, 0}, {7, 24, 0}, {-7, 14, 0}, {5, 6, 0}, {0, 0, 0}},
         {{5, -2, 0}, {4, -3, 0}, {4, -3, 0}, {-2, -3, 0}, {-2, -1, 0}}},
    };
    return list;
}

std::vector<PathSpec> Presets() {
    std::vector<PathSpec> out;
    for (const Sided& s : SidedEntries()) {
        out.push_back({s.left, s.points, s.handles});
        out.push_back({s.right, MirrorX(s.points), MirrorX(s.handles)});
    }
    // straight down and a settle: a line dropping in together reads as a wall
    out.push_back({"Path/Drop", {{0, 26, 0}, {0, -2.5f, 0}, {0, 0, 0}}, {{0, -12, 0}, {0, 0, 0}, {0, 0.6f, 0}}});
    // second paths
    out.push_back({"Path/Exit Left", {{0, 0, 0}, {-8, -6, 0}, {-30, -4, 0}}, {{0, -4, 0}, {-4, 0, 0}, {-6, 2, 0}}, true, 0.6f, 3.0f});
    out.push_back({"Path/Exit Up", {{0, 0, 0}, {0, 40, 0}}, {{0, -2, 0}, {0, 10, 0}}, true, 0.45f, 4.0f});
    // a dive through the player's height and out below, soon after arriving
    out.push_back({"Path/Dive Through", {{0, 0, 0}, {0, -60, 0}}, {{0, 3, 0}, {0, -20, 0}}, true, 0.5f, 1.2f});
    // side to side in the slot until destroyed
    out.push_back({"Path/Patrol", {{0, 0, 0}, {3.5f, 0, 0}, {0, 0, 0}, {-3.5f, 0, 0}, {0, 0, 0}},
                   {{1.5f, 0, 0}, {0, -0.8f, 0}, {-1.5f, 0, 0}, {0, 0.8f, 0}, {1.5f, 0, 0}}, true, 0.5f, 0, 0});
    // a slow circle below the slot until destroyed (below: slots high on the field stay in reach)
    out.push_back({"Path/Orbit", {{0, 0, 0}, {2.5f, -2.5f, 0}, {0, -5, 0}, {-2.5f, -2.5f, 0}, {0, 0, 0}},
                   {{1.4f, 0, 0}, {0, -1.4f, 0}, {-1.4f, 0, 0}, {0, 1.4f, 0}, {1.4f, 0, 0}}, true, 0.6f, 0, 0});
    // one round of either, then up and off the field: heavies that a player cannot break in time (hit points
    // grow 24-fold on the hardest difficulty) leave instead of holding their wave open for minutes
    const std::size_t loops = out.size() - 2;
    for (std::size_t i = loops; i < loops + 2; ++i) {
        const PathSpec loop = out[i];
        PathSpec leave{loop.name + " Leave", loop.points, loop.handles, true, loop.speed};
        leave.handles.back() = {0, 3, 0};
        leave.points.push_back({0, 12, 0});
        leave.handles.push_back({0, 8, 0});
        leave.points.push_back({0, 50, 0});
        leave.handles.push_back({0, 10, 0});
        out.push_back(std::move(leave));
    }
    return out;
}

} // namespace

void RegisterPathPresets() {
    static const bool once = [] {
        for (const PathSpec& s : Presets()) LevelTemplates::RegisterDefault(s.name, [s](World& w) { return Build(w, s); });
        return true;
    }();
    (void)once;
}

} // namespace levelcontent
