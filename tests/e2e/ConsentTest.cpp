// The first start under a real window: the consent question before the first scene on a fresh data folder,
// a real click on accept, and a second start that asks nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/content/popups/PopUpLayout.h"
#include "tests/e2e/XvfbFixture.h"

using namespace e2e;

namespace {

namespace L = popup_layout;

struct Consent : Xvfb {
    std::string Screenshot(const char* name) {
        const fs::path shot = dir / name;
        const int rc = Run(Binary() + FixedSteps(60) + " --data-dir " + (dir / "data").string() +
                           " --screenshot " + shot.string() + " > " + (dir / name).string() + ".log 2>&1\n");
        EXPECT_EQ(rc, 0) << ReadAll(dir / "out.log");
        return shot.string();
    }
    nlohmann::json Preferences() {
        return nlohmann::json::parse(ReadAll(dir / "data" / "preferences.json"), nullptr, false);
    }
};

bool Bright(const std::array<int, 3>& c) {
    return c[2] > 170 && c[1] > 100 && c[0] < c[2];
}

TEST_F(Consent, AcceptedOnceNeverAskedAgain) {
    Png first;
    ASSERT_TRUE(ReadPng(Screenshot("first.png"), first)) << ReadAll(dir / "out.log");
    // the accept button's bright face, left of its caption
    const engine::Vec2 accept = L::kConsentAccept;
    EXPECT_TRUE(Bright(first.At({accept.x - 150, accept.y}))) << "the consent dialog is open";
    const std::string firstLog = ReadAll(dir / "first.png.log");
    EXPECT_NE(firstLog.find("asking for consent"), std::string::npos) << firstLog;
    EXPECT_EQ(Preferences()["ints"].value("gdpr", 0), 0);

    const fs::path log = dir / "game.log";
    std::ostringstream s;
    s << "timeout 600 " << Binary() << " --data-dir " << (dir / "data").string() << " > " << log.string()
      << " 2>&1 &\n"
      << "pid=$!\n"
      // the dialog may still be opening at the first click: accepting twice is harmless, so retry soon
      << ClickUntil(log, "consent given", accept.x / 1080.0f, 1.0f - accept.y / 1920.0f, dir / "clicks", 5)
      // the preferences are written in the background and the first scene follows: wait for both
      << "for i in $(seq 1 600); do grep -q '\"gdpr\"' " << (dir / "data" / "preferences.json").string()
      << " && grep -q 'start-up: on to ' " << log.string() << " && break; sleep 0.1; done\n"
      << "kill $pid 2>/dev/null; wait $pid 2>/dev/null\n"
      << "exit 0\n";
    ASSERT_EQ(Run(s.str()), 0) << ReadAll(dir / "out.log");
    const std::string played = ReadAll(log);
    EXPECT_NE(played.find("consent given"), std::string::npos) << played;
    EXPECT_NE(played.find("start-up: on to "), std::string::npos) << "the first scene follows: " << played;
    EXPECT_EQ(Preferences()["ints"].value("gdpr", 0), 1) << ReadAll(dir / "data" / "preferences.json");

    Png again;
    ASSERT_TRUE(ReadPng(Screenshot("again.png"), again)) << ReadAll(dir / "out.log");
    const std::string againLog = ReadAll(dir / "again.png.log");
    EXPECT_EQ(againLog.find("asking for consent"), std::string::npos) << againLog;
    EXPECT_FALSE(Bright(again.At({accept.x - 150, accept.y}))) << "no dialog on the next start";
}

} // namespace
