// A campaign level in the real window: the play field behind the interface, not a black frame.
#include <gtest/gtest.h>

#include "tests/e2e/XvfbFixture.h"

namespace e2e {
namespace {

TEST_F(Xvfb, LevelWindowShowsTheFieldAndTheInterface) {
    Png png;
    ASSERT_NO_FATAL_FAILURE(WindowShot("--level 1 --no-consent", 90, "level.png", png));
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
