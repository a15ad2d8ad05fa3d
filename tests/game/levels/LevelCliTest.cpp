// The real binary: level data checks, a headless level run with its report, and the preview.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Starts the built game as a separate process and judges it by exit code, captured output and the
// files it writes. A test puts its level or input script in the scratch directory, calls Run,
// wrapping the arguments in Game when a level is to be played, and then parses the JSON report.
class LevelCli : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The process id and the test name keep tests that run side by side out of each other's
        // files.
        dir = fs::temp_directory_path() / ("skyrend-levelcli-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "data");
    }
    // The logs go too, so a test has to print the captured output in its failure message to keep
    // it.
    void TearDown() override { fs::remove_all(dir); }
    // Runs the game with `args`; returns the exit code, output in *out.
    int Run(const std::string& args, std::string* out = nullptr) {
        const fs::path log = dir / "out.txt";
        // The arguments go through the shell unquoted, so paths in them must not contain spaces or
        // shell characters. Redirecting stderr after stdout sends both to the log, which every run
        // overwrites.
        const std::string real = std::string(SKYREND_BINARY_DIR) + "/app/skyrend " + args + " > " + log.string() + " 2>&1";
        const int rc = std::system(real.c_str());
        if (out) {
            std::ifstream f(log);
            std::stringstream ss;
            ss << f.rdbuf();
            *out = ss.str();
        }
        // std::system returns a wait status, not the exit code itself: on Linux an exit code of 1
        // arrives as 256. Anything but a normal exit becomes -1, a value no test expects.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string Game(const std::string& args) {
        return "--headless --no-consent --log-level error --data-dir " + (dir / "data").string() + " " + args;
    }
    // A missing or malformed report makes parse throw, so callers first assert that the run exited
    // with 0.
    nlohmann::json Report(const fs::path& p) {
        std::ifstream f(p);
        return nlohmann::json::parse(f);
    }
};

TEST_F(LevelCli, ShippedLevelDataPassesTheCheck) {
    std::string out;
    EXPECT_EQ(Run("level check", &out), 0) << out;
    EXPECT_NE(out.find("ok"), std::string::npos) << out;
}

TEST_F(LevelCli, BrokenDefinitionsFailWithFileAndMemberPath) {
    // Each row holds one defect and the part of the message that must name it. Indexes count from
    // zero, so the two-number second point is reported as bezierPoints[1]. Truncated JSON has no
    // member path, so there only the word "line" is looked for.
    struct Case {
        const char* name;
        const char* json;
        const char* expect;
    } cases[] = {
        {"points.json", R"({"waves": [{"enemyGroups": [{"EnemiesToSpawn": ["Dart"], "bezierPoints": [[0, 1, 0], [0, 2]]}]}]})",
         "waves[0].enemyGroups[0].bezierPoints[1]: expected 3 numbers"},
        {"enemy.json", R"({"waves": [{"enemyGroups": [{"EnemiesToSpawn": ["Nobody"]}]}]})",
         "waves[0].enemyGroups[0].EnemiesToSpawn[0]: unknown enemy or template \"Nobody\""},
        {"handles.json",
         R"({"waves": [{"enemyGroups": [{"EnemiesToSpawn": ["Dart"], "bezierPoints": [[0,9,0],[0,5,0],[0,0,0]], "bezierCurves": [[0,0,0]]}]}]})",
         "waves[0].enemyGroups[0].bezierCurves: needs a handle for every path point"},
        {"clip.json", R"({"waves": [{"music": "NoSuchSong", "enemyGroups": [{"EnemiesToSpawn": ["Dart"]}]}]})",
         "waves[0].music: unknown sound"},
        {"tiers.json", R"({"tiers": [{"waves": []}]})", "tiers: the endless mode needs a first tier"},
        {"lists.json", R"({"PowerUpAmountList": {"Numbers": [4]}})", "PowerUpAmountList.Numbers: no entry for campaign level id 1"},
        {"syntax.json", R"({"waves": [)", "line"},
    };
    for (const Case& c : cases) {
        const fs::path f = dir / c.name;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the game reads it.
        std::ofstream(f) << c.json;
        std::string out;
        EXPECT_EQ(Run("level check " + f.string(), &out), 1) << c.name << ": " << out;
        EXPECT_NE(out.find(f.string() + ": "), std::string::npos) << out;
        EXPECT_NE(out.find(c.expect), std::string::npos) << c.name << ": " << out;
    }
}

TEST_F(LevelCli, HeadlessLevelReportsWavesSevenSecondsInAndOnePointFiveApart) {
    const fs::path report = dir / "report.json";
    // a held pointer keeps the game at full speed and the ship firing
    const fs::path input = dir / "hold.txt";
    // Each script line starts with its frame number. The button goes down on frame 1 and is never
    // released.
    std::ofstream(input) << "0 mouse 540 1700\n1 press <Mouse>/leftButton\n";
    std::string out;
    ASSERT_EQ(Run(Game("--level 1 --seed 3 --frames 20000 --input " + input.string() + " --report " + report.string()), &out), 0)
        << out;
    // Indexing a const json object with an absent key is undefined, so each key read below must be
    // in the report, even when its value is null.
    const nlohmann::json r = Report(report);
    EXPECT_EQ(r["level"], 1);
    EXPECT_EQ(r["boss"], false);
    EXPECT_EQ(r["difficulty"], 0);
    EXPECT_EQ(r["endless"], false);
    EXPECT_EQ(r["result"], "won") << r.dump();
    EXPECT_EQ(r["waves"]["cleared"], r["waves"]["total"]);
    EXPECT_LT(r["frames"].get<int>(), 20000) << "the run ends once the level is decided";
    EXPECT_GT(r["enemiesMissed"].get<int>(), 0) << "enemies fly their paths and leave";
    const auto& t = r["waveTimes"];
    ASSERT_EQ(t.size(), r["waves"]["total"].get<std::size_t>());
    const double frame = 1.0 / 60;
    // The small allowance covers rounding in the summed frame times. The upper limit grants two
    // frames, about 0.033 s.
    EXPECT_GE(t[0]["next"].get<double>(), 7.0 - 1e-6);
    EXPECT_LE(t[0]["next"].get<double>(), 7.0 + 2 * frame);
    for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_GE(t[i]["spawn"].get<double>(), t[i]["next"].get<double>());
        EXPECT_GT(t[i]["cleared"].get<double>(), t[i]["spawn"].get<double>());
        if (i + 1 < t.size()) {
            // The pause runs from the moment one wave is cleared to the moment the next is due,
            // not to its spawn. The last wave has no successor and is skipped.
            const double gap = t[i + 1]["next"].get<double>() - t[i]["cleared"].get<double>();
            EXPECT_NEAR(gap, 1.5, 2 * frame) << "wave " << i + 1;
        }
    }
    // Elapsed time starts when the first wave is due, so the opening 7 s are left out: a last wave
    // cleared at 60 s would give about 53.
    EXPECT_NEAR(r["elapsed"].get<double>(), t.back()["cleared"].get<double>() - t[0]["next"].get<double>(), 2 * frame);
}

TEST_F(LevelCli, KeysFireAndPauseInACampaignLevel) {
    // the fire key alone, held from the start: the ship shoots in place and the first wave goes down
    struct Case {
        const char* name;
        const char* script;
        // Escape on frame 600 comes 10 s in, about 3 s after the first wave is due and before it
        // is cleared, so its cleared time stays null. Without the pause, the 1500 frames give 25
        // s, enough to clear it.
        bool paused;
    } cases[] = {
        {"fire", "0 press <Keyboard>/space\n", false},
        {"pause", "0 press <Keyboard>/space\n600 press <Keyboard>/escape\n", true},
    };
    for (const Case& c : cases) {
        const fs::path input = dir / (std::string(c.name) + ".txt");
        const fs::path report = dir / (std::string(c.name) + ".json");
        std::ofstream(input) << c.script;
        std::string out;
        ASSERT_EQ(Run(Game("--level 1 --seed 3 --frames 1500 --input " + input.string() + " --report " + report.string()), &out), 0)
            << out;
        const nlohmann::json r = Report(report);
        const auto& t = r["waveTimes"];
        ASSERT_FALSE(t.empty()) << c.name << ": " << r.dump();
        if (c.paused) {
            EXPECT_TRUE(t[0]["cleared"].is_null()) << "escape 10 s in stops the game: " << r.dump();
        } else {
            EXPECT_GT(r["enemiesDestroyed"].get<int>(), 0) << r.dump();
            EXPECT_FALSE(t[0]["cleared"].is_null()) << r.dump();
        }
    }
}

TEST_F(LevelCli, ReportOfARunWhoseFramesRunOutSaysRunning) {
    const fs::path report = dir / "report.json";
    // 300 frames are 5 s of play. Running out of frames is not an error, so the exit code is still
    // 0.
    ASSERT_EQ(Run(Game("--endless --frames 300 --report " + report.string())), 0);
    const nlohmann::json r = Report(report);
    EXPECT_EQ(r["result"], "running");
    EXPECT_EQ(r["endless"], true);
    EXPECT_TRUE(r["elapsed"].is_null()) << "no wave has started in 5 s";
    EXPECT_TRUE(r["waveTimes"].empty());
    EXPECT_EQ(r["frames"], 300);
}

TEST_F(LevelCli, ALevelFileIsHandedOverAndTheLevelNumberPicksItsLists) {
    const fs::path level = dir / "mine.json";
    // The lone enemy is removed at the end of its path. That counts as missed, yet it clears the
    // only wave, so the level is won without a kill.
    std::ofstream(level) << R"({"waves": [{"enemyGroups": [{"EnemiesToSpawn": ["Dart"], "DestroyOnFinish": true}]}]})";
    const fs::path report = dir / "report.json";
    ASSERT_EQ(Run(Game("--level-file " + level.string() + " --level 3 --difficulty 2 --frames 4000 --report " +
                       report.string())),
              0);
    const nlohmann::json r = Report(report);
    EXPECT_EQ(r["level"], 3);
    EXPECT_EQ(r["difficulty"], 2);
    EXPECT_EQ(r["result"], "won") << r.dump();
    EXPECT_EQ(r["waves"]["total"], 1);
    EXPECT_EQ(r["enemiesMissed"], 1);
    std::string out;
    // Playing with a missing level file still exits with 0, while the level check returns 1 for a
    // broken definition.
    EXPECT_EQ(Run(Game("--level-file " + (dir / "missing.json").string() + " --frames 1"), &out), 0) << out;
}

TEST_F(LevelCli, PreviewDrawsADefinition) {
    const fs::path png = dir / "preview.png";
    std::string out;
    ASSERT_EQ(Run("level preview " + std::string(SKYREND_SOURCE_DIR) + "/resources/Levels/Level1.json --screenshot " +
                      png.string(),
                  &out),
              0)
        << out;
    ASSERT_TRUE(fs::exists(png));
    // The size floor rejects a file that exists but holds next to nothing; the picture itself is
    // not compared.
    EXPECT_GT(fs::file_size(png), 5000u);
    // Leaving out the definition is a usage error with its own code, 2, apart from the 1 that the
    // check gives for bad data.
    EXPECT_EQ(Run("level preview"), 2);
}

} // namespace
