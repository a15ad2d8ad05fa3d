/*
 * Checks which addresses the engine agrees to open and how it hands an accepted one to another
 * program. The filter is tested alone first, then OpenUrl with a recording launcher, then the real
 * start with a small script as the opener, and last with an opener that does not exist. Launcher
 * and opener program are settings that outlive a call, so the tests that change one put it back
 * before they end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/OpenUrl.h"

namespace fs = std::filesystem;

namespace {

TEST(OpenUrl, AcceptsOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.com", true},
        {"http://example.com/privacy?lang=en#top", true},
        {"HTTPS://Example.com/a%20b", true},
        {"https://user@example.com:8080/x", true},
        {"https://[::1]:8080/", true},
        {"https://example.com/?q=a;b&c=$(x)", true}, // harmless without a shell
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"ftp://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@/x", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n", false},
        {"https://example.com/\"quoted\"", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%4", false},
        {"https://example.com/<script>", false},
        {" https://example.com", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::IsOpenableUrl(c.url), c.ok) << c.url;
    // This address has 3,014 characters, none of them refused elsewhere in the table, so the
    // refusal must come from its length.
    EXPECT_FALSE(engine::IsOpenableUrl("https://e.com/" + std::string(3000, 'a')));
}

TEST(OpenUrl, RefusedAddressesNeverReachTheLauncher) {
    std::vector<std::string> launched;
    engine::SetUrlLauncher([&](const std::string& u) {
        launched.push_back(u);
        return true;
    });
    engine::LogCapture log;
    EXPECT_FALSE(engine::OpenUrl("file:///etc/passwd"));
    EXPECT_TRUE(engine::OpenUrl("https://example.com/terms"));
    // The lambda refers to the local vector, so it has to go before the vector does; the tests
    // below also need the real launch path.
    engine::SetUrlLauncher({});
    EXPECT_EQ(launched, std::vector<std::string>{"https://example.com/terms"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "refused"));
}

// The real launch path: the opener program gets the address as one argument and no shell sees it.
TEST(OpenUrl, StartsTheOpenerWithoutAShell) {
    fs::path dir = fs::temp_directory_path() / ("skyrend-open-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path script = dir / "opener";
    fs::path out = dir / "args";
    {
        // The inner scope closes the stream. The text must be written out before the script runs,
        // and Linux can refuse to execute a file still open for writing.
        std::ofstream s(script);
        // The list is written under a .tmp name and renamed when complete, so the wait below,
        // which looks for the final name, cannot meet a half-written file.
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << ".tmp'\n"
          << "mv '" << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    engine::SetUrlOpenerProgram(script.string());
    // A shell would expand these; the opener must see them verbatim, as a single argument.
    const std::string quiet = "https://example.com/?a=$(id)&b='x'&c=;id";
    EXPECT_TRUE(engine::OpenUrl(quiet));
    std::string got;
    // the opener runs as its own process: a loaded machine may take a while to start it
    for (int i = 0; i < 15000 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The wait ends after 15000 sleeps of 2 ms, about 30 s. If no file came, got stays empty and
    // the comparison fails instead of the test hanging.
    std::ifstream in(out);
    std::getline(in, got);
    std::string second;
    EXPECT_FALSE(std::getline(in, second)) << "more than one argument: " << second;
    EXPECT_EQ(got, quiet);
    engine::SetUrlOpenerProgram("");
    EXPECT_EQ(engine::UrlOpenerProgram(), "xdg-open");
    fs::remove_all(dir);
}

TEST(OpenUrl, MissingOpenerIsReportedNotFatal) {
    // The address itself is acceptable, so the false result has to come from the failed start.
    engine::SetUrlOpenerProgram("/nonexistent/skyrend-opener");
    engine::LogCapture log;
    EXPECT_FALSE(engine::OpenUrl("https://example.com"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "could not start"));
    engine::SetUrlOpenerProgram("");
}

} // namespace
