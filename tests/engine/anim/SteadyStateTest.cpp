// Running animators must not touch the heap: poses, blends, fades and events reuse their buffers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"

#include "tests/support/CountingAllocator.h"

namespace {

using namespace engine;

// Gives the Shoot clip something to act on: its curve writes glow and its event calls Pulse by
// name, so both routes from a clip to a component run while allocations are counted.
class Beat final : public Component {
public:
    int beats = 0;
    float glow = 0;
    void Pulse(int n) { beats += n; }
};

} // namespace

TEST(AnimationSteadyState, RunningAnimatorsDoNotAllocate) {
    if (!testsupport::kCountsAllocations) GTEST_SKIP() << "allocation counting is off in sanitizer builds";
    Ops::Register<Beat>("Pulse", &Beat::Pulse);
    AnimProperties::Field<Beat>("Beat", "glow", &Beat::glow);
    auto side = [](const char* n, float x) {
        return ClipBuilder(n, 0.5f)
            .Loop()
            .Curve("Body", "Transform.localEulerAngles.z", {{0, x}, {0.5f, x}})
            .Build();
    };
    ControllerBuilder b("Ship");
    b.Float("Hspeed").Trigger("Fire");
    b.Blend("Fly", "Hspeed", {{-1, side("left", 20)}, {0, side("mid", 0)}, {1, side("right", -20)}});
    b.State("Shoot",
            ClipBuilder("shoot", 0.3f)
                .Curve("", "Beat.glow", {{0, 0}, {0.15f, 1}, {0.3f, 0}}, Interp::Smooth)
                .Curve("Body", "Transform.localPosition", {{0, Vec3{0, 0, 0}}, {0.3f, Vec3{0, -0.2f, 0}}})
                .Event(0.1f, "Pulse", 1)
                .Build());
    b.Transition("Fly", "Shoot").When("Fire").Duration(0.05f);
    b.Transition("Shoot", "Fly").ExitTime(1).Duration(0.05f);
    auto controller = b.Build();
    World world;
    std::vector<Animator*> animators;
    std::vector<Beat*> beats;
    for (int i = 0; i < 300; ++i) {
        Actor* a = world.CreateActor("Ship");
        // The child's name must match the "Body" path in the curves; the empty path used for
        // Beat.glow means the animator's own actor.
        world.CreateActor("Body", &a->GetTransform());
        beats.push_back(a->AddComponent<Beat>());
        auto* anim = a->AddComponent<Animator>();
        anim->SetController(controller);
        animators.push_back(anim);
    }
    auto frame = [&](int f) {
        for (std::size_t i = 0; i < animators.size(); ++i) {
            // The value sweeps from -1 to 1, and adding i puts neighbours at different points of
            // the blend. At frame 15 animator 0 gets (15 - 10) / 10 = 0.5, between "mid" and
            // "right".
            animators[i]->SetFloat(0, static_cast<float>((f + static_cast<int>(i)) % 21 - 10) / 10.0f);
            // 25 frames last about 0.42 s, longer than the 0.3 s shot and its 0.05 s fade.
            if ((f + static_cast<int>(i)) % 25 == 0) animators[i]->SetTrigger("Fire");
        }
        world.Step(1.0 / 60);
    };
    for (int f = 0; f < 60; ++f)
        frame(f);
    // Counting starts after 60 warm-up frames, in which every animator is triggered at least
    // twice, so first-use growth is not counted.
    testsupport::AllocationCounter counter;
    for (int f = 60; f < 120; ++f)
        frame(f);
    EXPECT_EQ(counter.Stop(), 0);
    int total = 0;
    for (Beat* b : beats)
        total += b->beats;
    EXPECT_GT(total, 300) << "the events really fired";
}
