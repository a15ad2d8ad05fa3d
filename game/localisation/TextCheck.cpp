/*
 * Checks the translation tables against one another and gathers every mismatch as a line in the
 * report rather than stopping at the first. The three language lists are read first, because the
 * codes in the active list decide which text tables are compared. English is loaded once and
 * serves as the reference for keys and placeholders. Load, CheckOrder and Texts add to the same
 * fault list, and a table that did not parse is skipped later so that it is not reported again key
 * by key. Glyphs are checked only when a font service is given.
 */
#include "game/localisation/TextCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "engine/platform/JsonReader.h"
#include "engine/platform/Resources.h"
#include "game/localisation/TranslationManager.h"

namespace orlivane::translation {

namespace {

using engine::json::Json;

struct Table {
    std::string file; // as the faults name it
    // True with an empty doc means the file was found but could not be parsed.
    bool present = false;
    std::optional<Json> doc;
    std::vector<std::string> order; // top-level keys as written
};

std::string FileOf(std::string_view path) {
    return std::string(path) + ".json";
}

Table Load(std::string_view path, std::vector<std::string>& faults) {
    Table t;
    t.file = FileOf(path);
    std::optional<std::string> text = engine::Resources::LoadText(t.file);
    // A missing file is not reported here; the caller knows whether it is needed and words the
    // fault.
    if (!text) return t;
    t.present = true;
    std::string_view body = *text;
    // A leading UTF-8 byte order mark is dropped before both passes.
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    engine::json::Faults parse;
    t.doc = engine::json::Parse(body, parse);
    for (const auto& f : parse.List())
        faults.push_back(t.file + ": " + f.Text());
    if (!t.doc) return t;
    // a second pass only to see the keys in their written order (duplicates included)
    Json::parser_callback_t keys = [&t](int depth, Json::parse_event_t ev, Json& parsed) {
        // Depth 1 is the members of the top-level object, so keys of nested objects are left out.
        if (ev == Json::parse_event_t::key && depth == 1) t.order.push_back(parsed.get<std::string>());
        return true;
    };
    const Json again = Json::parse(body.begin(), body.end(), keys, false);
    (void)again;
    return t;
}

// Keys in alphabetical order, each once, so tables merge cleanly when several people add texts.
void CheckOrder(const Table& t, std::vector<std::string>& faults) {
    std::set<std::string> seen;
    for (std::size_t i = 0; i < t.order.size(); ++i) {
        const std::string& k = t.order[i];
        if (!seen.insert(k).second) {
            faults.push_back(t.file + ": key '" + k + "' appears more than once");
            continue;
        }
        // Compares with the key just before it as written, byte by byte, so upper case sorts
        // before lower case. In a, c, b, d only b is reported, since d is measured against b.
        if (i > 0 && k < t.order[i - 1])
            faults.push_back(t.file + ": key '" + k + "' is out of alphabetical order (after '" +
                             t.order[i - 1] + "')");
    }
}

// An object of texts; every member that is not a text is a fault.
std::map<std::string, std::string> Texts(const Table& t, std::vector<std::string>& faults) {
    std::map<std::string, std::string> out;
    // No fault is added here, as a missing or unreadable file is reported elsewhere.
    if (!t.doc) return out;
    if (!t.doc->is_object()) {
        faults.push_back(t.file + ": expected an object of texts");
        return out;
    }
    for (auto it = t.doc->begin(); it != t.doc->end(); ++it) {
        if (it->is_string())
            out.emplace(it.key(), it->get<std::string>());
        else
            faults.push_back(t.file + ": '" + it.key() + "' is not a text");
    }
    return out;
}

// Digits pass as well as capitals: ZH2 is accepted, while pt, PT-BR and an empty code are not.
bool IsUpperCode(std::string_view c) {
    return !c.empty() && std::all_of(c.begin(), c.end(), [](char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    });
}

std::string CodePoint(char32_t cp) {
    char buf[16];
    // Pads to at least four hex digits: the letter A gives U+0041, and longer values keep all
    // their digits, as in U+1F600.
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

std::string Numbers(const std::vector<int>& v) {
    std::string s;
    for (int n : v)
        s += (s.empty() ? "{" : ", {") + std::to_string(n) + "}";
    return s;
}

// The fonts a label of this language draws with: its default font, then the engine's fallbacks.
class GlyphChecker {
public:
    explicit GlyphChecker(engine::FontService& fonts)
        : fonts_(fonts) {}
    void Check(const std::string& file, std::string_view lang, const std::string& key, std::string_view text,
               std::vector<std::string>& faults) {
        const engine::FontId base = fonts_.Resolve(TranslationManager::DefaultFontOf(lang));
        // A character is reported once per text, however often it occurs there.
        std::set<char32_t> reported;
        for (std::size_t i = 0; i < text.size();) {
            // Decoding moves i past the bytes it read; the loop has no step of its own.
            const char32_t cp = engine::DecodeUtf8(text, i);
            if (cp == U'\uFFFD') {
                if (reported.insert(cp).second) faults.push_back(file + ": '" + key + "' is not valid UTF-8");
                continue;
            }
            // Control characters, the space, the no-break space and the zero-width space draw
            // nothing, so no font needs a glyph for them.
            if (cp < 0x20 || cp == 0x20 || cp == 0xA0 || cp == 0x200B || Has(base, cp)) continue;
            if (reported.insert(cp).second)
                faults.push_back(file + ": '" + key + "' has " + CodePoint(cp) +
                                 ", which no font of the language " + std::string(lang) + " has");
        }
    }

private:
    bool Has(engine::FontId base, char32_t cp) {
        const auto k = std::make_pair(base, cp);
        if (auto it = known_.find(k); it != known_.end()) return it->second;
        bool has = fonts_.HasGlyph(base, cp);
        if (!has) {
            const engine::FontId f = fonts_.FallbackFor(base, cp);
            // A fallback equal to the base font is no help, and another font counts only if it
            // really has the glyph.
            has = f != base && fonts_.HasGlyph(f, cp);
        }
        known_.emplace(k, has);
        return has;
    }
    engine::FontService& fonts_;
    // Keyed by base font and character, so languages that share a font also share the answers.
    std::map<std::pair<engine::FontId, char32_t>, bool> known_;
};

} // namespace

std::vector<int> PlaceholdersOf(std::string_view text) {
    // A set, so repeats count once and the result comes out ascending, as the set differences in
    // CheckTranslationTables require.
    std::set<int> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        std::size_t j = i + 1;
        int n = 0;
        // Reads at most four digits, which keeps n far from overflow. {12} gives 12, while {},
        // {name} and {12345} give nothing. The cast is needed because isdigit is undefined for
        // negative char values.
        while (j < text.size() && j - i <= 4 && std::isdigit(static_cast<unsigned char>(text[j])))
            n = n * 10 + (text[j++] - '0');
        if (j > i + 1 && j < text.size() && text[j] == '}') found.insert(n);
    }
    return {found.begin(), found.end()};
}

TextCheckReport CheckTranslationTables(engine::FontService* fonts) {
    TextCheckReport report;
    auto& faults = report.faults;
    const char* kEn = TranslationManager::kDefaultLanguage;

    Table names = Load("Translations/availableLanguages", faults);
    Table natives = Load("Translations/availableLanguagesNative", faults);
    Table active = Load("Translations/activeLanguages", faults);
    for (const Table* t : {&names, &natives, &active})
        if (!t->present) faults.push_back(t->file + ": missing");
    // The active list is not checked for order: its sequence is the order in which the languages
    // are offered.
    CheckOrder(names, faults);
    CheckOrder(natives, faults);
    const auto nameOf = Texts(names, faults);
    const auto nativeOf = Texts(natives, faults);

    std::vector<std::string> codes;
    if (active.doc) {
        if (!active.doc->is_array()) {
            faults.push_back(active.file + ": expected an array of language codes");
        } else {
            for (const Json& v : *active.doc) {
                if (!v.is_string()) {
                    faults.push_back(active.file + ": " + v.dump() + " is not a language code");
                    continue;
                }
                const std::string c = v.get<std::string>();
                if (!IsUpperCode(c))
                    faults.push_back(active.file + ": code '" + c + "' is not in upper case");
                // A repeated code is reported but kept once, so its table is not checked twice. A
                // code in the wrong case is still kept and checked.
                if (std::find(codes.begin(), codes.end(), c) != codes.end())
                    faults.push_back(active.file + ": code '" + c + "' is listed twice");
                else
                    codes.push_back(c);
            }
            if (std::find(codes.begin(), codes.end(), kEn) == codes.end())
                faults.push_back(active.file + ": English (EN) is not offered; it is every text's fallback");
        }
    }
    // every language the files name, and every table there is, must agree
    for (const std::string& c : codes) {
        // Testing doc first means a list that is missing or unreadable yields its own fault and
        // not one more for each language.
        if (names.doc && !nameOf.contains(c))
            faults.push_back(active.file + ": '" + c + "' has no name in " + names.file);
        if (natives.doc && !nativeOf.contains(c))
            faults.push_back(active.file + ": '" + c + "' has no name in " + natives.file);
    }
    for (const auto& [c, n] : nameOf)
        if (natives.doc && !nativeOf.contains(c))
            faults.push_back(names.file + ": '" + c + "' has no native name in " + natives.file);
    for (const auto& [c, n] : nativeOf)
        if (names.doc && !nameOf.contains(c))
            faults.push_back(natives.file + ": '" + c + "' has no name in " + names.file);
    for (const std::string& path : engine::Resources::List("Translations", ".json")) {
        // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path is taken.
        // Translations/lang_FR gives lang_FR here and FR below.
        const std::string_view base = std::string_view(path).substr(path.rfind('/') + 1);
        if (!base.starts_with("lang_")) continue;
        const std::string c(base.substr(5));
        if (names.doc && !nameOf.contains(c))
            faults.push_back(FileOf(path) + ": language '" + c + "' is not in " + names.file);
    }

    // Loaded even when English is not in the active list, since the other languages are measured
    // against it.
    Table en = Load(std::string("Translations/lang_") + kEn, faults);
    if (!en.present) faults.push_back(en.file + ": missing");
    CheckOrder(en, faults);
    const auto english = Texts(en, faults);
    report.keys = english.size();
    // One checker serves all languages, so its cache carries over from one to the next.
    std::optional<GlyphChecker> glyphs;
    if (fonts) glyphs.emplace(*fonts);

    for (const std::string& c : codes) {
        // Counted before the table is loaded, so an offered language whose file is missing is
        // included.
        ++report.languages;
        const bool isEn = c == kEn;
        Table own;
        if (!isEn) {
            own = Load("Translations/lang_" + c, faults);
            if (!own.present) {
                faults.push_back(own.file + ": missing, though '" + c + "' is offered");
                continue;
            }
            CheckOrder(own, faults);
        }
        // English reuses the table loaded above; loading and reading it again would report its
        // faults twice.
        const Table& t = isEn ? en : own;
        const auto texts = isEn ? english : Texts(own, faults);
        if (!t.doc || !t.doc->is_object()) continue;
        for (const auto& [key, enText] : english) {
            auto it = texts.find(key);
            if (it == texts.end()) {
                // a member that is there but not a text was reported as such
                if (!isEn && !t.doc->contains(key)) faults.push_back(t.file + ": missing key '" + key + "'");
                continue;
            }
            if (isEn) continue;
            // Only the set of numbers matters, not their order or repetition. If English has {0}
            // and {1} and the translation has {1} and {2}, then {0} is lost and {2} is extra.
            const std::vector<int> want = PlaceholdersOf(enText), got = PlaceholdersOf(it->second);
            std::vector<int> lost, extra;
            std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(lost));
            std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(extra));
            if (!lost.empty())
                faults.push_back(t.file + ": '" + key + "' lacks " + Numbers(lost) + " of the English text");
            if (!extra.empty())
                faults.push_back(t.file + ": '" + key + "' has " + Numbers(extra) +
                                 ", which the English text lacks");
        }
        if (glyphs) {
            for (const auto& [key, text] : texts)
                glyphs->Check(t.file, c, key, text, faults);
            // The native name is checked with the fonts of its own language, the plain name with
            // those of English.
            if (auto n = nativeOf.find(c); n != nativeOf.end())
                glyphs->Check(natives.file, c, c, n->second, faults);
            if (auto n = nameOf.find(c); n != nameOf.end())
                glyphs->Check(names.file, kEn, c, n->second, faults);
        }
    }
    return report;
}

} // namespace orlivane::translation
