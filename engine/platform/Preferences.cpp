/*
 * Keeps typed settings in one process-wide map that is filled from a JSON file at the first access
 * and written back only when a save is asked for. Reads, writes and deletes go through Loaded(),
 * which runs Load() once; both save calls turn the whole map into text and hand it to Files. The
 * variant's current type decides which of three JSON sections an entry goes to, and on loading the
 * section decides the type. UseFile() and UseMemoryOnly() throw away the map, with any unsaved
 * changes in it.
 */
#include "engine/platform/Preferences.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
    // The transparent comparator lets find and contains take a string_view without building a
    // string.
    std::map<std::string, Value, std::less<>> values;
    bool loaded = false;
    bool memoryOnly = false;
};

Store& TheStore() {
    static Store s;
    return s;
}

std::filesystem::path FilePath() {
    return Files::DataFolder() / Preferences::kFileName;
}

void Load(Store& s) {
    // Set before the early returns, so a missing or unreadable file is tried once and not again at
    // every access.
    s.loaded = true;
    if (s.memoryOnly) return;
    auto path = FilePath();
    if (!Files::Exists(path)) return;
    std::string error;
    auto text = Files::ReadWhole(path, &error);
    if (!text) {
        log::Error("Preferences not loaded: ", error);
        return;
    }
    // With exceptions off, malformed text gives a discarded value. That is not an object either,
    // so the one check below covers both bad syntax and a valid document whose top level is, say,
    // an array.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        log::Error("Preferences file ", path.string(), " is not valid JSON; starting with default settings");
        return;
    }
    // Gives null for a section that is missing or not an object; it is then passed over without
    // adding to the skipped count.
    auto section = [&](const char* name) -> const nlohmann::json* {
        auto it = doc.find(name);
        return it != doc.end() && it->is_object() ? &*it : nullptr;
    };
    int skipped = 0;
    if (auto* ints = section("ints"))
        for (auto& [k, v] : ints->items()) {
            // Compared as long long before narrowing: 3000000000 is a JSON integer but does not
            // fit an int, so it counts as skipped.
            if (v.is_number_integer() && v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX)
                s.values[k] = v.get<int>();
            else
                ++skipped;
        }
    if (auto* floats = section("floats"))
        for (auto& [k, v] : floats->items()) {
            // Whole numbers pass too, so an entry written as 1 loads as 1.0f.
            if (v.is_number())
                s.values[k] = v.get<float>();
            else
                ++skipped;
        }
    // The sections share one map, so a key with usable values in several of them ends with the
    // last one read: strings over floats over ints.
    if (auto* strings = section("strings"))
        for (auto& [k, v] : strings->items()) {
            if (v.is_string())
                s.values[k] = v.get<std::string>();
            else
                ++skipped;
        }
    if (skipped) log::Warn("Preferences: ignored ", skipped, " entries of the wrong type in ", path.string());
}

Store& Loaded() {
    Store& s = TheStore();
    if (!s.loaded) Load(s);
    return s;
}

// Nothing is converted between kinds: a key holding the int 3 read as a float gives the fallback,
// not 3.0.
template <class T> T Get(std::string_view key, T fallback) {
    Store& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return fallback;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return fallback;
}

} // namespace

void Preferences::SetInt(std::string_view key, int value) {
    // The variant is replaced as a whole, so setting an int on a key that held a string also
    // changes the key's kind.
    Loaded().values.insert_or_assign(std::string(key), value);
}
void Preferences::SetFloat(std::string_view key, float value) {
    Loaded().values.insert_or_assign(std::string(key), value);
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    Loaded().values.insert_or_assign(std::string(key), std::string(value));
}
int Preferences::GetInt(std::string_view key, int defaultValue) {
    return Get<int>(key, defaultValue);
}
float Preferences::GetFloat(std::string_view key, float defaultValue) {
    return Get<float>(key, defaultValue);
}
std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, std::string(defaultValue));
}
bool Preferences::HasKey(std::string_view key) {
    return Loaded().values.contains(key);
}

void Preferences::DeleteKey(std::string_view key) {
    Store& s = Loaded();
    if (auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
}

void Preferences::DeleteAll() {
    Loaded().values.clear();
}

namespace {

// JSON string escaping, with invalid UTF-8 replaced by U+FFFD so that the file always parses again.
// Written through a pointer into room reserved up front: the stored cloud payload is large and full of
// quotes.
void AppendJsonString(std::string& out, std::string_view s) {
    const std::size_t start = out.size();
    out.resize(start + 6 * s.size() + 2); // no byte needs more than six
    char* o = out.data() + start;
    *o++ = '"';
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x80) {
            if (c == '"' || c == '\\') *o++ = '\\';
            *o++ = static_cast<char>(c);
            ++i;
            continue;
        }
        if (c < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            char e = c == '\n'   ? 'n'
                     : c == '\r' ? 'r'
                     : c == '\t' ? 't'
                     : c == '\b' ? 'b'
                     : c == '\f' ? 'f'
                                 : 0;
            *o++ = '\\';
            if (e) {
                *o++ = e;
            } else {
                *o++ = 'u';
                *o++ = '0';
                *o++ = '0';
                *o++ = kHex[c >> 4];
                *o++ = kHex[c & 0xf];
            }
            ++i;
            continue;
        }
        // A multi-byte sequence: copied when well formed (no overlongs, surrogates or values past U+10FFFF).
        int len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        // A stray continuation byte has length 0 and fails here; a sequence cut off by the end of
        // the text fails the size test, which keeps the loop below from reading past it.
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        // The mask keeps the lead byte's payload bits: 0x1f, 0x0f or 0x07 for lengths 2, 3 and 4.
        // E2 82 AC starts with 2, becomes 0x82, then 0x20ac.
        std::uint32_t cp = ok ? c & (0x7fu >> len) : 0;
        for (int k = 1; ok && k < len; ++k) {
            auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = (b & 0xc0) == 0x80;
            cp = (cp << 6) | (b & 0x3f);
        }
        // Smallest code point that needs each length, indexed by len. C0 80 decodes to 0, below
        // 0x80, so it is refused as overlong.
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && cp >= kMin[len] && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff);
        if (ok) {
            for (int k = 0; k < len; ++k)
                *o++ = s[i++];
        } else {
            *o++ = '\xef';
            *o++ = '\xbf';
            *o++ = '\xbd';
            // Only one byte is passed over, so the next is judged afresh and a good character
            // after a broken sequence survives: E2 82 41 gives two replacements and then "A".
            ++i;
        }
    }
    *o++ = '"';
    out.resize(static_cast<std::size_t>(o - out.data()));
}

template <class T> void AppendNumber(std::string& out, T v) {
    char buf[32];
    // to_chars ignores the locale, so the decimal separator is a point, as JSON requires.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

// Walks the map once per section, picking one kind each time. The map is ordered by key, so equal
// contents give equal text.
std::string Serialise(const Store& s) {
    std::string out = "{\n";
    auto section = [&](const char* name, auto pick) {
        out += '\t';
        AppendJsonString(out, name);
        out += ": {";
        bool first = true;
        for (auto& [k, v] : s.values) {
            if (!pick(v)) continue;
            // The separator goes before an entry, not after it, so no trailing comma is left; a
            // section without entries closes as {}.
            out += first ? "\n\t\t" : ",\n\t\t";
            first = false;
            AppendJsonString(out, k);
            out += ": ";
            if (auto* i = std::get_if<int>(&v)) AppendNumber(out, *i);
            // Floats as the double of the same value: reading that back gives the float exactly.
            else if (auto* f = std::get_if<float>(&v))
                AppendNumber(out, static_cast<double>(*f));
            else
                AppendJsonString(out, std::get<std::string>(v));
        }
        out += first ? "}" : "\n\t}";
    };
    section("ints", [](const Value& v) { return std::holds_alternative<int>(v); });
    out += ",\n";
    section("floats", [](const Value& v) { return std::holds_alternative<float>(v); });
    out += ",\n";
    section("strings", [](const Value& v) { return std::holds_alternative<std::string>(v); });
    out += "\n}\n";
    return out;
}

} // namespace

bool Preferences::Save() {
    Store& s = Loaded();
    // Counts as success, so callers need no special case for this mode.
    if (s.memoryOnly) return true;
    std::string error;
    if (!Files::WriteWhole(FilePath(), Serialise(s), Files::WriteOptions{}, &error)) {
        log::Error("Preferences not saved: ", error);
        return false;
    }
    return true;
}

void Preferences::SaveInBackground() {
    Store& s = Loaded();
    if (s.memoryOnly) return;
    // The text is built before this call is made, so later changes to the store are not part of
    // this write. The caller is not told of a failure.
    Files::WriteWholeInBackground(FilePath(), Serialise(s), Files::WriteOptions{});
}

void Preferences::UseMemoryOnly() {
    Store& s = TheStore();
    // The fresh Store clears both flags, so they must be set after it. With loaded true, Loaded()
    // does not call Load().
    s = Store{};
    s.memoryOnly = true;
    s.loaded = true;
}

void Preferences::UseFile() {
    // Also leaves memory-only mode, since both flags return to false.
    TheStore() = Store{};
}

} // namespace engine
