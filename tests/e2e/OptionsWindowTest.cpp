// The options panel in the real window: reached from the pause screen by mouse, its switch and slider store
// what the player set.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/XvfbFixture.h"

namespace e2e {
namespace {

TEST_F(Xvfb, PauseScreenOptionsStoreASwitchAndAVolume) {
    // render-frame pixels (1080 x 1920, y down): the pause button, OPTIONS, the first switch, a quarter of the
    // music slider
    const fs::path clicks = dir / "clicks.txt";
    {
        std::ofstream out(clicks);
        int frame = 30;
        for (auto [x, y] : {std::pair{1008, 62}, {540, 985}, {540, 980}, {570, 640}}) {
            out << frame << " mouse " << x << " " << y << "\n"
                << frame + 1 << " press <Mouse>/leftButton\n"
                << frame + 3 << " release <Mouse>/leftButton\n";
            frame += 25;
        }
        for (int i = 0; i < 160; ++i) out << i << " dt 0.0166666667\n";
    }
    const int rc = Run(Binary() + " --level 1 --no-consent --frames 160 --input " + clicks.string() +
                       " --data-dir " + (dir / "data").string() + "\n");
    ASSERT_EQ(rc, 0) << ReadAll(dir / "out.log");
    const std::string prefs = ReadAll(dir / "data" / "preferences.json");
    EXPECT_NE(prefs.find("\"high_contrast_bullets\": 1"), std::string::npos) << prefs;
    EXPECT_EQ(prefs.find("reduce_shake"), std::string::npos) << prefs; // untouched switches store nothing
    const auto at = prefs.find("\"music\": ");
    ASSERT_NE(at, std::string::npos) << prefs;
    EXPECT_NEAR(std::stod(prefs.substr(at + 9)), 0.25, 0.05) << prefs;
}

} // namespace
} // namespace e2e
