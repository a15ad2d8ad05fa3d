#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Particles.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/content/levels/LevelContent.h"
#include "game/levels/SFLevel.h"
#include "game/levels/LevelFiles.h"
#include "game/state/SFGameData.h"

using namespace engine;

namespace {

// An endless level scene, built as the game builds it and stepped `frames` times.
void BuildLevel(World& w, int frames) {
    levelcontent::RegisterTemplates();
    w.LoadSceneNow("Test");
    levelcontent::BuildLevelScene(w, nullptr, "");
    for (int i = 0; i < frames; ++i) w.Step(1.0 / 60);
}

SFLevel* LevelOf(World& w) {
    SFLevel* level = nullptr;
    w.ForEach<SFLevel>([&](SFLevel& l) { level = &l; });
    return level;
}

// The win's sparks are drawn over the field and the player's bars: if they fired when the scene was built, the first seconds
// of every level would sprinkle them over the HUD and the pause screen.
TEST(LevelScene, EndSparksWaitForTheEnd) {
    World w;
    BuildLevel(w, 30);
    SFLevel* level = LevelOf(w);
    ASSERT_NE(level, nullptr);
    ParticleSystem* sparks = level->Parts.Get();
    ASSERT_NE(sparks, nullptr);
    EXPECT_FALSE(sparks->IsPlaying());
    EXPECT_EQ(sparks->ParticleCount(), 0u);
}

// The level list shows the stars earned on each level over all its difficulties, boss fights by their own count.
TEST(LevelScene, TheLevelListShowsTheStarsEarned) {
    SFGameData::ResetGameData();
    for (int slot = 0; slot < 3; ++slot) SFGameData::LevelStar.Set(true, 0, slot, 0);
    SFGameData::LevelStar.Set(true, 0, 0, 2);
    SFGameData::BossStar.Set(true, 0, 1, 1);
    World w;
    levelcontent::RegisterScenes(w);
    ASSERT_TRUE(w.LoadSceneNow("LevelSelection"));
    w.Step(1.0 / 60);
    std::vector<std::string> shown;
    w.ForEach<ui::Text>([&](ui::Text& t) {
        if (t.GetActor().Name() == "Stars") shown.push_back(t.text);
    });
    ASSERT_EQ(shown.size(), levels::CampaignList().levels.size()) << "a count on every level and boss row";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "4"), 1) << "level 1: three on easy, one on hard";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "1"), 1) << "boss 1 counts its own stars";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "0"), static_cast<long>(shown.size()) - 2);
    SFGameData::ResetGameData();
}

// The restart buttons of the pause and end screens carry their energy cost inside their own edge.
TEST(LevelScene, RestartCostsStayInsideTheirButtons) {
    World w;
    BuildLevel(w, 1);
    int checked = 0;
    w.ForEach<ui::Button>([&](ui::Button& button) {
        if (button.GetActor().Name() != "Restart") return;
        const float width = button.GetActor().GetComponent<ui::RectTransform>()->sizeDelta.x;
        for (const Transform* c : button.GetTransform().Children()) {
            const auto* rt = c->GetActor().GetComponent<ui::RectTransform>();
            if (c->GetActor().Name() != "Cost" && c->GetActor().Name() != "CostIcon") continue;
            const float right = rt->anchoredPosition.x + rt->sizeDelta.x * (1 - rt->pivot.x);
            EXPECT_LE(right, width - 8) << c->GetActor().Name() << " of a restart button " << width << " wide";
            ++checked;
        }
    }, true);
    EXPECT_GE(checked, 4) << "the pause screen's and the end screen's cost and icon";
}

// The result panel is read while the sparks fly: they belong behind it, yet above the field's sprites.
TEST(LevelScene, EndSparksDrawBehindTheResultPanel) {
    World w;
    BuildLevel(w, 1);
    SFLevel* level = LevelOf(w);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->Parts.Get(), nullptr);
    ASSERT_NE(level->Canv.Get(), nullptr);
    EXPECT_LT(level->Parts->sortingOrder, level->Canv->sortingOrder);
    EXPECT_GT(level->Parts->sortingOrder, 70); // the enemy shots
}

} // namespace
