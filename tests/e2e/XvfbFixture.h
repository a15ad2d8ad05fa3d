#pragma once
// Runs the real binary under Xvfb: a bash script per test in its own folder, PNG screenshots read back,
// clicks placed in the window by xdotool.
#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace e2e {

namespace fs = std::filesystem;

inline std::string Binary() {
    return std::string(SKYREND_BINARY_DIR) + "/app/skyrend";
}

inline bool Have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

struct Png {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    std::array<int, 3> At(engine::Vec2 screen) const { // screen point, y up
        const int x = static_cast<int>(screen.x), y = h - 1 - static_cast<int>(screen.y);
        const std::size_t i = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

inline bool ReadPng(const fs::path& path, Png& out) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_RGBA;
    out.w = int(img.width);
    out.h = int(img.height);
    out.rgba.resize(PNG_IMAGE_SIZE(img));
    const bool ok = png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&img);
    return ok;
}

inline std::string ReadAll(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

struct Xvfb : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        if (!Have("xvfb-run") || !Have("xdotool")) {
            if (std::getenv("CI")) FAIL() << "xvfb-run and xdotool are needed (scripts/setup installs them)";
            GTEST_SKIP() << "xvfb-run or xdotool missing";
        }
        dir = fs::temp_directory_path() / ("skyrend-e2e-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // An input script stepping each of `frames` frames by 1/60 s whatever the machine's pace, so a window run
    // ends at the same moment of the game on a fast machine and on a loaded one.
    std::string FixedSteps(int frames) {
        const fs::path file = dir / "steps.txt";
        std::ofstream out(file);
        for (int i = 0; i < frames; ++i) out << i << " dt 0.0166666667\n";
        return " --frames " + std::to_string(frames) + " --input " + file.string();
    }
    // Runs the game with `args` for `frames` fixed steps and reads back its last frame, a full 1080x1920
    // screenshot; call it inside ASSERT_NO_FATAL_FAILURE.
    void WindowShot(const std::string& args, int frames, const char* name, Png& png) {
        const fs::path shot = dir / name;
        const int rc = Run(Binary() + " " + args + FixedSteps(frames) + " --data-dir " + (dir / "data").string() +
                           " --screenshot " + shot.string() + "\n");
        ASSERT_EQ(rc, 0) << ReadAll(dir / "out.log");
        ASSERT_TRUE(ReadPng(shot, png)) << ReadAll(dir / "out.log");
        ASSERT_EQ(png.w, 1080);
        ASSERT_EQ(png.h, 1920);
    }
    int Run(const std::string& script) {
        const fs::path file = dir / "run.sh";
        // the display stack (D-Bus, the GL driver) keeps allocations to the end of the process; leak checks
        // of our own code run in the in-process tests
        std::ofstream(file) << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
                            << script;
        // tests run side by side: each starts looking for a free display at its own number
        const int display = 100 + static_cast<int>(::getpid() % 800);
        const std::string cmd = "xvfb-run -a -n " + std::to_string(display) +
                                " -s '-screen 0 1280x1024x24' bash " + file.string() + " > " +
                                (dir / "out.log").string() + " 2>&1";
        return std::system(cmd.c_str());
    }
};

// Script lines that wait until the game (started as $pid, logging to `gameLog`) shows its first frame, find its
// window and click at fractions (x right, y down) of its letter-boxed frame until `effect` is in the log. A
// click lost to a busy machine is sent again only after `patience` seconds; the clicks sent are written to
// the file `clicks`. Loaded machines and sanitizer builds are slow, so every wait is generous.
inline std::string ClickUntil(const fs::path& gameLog, const std::string& effect, float fx, float fy,
                              const fs::path& clicks, int patience = 20) {
    std::ostringstream s;
    s << "log=" << gameLog << "\n"
      << "for i in $(seq 1 1800); do grep -q 'window: first frame shown' \"$log\" && break\n"
      << "  kill -0 $pid 2>/dev/null || { echo 'the game ended before its first frame'; exit 3; }; sleep 0.1; done\n"
      << "grep -q 'window: first frame shown' \"$log\" || { kill $pid; echo 'no first frame'; exit 3; }\n"
      << "wid=$(timeout 60 xdotool search --sync --onlyvisible --name Skyrend | head -1)\n"
      << "[ -n \"$wid\" ] || { kill $pid; echo 'no window'; exit 3; }\n"
      << "eval $(xdotool getwindowgeometry --shell $wid)\n"
      << "x=$(awk -v w=$WIDTH -v h=$HEIGHT 'BEGIN{s=(w/1080<h/1920)?w/1080:h/1920; ox=(w-1080*s)/2; printf "
         "\"%d\", ox+"
      << fx << "*1080*s}')\n"
      << "y=$(awk -v w=$WIDTH -v h=$HEIGHT 'BEGIN{s=(w/1080<h/1920)?w/1080:h/1920; oy=(h-1920*s)/2; printf "
         "\"%d\", oy+"
      << fy << "*1920*s}')\n"
      << "n=0\n"
      << "while [ $n -lt 6 ]; do\n"
      << "  xdotool mousemove --window $wid $x $y click 1; n=$((n + 1)); echo $n > " << clicks << "\n"
      << "  for i in $(seq 1 " << patience * 10 << "); do grep -qF '" << effect << "' \"$log\" && break 2; sleep 0.1; done\n"
      << "done\n";
    return s.str();
}

inline int ClicksSent(const fs::path& clicks) {
    return std::atoi(ReadAll(clicks).c_str());
}

} // namespace e2e
