// A run recorded in the real window (its own frame times, the window's pointer, the automatic player's drag)
// plays back headless to the same game state.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/XvfbFixture.h"

namespace e2e {

namespace {
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST_F(Xvfb, AWindowRecordingPlaysBackHeadless) {
    const fs::path replay = dir / "window.replay";
    std::ostringstream s;
    s << Binary() << " --level 1 --autoplay --frames 150 --no-consent --log-level error --digest --data-dir "
      << (dir / "data") << " --record " << replay << " > " << (dir / "window.digest") << "\n";
    ASSERT_EQ(Run(s.str()), 0) << Slurp(dir / "out.log");
    const std::string recorded = Slurp(replay);
    ASSERT_NE(recorded.find("\n0 dt "), std::string::npos) << "a window recording keeps its frame times";
    ASSERT_NE(recorded.find(" touch 0 began "), std::string::npos) << "the drag is recorded";

    fs::create_directories(dir / "fresh");
    const std::string cmd = Binary() + " --headless --log-level error --digest --data-dir " +
                            (dir / "fresh").string() + " --replay " + replay.string() + " > " +
                            (dir / "headless.digest").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string window = Slurp(dir / "window.digest");
    EXPECT_NE(window.find("digest: "), std::string::npos) << window;
    EXPECT_EQ(Slurp(dir / "headless.digest"), window);
}

} // namespace e2e
