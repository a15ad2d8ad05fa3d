/*
 * Checks the level definition records and the JSON documents they are read from. The first two
 * tests look at plain records: the values a new group or wave starts with, and what the
 * Duplicating constructor carries over. The others feed short JSON texts through two routes:
 * json::Parse followed by json::ReadDocument, which fills a record and collects faults, and
 * levels::CheckFile, which reads a file from disk and asks a CheckContext which templates, clips
 * and campaign levels exist. Both routes are judged by the exact member path and a fragment of the
 * message, so wording may change around the fragment while paths may not.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/levels/LevelFiles.h"
#include "tests/game/levels/LevelFixture.h"

using namespace engine;
namespace json = engine::json;

namespace {

TEST(LevelDefinition, NewRecordsHoldTheirDefaults) {
    SFE_LevelEditorEnemyGroup g;
    EXPECT_EQ(g.spawnPoints, (std::vector<Vec3>{{0, 25, 0}}));
    EXPECT_EQ(g.bezierPoints, (std::vector<Vec3>{{0, 40, 0}, {0, 0, 0}}));
    EXPECT_EQ(g.bezierCurves, (std::vector<Vec3>{{0, 0, 0}, {0, 0, 0}}));
    // Curve handles are stored relative to their path point, so the global handle is the sum: (0,
    // 40, 0) + (0, 0, 0).
    EXPECT_EQ(g.BezierCurveGlobal(0), (Vec3{0, 40, 0}));
    EXPECT_EQ(g.enemyPickStyle, SFE_LevelEditorEnemyGroup::SpawnStyle::Random);
    EXPECT_EQ(g.LoopAtPoint, -1);
    EXPECT_EQ(g.AsteroidSpawnNumber, 10);
    SFE_LevelEditorLevelInstance::Wave w;
    EXPECT_EQ(w.MinPowerups, 1);
    EXPECT_EQ(w.MaxPowerups, 1);
    // The id is text holding a number; stoi throws on anything else, which fails the test.
    // Checking just the range lets the test hold whichever id the wave gets.
    const int id = std::stoi(w.id);
    EXPECT_GE(id, 0);
    EXPECT_LE(id, 999);
}

TEST(LevelDefinition, DuplicatesCopyThePathAndSpawnListsButNotThePresetOrCounts) {
    SFE_LevelEditorEnemyGroup g;
    g.EnemiesToSpawn = {"Dart"};
    g.spawnPoints = {{1, 2, 0}, {3, 4, 0}};
    g.bezierPoints = {{0, 9, 0}, {0, 0, 0}};
    g.bezierCurves = {{1, 1, 0}, {2, 2, 0}};
    g.PresetReference = "Path/Loop";
    g.SecondIntro = "Path/Exit";
    g.MoveSpeed = 3;
    g.DelayOffset = 2;
    g.NumberOfSpawns = 7;
    g.DelayAddPerSpawn = 0.5f;
    g.AsteroidSpeed = 4;
    g.DestroyOutsideForce = true;
    // The members expected to reset were given other values above, so NumberOfSpawns going from 7
    // to 1 shows a fresh default and not a copy.
    const SFE_LevelEditorEnemyGroup d(g, Duplicating{});
    EXPECT_EQ(d.EnemiesToSpawn, g.EnemiesToSpawn);
    EXPECT_EQ(d.spawnPoints, g.spawnPoints);
    EXPECT_EQ(d.bezierCurves, g.bezierCurves);
    EXPECT_EQ(d.SecondIntro, "Path/Exit");
    EXPECT_EQ(d.MoveSpeed, 3);
    EXPECT_EQ(d.DelayOffset, 2);
    EXPECT_TRUE(d.DestroyOutsideForce);
    EXPECT_EQ(d.PresetReference, "");
    EXPECT_EQ(d.NumberOfSpawns, 1);
    EXPECT_EQ(d.DelayAddPerSpawn, 0);
    EXPECT_EQ(d.AsteroidSpeed, 10);

    SFE_LevelEditorLevelInstance::Wave w;
    w.enemyGroups = {g, g};
    w.MinPowerups = 4;
    w.music = "Boss";
    // Duplicating a wave duplicates its groups by the same rule: the list keeps its two entries,
    // but the preset reference inside them is dropped.
    const SFE_LevelEditorLevelInstance::Wave dw(w, Duplicating{});
    ASSERT_EQ(dw.enemyGroups.size(), 2u);
    EXPECT_EQ(dw.enemyGroups[1].PresetReference, "");
    EXPECT_EQ(dw.MinPowerups, 1);
    EXPECT_EQ(dw.music, "");
}

// One faulty document and the complaint it must raise. The path has to match exactly, the message
// just has to contain the given text.
struct Fault {
    const char* json;
    const char* path;
    const char* message; // part of the message
};

TEST(LevelFiles, FaultsNameTheMemberPathAndBadMembersKeepTheirDefaults) {
    const Fault cases[] = {
        {R"({"waves": [{"enemyGroups": [{"bezierPoints": [[0, 1, 0], [0, 2]]}]}]})",
         "waves[0].enemyGroups[0].bezierPoints[1]", "expected 3 numbers"},
        {R"({"waves": [{}, {"MinPowerups": "two"}]})", "waves[1].MinPowerups", ""},
        {R"({"waves": [{"enemyGroups": [{"enemyPickStyle": "Sideways"}]}]})", "waves[0].enemyGroups[0].enemyPickStyle",
         "Sideways"},
        {R"({"waves": [{"enemyGroups": [{"MoveSpeed": 0}]}]})", "waves[0].enemyGroups[0].MoveSpeed", ""},
        {R"({"waves": [{"Musik": "Theme"}]})", "waves[0].Musik", "unknown"},
        {R"({})", "waves", "missing"},
    };
    for (const Fault& c : cases) {
        json::Faults faults;
        auto doc = json::Parse(c.json, faults);
        // The texts are well-formed JSON, so parsing must succeed and the fault must come from
        // reading the document into the record. The ASSERT also guards the dereference of doc
        // below.
        ASSERT_TRUE(doc) << c.json;
        SFE_LevelEditorLevelInstance level;
        json::ReadDocument(*doc, level, faults);
        // One matching entry is enough; a text may raise further faults beside the expected one.
        bool found = false;
        for (const auto& f : faults.List())
            if (f.path == c.path && f.message.find(c.message) != std::string::npos) found = true;
        EXPECT_TRUE(found) << c.json << " -> " << (faults.Empty() ? "no fault" : faults.List()[0].Text());
    }
    json::Faults faults;
    // One bad member must not stop the rest from being read: "two" is refused and MinPowerups
    // stays 1, while the group in the same wave still arrives with its own pick style.
    auto doc = json::Parse(R"({"waves": [{"MinPowerups": "two", "enemyGroups": [{"pointPickStyle": "Iterative"}]}]})", faults);
    SFE_LevelEditorLevelInstance level;
    json::ReadDocument(*doc, level, faults);
    ASSERT_EQ(level.waves.size(), 1u);
    EXPECT_EQ(level.waves[0].MinPowerups, 1);
    ASSERT_EQ(level.waves[0].enemyGroups.size(), 1u);
    EXPECT_EQ(level.waves[0].enemyGroups[0].pointPickStyle, SFE_LevelEditorEnemyGroup::SpawnStyle::Iterative);
    EXPECT_EQ(level.waves[0].enemyGroups[0].spawnPoints.size(), 1u) << "absent members keep their defaults";
}

TEST(LevelFiles, ChecksReportEveryRuleWithItsPath) {
    levels::CheckContext ctx;
    // Field exists but is not a path, so a PresetReference to it passes the existence question and
    // trips the path rule instead.
    ctx.templateExists = [](std::string_view n) { return n == "Dart" || n == "Path/Loop" || n == "Field"; };
    ctx.templateIsPath = [](std::string_view n) { return n == "Path/Loop"; };
    ctx.clipExists = [](std::string_view n) { return n == "Theme"; };
    // Members left out keep their defaults, and some cases build on that: three bezierPoints
    // without bezierCurves meet the two default handles, so one point has no handle.
    const Fault cases[] = {
        {R"({"waves": []})", "waves", "at least one wave"},
        {R"({"waves": [{"enemyGroups": [{"EnemiesToSpawn": []}]}]})", "waves[0].enemyGroups[0].EnemiesToSpawn", "empty"},
        {R"({"waves": [{"enemyGroups": [{"EnemiesToSpawn": ["Dart"], "spawnPoints": []}]}]})",
         "waves[0].enemyGroups[0].spawnPoints", "empty"},
        {R"({"waves": [{"enemyGroups": [{"EnemiesToSpawn": ["Dart"], "bezierPoints": [[0,9,0],[0,4,0],[0,0,0]]}]}]})",
         "waves[0].enemyGroups[0].bezierCurves", "handle for every path point"},
        {R"({"waves": [{"enemyGroups": [{"EnemiesToSpawn": ["Dart", "Drat"]}]}]})", "waves[0].enemyGroups[0].EnemiesToSpawn[1]",
         "unknown enemy"},
        {R"({"waves": [{"music": "Thme", "enemyGroups": [{"EnemiesToSpawn": ["Dart"]}]}]})", "waves[0].music", "unknown sound"},
        {R"({"waves": [{"enemyGroups": [{"EnemiesToSpawn": ["Dart"], "PresetReference": "Field"}]}]})",
         "waves[0].enemyGroups[0].PresetReference", "not a path preset"},
        {R"({"tiers": []})", "tiers", "first tier"},
        {R"({"tiers": [{"waves": [{"enemyGroups": [{"EnemiesToSpawn": []}]}]}]})",
         "tiers[0].waves[0].enemyGroups[0].EnemiesToSpawn", "empty"},
        {R"({"PowerUpAmountList": {"Numbers": [4, 5]}})", "PowerUpAmountList.Numbers", "campaign level id 2"},
    };
    // The two entries of PowerUpAmountList.Numbers cover ids 0 and 1, which leaves campaign level
    // id 2 without a number.
    ctx.campaignLevelIds = {0, 1, 2};
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("skyrend-check-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    int n = 0;
    for (const Fault& c : cases) {
        // The names carry no hint of the kind of document, so waves, tiers and power-up lists have
        // to be told apart by their content.
        const auto file = dir / ("case" + std::to_string(++n) + ".json");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before CheckFile opens it.
        std::ofstream(file) << c.json;
        std::vector<levels::Problem> problems;
        levels::CheckFile(file, ctx, problems);
        bool found = false;
        for (const auto& p : problems)
            if (p.error && p.path == c.path && p.message.find(c.message) != std::string::npos && p.file == file.string())
                found = true;
        EXPECT_TRUE(found) << c.json << " -> " << (problems.empty() ? "no problem" : problems[0].Text());
    }
    const auto good = dir / "good.json";
    std::ofstream(good) << R"({"waves": [{"music": "Theme", "enemyGroups": [{"EnemiesToSpawn": ["Dart"], "PresetReference": "Path/Loop"}]}]})";
    std::vector<levels::Problem> problems;
    levels::CheckFile(good, ctx, problems);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front().Text();
    std::filesystem::remove_all(dir);
}

} // namespace
