// The level scenes: the play field with its camera rig and music, the level controller and loader, the
// stand-in or real player, and the interface (score, wave announcement, energy, pause screen, fades).
#include <algorithm>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "game/content/levels/BossBar.h"
#include "game/content/levels/EndScreens.h"
#include "game/content/levels/LevelArt.h"
#include "game/content/levels/LevelContent.h"
#include "game/content/levels/LevelHud.h"
#include "game/content/levels/LevelUi.h"
#include "game/content/levels/OptionsPanel.h"
#include "game/content/scenery/Backgrounds.h"
#include "game/content/scenery/LevelRig.h"
#include "game/content/style/ShapeKit.h"
#include "game/levels/LevelFiles.h"
#include "game/levels/LevelTemplates.h"
#include "game/combat/enemies/SFEnemyIntro.h"
#include "game/levels/SFE_LevelEditorLoader.h"
#include "game/levels/SFLevel.h"
#include "game/progression/SFLevelSelection.h"
#include "engine/platform/Preferences.h"
#include "game/shell/AccessOptions.h"
#include "game/shell/SettingsManager.h"
#include "game/shell/TPopUpManager.h"

namespace levelcontent {

using namespace engine;
using namespace engine::ui;
using levelcontent::ui::Builder;

namespace {

using shapekit::C;

// The banner's inner keys are fixed at up to 1.7 s, so this must stay above 1.7 or the key times
// run backwards. At 2.2 the banner fades over the last 0.5 s and SpawnWave fires at 2.15 s, just
// before the clip ends.
constexpr float kAnnounceSeconds = 2.2f;
// GoToScene fires 0.02 s before the end, at 0.48 s, when the screen is almost black.
constexpr float kFadeSeconds = 0.5f;

// The controller is built on the first call and shared by each HUD after that. Its clips find
// their targets by actor name, such as "Fade", "Banner" or "PausePanel/Window", so renaming one of
// these in BuildHud also means renaming it here.
std::shared_ptr<const AnimatorController> HudController() {
    static std::shared_ptr<const AnimatorController> c = [] {
        auto idle = ClipBuilder("Idle", 1).Loop().Build();
        auto intro = ClipBuilder("FadeIn", 0.8f).Curve("Fade", "CanvasGroup.alpha", {{0, 1.0f}, {0.8f, 0.0f}}, Interp::Smooth).Build();
        // the wave banner pops in, holds and fades; the wave spawns as it goes
        auto announce = ClipBuilder("WaveAnnounce", kAnnounceSeconds)
                            .Curve("Banner", "CanvasGroup.alpha", {{0, 0.0f}, {0.25f, 1.0f}, {1.7f, 1.0f}, {kAnnounceSeconds, 0.0f}}, Interp::Smooth)
                            .Curve("Banner", "Transform.localScale", {{0, Vec3{1.6f, 1.6f, 1}}, {0.3f, Vec3{1, 1, 1}}, {kAnnounceSeconds, Vec3{0.9f, 0.9f, 1}}}, Interp::Smooth)
                            .Event(kAnnounceSeconds - 0.05f, "SpawnWave")
                            .Build();
        auto fadeout = ClipBuilder("Fadeout", kFadeSeconds)
                           .Curve("Fade", "CanvasGroup.alpha", {{0, 0.0f}, {kFadeSeconds, 1.0f}}, Interp::Smooth)
                           .Event(kFadeSeconds - 0.02f, "GoToScene")
                           .Build();
        // This clip is what switches the pause panel off; BuildHud itself leaves it active.
        auto hidden = ClipBuilder("PauseHidden", 0.1f).Active("PausePanel", {{0, 0.0f}}).Build();
        auto shown = ClipBuilder("PauseShown", 0.25f)
                         .Active("PausePanel", {{0, 1.0f}})
                         .Curve("PausePanel", "CanvasGroup.alpha", {{0, 0.0f}, {0.25f, 1.0f}}, Interp::Smooth)
                         .Curve("PausePanel/Window", "Transform.localScale", {{0, Vec3{0.85f, 0.85f, 1}}, {0.25f, Vec3{1, 1, 1}}}, Interp::Smooth)
                         .Build();
        ControllerBuilder b("LevelHud");
        b.Bool("Infinite").Bool("Pause").Trigger("WaveAnnounce").Trigger("Fadeout");
        b.State("FadeIn", intro).State("Idle", idle).State("Announce", announce).State("Fadeout", fadeout);
        b.Entry("FadeIn");
        // An exit time of 1 means one full play of the clip, not one second: FadeIn lasts 0.8 s,
        // and Announce has to reach its event at 2.15 s.
        b.Transition("FadeIn", "Idle").ExitTime(1);
        // Reachable from every state of this layer, so an announcement can cut FadeIn short. The
        // black cover then falls back to its own alpha of 0.
        b.AnyTransition("Announce").When("WaveAnnounce");
        b.Transition("Announce", "Idle").ExitTime(1);
        b.AnyTransition("Fadeout").When("Fadeout");
        // States added from here on belong to the new layer. Pausing therefore runs beside the
        // first layer and doesn't disturb a banner or fade in progress there.
        b.Layer("Pause");
        b.State("Hidden", hidden).State("Shown", shown);
        b.Transition("Hidden", "Shown").When("Pause");
        b.Transition("Shown", "Hidden").When("!Pause");
        // Has to come before Build, since it adds a further layer to the same controller.
        AddEndLayer(b);
        return b.Build();
    }();
    return c;
}

// the boss's name over a wide bar just under the top bar; hidden until a boss comes to life
void BuildBossBar(Builder& b, SFLevel& level) {
    // Centred at 1748 and 96 high, the bar ends at 1796, 10 units below the top bar, whose lower
    // edge is 1858 - 52 = 1806. Its children are placed from its own bottom-left corner.
    Actor* bar = b.El("BossBar", {540, 1748}, {1000, 96});
    Text* name = b.Label("Name", "boss_name", {500, 70}, {900, 44}, 34, C(0xFFC0D0), HAlign::Center, ui::kBodyFont, bar);
    name->shadowOffset = {0, -3};
    name->shadowColor = C(0x1A0410, 0.9f);
    Image* frame = b.Panel("Frame", {500, 24}, {1000, 36}, bar, C(0xFF3C6E, 0.9f));
    frame->bevel = 10;
    frame->raycastTarget = false;
    // Sits inside the frame with 12 units to spare at each end and 9 above and below. As a filled
    // image it can shrink by its fill amount while its rectangle keeps its size.
    Image* fill = b.El("Fill", {500, 24}, {976, 18}, bar)->AddComponent<Image>();
    fill->color = C(0xFF5A6E);
    fill->gradient = true;
    fill->color2 = C(0xB0143C);
    fill->bevel = 5;
    fill->raycastTarget = false;
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    bar->SetActive(false);
    // The behaviour goes on the HUD root and not on the bar, because the bar starts switched off
    // and couldn't switch itself on again.
    auto* ctl = b.root->AddComponent<BossBar>();
    ctl->Level = &level;
    ctl->Root = bar;
    ctl->Fill = fill;
    ctl->Name = name;
    ctl->Stage = level.WaveNumberText;
}

// Returns null when no template has this name, so a scene without that template is still built.
Actor* Spawn(World& w, std::string_view tpl, Vec3 at) {
    Actor* t = LevelTemplates::Get(w, tpl);
    return t ? w.Instantiate(*t, at) : nullptr;
}

// Builds the whole interface under one canvas and hands the level pointers to the widgets it
// fills. Order matters: the wave label must exist before the boss bar takes it, and the LevelHud
// component before the end screens are wired to it.
void BuildHud(World& w, Camera* cam, SFLevel& level, bool endless) {
    Canvas* canvas = CreateCanvas(w, "HUD", cam, 100, 0.5f);
    canvas->planeDistance = 5;
    Actor* root = &canvas->GetActor();
    Builder b{w, root};
    const Vec2 topLeft{0, 1}, topRight{1, 1};

    // top bar: score left, wave between it and the energy, pause right; the boxes never overlap, so a long
    // score or a long word shrinks to its own box
    b.Panel("TopBar", {540, 1858}, {1060, 104}, nullptr, C(0x2FD8FF, 0.35f))->bevel = 24;
    level.ScoreText = b.Label("Score", "", {40, -62}, {400, 60}, 44, C(0xE8FBFF), HAlign::Left, ui::kDisplayFont, nullptr, topLeft);
    // With the pivot on the left edge, x = 40 is where the score starts, and its box runs to 440.
    // The wave box spans 464 to 700, and at the reference width of 1080 the energy icon starts at
    // 721.
    level.ScoreText->GetComponent<RectTransform>()->pivot = {0, 0.5f};
    level.WaveNumberText = b.Label("Wave", "", {582, 1858}, {236, 56}, 38, C(0x35E0FF), HAlign::Center, ui::kDisplayFont);
    b.Icon("EnergyIcon", levelart::PowerUp(), {-330, -62}, 58, nullptr, topRight);
    level.EnergyText = b.Label("Energy", "", {-220, -50}, {170, 44}, 34, C(0x9CFF8A), HAlign::Center, ui::kBodyFont, nullptr, topRight);
    level.EnergyTimerText = b.Label("EnergyTimer", "", {-220, -84}, {170, 30}, 24, C(0x8FA3CC), HAlign::Center, ui::kBodyFont, nullptr, topRight);
    Button* pause = b.MakeButton("PauseButton", "", {-72, -62}, {96, 84}, false, nullptr);
    // Both anchors move to the top right corner, so the offset of -72, -62 counts from there on
    // any screen width.
    pause->GetComponent<RectTransform>()->anchorMin = pause->GetComponent<RectTransform>()->anchorMax = topRight;
    pause->onClick.AddCall(&level, "PauseButton");
    // The two bars of the pause sign stand at 34 and 62, evenly about the button's middle at 48.
    // They ignore raycasts so that a press reaches the button.
    for (float x : {-14.0f, 14.0f}) {
        auto* bar = b.El("Bar", {48 + x, 42}, {14, 40}, &pause->GetActor())->AddComponent<Image>();
        bar->color = C(0x35E0FF);
        bar->bevel = 4;
        bar->raycastTarget = false;
    }

    BuildBossBar(b, level);

    // the wave banner, shown by the announcement
    Actor* banner = b.El("Banner", {540, 1180}, {900, 220});
    // The banner rests at alpha 0 and is seen only while the announcement clip drives this group.
    banner->AddComponent<CanvasGroup>()->alpha = 0;
    auto* glow = b.Icon("Glow", levelart::Disc(0.5f), {450, 110}, 600, banner);
    // The icon starts as a 600 unit square; the new size, with the aspect no longer kept,
    // stretches the disc into a wide ellipse behind the title.
    glow->GetComponent<RectTransform>()->sizeDelta = {880, 200};
    glow->preserveAspect = false;
    glow->color = C(0x1E7BFF, 0.28f);
    glow->additive = true;
    Text* bannerText = b.Label("Title", "", {450, 118}, {880, 150}, 120, C(0xE8FBFF), HAlign::Center, ui::kDisplayFont, banner);
    bannerText->shadowOffset = {0, -6};
    bannerText->shadowColor = C(0x1268D0, 0.85f);
    bannerText->outlineWidth = 2;
    bannerText->outlineColor = C(0x35E0FF, 0.6f);
    // LevelHud saves this text and restores it after a boss wave, so a campaign level goes back to
    // an empty line.
    Text* bannerSub = b.Label("Subtitle", endless ? "level_endless" : "", {450, 30}, {700, 50}, 36, C(0x35E0FF), HAlign::Center, ui::kBodyFont, banner);

    // pause screen: difficulty, resume, the options, restart (with its energy cost) and leave
    Actor* pauseP = b.El("PausePanel", {540, 960}, {1080, 1920});
    // The PauseShown clip fades the panel in through this group.
    pauseP->AddComponent<CanvasGroup>();
    auto* dim = b.El("Dim", {540, 960}, {1080, 1920}, pauseP)->AddComponent<Image>();
    dim->color = C(0x02040C, 0.72f);
    Actor* window = b.El("Window", {540, 960}, {820, 980}, pauseP);
    b.Panel("Back", {410, 490}, {820, 980}, window);
    b.Label("Title", "level_paused", {410, 880}, {700, 110}, 96, C(0xE8FBFF), HAlign::Center, ui::kDisplayFont, window);
    const char* diffKeys[] = {"level_difficulty_easy", "level_difficulty_normal", "level_difficulty_hard"};
    // The three rows share one place and all start hidden. They are pushed in order, so the index
    // in DifficultyIcons is the difficulty from 0 to 2.
    for (int d = 0; d < 3; ++d) {
        Actor* icon = b.El("Difficulty", {410, 755}, {700, 90}, window);
        for (int s = 0; s <= d; ++s) {
            // The row stays centred on x = 200: one skull at 200, two at 160 and 240, three at
            // 120, 200 and 280. The name starts 15 units past the last skull, for instance at 330
            // after a skull that ends at 315.
            auto* skull = b.Icon("Skull", levelart::Skull(), {350 - 40.0f * d + 80.0f * s - 150, 45}, 70, icon);
            skull->color = d == 2 ? C(0xFF3D9A) : d == 1 ? C(0xFFC542) : C(0x9CFF8A);
        }
        b.Label("Name", diffKeys[d], {250 + 40.0f * d, 45}, {360, 70}, 46, Color::White(), HAlign::Left, ui::kBodyFont, icon)
            ->GetComponent<RectTransform>()->pivot = {0, 0.5f};
        icon->SetActive(false);
        level.DifficultyIcons.push_back(icon);
    }
    Button* resume = b.MakeButton("Resume", "level_resume", {410, 610}, {600, 130}, true, window, 56);
    resume->onClick.AddCall(&level, "UnPause");
    Button* options = b.MakeButton("OptionsButton", "level_options", {410, 465}, {600, 120}, false, window, 48);
    Button* restart = b.MakeButton("Restart", "level_restart", {410, 330}, {600, 120}, false, window, 48);
    restart->onClick.AddCall(&level, "RestartLevel");
    // the cost sits inside the button's bevelled edge
    b.Icon("CostIcon", levelart::PowerUp(), {480, 60}, 44, &restart->GetActor());
    level.EnergyCostText = b.Label("Cost", "", {510, 60}, {70, 44}, 30, C(0x9CFF8A), HAlign::Left, ui::kBodyFont, &restart->GetActor());
    level.EnergyCostText->GetComponent<RectTransform>()->pivot = {0, 0.5f};
    Button* leave = b.MakeButton("Leave", "level_leave", {410, 195}, {600, 120}, false, window, 48);
    leave->onClick.AddCall(&level, "GoToLevelSelection");
    // Explicit links give keyboard and gamepad a fixed path from Resume through options and
    // restart to leave. A button added between them needs its links set in both directions.
    resume->navigation.mode = Navigation::Mode::Explicit;
    resume->navigation.down = options;
    options->navigation.mode = Navigation::Mode::Explicit;
    options->navigation.up = resume;
    options->navigation.down = restart;
    restart->navigation.mode = Navigation::Mode::Explicit;
    restart->navigation.up = options;
    restart->navigation.down = leave;
    leave->navigation.mode = Navigation::Mode::Explicit;
    leave->navigation.up = restart;
    OptionsPanel* optionsPanel = BuildOptionsPanel(b, pauseP, window, options);
    // The lambda keeps a Ref and not a plain pointer, so once the panel is gone it answers false,
    // as it does when the panel had nothing to close.
    level.CloseOverlay = [panel = Ref<OptionsPanel>(optionsPanel)] {
        OptionsPanel* p = panel.Get();
        return p && p->CloseOnBack();
    };
    root->AddComponent<PauseBack>()->Level = &level; // on the HUD, which stays active while the screen is hidden

    auto* hud = root->AddComponent<LevelHud>();
    BuildEndScreens(b, cam, level, *hud, endless);
    level.unpauseBtn = resume;

    // the fade over everything
    Actor* fade = b.El("Fade", {540, 960}, {1080, 1920});
    auto* black = fade->AddComponent<Image>();
    black->color = C(0x000000);
    // The cover spans the whole screen even at alpha 0, so it must not catch the presses meant for
    // the widgets below.
    black->raycastTarget = false;
    auto* fadeGroup = fade->AddComponent<CanvasGroup>();
    fadeGroup->blocksRaycasts = false;
    fadeGroup->alpha = 0; // what the animator returns to between its fades

    // The animator sits on the HUD root because the clips' paths start there. LevelEventRelay goes
    // on the same actor to receive their events.
    auto* anim = root->AddComponent<Animator>();
    anim->SetController(HudController());
    level.Anim = anim;
    level.Canv = canvas;

    root->AddComponent<LevelEventRelay>()->Level = &level;
    hud->Level = &level;
    hud->Banner = bannerText;
    hud->BannerSubtitle = bannerSub;
    hud->PauseFirst = resume;

    // ShowResults needs this to put the focus on the result screen's first button.
    Actor* es = w.CreateActor("EventSystem");
    es->AddComponent<EventSystem>();
}

// Turns the endless mode's tier lists into wave templates on the level. The loader's base wave
// must be set before this runs: without it each tier is still added, but with no waves.
void BuildEndlessTiers(World& w, SFLevel& level, SFE_LevelEditorLoader& loader) {
    const levels::Endless& e = levels::EndlessTiers();
    level.WavesPerTier = e.WavesPerTier;
    int n = 0;
    for (const auto& tier : e.tiers) {
        WaveTier t;
        for (const auto& def : tier.waves) {
            const SFWave* base = loader.sfWave_Base.Get();
            if (!base) break;
            // a wave template, filled as the loader fills a campaign wave; each wave played is a copy of one
            Actor* tpl = w.CreateTemplate("EndlessWave " + std::to_string(++n), false);
            tpl->SetActive(false);
            auto* wave = tpl->AddComponent<SFWave>();
            loader.FillWave(def, *wave);
            t.Waves.push_back(wave);
        }
        level.WavesTiers.push_back(std::move(t));
    }
}

} // namespace

// Puts the scene together in a fixed order: options and templates, backdrop and camera, player,
// level, HUD, loader. Level and loader are created inactive, so neither starts with half its
// fields set.
void BuildLevelScene(World& w, std::shared_ptr<const SFE_LevelEditorLevelInstance> def, const std::string& music,
                     const std::string& background) {
    AccessOptions::Load(); // before the shot templates pick their look
    // the stored volumes, as a menu start applies them; before consent the first start has written none
    if (Preferences::GetInt(TPopUpManager::GDPR_KEY) != 0) SettingsManager::ApplyStoredVolumes();
    RegisterTemplates();
    const bool endless = !def;
    SFBackground* own = nullptr;
    // The backdrop is picked in three steps: one handed over through SFLevel wins, then the
    // level's named one, then the one for the area.
    if (Actor* handed = SFLevel::LevelBackground.Get()) own = handed->GetComponent<SFBackground>();
    auto& backgrounds = scenery::BackgroundLibrary::Of(w);
    if (!own && !background.empty())
        own = backgrounds.ForLevel(background, SFLevelSelection::CurrentLevel, SFLevelSelection::CurrentLevelIsBoss);
    // Ten levels share an area: levels 0 to 9 give area 0 and level 27 gives area 2, which the
    // endless mode uses too.
    if (!own) own = backgrounds.ForArea(endless ? 2 : SFLevelSelection::CurrentLevel / 10);
    SFCamera* rig = scenery::rig::BuildCameraRig(w, own);
    SFMusicSystem* musicSystem = scenery::rig::BuildMusicSystem(w);
    Actor* sounds = w.CreateActor("Sounds");
    sounds->AddComponent<AudioSource>();
    // Music that is already set wins; the scene's own track only fills an empty slot.
    if (!music.empty() && SFLevel::LevelMusic.empty()) SFLevel::LevelMusic = music;

    Spawn(w, kPlayer, {0, 2, 0});

    Actor* levelA = w.CreateActor("Level");
    levelA->SetActive(false); // filled in before it starts
    auto* level = levelA->AddComponent<SFLevel>();
    levels::Lists().ApplyTo(*level);
    // our bosses' hits on the hardest difficulty cost what an ordinary level's do there (the default 4 made a
    // boss a third as dangerous as the waves before it)
    level->DiffBossAttackMultiplier[2] = level->DiffAttackMultiplier[2];
    level->InfiniteMode = endless;
    level->MusicSystem = musicSystem;
    Camera* cam = rig->Camcam.Get();
    BuildHud(w, cam, *level, endless);

    Actor* loaderA = w.CreateActor("LevelLoader");
    loaderA->SetActive(false);
    auto* loader = loaderA->AddComponent<SFE_LevelEditorLoader>();
    loader->level = def;
    // This pointer shares ownership with an empty one, so it never deletes the catalogue, which
    // belongs to the levels code and must outlive the loader.
    loader->catalogue = std::shared_ptr<const SFE_LevelEditorData>(std::shared_ptr<void>(), &levels::Catalogue());
    loader->sfLevel = level;
    // Fetched before the tiers are built, because BuildEndlessTiers checks for the base wave.
    if (Actor* t = LevelTemplates::Get(w, kWave)) loader->sfWave_Base = t->GetComponent<SFWave>();
    if (Actor* t = LevelTemplates::Get(w, kCarrier)) loader->sfEnIntro_Base = t->GetComponent<SFEnemyIntro>();
    if (LevelTemplates::Has(kBossCutscene)) loader->sfBossIntro_Base = LevelTemplates::Get(w, kBossCutscene);
    if (endless) {
        BuildEndlessTiers(w, *level, *loader);
        if (!SFLevel::LevelBackground.Get()) {
            auto* tiers = rig->GetActor().AddComponent<scenery::TierBackdrop>();
            tiers->Level = level;
            tiers->Camera = rig;
            // Asks for one look per tier, so the tiers must be built by now.
            for (SFBackground* bg : backgrounds.ForTiers(int(level->WavesTiers.size())))
                tiers->Looks.push_back(bg);
            // The first tier's look replaces the area backdrop chosen above; with no looks that
            // one stays.
            if (!tiers->Looks.empty()) rig->Background = tiers->Looks.front().Get();
        }
    }
    else loaderA->SetActive(true); // loads the waves now, before the level's first frame
    // Comes last, so the level starts with its HUD wired and its waves or tiers in place.
    levelA->SetActive(true);
}

} // namespace levelcontent
