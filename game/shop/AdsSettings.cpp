/*
 * Reads the ad keys and house network settings from JSON, checks their form and holds the one set
 * in use. FromJson walks the document section by section, gathers faults and logs them together at
 * the end, leaving defaults where a section is absent. Get loads the resource on first use; Set
 * replaces the settings, and Reset makes the next Get load again.
 */
#include "game/shop/AdsSettings.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/JsonReader.h"
#include "engine/platform/Resources.h"

namespace orlivane::ads {

namespace json = engine::json;

namespace {

// Empty means not loaded yet. As a local static it exists from its first use, whatever the order
// in which other statics are built.
std::optional<AdsSettings>& Current() {
    static std::optional<AdsSettings> s;
    return s;
}

bool All(std::string_view s, int (*is)(int)) {
    // The cast matters: the character tests are undefined for negative values, which a plain char
    // may hold. Empty text passes, so callers check the length too.
    return std::all_of(s.begin(), s.end(), [is](char c) { return is(static_cast<unsigned char>(c)) != 0; });
}

void ReadHouse(json::Reader& r, HouseAdSettings& h) {
    r.Member("fillRate", h.fillRate, json::Between(0.0f, 1.0f));
    r.Member("loadFailureRate", h.loadFailureRate, json::Between(0.0f, 1.0f));
    r.Member("showFailureRate", h.showFailureRate, json::Between(0.0f, 1.0f));
    r.Member("loadSeconds", h.loadSeconds, json::Between(0.0f, 60.0f));
    r.Member("interstitialCloseSeconds", h.interstitialCloseSeconds, json::Between(0.0f, 60.0f));
    r.Member("rewardedSeconds", h.rewardedSeconds, json::Between(1.0f, 120.0f));
    r.Member("seed", h.seed);
}

// A section of the document, read by `read`, with its unknown members reported.
template <class F> void Section(json::Reader& r, const char* name, F read) {
    const nlohmann::json* v = r.Raw(name);
    // An absent section is no fault; its fields keep their defaults.
    if (!v) return;
    json::Reader s = r.Child(name, *v);
    if (!v->is_object()) {
        s.Error("expected an object");
        return;
    }
    read(s);
    s.CheckUnknown();
}

void House(json::Reader& r, HouseAdSettings& h) {
    Section(r, "house", [&](json::Reader& s) { ReadHouse(s, h); });
}

void Key(json::Reader& r, const char* name, std::string& out, bool (*valid)(std::string_view),
         const char* form) {
    // The value is stored before its form is checked, so a malformed key draws a warning but stays
    // in use. An empty one passes silently as not set.
    if (r.Member(name, out) && !out.empty() && !valid(out)) r.WarnAt(name, std::string("expected ") + form);
}

} // namespace

bool AdsSettings::IsAdMobUnitId(std::string_view id) {
    constexpr std::string_view prefix = "ca-app-pub-";
    // The length adds up as 11 for the prefix, 16 digits, the slash at index 27 and 10 digits, 38
    // in all. Testing it first keeps the later indexing in range.
    return id.size() == 38 && id.substr(0, prefix.size()) == prefix && All(id.substr(11, 16), isdigit) &&
           id[27] == '/' && All(id.substr(28), isdigit);
}
bool AdsSettings::IsAppodealKey(std::string_view key) {
    return key.size() == 48 && All(key, isxdigit);
}
bool AdsSettings::IsTapsellKey(std::string_view key) {
    return key.size() == 70 && All(key, islower);
}
bool AdsSettings::IsTapsellZone(std::string_view zone) {
    return zone.size() == 24 && All(zone, isxdigit);
}

AdsSettings AdsSettings::FromJson(const nlohmann::json& doc, std::string_view source) {
    AdsSettings s;
    json::Faults faults;
    json::Reader r(doc, faults);
    if (!doc.is_object()) {
        r.Error("expected an object");
    } else {
        // Accepts a free "comment" member, so that CheckUnknown does not report it.
        r.Known("comment");
        Section(r, "admob", [&](json::Reader& a) {
            Key(a, "adUnitId", s.admob.adUnitId, IsAdMobUnitId,
                "\"ca-app-pub-\", 16 digits, \"/\" and 10 digits");
            a.Member("keyword", s.admob.keyword);
            House(a, s.admob.house);
        });
        Section(r, "appodeal", [&](json::Reader& a) {
            Key(a, "appkey", s.appodeal.appkey, IsAppodealKey, "48 hexadecimal characters");
            House(a, s.appodeal.house);
        });
        Section(r, "tapsell", [&](json::Reader& a) {
            Key(a, "key", s.tapsell.key, IsTapsellKey, "70 lower-case letters");
            Key(a, "zoneId", s.tapsell.zoneId, IsTapsellZone, "24 hexadecimal characters");
        });
        r.CheckUnknown();
    }
    faults.Log(source);
    return s;
}

std::optional<AdsSettings> AdsSettings::FromFile(const std::string& path) {
    std::string why;
    auto text = engine::Files::ReadWhole(path, &why);
    if (!text) {
        engine::log::Error("ads settings ", path, ": cannot be read (", why, ")");
        return std::nullopt;
    }
    json::Faults faults;
    auto doc = json::Parse(*text, faults);
    if (!doc) {
        faults.Log(path);
        return std::nullopt;
    }
    // Faults found from here on are logged but still yield settings; only an unreadable or
    // unparsable file returns nothing.
    return FromJson(*doc, path);
}

const AdsSettings& AdsSettings::Get() {
    auto& c = Current();
    if (!c) {
        auto doc = engine::Resources::LoadJson(kResource);
        // A resource that cannot be loaded leaves default settings in place, and they count as
        // loaded: no new attempt follows until Reset.
        c = doc ? FromJson(*doc, kResource) : AdsSettings{};
    }
    return *c;
}

void AdsSettings::Set(AdsSettings settings) {
    Current() = std::move(settings);
}
void AdsSettings::Reset() {
    // Destroys the held settings, so a reference obtained from Get must not be used past this
    // call.
    Current().reset();
}

} // namespace orlivane::ads
