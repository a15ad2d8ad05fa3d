#pragma once
// Command-line options of a game run.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace app {

struct RunOptions {
    bool headless = false;
    long frames = -1;           // -1: until the player quits (headless: 600)
    double dt = 1.0 / 60.0;     // headless frame time
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::string scene;          // empty: the game's first scene
    std::string dataDir;
    std::string resourcesDir;
    std::string adsSettings;    // a settings file for the advertising networks
    engine::LogLevel logLevel = engine::LogLevel::Info;
    bool digest = false;
    std::string screenshot;     // PNG written after the last frame
    std::string inputScript;    // scripted input for automatic play
    // The consent dialog of a first start: window runs ask, headless runs do not unless told.
    bool consent = false;
    bool noConsent = false;
    bool help = false;
    bool version = false;
    // a level started directly: campaign level number (1 = the first), or a definition file, or the endless mode
    int level = 0;              // 0: none given
    int difficulty = 0;
    bool boss = false;
    bool endless = false;
    std::string levelFile;
    std::string report;         // JSON summary of the level run, written when the run ends

    // automatic play, replays and the loadout of a run
    bool autoplay = false;
    std::string record;         // replay file written when the run ends
    std::string replay;         // replay file to play back
    int ship = -1, weapon = -1; // catalogue indexes; -1: the save's
    std::vector<int> upgrades;  // ship slots then weapon slots; empty: the save's
    std::string autoplayOffers; // headless: "decline" or "accept" the end screens' offers at once
};

// Parses argv (without the program name). On a bad option or value, returns nothing and sets *error.
// "2,1,0" -> {2, 1, 0}; false unless 1 to kUpgradeSlots levels of 0-100.
constexpr std::size_t kUpgradeSlots = 7;
bool ParseUpgrades(const std::string& text, std::vector<int>& out);
std::optional<RunOptions> ParseOptions(const std::vector<std::string>& args, std::string* error);
std::string Usage();

} // namespace app
