#pragma once
// Plays a level as a player would: a finger held on the screen drags the ship (the same touch input a player
// gives), dodging what it sees coming by looking a few frames ahead, chasing enemies and pickups otherwise.
// It reads the world and writes only input events, so a run it plays is repeated exactly by those events.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/physics/Shape2D.h"

namespace engine {
class Collider2D;
class InputSystem;
} // namespace engine
class SFPlayer;

namespace autoplay {

class AutoPlayer final : public engine::System {
public:
    // Registers itself at the end of every frame of `world`; events it queues run in the next frame.
    explicit AutoPlayer(engine::World& world);
    ~AutoPlayer() override;
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    void Run(engine::Phase phase, engine::World& world) override;

    // Where the ship is sent this frame (world units), for tests and the developer's eye.
    engine::Vec2 Target() const { return target_; }

    struct Hazard {
        engine::Shape2D shape; // now
        engine::Vec2 step;     // movement per frame, seen over the last frame
    };
    // The lowest-cost place to send a ship at `ship` (hit radius `radius`, `speed` units a frame) among the
    // candidate moves, given hazards and a wanted place. Pure, so it is tested on its own.
    static engine::Vec2 ChooseTarget(engine::Vec2 ship, float radius, float speed,
                                     const std::vector<Hazard>& hazards, engine::Vec2 wanted);
    // Distance between the shape and a point, negative inside.
    static float Distance(const engine::Shape2D& s, engine::Vec2 p);

private:
    // A hazard where it will be k frames ahead.
    struct Probe {
        engine::Shape2D moved;
        int k;
    };
    // The same, with a buffer kept from frame to frame.
    static engine::Vec2 ChooseTarget(engine::Vec2 ship, float radius, float speed,
                                     const std::vector<Hazard>& hazards, engine::Vec2 wanted,
                                     std::vector<Probe>& probes);
    struct Track {
        std::uint64_t id;
        engine::Vec2 pos;
    };
    void Steer(engine::World& world, SFPlayer& player, engine::InputSystem& input);
    void Release(engine::InputSystem& input);
    // Markers of blasts to come, blasts still hurting and beams' warning lines, as hazards that stay put.
    void AddTelegraphs(engine::World& world, engine::Vec2 ship);
    engine::Vec2 Wanted(engine::World& world, engine::Vec2 ship);

    engine::World& world_;
    bool touching_ = false;
    long frames_ = 0; // steering frames, for the slow weave under a target
    engine::Vec2 touch_{}; // render-space point of the held finger
    engine::Vec2 target_{};
    std::vector<Track> tracks_, nextTracks_;
    std::vector<Hazard> hazards_;
    std::vector<Probe> probes_;
    std::vector<engine::Collider2D*> found_;
};

} // namespace autoplay
