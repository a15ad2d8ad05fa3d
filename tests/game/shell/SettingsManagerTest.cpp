// The volumes follow 20 x ln of the stored slider values, and the panel's controls store what they set.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Selectable.h"
#include "game/shell/SettingsManager.h"

using namespace engine;
using Option = AccessOptions::Option;

namespace {

// Preferences, access options and audio are shared by the whole process, so they are cleared on
// both sides of each test. The options are loaded again after the preferences change because they
// keep their own copy of the stored values.
struct SettingsTest : ::testing::Test {
    void SetUp() override {
        Preferences::UseMemoryOnly();
        AccessOptions::Load();
        Audio::Get().Reset();
    }
    void TearDown() override {
        // The keys go first. Loading the options before deleting them would carry this test's
        // values into the next one.
        Preferences::DeleteAll();
        AccessOptions::Load();
        Audio::Get().Reset();
    }
    static float Level(const char* group) {
        float db = 0;
        EXPECT_TRUE(Audio::Get().Mixer().GetFloat(group, db));
        return db;
    }
};

TEST_F(SettingsTest, StoredVolumesReachTheMixerByTheNaturalLogLaw) {
    struct Case {
        // 20 x ln(0.5) = 20 x -0.6931 = -13.8629, and 20 x ln(0.1) = 20 x -2.3026 = -46.0517. A
        // base-10 law would give about -6.02 and -20, so these rows tell the two apart.
        float value, db;
    } cases[] = {{1, 0}, {0.5f, -13.8629f}, {0.1f, -46.0517f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Preferences::SetFloat("music", c.value);
        Preferences::SetFloat("sounds", c.value);
        SettingsManager::ApplyStoredVolumes();
        EXPECT_NEAR(Level("music"), c.db, 1e-3);
        EXPECT_NEAR(Level("sounds"), c.db, 1e-3);
    }
    // zero, and a missing key (which reads as zero), are silence
    Preferences::SetFloat("music", 0);
    Preferences::DeleteKey("sounds");
    SettingsManager::ApplyStoredVolumes();
    // The logarithm of zero is minus infinity. The sign is checked too, since isinf also accepts
    // plus infinity.
    EXPECT_TRUE(std::isinf(Level("music")) && Level("music") < 0);
    EXPECT_TRUE(std::isinf(Level("sounds")) && Level("sounds") < 0);
}

TEST_F(SettingsTest, ThePanelsControlsShowAndStoreTheSettings) {
    World w;
    Actor* a = w.CreateActor("Options");
    auto* m = a->AddComponent<SettingsManager>();
    // The second argument is passed just for its type, which decltype turns into the component to
    // add.
    auto control = [&](const char* name, auto kind) {
        return w.CreateActor(name, &a->GetTransform())->AddComponent<decltype(kind)>();
    };
    m->musicSlider = control("Music", ui::Slider{});
    m->soundsSlider = control("Sounds", ui::Slider{});
    m->highContrastToggle = control("HighContrast", ui::Toggle{});
    m->reduceShakeToggle = control("ReduceShake", ui::Toggle{});
    m->reduceFlashToggle = control("ReduceFlash", ui::Toggle{});
    Preferences::SetInt(AccessOptions::REDUCE_SHAKE_KEY, 1);
    Preferences::SetFloat("music", 0.25f);
    // The key was written straight to the preferences, so the options must be loaded again before
    // the toggles can show it.
    AccessOptions::Load();
    w.Step(1.0 / 60);
    m->LoadSliders();
    EXPECT_FLOAT_EQ(m->musicSlider->Value(), 0.25f);
    EXPECT_FLOAT_EQ(m->soundsSlider->Value(), 1.0f); // nothing stored: what the mixer plays at
    EXPECT_FALSE(m->highContrastToggle->IsOn());
    EXPECT_TRUE(m->reduceShakeToggle->IsOn());

    // Setting the control is enough: the value is stored and reaches the mixer with no call to
    // ApplyStoredVolumes.
    m->soundsSlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("sounds"), 0.5f);
    EXPECT_NEAR(Level("sounds"), -13.8629f, 1e-3);
    m->highContrastToggle->SetIsOn(true);
    m->reduceShakeToggle->SetIsOn(false);
    EXPECT_EQ(Preferences::GetInt(AccessOptions::HIGH_CONTRAST_BULLETS_KEY), 1);
    EXPECT_TRUE(AccessOptions::HighContrastBullets());
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Preferences::GetInt(AccessOptions::REDUCE_SHAKE_KEY, -1), 0);
    EXPECT_EQ(AccessOptions::ShakeScale(), 1.0f);
}

} // namespace
