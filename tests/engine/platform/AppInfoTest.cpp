/*
 * Checks application identity, focus reports and the quit request, all reached through static
 * calls on App. The tests that change this shared state call App::Reset at both ends. Focus goes
 * from ReportFocus through the world's components to the listeners.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/AppInfo.h"

namespace {

using engine::App;

struct FocusProbe : engine::Component {
    std::vector<bool>* seen = nullptr;
    void FocusChanged(bool f) override { seen->push_back(f); }
};

TEST(AppInfo, VersionIsTheProjectVersion) {
    EXPECT_EQ(App::Version(), PROJECT_VERSION);
    EXPECT_EQ(App::ProductName(), "Skyrend");
    EXPECT_EQ(App::Platform(), "Linux");
}

TEST(AppInfo, FocusChangesReachComponentsThenListenersOnce) {
    App::Reset();
    engine::World world;
    std::vector<bool> hooks;
    std::vector<std::string> order;
    auto* probe = world.CreateActor("probe")->AddComponent<FocusProbe>();
    probe->seen = &hooks;
    // The suffix is added once hooks holds an entry, so "+hook" on the first loss proves the
    // component was told before this listener.
    App::FocusChanged().Add(
        [&](bool f) { order.push_back(std::string(f ? "gain" : "loss") + (hooks.empty() ? "" : "+hook")); });
    // Window systems repeat focus news; only changes count.
    for (bool f : {true, false, false, true, true, false})
        App::ReportFocus(&world, f);
    // Focus counts as held at the start: the leading true adds nothing, and the six reports shrink
    // to three changes.
    EXPECT_EQ(hooks, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(order, (std::vector<std::string>{"loss+hook", "gain+hook", "loss+hook"}));
    EXPECT_FALSE(App::HasFocus());
    EXPECT_FALSE(world.HasFocus());
    App::Reset();
}

TEST(AppInfo, QuitIsRequestedOnce) {
    App::Reset();
    int heard = 0;
    App::QuitRequestedEvent().Add([&] { ++heard; });
    EXPECT_FALSE(App::QuitRequested());
    App::Quit();
    App::Quit();
    EXPECT_TRUE(App::QuitRequested());
    EXPECT_EQ(heard, 1);
    App::Reset();
    EXPECT_FALSE(App::QuitRequested());
}

} // namespace
