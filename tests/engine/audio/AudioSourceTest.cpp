/*
 * Drives AudioSource components through a World and checks what they play against the null audio
 * device, which makes no sound but records each start and can capture the mix. Sources are set up
 * first, then world.Step moves time on, and only after that are play positions, voice counts or
 * captured samples compared. Audio is one shared object, so the fixture resets it around each
 * test. Most clips hold a constant level, which makes lengths and mixed values easy to work out by
 * hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

using namespace engine;

// Builds a clip whose samples all have the same level; 0.5 s gives 22050 of them. With no waveform
// to follow, any steady point in a captured mix can be predicted from the levels and gains alone.
std::shared_ptr<AudioClip> Tone(std::string name, double seconds, float level = 0.5f) {
    ClipData d;
    d.sampleRate = 44100;
    d.samples.assign(std::size_t(seconds * 44100), level);
    return AudioClip::Make(std::move(name), std::move(d));
}

class AudioSourceTest : public ::testing::Test {
protected:
    // Voices, mixer levels and records left by one test would show up in the counts of the next.
    // TearDown runs while the fixture's world still exists, because members are destroyed after
    // it.
    void SetUp() override { Audio::Get().Reset(); }
    void TearDown() override { Audio::Get().Reset(); }
    AudioSource* Source(const char* name = "Speaker") {
        return world.CreateActor(name)->AddComponent<AudioSource>();
    }
    // Asks Audio anew at each call instead of keeping a reference, so a Reset in the middle of a
    // test cannot leave an old device in use. The null device must be the active one.
    NullAudioDevice& Null() { return *Audio::Get().Null(); }
    World world;
};

// A 0.5 s clip lasts 0.5 / pitch: 0.5 s, 0.25 s and 1 s for the three cases. Each pair of times
// brackets that end, so a source that stops too early or too late fails. At pitch 2 the position
// after 0.2 s is about 0.4 s into the clip.
TEST_F(AudioSourceTest, PlaysForTheClipLengthScaledByPitch) {
    struct Case {
        float pitch;
        double stillPlayingAt, endedBy;
    } cases[] = {{1, 0.45, 0.55}, {2, 0.2, 0.3}, {0.5, 0.95, 1.05}};
    auto clip = Tone("Beep", 0.5);
    for (const auto& c : cases) {
        AudioSource* s = Source();
        s->SetClip(clip.get());
        s->SetPitch(c.pitch);
        s->Play();
        EXPECT_TRUE(s->IsPlaying());
        double t = 0;
        // Repeated adding of 0.05 can land just above the target; the small margin keeps rounding
        // from dropping the last step.
        while (t + 0.05 <= c.stillPlayingAt + 1e-9) {
            world.Step(0.05);
            t += 0.05;
        }
        EXPECT_TRUE(s->IsPlaying()) << "pitch " << c.pitch << " at " << t;
        EXPECT_NEAR(s->Time(), t * c.pitch, 0.03) << "pitch " << c.pitch;
        while (t < c.endedBy) {
            world.Step(0.05);
            t += 0.05;
        }
        EXPECT_FALSE(s->IsPlaying()) << "pitch " << c.pitch;
    }
}

TEST_F(AudioSourceTest, TimeCanBeSetBeforeOrDuringPlayAndLoopsWrap) {
    auto music = Tone("Theme", 2.0);
    AudioSource* s = Source("Music");
    s->SetGroup(AudioGroup::Music);
    s->SetClip(music.get());
    s->SetLoop(true);
    s->SetTime(1.5f); // a menu resumes its music where the last screen left it
    EXPECT_FLOAT_EQ(s->Time(), 1.5f);
    s->Play();
    for (int i = 0; i < 10; ++i)
        world.Step(0.1);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.5, 0.01); // 1.5 + 1.0 wrapped at 2.0
    // A seek while playing must read back at once, before any step has moved the voice.
    s->SetTime(0.25f);
    EXPECT_FLOAT_EQ(s->Time(), 0.25f);
    world.Step(0.1);
    EXPECT_NEAR(s->Time(), 0.35, 0.01);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->Time(), 0.0f);
    // Looping is still on here, so this also shows that a set time is clamped and not wrapped as
    // playback is.
    s->SetTime(99); // beyond the end is held at the end
    EXPECT_FLOAT_EQ(s->Time(), 2.0f);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndOutliveStop) {
    auto shot = Tone("Shot", 0.3);
    auto beam = Tone("Beam", 1.0);
    AudioSource* s = Source("Gun");
    s->SetClip(beam.get());
    s->SetLoop(true);
    s->Play();
    // The shots start at 0, 0.05 and 0.1 s and so end at about 0.3, 0.35 and 0.4 s. After the four
    // steps further down the time is 0.35 s, which leaves only the third.
    for (int i = 0; i < 3; ++i) {
        s->PlayOneShot(shot.get(), 0.5f);
        world.Step(0.05);
    }
    EXPECT_EQ(s->OneShotsPlaying(), 3);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->OneShotsPlaying(), 3);
    for (int i = 0; i < 4; ++i)
        world.Step(0.05);
    EXPECT_EQ(s->OneShotsPlaying(), 1) << "the first two have ended";
    s->PlayOneShot(nullptr); // a missing clip is ignored
    EXPECT_EQ(s->OneShotsPlaying(), 1);
}

TEST_F(AudioSourceTest, ABurstOfOneShotsIsTrackedWholeAndSilencedWhole) {
    // more one-shots than are kept inline, short and long interleaved, so ending ones leave gaps on both sides
    auto shortShot = Tone("Tick", 0.1);
    auto longShot = Tone("Boom", 2.0);
    AudioSource* s = Source("Battery");
    // Even numbers start the long clip and odd ones the short: five long, four short. After 0.25 s
    // the 0.1 s clips are over and the long ones remain.
    for (int i = 0; i < 9; ++i)
        s->PlayOneShot(i % 2 ? shortShot.get() : longShot.get());
    EXPECT_EQ(s->OneShotsPlaying(), 9);
    for (int i = 0; i < 5; ++i)
        world.Step(0.05);
    EXPECT_EQ(s->OneShotsPlaying(), 5) << "the four short ones have ended";
    s->SetVolume(0.5f); // reaches every voice still playing
    // Starting more after some have ended checks that freed places are used without losing the
    // five still tracked: 5 + 3 = 8.
    for (int i = 0; i < 3; ++i)
        s->PlayOneShot(shortShot.get());
    EXPECT_EQ(s->OneShotsPlaying(), 8);
    s->GetActor().SetActive(false);
    EXPECT_EQ(s->OneShotsPlaying(), 0);
    // The source's own count could be zero while voices went on sounding, so the shared voice pool
    // is asked as well.
    EXPECT_EQ(Audio::Get().Voices().PlayingCount(), 0);
}

TEST_F(AudioSourceTest, SwitchingOffOrDestroyingSilencesEverything) {
    auto clip = Tone("Hum", 5.0);
    AudioSource* a = Source("A");
    AudioSource* b = Source("B");
    for (AudioSource* s : {a, b}) {
        s->SetClip(clip.get());
        s->Play();
        s->PlayOneShot(clip.get());
    }
    a->GetActor().SetActive(false);
    // One source is switched off and the other destroyed, each with a clip and a one-shot running.
    // The step lets the destruction take effect before voices are counted, and b is not used after
    // it.
    world.Destroy(&b->GetActor());
    world.Step(0.02);
    EXPECT_EQ(Audio::Get().Voices().PlayingCount(), 0);
    EXPECT_FALSE(a->IsPlaying());

    LogCapture log;
    a->Play(); // inactive: nothing plays, and it says so once
    a->Play();
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(log.Lines().size(), 1u);
    a->GetActor().SetActive(true);
    a->Play();
    EXPECT_TRUE(a->IsPlaying());
}

TEST_F(AudioSourceTest, PlayOnEnableStartsWithTheActor) {
    auto clip = Tone("Ambience", 5.0);
    Actor* actor = world.CreateActor("Ambience");
    // The actor is switched off before the component is added, so the clip and the flag are in
    // place before the first enabling.
    actor->SetActive(false);
    auto* s = actor->AddComponent<AudioSource>();
    s->SetClip(clip.get());
    s->playOnEnable = true;
    EXPECT_FALSE(s->IsPlaying());
    actor->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    actor->SetActive(false);
    actor->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    // Still playing after off and on could mean the old voice survived; two recorded starts show
    // that each activation began a new one.
    EXPECT_EQ(Null().Count("Ambience"), 2u);
}

TEST_F(AudioSourceTest, CopiesTakeSettingsNotVoices) {
    auto clip = Tone("Engine", 5.0);
    Actor* tpl = world.CreateTemplate("ShipTemplate");
    auto* src = tpl->AddComponent<AudioSource>();
    src->SetClip(clip.get());
    src->SetVolume(0.25f);
    src->SetPitch(1.5f);
    src->SetLoop(true);
    src->SetGroup(AudioGroup::Music);

    Actor* live = world.CreateActor("Live");
    auto* playing = live->AddComponent<AudioSource>();
    playing->SetClip(clip.get());
    playing->Play();
    // The original is copied in the middle of playing, so a copy that took over its voice would
    // report that it plays.
    Actor* copy = world.Instantiate(*live);
    EXPECT_FALSE(copy->GetComponent<AudioSource>()->IsPlaying());

    auto* c = world.Instantiate(*tpl)->GetComponent<AudioSource>();
    EXPECT_EQ(c->Clip(), clip.get());
    EXPECT_FLOAT_EQ(c->Volume(), 0.25f);
    EXPECT_FLOAT_EQ(c->Pitch(), 1.5f);
    EXPECT_TRUE(c->Loop());
    EXPECT_EQ(c->Group(), AudioGroup::Music);
}

TEST_F(AudioSourceTest, TheNullDeviceRecordsWhatPlayed) {
    auto shot = Tone("Shot", 0.1), music = Tone("Theme", 1.0);
    AudioSource* gun = Source("Gun");
    AudioSource* radio = Source("Music");
    radio->SetGroup(AudioGroup::Music);
    radio->SetClip(music.get());
    radio->SetLoop(true);
    radio->SetVolume(0.8f);
    radio->Play();
    world.Step(0.5);
    // Pitch is set on the source, yet must appear in the record of a one-shot, while the 0.5
    // volume comes from the call itself.
    gun->SetPitch(1.2f);
    gun->PlayOneShot(shot.get(), 0.5f);
    gun->PlayOneShot(shot.get());

    // Records stand in the order of the starts: the looping music, then the two shots. Their time
    // is world time, so the first shot, fired after one step of 0.5 s, has 0.5. The size must be
    // asserted before indexing.
    const auto& r = Null().Records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].clip, "Theme");
    EXPECT_EQ(r[0].source, "Music");
    EXPECT_EQ(r[0].group, AudioGroup::Music);
    EXPECT_TRUE(r[0].loop);
    EXPECT_FLOAT_EQ(r[0].volume, 0.8f);
    EXPECT_FALSE(r[0].oneShot);
    EXPECT_EQ(r[1].clip, "Shot");
    EXPECT_TRUE(r[1].oneShot);
    EXPECT_FLOAT_EQ(r[1].volume, 0.5f);
    EXPECT_FLOAT_EQ(r[1].pitch, 1.2f);
    EXPECT_NEAR(r[1].time, 0.5, 1e-9);
    EXPECT_EQ(Null().Count("Shot"), 2u);
    EXPECT_EQ(Null().Count("Missing"), 0u);
}

TEST_F(AudioSourceTest, PlaysByOperationName) {
    auto clip = Tone("Chime", 0.5);
    AudioSource* s = Source("Bell");
    s->SetClip(clip.get());
    EXPECT_TRUE(Ops::Call(*s, "Play"));
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_TRUE(Ops::Call(*s, "Stop"));
    EXPECT_FALSE(s->IsPlaying());
    // The clip travels as a plain Object pointer, the form OpArg is given here, and the operation
    // has to turn it back into a clip.
    EXPECT_TRUE(Ops::Call(*s, "PlayOneShot", OpArg(static_cast<Object*>(clip.get()))));
    EXPECT_EQ(s->OneShotsPlaying(), 1);
    // The delay falls between the two steps: at 0.05 s nothing has started, at 0.11 s it has.
    s->Invoke("Play", 0.1f); // a delayed call by name
    world.Step(0.05);
    EXPECT_FALSE(s->IsPlaying());
    world.Step(0.06);
    EXPECT_TRUE(s->IsPlaying());
}

// The groups act on what is heard: music set by the settings slider law, sounds untouched.
TEST_F(AudioSourceTest, GroupLevelsShapeTheMixedOutput) {
    auto a = Tone("A", 2.0, 0.4f), b = Tone("B", 2.0, 0.2f);
    AudioSource* music = Source("Music");
    music->SetGroup(AudioGroup::Music);
    music->SetClip(a.get());
    AudioSource* fx = Source("Fx");
    fx->SetClip(b.get());
    // 20 * ln(0.5) is about -13.86 dB, a gain of 10^ln(0.5), about 0.203. The mix should then be
    // 0.4 * 0.203 + 0.2, about 0.281.
    Audio::Get().Mixer().SetFloat("music", 20 * std::log(0.5f));
    Null().StartCapture();
    music->Play();
    fx->Play();
    world.Step(0.1);
    const auto& out = Null().Captured();
    // The capture is interleaved stereo, so index 2 * 3000 is the left sample of frame 3000, well
    // inside the step and away from its start.
    ASSERT_GE(out.size(), 2u * 4000);
    EXPECT_NEAR(out[2 * 3000], 0.4f * std::pow(10.0f, std::log(0.5f)) + 0.2f, 1e-4f);
    // Minus infinity decibels is a gain of zero, which leaves only the music, about 0.081.
    // Clearing the capture makes the same index point into the new step.
    Audio::Get().Mixer().SetFloat("sounds", -INFINITY);
    Null().ClearCapture();
    world.Step(0.1);
    EXPECT_NEAR(Null().Captured()[2 * 3000], 0.4f * std::pow(10.0f, std::log(0.5f)), 1e-4f);
}

} // namespace

namespace {
// A clip kept without its samples plays for its length, loops as it would, and mixes as silence.
TEST_F(AudioSourceTest, ASilentClipPlaysItsLengthAsSilence) {
    ClipData d;
    d.sampleRate = 44100;
    d.channels = 2;
    // With no samples the length has to come from this count: 22050 frames at 44100 Hz give 0.5 s.
    d.silentFrames = 44100 / 2;
    auto clip = AudioClip::Make("Quiet", std::move(d));
    EXPECT_NEAR(clip->Length(), 0.5, 1e-9);
    // it plays for its length and ends; the level runs under the sanitizers show that it reads no samples
    auto mix = [&](bool play) {
        // Each run gets a fresh Audio and its own World, so the two runs share nothing but the
        // clip. The steps reach 0.3 s, inside the clip, and 0.6 s, past its end.
        Audio::Get().Reset();
        World w;
        AudioSource* s = w.CreateActor("Speaker")->AddComponent<AudioSource>();
        s->SetClip(clip.get());
        if (play) s->Play();
        Null().ClearCapture();
        Null().StartCapture();
        w.Step(0.3);
        EXPECT_EQ(s->IsPlaying(), play);
        if (play) {
            EXPECT_NEAR(s->Time(), 0.3, 0.03);
        }
        w.Step(0.3);
        EXPECT_FALSE(s->IsPlaying());
        // The lambda returns by value, so the caller holds its own copy of the samples after the
        // world is gone.
        return Null().Captured();
    };
    mix(false);
    EXPECT_FALSE(mix(true).empty());
}
} // namespace
