#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "game/combat/bosses/SFBoss.h"
#include "game/combat/bosses/SFModularBoss.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/content/levels/BossBar.h"
#include "game/content/levels/LevelHud.h"
#include "game/levels/SFLevel.h"
#include "game/levels/SFWave.h"

using namespace engine;

namespace {

// A level of an ordinary wave, a boss wave and another ordinary wave, with the bar's pieces alone.
struct BossBarTest : ::testing::Test {
    World w;
    SFLevel* level = nullptr;
    Actor* root = nullptr;
    ui::Image* fill = nullptr;
    ui::Text* name = nullptr;
    ui::Text* stage = nullptr; // the top bar's wave label
    Actor* bossWave = nullptr;

    void SetUp() override {
        SFBoss::RegisterOps();
        SFModularBoss::RegisterOps();
        Actor* la = w.CreateActor("Level");
        la->SetActive(false); // only its wave list is read
        level = la->AddComponent<SFLevel>();
        for (int i = 0; i < 3; ++i) {
            Actor* wa = w.CreateActor("Wave");
            auto* wave = wa->AddComponent<SFWave>();
            if (i == 1) {
                wave->BossWave = true;
                wave->BossName = "TEST WARDEN";
                bossWave = wa;
            }
            level->Waves.push_back(wave);
        }
        Actor* hud = w.CreateActor("Hud");
        root = w.CreateActor("BossBar", &hud->GetTransform());
        fill = w.CreateActor("Fill", &root->GetTransform())->AddComponent<ui::Image>();
        fill->type = ui::Image::Type::Filled;
        name = w.CreateActor("Name", &root->GetTransform())->AddComponent<ui::Text>();
        root->SetActive(false);
        auto* bar = hud->AddComponent<levelcontent::BossBar>();
        bar->Level = level;
        bar->Root = root;
        bar->Fill = fill;
        bar->Name = name;
        stage = w.CreateActor("Wave", &hud->GetTransform())->AddComponent<ui::Text>();
        stage->SetText("WAVE 2");
        bar->Stage = stage;
    }
    SFEnemyHP* Hp(Actor* a, float hp) {
        auto* h = a->AddComponent<SFEnemyHP>();
        h->HP = hp;
        h->ExplodeOnDeath = false;
        return h;
    }
    void Step(int frames = 2) {
        for (int i = 0; i < frames; ++i) w.Step(1.0 / 60);
    }
};

TEST_F(BossBarTest, AClassicBossShowsOnceActiveAndEmptiesAtItsDeath) {
    Actor* b = w.CreateActor("Boss", &bossWave->GetTransform());
    SFEnemyHP* hp = Hp(b, 40);
    auto* boss = b->AddComponent<SFBoss>();
    Step();
    EXPECT_FALSE(root->ActiveSelf()); // an ordinary wave
    level->CurrentWave = 1;
    Step();
    EXPECT_FALSE(root->ActiveSelf()); // the boss waits for its intro
    boss->Activate();
    Step();
    ASSERT_TRUE(root->ActiveSelf());
    EXPECT_EQ(name->text, "TEST WARDEN");
    EXPECT_EQ(stage->text, "BOSS FIGHT") << "not a wave number next to the boss's bar";
    EXPECT_FLOAT_EQ(fill->fillAmount, 1);
    hp->Damage(10);
    Step();
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.75f);
    hp->Damage(30);
    Step();
    EXPECT_FLOAT_EQ(fill->fillAmount, 0);
    EXPECT_TRUE(root->ActiveSelf()); // shown empty until the wave is over
    level->CurrentWave = 2;
    Step();
    EXPECT_FALSE(root->ActiveSelf());
}

TEST_F(BossBarTest, APhasedBossCountsWhatIsLeftOfAllItsParts) {
    Actor* b = w.CreateActor("Boss", &bossWave->GetTransform());
    auto* boss = b->AddComponent<SFModularBoss>();
    Actor* a = w.CreateActor("A", &b->GetTransform());
    Hp(a, 10);
    SFEnemyHP* core = Hp(w.CreateActor("Core", &b->GetTransform()), 30);
    boss->Phase.resize(2);
    boss->Phase[0].HpComponents = {a->GetComponent<SFEnemyHP>()};
    boss->Phase[1].HpComponents = {core};
    level->CurrentWave = 1;
    Step();
    boss->Activate();
    Step();
    ASSERT_TRUE(root->ActiveSelf());
    EXPECT_EQ(stage->text, "PHASE 1/2");
    w.Destroy(a); // the first phase's part is shot off
    Step();
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.75f);
    Step(300);
    EXPECT_EQ(stage->text, "PHASE 2/2");
    core->Damage(15);
    Step();
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.375f);
}

} // namespace

// The banner before each wave: a wave number for ordinary waves, a warning with the boss's name before a boss,
// and the screen's own subtitle back for the waves after it.
TEST_F(BossBarTest, TheBannerWarnsOfABossInsteadOfCountingItsWave) {
    Actor* hudA = w.CreateActor("Hud");
    auto* title = w.CreateActor("Title", &hudA->GetTransform())->AddComponent<ui::Text>();
    auto* subtitle = w.CreateActor("Subtitle", &hudA->GetTransform())->AddComponent<ui::Text>();
    subtitle->SetText("ENDLESS MODE");
    auto* hud = hudA->AddComponent<levelcontent::LevelHud>();
    hud->Level = level;
    hud->Banner = title;
    hud->BannerSubtitle = subtitle;
    level->WaveNumberText = stage;
    const struct {
        int wave;
        const char* label; // what the level writes into the top bar
        const char* banner;
        const char* sub;
    } waves[] = {{0, "WAVE 1", "WAVE 1", "ENDLESS MODE"},
                 {1, "WAVE 2", "BOSS INCOMING", "TEST WARDEN"},
                 {1, "BOSS FIGHT", "BOSS INCOMING", "TEST WARDEN"}, // the bar's label once the fight is on
                 {2, "WAVE 3", "WAVE 3", "ENDLESS MODE"}};
    for (const auto& c : waves) {
        level->CurrentWave = c.wave;
        stage->SetText(c.label);
        w.Step(1.0 / 60);
        // the boss bar writes its own label while its boss lives; the banner reads the wave, not that label
        EXPECT_EQ(title->text, c.banner) << c.label;
        EXPECT_EQ(subtitle->text, c.sub) << c.label;
    }
    level->Waves[1]->BossName.clear();
    level->CurrentWave = 1;
    stage->SetText("WAVE 2");
    w.Step(1.0 / 60);
    EXPECT_EQ(subtitle->text, "BOSS") << "a boss without a name of its own";
}
