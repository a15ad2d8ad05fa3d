/*
 * Drives an SFLevel inside a small test world and checks what it does to its waves, enemies,
 * player, score, energy and scenes. A fixture supplies the level, and its helpers build waves from
 * plain actors. Tests of starting values fill the level's lists and call LevelStart directly,
 * while the timed ones let frames run so that the level starts and spawns by its own clock.
 * Difficulty, the boss flag, energy, tokens and the popup, advertisement and token hooks are
 * static, so they outlive a single level.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/localisation/TranslationManager.h"
#include "game/state/SFEnergyManager.h"
#include "tests/game/levels/LevelFixture.h"

using namespace engine;
using levelfix::FakePlayer;

namespace {

// SetUp creates the level last and runs no frame after it, so a test body can still fill Waves and
// the number lists before the level's clock starts.
class LevelRuntimeTest : public levelfix::LevelTest {
protected:
    SFLevel* level = nullptr;
    void SetUp() override {
        LevelTest::SetUp();
        level = world.CreateActor("Level")->AddComponent<SFLevel>();
    }
    // A switched-off wave holding `enemies` live enemies (or one plain child when 0).
    SFWave* Wave(int enemies = 0, float hp = 1) {
        Actor* a = world.CreateActor("Wave");
        a->SetActive(false);
        auto* w = a->AddComponent<SFWave>();
        // A wave counts as cleared once its children are gone, so a wave without enemies needs
        // this child to stay open until Clear is called.
        if (enemies == 0) world.CreateActor("Blocker", &a->GetTransform());
        for (int i = 0; i < enemies; ++i) {
            Actor* e = world.CreateActor("Enemy", &a->GetTransform());
            e->AddComponent<SFEnemyHP>()->HP = hp;
        }
        return w;
    }
    // Clears a wave by destroying its children, without going through enemy HP. The level notices
    // only while frames run, so callers follow this with Run.
    static void Clear(SFWave* w) {
        for (Transform* c : w->GetTransform().Children()) w->GetWorld().Destroy(&c->GetActor());
    }
    FakePlayer* Player() {
        Actor* a = world.CreateActor("Player");
        a->SetTag(SFLevelPlayer::kTag);
        return a->AddComponent<FakePlayer>();
    }
};

// LevelStart moves the waves' summed minimum towards the target one point at a time, going from
// the first wave to the last and changing minimum and maximum together. Four waves of 1 with
// target 6 start at 4, so the first two become 2 and the walk stops. With 0, 1, 1, 2 and target 2
// the zero is skipped, the two ones drop to 0, and the last wave keeps its 2. A single wave of 1
// with target 4 is visited three times.
TEST_F(LevelRuntimeTest, PowerUpBudgetWalksTheWavesUntilTheLevelsTargetIsMet) {
    struct Case {
        std::vector<std::pair<float, float>> waves; // min, max
        float target;
        std::vector<std::pair<float, float>> expect;
    } cases[] = {
        {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 6, {{2, 2}, {2, 2}, {1, 1}, {1, 1}}},  // raised from the first wave
        {{{0, 0}, {1, 1}, {1, 1}, {2, 2}}, 2, {{0, 0}, {0, 0}, {0, 0}, {2, 2}}},  // lowered where positive
        {{{1, 2}, {1, 2}}, 2, {{1, 2}, {1, 2}}},                                  // already met
        {{{1, 1}}, 4, {{4, 4}}},                                                  // walks repeat
        {{{0, 2}, {0, 2}}, 0, {{0, 2}, {0, 2}}},                                  // nothing left to lower
    };
    for (const Case& c : cases) {
        // The same level serves all cases, so the previous case's waves have to leave the list or
        // they would count towards the sum.
        level->Waves.clear();
        for (auto [mn, mx] : c.waves) {
            SFWave* w = Wave();
            w->MinPowerups = mn;
            w->MaxPowerups = mx;
            level->Waves.push_back(w);
        }
        level->PowerUpAmountList.Numbers = {c.target};
        level->LevelStart();
        for (std::size_t i = 0; i < c.expect.size(); ++i) {
            EXPECT_FLOAT_EQ(level->Waves[i]->MinPowerups, c.expect[i].first) << "target " << c.target << " wave " << i;
            EXPECT_FLOAT_EQ(level->Waves[i]->MaxPowerups, c.expect[i].second) << "target " << c.target << " wave " << i;
        }
    }
}

// The choice of waves is random, so each wave count is tried 20 times. The upper limit is min(2,
// waves): with a single wave just one mark is possible, with five there may be one or two.
TEST_F(LevelRuntimeTest, SuperPowerUpsGoToOneOrTwoDifferentWaves) {
    for (int waves : {1, 2, 5}) {
        for (int run = 0; run < 20; ++run) {
            level->Waves.clear();
            // New waves for each run, since a mark left over from the run before would be counted
            // again.
            for (int i = 0; i < waves; ++i) level->Waves.push_back(Wave());
            level->LevelStart();
            int marked = 0;
            for (auto& w : level->Waves) marked += w->SuperPowerup ? 1 : 0;
            EXPECT_GE(marked, 1);
            EXPECT_LE(marked, std::min(2, waves));
        }
    }
}

// The factor for boss and difficulty, the wave's and the level's multiply together. In the last
// row HP gets 24 * 2 * 1.5 = 72, so an enemy of 10 ends with 720, and attacks get 12 * 0.5 * 3 =
// 18. The attack factor is applied on the receiving side, as the player's
// DamageReceivedMultiplier, and not on the enemies.
TEST_F(LevelRuntimeTest, EnemyFactorsByDifficultyWaveAndLevel) {
    struct Case {
        bool boss;
        std::int32_t difficulty;
        float waveHp, waveAtk, levelHp, levelAtk;
        float hp, atk;
    } cases[] = {
        {false, 0, 1, 1, 1, 1, 1, 1},   {false, 1, 1, 1, 1, 1, 6, 6},     {false, 2, 1, 1, 1, 1, 24, 12},
        {true, 2, 1, 1, 1, 1, 4, 4},    {true, 1, 1, 1, 1, 1, 2, 2},      {false, 2, 2, 0.5f, 1.5f, 3, 72, 18},
    };
    // One player serves all cases, which also shows that its factor is set afresh each time:
    // multiplying it up would give 6 * 12 = 72 in the third case instead of 12.
    FakePlayer* player = Player();
    for (const Case& c : cases) {
        SFLevel::Difficulty = c.difficulty;
        SFLevelSelection::CurrentLevelIsBoss = c.boss;
        SFWave* w = Wave(2, 10);
        w->HPMultiplier = c.waveHp;
        w->AttacksMultiplier = c.waveAtk;
        w->SpeedMultiplier = 2;
        // The flyer has an intro but no SFEnemyHP, so the HP check below passes over it and only
        // its path speed matters.
        Actor* flyer = world.CreateActor("Flyer", &w->GetTransform());
        auto* intro = flyer->AddComponent<SFEnemyIntro>();
        intro->MoveSpeed = 1.5f;
        level->Waves = {w};
        level->CurrentWave = 0;
        level->HPMultiplierList.Numbers = {c.levelHp};
        level->AttacksMultiplierList.Numbers = {c.levelAtk};
        level->LevelStart();
        level->ApplyMultipliers();
        // HP is read after the first ApplyMultipliers and before the second. The wave is still
        // switched off here, so HP is scaled on inactive enemies too, unlike the path speed.
        for (Transform* t : w->GetTransform().Children())
            if (auto* hp = t->GetActor().GetComponent<SFEnemyHP>()) {
                EXPECT_FLOAT_EQ(hp->HP, 10 * c.hp) << "difficulty " << c.difficulty << " boss " << c.boss;
            }
        EXPECT_FLOAT_EQ(player->DamageReceivedMultiplier, c.atk);
        // switched-off enemies keep their path speed; only active ones are sped up
        EXPECT_FLOAT_EQ(intro->MoveSpeed, 1.5f);
        w->GetActor().SetActive(true);
        level->ApplyMultipliers();
        EXPECT_FLOAT_EQ(intro->MoveSpeed, 3.0f);
        world.Destroy(&w->GetActor());
        Frames(1);
    }
}

// Higher difficulty shortens the times of an ordinary level but lengthens those of a boss level:
// the easy time of 120 becomes 110 and 90 in one case, 360 and 600 in the other. Each LevelStart
// begins again from the list entries, so the repeated calls don't add up.
TEST_F(LevelRuntimeTest, CompletionTimesPerDifficulty) {
    struct Case {
        bool boss;
        std::int32_t difficulty;
        float easy, hard;
    } cases[] = {{false, 0, 120, 40}, {false, 1, 110, 35}, {false, 2, 90, 25},
                 {true, 0, 120, 40},  {true, 1, 360, 90},  {true, 2, 600, 140}};
    level->CompletionTimeEasyList.Numbers = {100, 120};
    level->CompletionTimeHardList.Numbers = {30, 40};
    level->CompletionTimeEasyListBoss.Numbers = {120};
    level->CompletionTimeHardListBoss.Numbers = {40};
    SFLevelSelection::CurrentLevel = 7; // past the lists' ends: their last entries
    level->Waves = {Wave()};
    for (const Case& c : cases) {
        SFLevel::Difficulty = c.difficulty;
        SFLevelSelection::CurrentLevelIsBoss = c.boss;
        level->LevelStart();
        EXPECT_FLOAT_EQ(level->CompletionTimeEasy, c.easy) << c.boss << " " << c.difficulty;
        EXPECT_FLOAT_EQ(level->CompletionTimeHard, c.hard) << c.boss << " " << c.difficulty;
    }
}

// Follows three waves by the level's own timeline, whose entries keep when a wave was due, spawned
// and cleared. The pause of 1.5 seconds counts from the clearing, not from the spawn, so the three
// seconds spent in the first wave don't shorten it.
TEST_F(LevelRuntimeTest, WavesStartSevenSecondsInAndOnePointFiveAfterEachClearing) {
    SFWave* w0 = Wave();
    SFWave* w1 = Wave();
    SFWave* w2 = Wave();
    level->Waves = {w0, w1, w2};
    Run(6.9);
    EXPECT_TRUE(level->WaveTimeline().empty());
    EXPECT_FALSE(w0->GetActor().ActiveSelf());
    Run(0.2);
    ASSERT_EQ(level->WaveTimeline().size(), 1u);
    // The level acts once a frame, so a moment can be off by one frame of 1/60; the difference of
    // two moments below gets two frames.
    EXPECT_NEAR(level->WaveTimeline()[0].next, 7.0, 1.0 / 60);
    EXPECT_TRUE(w0->GetActor().ActiveSelf()) << "no announcement animation: spawned at once";
    Run(3);
    Clear(w0);
    Run(2);
    ASSERT_EQ(level->WaveTimeline().size(), 2u);
    EXPECT_NEAR(level->WaveTimeline()[1].next - level->WaveTimeline()[0].cleared, 1.5, 1.0 / 30);
    EXPECT_EQ(level->CurrentWave, 1);
    Clear(w1);
    Run(2);
    Clear(w2);
    // After the last wave the level ends within a few frames, without the pause that separates
    // waves.
    Run(0.1);
    EXPECT_TRUE(level->HasEnded());
    for (const auto& t : level->WaveTimeline()) EXPECT_GE(t.cleared, t.spawn);
}

// The bonus is the easy time less the seconds since the first wave, which comes at second 7, and
// it stops at zero. Clearing after 30 of 120 seconds gives 90, after 118 gives 2, and after 150
// gives 0 rather than -30. It is added to the score already earned, so 40 becomes 130 in the first
// case.
TEST_F(LevelRuntimeTest, TimeBonusIsWhatIsLeftOfTheEasyTime) {
    struct Case {
        double clearAfter;
        std::int32_t bonus;
    } cases[] = {{30, 90}, {118, 2}, {150, 0}};
    for (const Case& c : cases) {
        // A level of its own for each case, because the clock must start from zero again.
        SFLevel* l = world.CreateActor("Level")->AddComponent<SFLevel>();
        l->CompletionTimeEasyList.Numbers = {120};
        l->Score = 0;
        SFWave* w = Wave();
        l->Waves = {w};
        l->Score = 40;
        // Stops one frame short, as the clearing is only seen in the frame after it; that frame
        // then falls on the full second.
        Run(7 + c.clearAfter - 1.0 / 60);
        Clear(w);
        Run(0.05);
        ASSERT_TRUE(l->HasEnded());
        EXPECT_EQ(l->EndTimeScore, c.bonus) << c.clearAfter;
        EXPECT_EQ(l->Score, 40 + c.bonus);
        world.Destroy(&l->GetActor());
        world.Destroy(&w->GetActor());
        Frames(1);
    }
}

// The minimum is the number of certain drops (chance 100), and the gap up to the maximum is the
// number of possible ones (chance 50). So 2 to 3 gives two certain and one possible, and 0 to 2
// gives two possible. Certain drops are handed out first: with 6 to 9 on five enemies all five are
// certain and none is left for the rest. A boss wave gets no drops, not even the super one.
TEST_F(LevelRuntimeTest, PowerUpDropsGoToDistinctEnemiesOfTheWave) {
    struct Case {
        float min, max;
        bool super, boss, endless;
        int sure, maybe, superDrops;
    } cases[] = {
        {2, 3, false, false, false, 2, 1, 0}, {2, 3, true, false, false, 2, 1, 1},
        {0, 2, false, false, false, 0, 2, 0}, {2, 3, true, true, false, 0, 0, 0},
        {3, 3, true, false, true, 1, 0, 0},   {6, 9, false, false, false, 5, 0, 0}, // more drops than enemies
    };
    for (const Case& c : cases) {
        SFWave* w = Wave(5);
        w->GetActor().SetActive(true);
        w->MinPowerups = c.min;
        w->MaxPowerups = c.max;
        w->SuperPowerup = c.super;
        w->BossWave = c.boss;
        level->InfiniteMode = c.endless;
        level->CurrentWave = 0;
        if (!c.endless) {
            level->Waves = {w};
            level->DistributePowerUps();
        } else {
            // the endless mode runs a copy of one of its tier's templates
            world.Destroy(&w->GetActor());
            Actor* tpl = world.CreateTemplate("EndlessWave", false);
            tpl->SetActive(false);
            auto* tw = tpl->AddComponent<SFWave>();
            for (int i = 0; i < 5; ++i) world.CreateActor("Enemy", &tpl->GetTransform())->AddComponent<SFEnemyHP>();
            level->WavesTiers = {WaveTier{{tw}}};
            level->NextWave();
            level->DistributePowerUps();
            // From here on the counting and the cleanup must use the copy the level spawned, not
            // the wave destroyed above.
            w = level->CurrentWaveActor();
            ASSERT_NE(w, nullptr);
        }
        int sure = 0, maybe = 0, super = 0;
        for (Transform* t : w->GetTransform().Children()) {
            auto* hp = t->GetActor().GetComponent<SFEnemyHP>();
            if (!hp) continue;
            // Each enemy is counted at most once per kind, so two drops placed on the same enemy
            // would make the count too low.
            sure += hp->DropChance == 100;
            maybe += hp->DropChance == 50;
            super += hp->MaxPwrDropChance == 100;
        }
        EXPECT_EQ(sure, c.sure) << c.min << "-" << c.max;
        EXPECT_EQ(maybe, c.maybe) << c.min << "-" << c.max;
        EXPECT_EQ(super, c.superDrops) << c.min << "-" << c.max;
        world.Destroy(&w->GetActor());
        Frames(1);
    }
}

// CurrentWave counts from zero, so waves 0 to 9 come from the first tier and wave 10 is the first
// of the second. Both factors are 1.1 to the power of the cleared waves, about 2.59 after ten.
TEST_F(LevelRuntimeTest, EndlessTiersChangeEveryTenWavesAndFactorsGrowByOnePointOne) {
    level->InfiniteMode = true;
    for (int tier = 0; tier < 2; ++tier) {
        Actor* tpl = world.CreateTemplate("Tier" + std::to_string(tier), false);
        tpl->SetActive(false);
        auto* w = tpl->AddComponent<SFWave>();
        world.CreateActor("Blocker", &tpl->GetTransform());
        level->WavesTiers.push_back(WaveTier{{w}});
    }
    Run(7.1);
    for (int n = 1; n <= 12; ++n) {
        SFWave* cur = level->CurrentWaveActor();
        ASSERT_NE(cur, nullptr) << n;
        // A spawned copy keeps its template's name, and with one template per tier the name tells
        // which tier it came from.
        EXPECT_EQ(cur->GetActor().Name(), level->GetCurrentTier() == 0 ? "Tier0" : "Tier1");
        Clear(cur);
        // Long enough for the 1.5 second pause, so the next wave is already there when the loop
        // comes round.
        Run(1.6);
        EXPECT_EQ(level->CurrentWave, n);
        EXPECT_NEAR(level->CurrentHPMultiplier(), std::pow(1.1, n), 1e-4 * std::pow(1.1, n));
        EXPECT_NEAR(level->CurrentAttackMultiplier(), std::pow(1.1, n), 1e-4 * std::pow(1.1, n));
        EXPECT_EQ(level->GetCurrentTier(), n >= 10 ? 1 : 0) << "after " << n << " cleared waves";
    }
}

// With 10 energy the restart goes through and leaves 0; with 9 nothing is spent and an offer for
// 10 appears instead. Its key depends on whether the player has tokens.
TEST_F(LevelRuntimeTest, RestartCostsTenEnergyOrOffersEnergy) {
    struct Case {
        std::int32_t energy, tokens;
        bool restarts;
        std::string offer;
    } cases[] = {{10, 0, true, ""}, {9, 0, false, "ad_energy"}, {9, 3, false, "token_energy"}, {57, 0, true, ""}};
    for (const Case& c : cases) {
        SFGameData::Energy = c.energy;
        // Energy refills with time, so the timestamp is set to now to keep the refill out of the
        // numbers.
        SFGameData::LastEnergyTimestamp = UtcNow();
        SFGameData::Tokens = c.tokens;
        std::string offered;
        SFLevel::ShowEnergyPopUp = [&](const std::string& key, std::int32_t amount, std::function<void()>) {
            offered = key;
            EXPECT_EQ(amount, 10);
        };
        SFLevel* l = world.CreateActor("Level")->AddComponent<SFLevel>();
        l->RestartLevel();
        EXPECT_EQ(SFEnergyManager::CurrentEnergy(), c.restarts ? c.energy - 10 : c.energy);
        EXPECT_EQ(offered, c.offer);
        Frames(1);
        // Goes back to a plain scene so that the next case doesn't start in whatever a restart has
        // loaded.
        world.LoadSceneNow("Test");
    }
}

// Tokens come before the advertisement: with none the ad runs and 3 becomes 13, with two one token
// is spent and 13 becomes 23.
TEST_F(LevelRuntimeTest, EnergyOfferGrantsTenForATokenOrAnAdvertisement) {
    SFGameData::Energy = 3;
    SFGameData::LastEnergyTimestamp = UtcNow();
    SFGameData::Tokens = 0;
    bool adShown = false;
    // Reports the ad as watched at once, so the energy can be checked straight after the call.
    SFLevel::ShowRewardedAd = [&](std::function<void()> done) {
        adShown = true;
        done();
    };
    level->ShowEnergyVideo();
    EXPECT_TRUE(adShown);
    EXPECT_EQ(SFEnergyManager::CurrentEnergy(), 13);
    SFGameData::Tokens = 2;
    // The hook itself takes the tokens off; the level must not do so again, or 2 would end at 0
    // instead of 1.
    SFLevel::SpendTokens = [](std::int32_t n, std::function<void()> spent) {
        SFGameData::Tokens -= n;
        spent();
    };
    level->ShowEnergyVideo();
    EXPECT_EQ(SFGameData::Tokens, 1);
    EXPECT_EQ(SFEnergyManager::CurrentEnergy(), 23);
}

// InfiniteMode is not set on either level here, so the scene they stand in is what separates the
// two cases.
TEST_F(LevelRuntimeTest, LeavingGoesToTheMapOrFromTheEndlessModeToTheMainMenu) {
    for (const char* name : {"LevelSelection", "MainMenuScene", "Level_3"})
        world.RegisterScene(name, [](World&) {});
    world.RegisterScene("InfiniteMode", [](World& w) { w.CreateActor("Level")->AddComponent<SFLevel>(); });
    struct Case {
        const char* from;
        const char* to;
    } cases[] = {{"InfiniteMode", "MainMenuScene"}, {"Level_3", "LevelSelection"}};
    for (const Case& c : cases) {
        world.LoadSceneNow(c.from);
        if (std::string(c.from) != "InfiniteMode") world.CreateActor("Level")->AddComponent<SFLevel>();
        SFLevel* l = SFLevel::Find(world);
        ASSERT_NE(l, nullptr);
        // Leaves as if from a paused game. The time scale belongs to the world and not to the
        // level, so it has to be back at 1 or the next scene would stand still.
        world.Time().TimeScale = 0;
        l->GoToLevelSelection();
        Frames(1);
        EXPECT_EQ(world.ActiveSceneName(), c.to);
        EXPECT_EQ(world.Time().TimeScale, 1);
    }
}

// One point takes 150 seconds. Right after a point the timer reads 02:30, and 91 seconds later 59
// are left, shown as 00:59. At 100 of 100 nothing refills and the timer label is switched off.
TEST_F(LevelRuntimeTest, EnergyTimerShowsMinutesAndSecondsUntilTheNextPoint) {
    Actor* ui = world.CreateActor("UI");
    auto* energy = world.CreateActor("Energy", &ui->GetTransform())->AddComponent<ui::Text>();
    auto* timer = world.CreateActor("Timer", &ui->GetTransform())->AddComponent<ui::Text>();
    level->EnergyText = energy;
    level->EnergyTimerText = timer;
    struct Case {
        std::int32_t energy;
        double secondsAgo;
        const char* text;
        const char* timer;
        bool shown;
    } cases[] = {{40, 0, "40/100", "02:30", true}, {40, 91, "40/100", "00:59", true}, {100, 0, "100/100", "", false}};
    for (const Case& c : cases) {
        SFGameData::Energy = c.energy;
        SFGameData::LastEnergyTimestamp = UtcNow() - static_cast<Ticks>(c.secondsAgo * kTicksPerSecond);
        level->RefreshEnergyDisplay();
        EXPECT_EQ(energy->text, c.text);
        // A hidden label's text doesn't matter, so it is compared only while shown.
        if (c.shown) {
            EXPECT_EQ(timer->text, c.timer);
        }
        EXPECT_EQ(timer->IsEnabled(), c.shown);
    }
}

} // namespace

namespace {

// The label has two triggers: a changed score reaches it with the next frame, a changed language
// at once, which is why no frame runs between ChangeLanguage and the check.
TEST_F(LevelRuntimeTest, ScoreLabelFollowsTheScoreAndTheLanguage) {
    using orlivane::translation::TranslationManager;
    TranslationManager::Instance().ChangeLanguage("EN");
    auto* score = world.CreateActor("Score")->AddComponent<ui::Text>();
    level->ScoreText = score;
    Frames(1);
    EXPECT_EQ(score->text, TranslationManager::Instance().GetText("level_score", 0));
    level->Score = 1250;
    Frames(1);
    EXPECT_EQ(score->text, TranslationManager::Instance().GetText("level_score", 1250));
    const std::string english = score->text;
    TranslationManager::Instance().ChangeLanguage("DE");
    EXPECT_EQ(score->text, TranslationManager::Instance().GetText("level_score", 1250));
    EXPECT_NE(score->text, english) << "the label follows the language change";
    TranslationManager::Instance().ChangeLanguage("EN");
    // a destroyed level no longer listens
    world.Destroy(&level->GetActor());
    // Lets the destruction take effect before the label is marked. The label sits on an actor of
    // its own and so survives the level.
    Frames(1);
    score->text = "kept";
    TranslationManager::Instance().ChangeLanguage("DE");
    EXPECT_EQ(score->text, "kept");
    // The translation manager is shared by the whole process, so the language is put back for the
    // tests that follow.
    TranslationManager::Instance().ChangeLanguage("EN");
}

} // namespace
