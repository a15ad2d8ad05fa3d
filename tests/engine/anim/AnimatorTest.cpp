/*
 * Checks the animation engine from the bottom up: curve evaluation, property name parsing,
 * animators running in a stepped world, then controllers built in code or read from JSON. The
 * animator tests build a controller, attach it to an actor, step time in fixed amounts and compare
 * states, properties and the order of events with values worked out by hand. Events land in a
 * global call list through methods that a static object registers by name before the tests run.
 * The fixture clears that list before its tests, while a plain TEST that reads it has to clear it
 * itself.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

// Times outside the keys take the nearest end value, so -1 and 9 both give 0. A step curve changes
// exactly at its key: still 0 at 0.99, already 10 at 1.
TEST(AnimationCurve, InterpolationTable) {
    const std::vector<Keyframe> keys = {{0, 0}, {1, 10}, {2, 10}, {3, 0}};
    struct Row {
        Interp interp;
        float t, expect;
    };
    // The smooth row at 0.25 is the cubic t * t * (3 - 2t) written out: 0.0625 * 2.5 = 0.15625,
    // times the rise of 10 gives 1.5625.
    const Row rows[] = {
        {Interp::Linear, -1, 0},
        {Interp::Linear, 0.25f, 2.5f},
        {Interp::Linear, 1.5f, 10},
        {Interp::Linear, 9, 0},
        {Interp::Step, 0.99f, 0},
        {Interp::Step, 1, 10},
        {Interp::Step, 2.5f, 10},
        {Interp::Smooth, 0.5f, 5},
        {Interp::Smooth, 0.25f, 10 * 0.25f * 0.25f * 2.5f},
        {Interp::Auto, 0.5f, 5}, // flat into the plateau: no bump above it
        {Interp::Auto, 1.5f, 10},
    };
    for (const Row& r : rows) {
        AnimationCurve c(keys, r.interp);
        EXPECT_NEAR(c.Evaluate(r.t), r.expect, 1e-4f) << static_cast<int>(r.interp) << " at " << r.t;
    }
    // through a rising run of keys the curve keeps rising (no dip or overshoot) and passes the keys
    AnimationCurve ramp({{0, 0}, {1, 5}, {2, 10}}, Interp::Auto);
    // Starts below the first key's value of 0, so the first comparison in the loop passes.
    float last = -1;
    for (float t = 0; t <= 2.0f; t += 0.05f) {
        const float v = ramp.Evaluate(t);
        EXPECT_GE(v, last) << t;
        EXPECT_LE(v, 10) << t;
        last = v;
    }
    EXPECT_FLOAT_EQ(ramp.Evaluate(1), 5);
    // A straight line gives 5.5 at 1.1, and a cubic that is flat at both keys only about 5.14.
    // Exceeding 5.5 therefore shows that the slope is carried through the middle key.
    EXPECT_GT(ramp.Evaluate(1.1f), 5.5f) << "passes the middle key at speed, not flat";
    // A curve without keys evaluates to 0, and a single key gives its value even at a time before
    // it.
    EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
    EXPECT_EQ(AnimationCurve({{2, 7}}).Evaluate(0), 7);
}

// The hint only speeds up the key search and must never alter a result. Times that run backwards,
// repeat or skip segments make the remembered segment wrong, so the search has to recover from a
// stale hint.
TEST(AnimationCurve, KeySearchFromTheLastSegmentGivesTheSameBits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // duplicate key times, a jump back, a jump far ahead, the ends and NaN
    const std::vector<float> times = {-1,   0, 0.1f, 0.5f, 1,     1,   1.2f, 0.3f,
                                      2.9f, 3, 2,    5,    0.99f, nan, 1.5f, 2.5f};
    const std::vector<Keyframe> keys = {{0, 0}, {1, 10}, {1, 4}, {2, 4}, {2.5f, -3}, {3, 1}};
    for (Interp interp : {Interp::Linear, Interp::Step, Interp::Smooth, Interp::Auto}) {
        AnimationCurve c(keys, interp);
        // One hint is carried through the whole list of times, so each lookup starts from where
        // the previous one ended.
        std::uint32_t hint = 0;
        for (float t : times) {
            const float plain = c.Evaluate(t), hinted = c.Evaluate(t, hint);
            // Compares bit patterns because NaN never equals itself as a float, and because +0 and
            // -0 would otherwise pass as the same value.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(plain), std::bit_cast<std::uint32_t>(hinted))
                << static_cast<int>(interp) << " at " << t;
        }
    }
    // The hint lies far past the six keys, so it must be checked against the key count before it
    // is used as an index. Time 1.5 lies between two keys of value 4.
    std::uint32_t wild = 1u << 30; // a hint from another curve
    EXPECT_EQ(AnimationCurve(keys).Evaluate(1.5f, wild), 4);
}

// A curve may be called constant only if evaluating it reproduces the key's exact bits; equal keys
// alone are not enough. Code that trusts the flag can then skip evaluation without changing a
// result.
TEST(AnimationCurve, ConstantOnlyWhereEveryTimeGivesTheKeyExactly) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        std::vector<Keyframe> keys;
        Interp interp;
        bool constant;
    };
    // Equal infinite keys are refused because a blend that subtracts them gives NaN. The curve
    // without keys is refused too, although it evaluates to 0.
    const Row rows[] = {
        {{{0, 2}, {1, 2}, {3, 2}}, Interp::Linear, true},
        {{{0, 2}, {1, 2}}, Interp::Smooth, true},
        {{{0, 2}, {1, 2}}, Interp::Step, true},
        {{{0.5f, -7}}, Interp::Auto, true},
        {{{0, 2}, {1, 2}}, Interp::Auto, false}, // the cubic rounds between equal keys
        {{{0, 2}, {1, 2.5f}}, Interp::Linear, false},
        {{{0, -0.0f}, {1, -0.0f}}, Interp::Linear, false}, // comes back as +0 between the keys
        {{{0, inf}, {1, inf}}, Interp::Linear, false},
        {{}, Interp::Linear, false},
    };
    for (const Row& r : rows) {
        AnimationCurve c(r.keys, r.interp);
        EXPECT_EQ(c.IsConstant(), r.constant)
            << r.keys.size() << " keys, interp " << static_cast<int>(r.interp);
        // For the constant curves, the hinted and plain evaluations must also agree to the bit
        // before, between and after the keys.
        if (!c.IsConstant()) continue;
        std::uint32_t hint = 0;
        for (float t : {-1.0f, 0.25f, 0.5f, 2.0f, 9.0f})
            EXPECT_EQ(std::bit_cast<std::uint32_t>(c.Evaluate(t, hint)),
                      std::bit_cast<std::uint32_t>(c.Evaluate(t)));
    }
}

// A name is a component kind, a dot and a property, with an optional channel letter at the end: y
// gives channel 1 and a gives channel 3. Without a letter the channel is 0 and hasChannel is
// false, which tells a whole property from its first channel.
TEST(AnimationClip, PropertyNames) {
    struct Row {
        const char* text;
        bool ok;
        const char* kind;
        const char* prop;
        int channel;
        bool hasChannel;
    };
    for (Row r : {Row{"Transform.localPosition", true, "Transform", "localPosition", 0, false},
                  Row{"Transform.localPosition.y", true, "Transform", "localPosition", 1, true},
                  Row{"SpriteRenderer.color.a", true, "SpriteRenderer", "color", 3, true},
                  Row{"CanvasGroup.alpha", true, "CanvasGroup", "alpha", 0, false},
                  Row{"alpha", false, "", "", 0, false}, Row{".alpha", false, "", "", 0, false},
                  Row{"Transform.localPosition.q", false, "", "", 0, false},
                  Row{"Transform.", false, "", "", 0, false}}) {
        std::string kind, prop;
        // Starts at -1, so a row expecting channel 0 passes only if the parser really wrote it.
        int channel = -1;
        bool hasChannel = false;
        ASSERT_EQ(ParsePropertyName(r.text, kind, prop, channel, hasChannel), r.ok) << r.text;
        // The outputs of a refused name are not checked, so callers should not rely on them.
        if (!r.ok) continue;
        EXPECT_EQ(kind, r.kind);
        EXPECT_EQ(prop, r.prop);
        EXPECT_EQ(channel, r.channel);
        EXPECT_EQ(hasChannel, r.hasChannel);
    }
}

namespace {

// Event methods append here in call order, so comparing the whole list checks order, count and
// arguments at once.
std::vector<std::string> g_calls;
// Not reset by the fixture; a test that reads it must set it to 0 first.
int g_levelWrites = 0;

// Receives animation events and carries animated fields.
class Dummy final : public Component {
public:
    float width = 0;
    bool canShoot = true;
    // An integer driven by a float curve, so fractional values are converted on the way in: 3.2
    // arrives as 3.
    int frame = 0;
    float tint[4] = {1, 1, 1, 1};
    float level = 0; // its setter counts the writes
    void Bang(int n) { g_calls.push_back("Bang " + std::to_string(n)); }
    void A() { g_calls.push_back("A"); }
    void B() { g_calls.push_back("B"); }
    void Enter() { g_calls.push_back("Enter"); }
    // Switches off its own actor while the animator is still working through its events, which is
    // the case the hiding test needs.
    void Hide() {
        g_calls.push_back("Hide");
        GetActor().SetActive(false);
    }
};

// The constructor of the one static instance makes these names known before main runs. Controllers
// refer to methods and fields by these strings, so a method or field missing here cannot be
// reached from a clip.
struct Registrations {
    Registrations() {
        Ops::Register<Dummy>("Bang", &Dummy::Bang);
        Ops::Register<Dummy>("A", &Dummy::A);
        Ops::Register<Dummy>("B", &Dummy::B);
        Ops::Register<Dummy>("Enter", &Dummy::Enter);
        Ops::Register<Dummy>("Hide", &Dummy::Hide);
        AnimProperties::Field<Dummy>("Dummy", "width", &Dummy::width);
        AnimProperties::Field<Dummy>("Dummy", "canShoot", &Dummy::canShoot);
        AnimProperties::Field<Dummy>("Dummy", "frame", &Dummy::frame);
        // what a renderer would register for its colour
        AnimProperties::Register<Dummy>(
            "Dummy", "tint", 4, [](const Dummy& d, float* v) { std::copy(d.tint, d.tint + 4, v); },
            [](Dummy& d, const float* v) { std::copy(v, v + 4, d.tint); });
        // Registered with explicit functions instead of as a plain field so that writes can be
        // counted. Assigning level directly bypasses the counter.
        AnimProperties::Register<Dummy>(
            "Dummy", "level", 1, [](const Dummy& d, float* v) { v[0] = d.level; },
            [](Dummy& d, const float* v) {
                d.level = v[0];
                ++g_levelWrites;
            });
    }
} g_registrations;

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    // Puts the Dummy on the same actor as the animator, where events find their methods and an
    // empty curve path finds its fields. The reference stays usable until the actor is destroyed.
    Animator& Make(std::shared_ptr<const AnimatorController> c, const char* name = "Ship") {
        Actor* a = world.CreateActor(name);
        a->AddComponent<Dummy>();
        auto* anim = a->AddComponent<Animator>();
        anim->SetController(std::move(c));
        return *anim;
    }
    // With the default step, ten frames make one second, which is the basis of the timings worked
    // out in the tests.
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i)
            world.Step(dt);
    }
    World world;
};

using Calls = std::vector<std::string>;

} // namespace

// Follows one shot from trigger to event and back to idle.
TEST_F(AnimatorTest, TriggerEntersStateWhoseEventFiresOnceAndTheTriggerIsConsumed) {
    ControllerBuilder b("Gun");
    b.Trigger("Fire");
    b.State("Idle", ClipBuilder("idle", 1).Loop().Build());
    b.State("Shoot", ClipBuilder("shoot", 0.5f).Event(0.25f, "Bang", 3).Build());
    b.Transition("Idle", "Shoot").When("Fire");
    b.Transition("Shoot", "Idle").ExitTime(1);
    Animator& anim = Make(b.Build());
    Frames(3);
    EXPECT_TRUE(anim.IsInState("Idle"));
    anim.SetTrigger("Fire");
    Frames(1);
    EXPECT_TRUE(anim.IsInState("Shoot"));
    EXPECT_FALSE(anim.GetBool("Fire")) << "consumed by the transition";
    // The frame that entered Shoot already moved it 0.1 s, so two more reach 0.3 s and pass the
    // event at 0.25 s.
    Frames(2);
    EXPECT_EQ(g_calls, (Calls{"Bang 3"}));
    // Exit time is a fraction of the clip, so 1 means its end at 0.5 s. Ten frames go well past
    // that, leaving time for a wrongly kept trigger to fire again.
    Frames(10);
    EXPECT_TRUE(anim.IsInState("Idle"));
    EXPECT_EQ(g_calls, (Calls{"Bang 3"})) << "once, and no second shot without a second trigger";
}

TEST_F(AnimatorTest, EventsFireOnceEachInOrderEvenInOneLargeStep) {
    ControllerBuilder b("Events");
    b.State("Loop", ClipBuilder("loop", 1).Loop().Event(0.2f, "A").Event(0.7f, "B").Build());
    Animator& looping = Make(b.Build(), "L");
    // Calls the animator directly without stepping the world. In 2.5 s the loop passes 0.2, 0.7,
    // 1.2, 1.7 and 2.2, so the third round fires A but not yet B.
    looping.Advance(2.5f);
    EXPECT_EQ(g_calls, (Calls{"A", "B", "A", "B", "A"}));

    g_calls.clear();
    ControllerBuilder c("Chain");
    // Events sit on the very first and last moments of these clips. Both ends must fire, and the
    // end event must come before the transition leaves the state.
    c.State("Intro", ClipBuilder("intro", 1).Event(0, "Enter").Event(0.5f, "A").Event(1, "B").Build());
    c.State("Attack", ClipBuilder("attack", 0.4f).Event(0, "Bang", 1).Event(0.4f, "Bang", 2).Build());
    c.State("Rest", ClipBuilder("rest", 1).Loop().Event(0.5f, "A").Build());
    c.Transition("Intro", "Attack").ExitTime(1);
    c.Transition("Attack", "Rest").ExitTime(1);
    Animator& chain = Make(c.Build(), "C");
    chain.Advance(2.0f); // 1 s intro, 0.4 s attack, 0.6 s of rest
    EXPECT_EQ(g_calls, (Calls{"Enter", "A", "B", "Bang 1", "Bang 2", "A"}));
    EXPECT_TRUE(chain.IsInState("Rest"));
    g_calls.clear();
    // Rest stands at 0.6 s, past its event at 0.5 s. A step of zero and a step to 0.8 s must not
    // fire it again.
    chain.Advance(0);
    chain.Advance(0.2f);
    EXPECT_TRUE(g_calls.empty());
}

// Both animators share one controller, so their playback position and update mode have to be kept
// per animator.
TEST_F(AnimatorTest, UnscaledAnimatorKeepsMovingWhenGameTimeStops) {
    auto controller = [] {
        ControllerBuilder b("Menu");
        b.State("Slide", ClipBuilder("slide", 1)
                             .Curve("", "Transform.localPosition", {{0, Vec3{0, 0, 0}}, {1, Vec3{0, 10, 0}}})
                             .Build());
        return b.Build();
    }();
    Animator& game = Make(controller, "Game");
    Animator& pause = Make(controller, "Pause");
    pause.updateMode = AnimatorUpdateMode::UnscaledTime;
    world.Time().TimeScale = 0;
    // Five frames of 0.1 s at 10 units a second move the unscaled one to 5, while the other stays
    // at 0.
    Frames(5);
    EXPECT_EQ(game.GetTransform().LocalPosition().y, 0);
    EXPECT_NEAR(pause.GetTransform().LocalPosition().y, 5, 1e-3f);
    pause.updateMode = AnimatorUpdateMode::Normal; // switched back at run time
    Frames(2);
    EXPECT_NEAR(pause.GetTransform().LocalPosition().y, 5, 1e-3f);
    world.Time().TimeScale = 1;
    // Both now move 2 units, from 5 to 7 and from 0 to 2. The time spent stopped is not made up
    // afterwards.
    Frames(2);
    EXPECT_NEAR(pause.GetTransform().LocalPosition().y, 7, 1e-3f);
    EXPECT_NEAR(game.GetTransform().LocalPosition().y, 2, 1e-3f);
}

// Curve paths are relative to the animator's actor, so Flash/Gun is a grandchild of Boss. One clip
// drives a float, a bool, an int, one colour channel, a vector and an active flag.
TEST_F(AnimatorTest, CurvesDriveTransformsFlagsFieldsAndRegisteredPropertiesAndRestoreThem) {
    Actor* root = world.CreateActor("Boss");
    Actor* flash = world.CreateActor("Flash", &root->GetTransform());
    Actor* gun = world.CreateActor("Gun", &flash->GetTransform());
    auto* d = gun->AddComponent<Dummy>();
    // Differs from the field's default and from the curve's end values, so the later check shows
    // that the value found before the animation is what comes back.
    d->width = 0.25f;
    auto* anim = root->AddComponent<Animator>();
    ControllerBuilder b("Boss");
    b.Bool("Open");
    b.State("Closed", ClipBuilder("closed", 1).Loop().Build());
    b.State("Open", ClipBuilder("open", 1)
                        .Curve("Flash/Gun", "Dummy.width", {{0, 0}, {1, 1}})
                        .Curve("Flash/Gun", "Dummy.canShoot", {{0, 0}, {0.5f, 1}}, Interp::Step)
                        .Curve("Flash/Gun", "Dummy.frame", {{0, 0}, {1, 8}})
                        .Curve("Flash/Gun", "Dummy.tint.a", {{0, 1}, {1, 0}})
                        .Curve("Flash", "Transform.localScale", {{0, Vec3{1, 1, 1}}, {1, Vec3{3, 3, 3}}})
                        .Active("Flash", {{0, 1}, {0.9f, 0}})
                        .Build());
    b.Transition("Closed", "Open").When("Open");
    b.Transition("Open", "Closed").When("!Open");
    anim->SetController(b.Build());
    Frames(1);
    anim->SetBool("Open", true);
    Frames(1); // enters Open and moves 0.1 s
    Frames(3);
    // Four frames have passed in Open, so the clip is at 0.4 s. The frame curve gives 0.4 * 8 =
    // 3.2, stored as 3; alpha is 1 - 0.4 = 0.6 and scale is 1 + 2 * 0.4 = 1.8.
    EXPECT_NEAR(d->width, 0.4f, 1e-4f);
    EXPECT_FALSE(d->canShoot);
    EXPECT_EQ(d->frame, 3);
    EXPECT_NEAR(d->tint[3], 0.6f, 1e-4f);
    EXPECT_EQ(d->tint[0], 1) << "other channels untouched";
    EXPECT_NEAR(flash->GetTransform().LocalScale().x, 1.8f, 1e-4f);
    // At 0.6 s the step curve has passed its key at 0.5 s.
    Frames(2);
    EXPECT_TRUE(d->canShoot);
    // At 1.0 s the active flag has passed its key at 0.9 s.
    Frames(4);
    EXPECT_FALSE(flash->ActiveSelf()) << "the flag curve switched it off";
    anim->SetBool("Open", false);
    // One frame is enough to leave Open and restore its properties, because the transition has no
    // duration and Closed drives nothing.
    Frames(1);
    EXPECT_TRUE(flash->ActiveSelf()) << "back to what it was once no state drives it";
    EXPECT_NEAR(d->width, 0.25f, 1e-6f);
    EXPECT_EQ(flash->GetTransform().LocalScale().x, 1);
}

TEST_F(AnimatorTest, ReEnablingRestartsFromTheEntryStateWithDefaultParameters) {
    ControllerBuilder b("Icon");
    b.Bool("Locked", true).Trigger("Activate");
    b.State("Wait", ClipBuilder("wait", 1).Loop().Build());
    b.State("Active", ClipBuilder("active", 1).Loop().Build());
    b.Transition("Wait", "Active").When("Activate");
    Animator& anim = Make(b.Build());
    anim.SetBool("Locked", false);
    anim.SetTrigger("Activate");
    Frames(2);
    ASSERT_TRUE(anim.IsInState("Active"));
    anim.GetActor().SetActive(false);
    Frames(1);
    anim.GetActor().SetActive(true);
    // Checked without stepping a frame first: the reset must be complete as soon as SetActive
    // returns.
    EXPECT_TRUE(anim.IsInState("Wait"));
    EXPECT_TRUE(anim.GetBool("Locked"));
    EXPECT_EQ(anim.NormalizedTime(), 0);

    anim.keepStateOnDisable = true;
    // The restart put the animator back in Wait, so it has to be triggered into Active again
    // before the second round.
    anim.SetTrigger("Activate");
    Frames(1);
    anim.GetActor().SetActive(false);
    anim.GetActor().SetActive(true);
    EXPECT_TRUE(anim.IsInState("Active")) << "unless told to keep its state";
}

TEST_F(AnimatorTest, SpeedBlendAndCrossFade) {
    auto move = [](const char* name, float to) {
        // Both keys hold the same value, so the position depends on blend weights alone and not on
        // where the clip stands.
        return ClipBuilder(name, 1).Loop().Curve("", "Transform.localPosition.x", {{0, to}, {1, to}}).Build();
    };
    ControllerBuilder b("Ship");
    b.Float("Hspeed").Float("IdleSpeed", 1).Trigger("Boost");
    b.Blend("Bank", "Hspeed", {{-1, move("left", -10)}, {0, move("mid", 0)}, {1, move("right", 10)}})
        .SpeedParam("IdleSpeed");
    b.State("Boost", move("boost", 100));
    b.AnyTransition("Boost").When("Boost").Duration(0.4f);
    Animator& anim = Make(b.Build());
    const int hspeed = anim.ParameterId("Hspeed");
    // Halfway between 0 and 1 blends 0 and 10 into 5, and -0.25 takes a quarter of -10. A
    // parameter of 3 lies past the last child and is held at that child's 10.
    const std::pair<float, float> rows[] = {{0, 0}, {0.5f, 5}, {-0.25f, -2.5f}, {3, 10}};
    for (auto [h, x] : rows) {
        anim.SetFloat(hspeed, h);
        Frames(1);
        EXPECT_NEAR(anim.GetTransform().LocalPosition().x, x, 1e-4f) << h;
    }
    // Hspeed is still 3, so the position stays at 10 and gives the fade below its starting value.
    anim.SetFloat("IdleSpeed", 0);
    const float frozen = anim.NormalizedTime();
    Frames(3);
    EXPECT_EQ(anim.NormalizedTime(), frozen) << "a speed parameter of 0 holds the state";
    anim.speed = 1;

    anim.SetTrigger("Boost");
    // Two frames are 0.2 s of 0.4 s, so the position is 10 + 0.5 * 90 = 55.
    Frames(2); // halfway through the 0.4 s fade from 10 to 100
    EXPECT_TRUE(anim.IsInTransition());
    EXPECT_NEAR(anim.GetTransform().LocalPosition().x, 55, 1e-3f);
    // Brings the fade to 0.5 s, one frame past its end.
    Frames(3);
    EXPECT_FALSE(anim.IsInTransition());
    EXPECT_NEAR(anim.GetTransform().LocalPosition().x, 100, 1e-4f);
    EXPECT_TRUE(anim.IsInState("Boost")) << "an any-state transition does not restart its own state";
}

TEST_F(AnimatorTest, EventThatHidesItsActorStopsTheRestSafely) {
    ControllerBuilder b("Hider");
    b.State("Go", ClipBuilder("go", 1).Event(0.1f, "A").Event(0.2f, "Hide").Event(0.3f, "B").Build());
    Animator& anim = Make(b.Build());
    // One step covers the three event times, so the animator must notice between two events that
    // its actor was switched off.
    anim.Advance(1);
    EXPECT_EQ(g_calls, (Calls{"A", "Hide"}));
    EXPECT_FALSE(anim.GetActor().ActiveSelf());
}

TEST_F(AnimatorTest, UnknownNamesAreReportedOnceAndIgnored) {
    ControllerBuilder b("Small");
    b.State("Only", ClipBuilder("only", 1)
                        .Curve("Missing", "Transform.localPosition.x", {{0, 1}})
                        .Event(0.5f, "Nobody")
                        .Build());
    Animator& anim = Make(b.Build());
    // Opened after the controller is set, so the warning about the missing path has to come from
    // the calls below, when the animator is first used.
    LogCapture log;
    anim.SetTrigger("Nope");
    anim.SetTrigger("Nope");
    // Ten frames take the clip past its event at 0.5 s, where the unknown function is looked up.
    Frames(10);
    int nope = 0;
    for (const LogLine& l : log.Lines())
        nope += l.text.find("\"Nope\"") != std::string::npos;
    EXPECT_EQ(nope, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Missing\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Nobody\""));
}

// A mistake drops only the item that contains it, and Build still returns a usable controller.
TEST(ControllerBuilder, ReportsMistakesAndKeepsWhatIsSound) {
    LogCapture log;
    ControllerBuilder b("Broken");
    b.Trigger("Go").Float("Speed").Trigger("Go");
    // States without a clip are accepted; only the second A is an error.
    b.State("A", nullptr).State("B", nullptr).State("A", nullptr);
    b.Transition("A", "B").When("Go");
    b.Transition("A", "C").When("Go");
    b.Transition("B", "A").When("Speed");
    b.Transition("B", "A").When("Speed >= x");
    b.Transition("B", "A").When("!Go");
    b.Transition("B", "A");
    b.Transition("B", "A").When("Speed > 0.5");
    auto c = b.Build();
    // The seven are the repeated Go, the repeated A, the unknown state C, a float used as a bare
    // condition, a comparison with something that is no number, a negated trigger, and a
    // transition with neither condition nor exit time.
    EXPECT_EQ(b.Errors().size(), 7u);
    EXPECT_EQ(log.Lines().size(), 7u);
    ASSERT_EQ(c->layers.size(), 1u);
    EXPECT_EQ(c->layers[0].states.size(), 2u);
    // What remains is A to B on Go and B to A on Speed > 0.5.
    EXPECT_EQ(c->layers[0].transitions.size(), 2u);
}

TEST(ControllerBuilder, ARefusedBlendStateLeavesTheOtherStatesAlone) {
    LogCapture log;
    auto clip = ClipBuilder("c", 1).Build();
    ControllerBuilder b("Twice");
    b.Float("Speed").Float("Tilt");
    b.State("Idle", clip).State("Fly", clip);
    // Idle already exists, so the blend is refused. Its children and parameter must not end up on
    // Idle or on the last state added, Fly.
    b.Blend("Idle", "Tilt", {{-1, clip}, {1, clip}});
    auto c = b.Build();
    EXPECT_EQ(b.Errors().size(), 1u);
    ASSERT_EQ(c->layers.size(), 1u);
    ASSERT_EQ(c->layers[0].states.size(), 2u);
    for (const AnimState& s : c->layers[0].states) {
        EXPECT_TRUE(s.children.empty()) << s.name;
        EXPECT_EQ(s.blendParam, -1) << s.name;
    }
}

TEST(AnimatorController, JsonDescribesTheSameMachine) {
    // A key is the time followed by the channel values, so [1, 0, 2, 0] means x 0, y 2, z 0 at 1
    // s.
    const char* text = R"({
      "name": "Diver",
      "parameters": {"Activate": "trigger", "IdleSpeed": {"type": "float", "default": 1}},
      "clips": {
        "idle": {"length": 1, "loop": true,
                 "curves": [{"path": "", "property": "Transform.localPosition", "keys": [[0, 0, 0, 0], [1, 0, 2, 0]]}]},
        "dive": {"length": 0.5, "events": [{"time": 0.25, "function": "Bang", "int": 7}]}
      },
      "entry": "Idle",
      "states": {"Idle": {"clip": "idle", "speedParam": "IdleSpeed"}, "Dive": {"clip": "dive"}},
      "transitions": [{"from": "Idle", "to": "Dive", "when": ["Activate"]}]
    })";
    std::string error;
    auto c = AnimatorController::FromJson(text, &error);
    ASSERT_TRUE(c) << error;
    World world;
    Actor* a = world.CreateActor("Diver");
    a->AddComponent<Dummy>();
    auto* anim = a->AddComponent<Animator>();
    anim->SetController(c);
    // This test does not use the fixture, so calls left by earlier tests are still in the list.
    g_calls.clear();
    // A quarter of the way to y = 2 gives 0.5.
    world.Step(0.25);
    EXPECT_NEAR(a->GetTransform().LocalPosition().y, 0.5f, 1e-4f);
    anim->SetTrigger("Activate");
    // One second in total, twice the length of the dive. The clip does not loop, so its event
    // still fires once.
    for (int i = 0; i < 4; ++i)
        world.Step(0.25);
    EXPECT_EQ(g_calls, (Calls{"Bang 7"}));

    // An error has to name the place in the document, with array indexes, as well as the reason.
    // The text given here need only be part of the message.
    const std::pair<const char*, const char*> bad[] = {
        {"[1]", "not a JSON object"},
        {R"({"parameters": {"X": "colour"}})", "colour"},
        {R"({"states": {"A": {"clip": "nothing"}}})", "states.A.clip: no clip named \"nothing\""},
        {R"({"clips": {"c": {"length": 1, "curves": [{"property": "x", "keys": [[0, 1], [0.5]]}]}}})",
         "clips.c.curves[0].keys[1]: expected [time, value, ...]"},
        {R"({"layers": [{"name": "Top", "transitions": [{"from": "A"}]}]})",
         "layers[0].transitions[0].to: missing"},
        {R"({"clips": {"c": {"length": 1, "curves": [{"property": "alpha", "keys": [[0, 1]]}]}}})", "alpha"},
        {R"({"states": {"A": {}}, "transitions": [{"from": "A", "to": "B", "when": "Go"}]})", "B"},
    };
    for (const auto& [json, why] : bad) {
        std::string e;
        EXPECT_EQ(AnimatorController::FromJson(json, &e), nullptr) << json;
        EXPECT_NE(e.find(why), std::string::npos) << e;
    }
}

// With x at 90 degrees, y and z turn about the same axis, so a rotation no longer tells which
// angles made it. Reading the angles back each frame to replace z alone could change x or y.
TEST_F(AnimatorTest, TurningOneAngleKeepsTheOthersEvenWhereEulerAnglesAreAmbiguous) {
    Actor* ship = world.CreateActor("Ship");
    Actor* gun = world.CreateActor("Gun", &ship->GetTransform());
    gun->GetTransform().SetLocalEulerAngles({90, 0, 0}); // a weapon turned onto its mount
    ControllerBuilder b("Spin");
    b.State("Spin", ClipBuilder("spin", 1)
                        .Loop()
                        .Curve("Gun", "Transform.localEulerAngles.z", {{0, 0}, {1, 360}})
                        .Build());
    ship->AddComponent<Animator>()->SetController(b.Build());
    for (int i = 1; i <= 7; ++i) {
        world.Step(0.1);
        // The curve turns 36 degrees per frame. Whole rotations are compared because different
        // angle triples can describe the same one here.
        const Quat want = Quat::Euler(90, 0, 36.0f * static_cast<float>(i));
        EXPECT_LT(Angle(gun->GetTransform().LocalRotation(), want), 0.05f) << "frame " << i;
    }
}

TEST_F(AnimatorTest, ChildrenAddedWhileSwitchedOffAreFoundWhenSwitchedOnAgain) {
    ControllerBuilder b("Garage");
    b.State(
        "Show",
        ClipBuilder("show", 1).Loop().Curve("Model", "Transform.localPosition.y", {{0, 3}, {1, 3}}).Build());
    Animator& anim = Make(b.Build(), "Display");
    LogCapture log; // the model is not there yet
    // The animator runs once while the path leads nowhere, so that failed lookup must not be kept
    // after it is switched on again.
    Frames(1);
    anim.GetActor().SetActive(false);
    Actor* model = world.CreateActor("Model", &anim.GetTransform());
    // Switching the actor on again is what makes the animator look its paths up anew.
    anim.GetActor().SetActive(true);
    Frames(1);
    EXPECT_EQ(model->GetTransform().LocalPosition().y, 3);
}

// Unchanged values are not written again, yet a value changed by other code must still be noticed
// and put back. Skipping writes by comparing only with the last value written would miss that
// change.
TEST_F(AnimatorTest, HeldValuesAreWrittenOnChangeAndStillWinOverOtherWriters) {
    ControllerBuilder b("Gauge");
    b.Trigger("Spin");
    b.State("Rise",
            ClipBuilder("rise", 0.5f)
                .Curve("", "Dummy.level", {{0, 0}, {0.5f, 1}})
                .Curve("", "Transform.localEulerAngles", {{0, Vec3{0, 0, 10}}, {0.5f, Vec3{0, 0, 40}}})
                .Build());
    b.State("Steady", ClipBuilder("steady", 1).Loop().Curve("", "Dummy.level", {{0, 3}, {1, 3}}).Build());
    b.AnyTransition("Steady").When("Spin");
    Animator& anim = Make(b.Build());
    auto* d = anim.GetActor().GetComponent<Dummy>();
    Transform& t = anim.GetTransform();
    g_levelWrites = 0;
    Frames(5); // rises over the whole clip
    EXPECT_EQ(d->level, 1);
    const int rising = g_levelWrites;
    // At least one write for each of the five frames in which the value rises.
    EXPECT_GE(rising, 5);
    Frames(10);
    EXPECT_EQ(g_levelWrites, rising) << "a finished clip holding its last key writes nothing more";
    EXPECT_NEAR(t.LocalEulerAngles().z, 40, 1e-3f);

    // someone else moves a held property: the animator puts it back the next frame, as it always did
    d->level = 7;
    t.SetLocalEulerAngles({0, 0, 90});
    Frames(1);
    EXPECT_EQ(d->level, 1);
    EXPECT_NEAR(t.LocalEulerAngles().z, 40, 1e-3f);
    // The direct assignment of 7 did not go through the counting setter, so the one extra write is
    // the animator's own.
    EXPECT_EQ(g_levelWrites, rising + 1);

    anim.SetTrigger("Spin"); // a looping clip of equal keys: one write, then nothing
    Frames(6);
    EXPECT_EQ(d->level, 3);
    EXPECT_EQ(g_levelWrites, rising + 2);
    // Steady has no curve for the angles, so they return to the 0 they had before Rise drove them.
    EXPECT_NEAR(t.LocalEulerAngles().z, 0, 1e-3f) << "the angle no state drives goes back";
}

// An animator that has settled may skip checking its transitions, but any parameter change must
// make it check them again.
TEST_F(AnimatorTest, TransitionsNoticeAParameterChangeAfterLongWaits) {
    // Every condition kind, and an exit time long passed whose condition comes true late.
    auto clip = [](const char* n) { return ClipBuilder(n, 0.5f).Build(); };
    ControllerBuilder b("Waiter");
    b.Trigger("Fire").Bool("Hold").Float("Speed").Int("Count").Bool("Late");
    b.State("Idle", clip("idle"));
    for (const char* s : {"Fired", "Held", "Fast", "Third", "Later"})
        b.State(s, clip(s));
    b.Transition("Idle", "Fired").When("Fire");
    b.Transition("Idle", "Held").When("Hold");
    b.Transition("Idle", "Fast").When("Speed > 0.5");
    b.Transition("Idle", "Third").When("Count == 3");
    b.Transition("Idle", "Later").ExitTime(0.5f).When("Late");
    auto controller = b.Build();
    struct Row {
        const char* expect;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*poke)(Animator&);
    };
    const Row rows[] = {
        {"Fired", [](Animator& a) { a.SetTrigger("Fire"); }},
        {"Held", [](Animator& a) { a.SetBool("Hold", true); }},
        {"Fast", [](Animator& a) { a.SetFloat("Speed", 0.75f); }},
        {"Third", [](Animator& a) { a.SetInteger("Count", 3); }},
        {"Later", [](Animator& a) { a.SetBool("Late", true); }},
    };
    for (const Row& r : rows) {
        Animator& anim = Make(controller);
        // Runs 1.2 s, well past the 0.5 s clip and past the exit time of 0.5, which falls at 0.25
        // s.
        Frames(12);
        // These wake the check without meeting a condition: 0.25 is not above 0.5, and 2 is not 3.
        // The animator must stay in Idle and still react to the next change.
        anim.SetFloat("Speed", 0.25f); // changes that still fail the conditions
        anim.SetInteger("Count", 2);
        Frames(3);
        ASSERT_TRUE(anim.IsInState("Idle")) << r.expect;
        r.poke(anim);
        // The change must take effect in the very next frame.
        Frames(1);
        EXPECT_TRUE(anim.IsInState(r.expect)) << r.expect << ", in " << anim.CurrentStateName();
        world.Destroy(&anim.GetActor());
        Frames(1);
    }
}
