#pragma once
// Keys, unit identifiers and the house network's behaviour per wrapper: build settings read from the
// resource "Settings/Ads" (or a file given on the command line), never built into the code.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "game/shop/HouseAdNetwork.h"

namespace orlivane::ads {

struct AdsSettings {
    struct AdMob {
        // "ca-app-pub-", a 16-digit publisher number, "/" and a 10-digit unit number (38 characters).
        std::string adUnitId;
        std::string keyword; // carried by every ad request
        HouseAdSettings house;
    } admob;
    struct Appodeal {
        std::string appkey; // 48 hexadecimal characters
        HouseAdSettings house;
    } appodeal;
    struct Tapsell {
        std::string key;    // 70 lower-case letters
        std::string zoneId; // 24 hexadecimal characters
    } tapsell;

    static constexpr const char* kResource = "Settings/Ads";
    // The settings in use: read from the resources the first time unless set.
    static const AdsSettings& Get();
    static void Set(AdsSettings settings);
    static void Reset();
    // Reads settings, logging every fault under `source` (a key of the wrong form is named, and kept).
    static AdsSettings FromJson(const nlohmann::json& doc, std::string_view source);
    // Reads a settings file given by path; nothing (with a log line) when unreadable.
    static std::optional<AdsSettings> FromFile(const std::string& path);

    static bool IsAdMobUnitId(std::string_view id);
    static bool IsAppodealKey(std::string_view key);
    static bool IsTapsellKey(std::string_view key);
    static bool IsTapsellZone(std::string_view zone);
};

} // namespace orlivane::ads
