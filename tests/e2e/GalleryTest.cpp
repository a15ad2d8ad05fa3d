#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/headless/RecordingBackend.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Resources.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Text.h"
#include "engine/sdl/Backend.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "game/content/gallery/Gallery.h"
#include "game/content/gallery/GalleryLayout.h"
#include "game/localisation/TranslationManager.h"
#include "game/state/SFGameData.h"
#include "tests/e2e/HeadlessPage.h"
#include "tests/e2e/XvfbFixture.h"

using namespace engine;
using namespace e2e;

namespace {

// ---------------------------------------------------------------- headless, in process

struct HeadlessGallery : HeadlessPage {
    void SetUp() override {
        FreshSettings();
        Preferences::SetFloat("music", 0.7f); // the player's own volume, which the audio panel shows
        render = std::make_unique<RenderSystem>(world, &recording);
        gallery::RegisterGalleryScene(world);
        ASSERT_TRUE(world.LoadSceneNow(gallery::kSceneName));
        Frames(5);
    }
};

TEST_F(HeadlessGallery, ShowsEveryKindOfThing) {
    for (const char* kind :
         {"shape", "layer", "line", "trail", "glow", "particles", "image", "text", "canvas"})
        EXPECT_GT(recording.Count(kind), 0u) << kind;
    for (const char* text :
         {"SKYREND", "LAUNCH", "MUSIC", "English", "Ελληνικά", "Deutsch", "Français"})
        EXPECT_TRUE(recording.ShowsText(text)) << text;
    // cards scrolled out of the picker's view are not drawn at all
    EXPECT_FALSE(recording.ShowsText("简体中文"));
    // the background is behind the ship, the ship behind the interface
    EXPECT_LT(recording.DrawIndex("Nebula"), recording.DrawIndex("Interceptor"));
    EXPECT_LT(recording.DrawIndex("Interceptor"), recording.DrawIndex("LaunchButton"));
    const DrawRecord* flame = recording.Find("EngineFlame", "particles");
    ASSERT_NE(flame, nullptr);
    EXPECT_GT(flame->sprites, 0u) << "the engines burn"; // as quads of a baked soft dot
}

// The head is the player's own balance, read from the game state when the screen opens.
TEST_F(HeadlessGallery, TheHeadShowsThePlayersBalance) {
    SFGameData::Credits = 4321;
    SFGameData::Tokens = 17;
    ASSERT_TRUE(world.LoadSceneNow(gallery::kSceneName));
    Frames(2);
    EXPECT_TRUE(recording.ShowsText("4321"));
    EXPECT_TRUE(recording.ShowsText("17"));
    EXPECT_FALSE(recording.ShowsText("12 450")) << "no sample balance";
    SFGameData::ResetGameData();
}

TEST_F(HeadlessGallery, ClickAndKeysDriveTheWidgets) {
    Resources::SetFolder(std::string(SKYREND_SOURCE_DIR) + "/resources");
    Audio::Get().Reset();
    Audio::Get().Attach(world);
    world.RegisterScene(gallery::kCampaignScene, [](World&) {});
    // the music toggle, then keyboard navigation up from it and a submit on the launch button
    Click(gallery::kMusicToggle);
    EXPECT_TRUE(recording.ShowsText("MUSIC OFF"));
    EXPECT_EQ(Preferences::GetFloat("music", -1), 0) << "the switch silences the stored music volume";
    EXPECT_TRUE(recording.ShowsText("VOLUME 0"));
    Click(gallery::kMusicToggle);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("music", -1), 0.7f) << "and brings back the volume it had";
    Click(gallery::kMusicToggle);
    auto* es = ui::EventSystem::Current();
    ASSERT_NE(es, nullptr);
    es->SetSelected(world.FindActor("MusicToggle"));
    InputSystem& in = InputSystem::Of(world);
    in.QueueKey(Key::UpArrow, true);
    Frames(1);
    in.QueueKey(Key::UpArrow, false);
    Frames(1);
    EXPECT_EQ(es->CurrentSelectedName(), "LaunchButton");
    in.QueueKey(Key::Enter, true);
    Frames(1);
    in.QueueKey(Key::Enter, false);
    ASSERT_NE(Audio::Get().Null(), nullptr);
    EXPECT_EQ(Audio::Get().Null()->Count("Shot"), 1u) << "the launch is heard";
    Frames(2);
    EXPECT_EQ(world.ActiveSceneName(), gallery::kCampaignScene) << "LAUNCH opens the campaign";
}

TEST_F(HeadlessGallery, LanguageCardsSwitchTheWholeScreen) {
    auto& tm = orlivane::translation::TranslationManager::Instance();
    // cards far along the list are out of view: pressed as a pad player's submit would
    auto press = [&](const char* card) {
        Actor* a = world.FindActor(card);
        ASSERT_NE(a, nullptr) << card;
        a->GetComponent<ui::Button>()->Press();
        Frames(2);
    };
    // the second card, by a click where it is drawn while the list shows its start
    Click({gallery::kLanguageList.x - gallery::kLanguageListSize.x / 2 + 6 + 232 + 18 + 116,
           gallery::kLanguageList.y});
    EXPECT_EQ(tm.CurrentLanguageCode(), "EL");
    EXPECT_TRUE(recording.ShowsText("ΕΚΤΟΞΕΥΣΗ"));
    press("LanguageKR");
    EXPECT_EQ(tm.CurrentLanguageCode(), "KR");
    EXPECT_EQ(Preferences::GetString("LANG_CODE"), "KR");
    for (const char* text : {"출격", "비행", "음악", "언어: 한국어", "음량 70"})
        EXPECT_TRUE(recording.ShowsText(text)) << text;
    for (const char* text : {"LAUNCH", "FLIGHT", "MUSIC", "ΕΚΤΟΞΕΥΣΗ"})
        EXPECT_FALSE(recording.ShowsText(text)) << text;
    EXPECT_TRUE(recording.ShowsText("SKYREND")) << "the name stays";
    EXPECT_TRUE(recording.ShowsText("Русский")) << "the cards keep their native names";
    press("LanguageEN");
    EXPECT_TRUE(recording.ShowsText("LAUNCH"));
    EXPECT_TRUE(recording.ShowsText("LANGUAGE: English"));
}

TEST_F(HeadlessGallery, TheWholeScreenIsAHandfulOfGeometryCalls) {
    sdl::Offscreen off;
    ASSERT_TRUE(off.Open());
    Frames(2); // laid out again with the real fonts
    off.Backend()->Render(render->Frame());
    const int calls = off.Renderer()->LastDrawCalls();
    std::printf("gallery frame: %zu triangles, %zu text runs, %d geometry calls\n",
                render->Frame().TriangleCount(), render->Frame().Texts().size(), calls);
    EXPECT_GT(calls, 0);
    EXPECT_LE(calls, 24) << "batches split only where the blend mode changes";
    SetFontService(nullptr);
}

// ---------------------------------------------------------------- the real binary under Xvfb

TEST_F(Xvfb, WindowScreenshotShowsTheWidgets) {
    Png png;
    // a player who turned the music down: the slider shows the stored volume
    std::ofstream(dir / "data" / "preferences.json") << R"({"ints": {}, "floats": {"music": 0.5}, "strings": {}})";
    ASSERT_NO_FATAL_FAILURE(WindowShot("--scene Gallery --no-consent", 45, "gallery.png", png));
    auto bright = [](std::array<int, 3> c) { return c[0] + c[1] + c[2]; };
    // the launch button's face is bright cyan-blue (left of its label)
    const auto launch = png.At({gallery::kLaunchButton.x - 170, gallery::kLaunchButton.y});
    EXPECT_GT(launch[2], 170) << "blue";
    EXPECT_GT(launch[1], 100) << "green";
    EXPECT_LT(launch[0], launch[2]) << "cyan, not white";
    // a link button is dark with a cyan edge
    const auto linkFace = png.At({gallery::kDialogsLink.x - 85, gallery::kDialogsLink.y});
    EXPECT_LT(bright(linkFace), 200);
    const auto linkEdge =
        png.At({gallery::kDialogsLink.x, gallery::kDialogsLink.y + gallery::kDialogsLinkSize.y / 2 - 3});
    EXPECT_GT(linkEdge[2], 150);
    // the slider's fill on the left of its track, its empty part on the right
    const auto fill =
        png.At({gallery::kVolumeSlider.x - gallery::kVolumeSize.x / 2 + 40, gallery::kVolumeSlider.y});
    const auto empty =
        png.At({gallery::kVolumeSlider.x + gallery::kVolumeSize.x / 2 - 40, gallery::kVolumeSlider.y});
    EXPECT_GT(bright(fill), bright(empty) + 150);
    // a fresh game holds full energy: the top bar's gauge is green to its right end
    const auto energy = png.At({gallery::kEnergyBar.x + gallery::kEnergyBarSize.x / 2 - 12, gallery::kEnergyBar.y});
    EXPECT_GT(energy[1], 120);
    EXPECT_GT(energy[1], energy[0] + 40);
    // panels lift the interface off the black of space
    const auto panel = png.At({1000, 960});
    EXPECT_GT(bright(panel), 15);
    // the title's letters are light
    int light = 0;
    for (int x = 100; x < 980; x += 2)
        if (bright(png.At({float(x), gallery::kTitle.y})) > 600) ++light;
    EXPECT_GT(light, 60);
    // bars outside the letter-box never appear in the frame itself: the frame is all picture
    EXPECT_GT(bright(png.At({2, 2})) + bright(png.At({1077, 1917})), 0);
}

TEST_F(Xvfb, RealMouseClickRunsTheButtonHandler) {
    const gallery::Vec2Fraction f = gallery::ToWindowFraction(gallery::kLaunchButton);
    const fs::path log = dir / "game.log", clicks = dir / "clicks";
    std::ostringstream s;
    s << "timeout 600 " << Binary() << " --scene Gallery --no-consent --data-dir " << (dir / "data").string()
      << " > " << log.string() << " 2>&1 &\n"
      << "pid=$!\n"
      << ClickUntil(log, "gallery: launch", f.x, f.y, clicks)
      << "kill $pid 2>/dev/null; wait $pid 2>/dev/null\n"
      << "exit 0\n";
    const int rc = Run(s.str());
    ASSERT_EQ(rc, 0) << ReadAll(dir / "out.log");
    const std::string played = ReadAll(log);
    EXPECT_NE(played.find("gallery: launch"), std::string::npos) << played;
    EXPECT_EQ(played.find("is not registered"), std::string::npos) << "the level list opens: " << played;
}

} // namespace
