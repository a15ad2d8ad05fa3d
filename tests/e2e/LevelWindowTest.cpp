// A campaign level in the real window: the play field behind the interface, not a black frame.
#include <gtest/gtest.h>

#include "tests/e2e/XvfbFixture.h"

namespace e2e {
namespace {

TEST_F(Xvfb, LevelWindowShowsTheFieldAndTheInterface) {
    const fs::path shot = dir / "level.png";
    const int rc = Run(Binary() + " --level 1 --no-consent" + FixedSteps(90) + " --data-dir " +
                       (dir / "data").string() + " --screenshot " + shot.string() + "\n");
    ASSERT_EQ(rc, 0) << ReadAll(dir / "out.log");
    Png png;
    ASSERT_TRUE(ReadPng(shot, png)) << ReadAll(dir / "out.log");
    ASSERT_EQ(png.w, 1080);
    ASSERT_EQ(png.h, 1920);
    auto bright = [](std::array<int, 3> c) { return c[0] + c[1] + c[2]; };
    // the score in the top bar is light text on a dark panel
    int light = 0;
    for (int x = 40; x < 400; x += 2)
        if (bright(png.At({float(x), 1858})) > 450) ++light;
    EXPECT_GT(light, 10);
    // the pause button's cyan edge at the top right
    int cyan = 0;
    for (int x = 940; x < 1075; ++x) {
        const auto c = png.At({float(x), 1858});
        if (c[2] > 150 && c[1] > 120 && c[0] < 120) ++cyan;
    }
    EXPECT_GT(cyan, 2);
    // the field is lit space, not the black of a fade that never lifted
    long sum = 0;
    for (int y = 300; y < 1600; y += 50) sum += bright(png.At({540, float(y)}));
    EXPECT_GT(sum / 26, 60);
}

} // namespace
} // namespace e2e
