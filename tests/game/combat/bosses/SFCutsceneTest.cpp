/*
 * Plays a boss intro against a small level and checks that it takes over music, camera, player and
 * interface, then hands them back. StartIntro wires up the cutscene, the next Step lets it begin,
 * and ActivateObjects ends it by waking the bosses and restoring play. The music changes by itself
 * half a second in, while the rest stays held until ActivateObjects is called.
 */
#include "game/levels/cutscene/SFCutscene.h"
#include "BossFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/levels/SFLevel.h"
#include "game/levels/presentation/SFCamera.h"
#include "game/levels/presentation/SFMusicSystem.h"
#include "game/levels/presentation/SFSceneHelpers.h"

namespace {

using namespace engine;

// Fills a clip with 176,400 equal samples, so that it has enough sound to be still playing when
// the checks look.
std::shared_ptr<AudioClip> Tone(const char* name) {
    ClipData d;
    d.samples.assign(44100 * 4, 0.2f);
    return AudioClip::Make(name, std::move(d));
}

struct Intro : BossWorld {
    std::shared_ptr<AudioClip> levelTune = Tone("LevelTune"), bossTune = Tone("BossTune");
    SFMusicSystem* music = nullptr;
    SFCamera* rig = nullptr;
    SFBoss* boss = nullptr;

    // The base SetUp must come first because it creates the player and registers the boss
    // operations. The closing Step lets the new components start before a test adds its intro.
    void SetUp() override {
        BossWorld::SetUp();
        RegisterPresentationOps();
        SFCutscene::RegisterOps();
        Actor* m = world.CreateActor("Music");
        auto* src = m->AddComponent<AudioSource>();
        src->SetClip(levelTune.get());
        src->SetLoop(true);
        src->Play();
        music = m->AddComponent<SFMusicSystem>();
        music->Aud = src;
        rig = world.CreateActor("CameraRig")->AddComponent<SFCamera>();
        Actor* b = world.CreateActor("Boss");
        b->AddComponent<SFEnemyHP>()->ExplodeOnDeath = false;
        boss = b->AddComponent<SFBoss>();
        Step();
    }
    // MakeShipModel is static and may hold a lambda that refers to a test's local counter. Leaving
    // it set would let a later test call into a variable that no longer exists.
    void TearDown() override { SFCutscene::MakeShipModel = nullptr; }
    // The fields are filled in before the world is stepped again, so the cutscene already has its
    // boss, music and ship parent on its first frame.
    SFCutscene* StartIntro() {
        Actor* a = world.CreateActor("BossIntro");
        auto* cs = a->AddComponent<SFCutscene>();
        cs->Boss = boss;
        cs->BossMusic = bossTune.get();
        cs->ShipParent = &world.CreateActor("ShipParent", &a->GetTransform())->GetTransform();
        return cs;
    }
};

TEST_F(Intro, BossMusicCancelsAFadeInProgressAndPlaysAtFullVolume) {
    music->FadeOut(); // the level was fading its music
    Step(2);
    // Makes sure a fade really is pending; otherwise the later check that it was cancelled would
    // prove nothing.
    ASSERT_TRUE(music->IsInvoking());
    StartIntro();
    Step();
    EXPECT_TRUE(boss->Cutscene);
    Run(0.45);
    EXPECT_EQ(music->Aud->Clip(), levelTune.get());
    Run(0.1); // 0.5 s in: the boss theme
    EXPECT_EQ(music->Aud->Clip(), bossTune.get());
    EXPECT_TRUE(music->Aud->IsPlaying());
    EXPECT_EQ(music->Aud->Volume(), 1);
    EXPECT_FALSE(music->IsInvoking());
    // Two more seconds give a leftover fade time to show itself as a falling volume or a stopped
    // source.
    Run(2);
    EXPECT_EQ(music->Aud->Volume(), 1);
    EXPECT_TRUE(music->Aud->IsPlaying());
}

TEST_F(Intro, ShowsTheShipWhilePlayIsOffThenBringsEveryBossToLife) {
    int shipsMade = 0;
    SFCutscene::MakeShipModel = [&](World& w, Transform& parent) {
        ++shipsMade;
        return w.CreateActor("ShipModel", &parent);
    };
    Actor* b2 = world.CreateActor("Escort boss");
    b2->AddComponent<SFEnemyHP>()->ExplodeOnDeath = false;
    // This boss is not handed to the cutscene at all, so its waking shows that the intro looks for
    // bosses in the world and does not stop at its own Boss field.
    SFBoss* second = b2->AddComponent<SFBoss>();
    Actor* m = world.CreateActor("Modular");
    SFModularBoss* mod = m->AddComponent<SFModularBoss>();
    // Activate raises _phase by one, and the second entry leaves room for a mistaken second call
    // to show up as 2.
    mod->Phase.resize(2);
    mod->Phase[0].HpComponents.push_back(m->AddComponent<SFEnemyHP>());
    Step();
    SFCutscene* cs = StartIntro();
    cs->BossMod = mod;
    // The weak reference turns null when the actor is destroyed, so the test can ask about the
    // intro after it has removed itself.
    const Ref<Actor> introActor = &cs->GetActor();
    Step();
    EXPECT_EQ(shipsMade, 1);
    EXPECT_NE(cs->ShipParent->Find("ShipModel"), nullptr);
    EXPECT_FALSE(rig->GetActor().ActiveSelf());
    EXPECT_FALSE(player->GetActor().ActiveSelf());
    EXPECT_TRUE(rig->_bgLoaded);
    // Three seconds pass without a boss waking, which shows that play begins on the
    // ActivateObjects call and not on a timer.
    Run(3);
    EXPECT_FALSE(boss->_active);
    cs->ActivateObjects();
    Step();
    EXPECT_EQ(introActor.Get(), nullptr);
    EXPECT_TRUE(rig->GetActor().ActiveSelf());
    EXPECT_TRUE(player->GetActor().ActiveSelf());
    EXPECT_EQ(player->skipIntros, 2); // once for the boss, once for the phased boss
    for (SFBoss* b : {boss, second}) {
        EXPECT_TRUE(b->_active);
        EXPECT_FALSE(b->Cutscene);
        EXPECT_FALSE(b->GetComponent<SFEnemyHP>()->invincible);
    }
    EXPECT_TRUE(mod->Active);
    EXPECT_EQ(mod->_phase, 1); // activated once, not once more as "every phased boss"
}

// The score bar would sit over the intro's own shot: hidden and untouchable until play, then faded back.
TEST_F(Intro, HidesTheLevelInterfaceUntilPlayThenFadesItBackIn) {
    ui::Canvas* hud = ui::CreateCanvas(world, "HUD", nullptr);
    auto* score = ui::CreateElement(world, "Score", &hud->GetActor())->AddComponent<ui::Text>();
    Actor* levelA = world.CreateActor("Level");
    levelA->SetActive(false);
    // ScoreText is the link from the level to the HUD canvas, and it is on that canvas that the
    // intro's group is expected.
    levelA->AddComponent<SFLevel>()->ScoreText = score;
    SFCutscene* cs = StartIntro();
    Step();
    auto* group = hud->GetActor().GetComponent<ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->blocksRaycasts);
    Run(2);
    EXPECT_EQ(group->alpha, 0);
    cs->ActivateObjects();
    Run(0.3);
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_LT(group->alpha, 0.8f);
    // Halfway through the fade the interface is visible but still lets input through. Raycasts
    // come back with full alpha, by 0.8 s at the latest, and the fading component then removes
    // itself.
    EXPECT_FALSE(group->blocksRaycasts);
    Run(0.5);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_EQ(hud->GetActor().GetComponent<SFHudFadeIn>(), nullptr);
}

} // namespace
