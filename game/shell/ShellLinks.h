#pragma once
// Web addresses the dialogs open: the game's own store page, the privacy policy and the store pages of our
// other games. They
// are build settings, read from the resource "Settings/Links" on first use; a port or a test may replace
// them. Addresses that are not plain http(s) are dropped with a log line when read.
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/JsonReader.h"

struct ShellLinks {
    struct OtherGame {
        std::string nickname; // what the panel's buttons pass
        std::string title;    // the game's name, shown under its icon
        std::string url;
    };
    std::string storePage;
    std::string privacyPage;
    std::vector<OtherGame> otherGames;

    const OtherGame* FindGame(std::string_view nickname) const;

    static constexpr const char* kResource = "Settings/Links";
    // The links in use (read from the resources the first time).
    static const ShellLinks& Get();
    static void Set(ShellLinks links);
    // Forgets the links in use; the next Get reads the resources again.
    static void Reset();
};

// The resource's reader: faults name their member ("otherGames[2].url").
void ReadJson(engine::json::Reader& r, ShellLinks::OtherGame& g);
void ReadJson(engine::json::Reader& r, ShellLinks& links);
