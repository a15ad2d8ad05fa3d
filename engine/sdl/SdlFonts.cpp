/*
 * Turns the game's font paths into installed font files and answers questions about them: metrics,
 * text width, glyph coverage and which font to fall back to. Resolve maps a path with MapFontPath,
 * registers the file through AddFace and remembers the id. Get opens a face at a pixel size with
 * SDL_ttf and keeps a limited number open, most recent first; Metrics, Measure and HasGlyph go
 * through it. A face marked missing is not opened again, and where Get has no font, Metrics and
 * Measure give estimates.
 */
#include "engine/sdl/SdlFonts.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Resources.h"

namespace engine::sdl {

namespace {
constexpr const char* kNoto = "/usr/share/fonts/truetype/noto/";
constexpr const char* kCjkBlack = "/usr/share/fonts/opentype/noto/NotoSansCJK-Black.ttc";
constexpr const char* kCjkBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
constexpr const char* kCjkRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kDefaultPath = "Fonts/NotoSansDisplay-CondensedBlack";
constexpr std::size_t kMaxOpen = 48;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
// Removes one known extension in any letter case: "Fonts/A.TTF" gives "Fonts/A". A name that is
// nothing but an extension stays whole.
std::string StripExtension(std::string_view s) {
    for (std::string_view ext : {".ttf", ".otf", ".ttc", ".asset"})
        if (s.size() > ext.size() && Lower(s.substr(s.size() - ext.size())) == ext)
            return std::string(s.substr(0, s.size() - ext.size()));
    return std::string(s);
}
std::string CodePointName(char32_t cp) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
    return hex;
}
bool Exists(const std::string& f) {
    std::error_code ec;
    return std::filesystem::exists(f, ec);
}
// The heavy CJK faces: Black (fonts-noto-cjk-extra) matches the default font's weight; Bold, of the base
// package, is what a machine without it has.
const char* CjkHeavy() {
    static const char* file = Exists(kCjkBlack) ? kCjkBlack : kCjkBold;
    return file;
}
} // namespace

// The first rule that matches wins, so their order matters: Arial, shipped font, display table,
// CJK region, Noto name. Only the shipped font has been looked up; the others are paths whose
// existence AddFace checks. No match gives nullopt, for which Resolve takes the default font.
std::optional<FontFile> MapFontPath(std::string_view gamePath) {
    const std::string lower = Lower(gamePath);
    // any path naming Arial stands for the platform's built-in Arial: its metric twin
    if (lower.find("arial") != std::string::npos)
        return FontFile{"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 0, false};
    // a font shipped in the game's resources wins over the system's
    for (const char* ext : {".ttf", ".otf", ".ttc"}) {
        const std::string withExt = StripExtension(gamePath) + ext;
        if (auto f = Resources::Find(withExt); f && Lower(f->extension().string()) == ext)
            return FontFile{f->string(), 0,
                            lower.find("black") != std::string::npos ||
                                lower.find("bold") != std::string::npos};
    }
    // the display fonts of the English table, by their look
    static const std::pair<const char*, FontFile> display[] = {
        {"fonts/en/audiowide-regular",
         {"/usr/share/fonts/opentype/ferrite-core/FerriteCoreDX-Regular.otf", 0, true}},
        {"fonts/en/bungeeinline-regular", {"/usr/share/fonts/truetype/train/TrainOne-Regular.ttf", 0, true}},
        {"fonts/en/bungeeoutline-regular",
         {"/usr/share/fonts/truetype/rampart/RampartOne-Regular.ttf", 0, true}},
        {"fonts/en/monoton-regular",
         {"/usr/share/fonts/opentype/ferrite-core/FerriteCoreDX-Display.otf", 0, true}},
    };
    const std::string key = Lower(StripExtension(gamePath));
    for (const auto& [k, f] : display)
        if (key == k) return f;
    std::string_view name = gamePath;
    if (auto slash = name.rfind('/'); slash != std::string_view::npos) name = name.substr(slash + 1);
    const std::string base = StripExtension(name);
    // "NotoSansCJK<region>-<style>": the region's face of the CJK collection, where Han characters take the
    // forms readers of that language expect
    if (const std::string l = Lower(base); l.rfind("notosanscjk", 0) == 0 && l.size() > 13 && l[13] == '-') {
        static const std::pair<const char*, int> regions[] = {
            {"jp", 0}, {"kr", 1}, {"sc", 2}, {"tc", 3}, {"hk", 4}};
        // "NotoSansCJKtc-Black" has its region at positions 11 and 12, "tc", so it gives face 3 of
        // the heavy collection. An unknown region falls through to the Noto rule below.
        const std::string region = l.substr(11, 2);
        const bool heavy = l.find("black") != std::string::npos || l.find("bold") != std::string::npos;
        for (const auto& [r, face] : regions)
            if (region == r) return FontFile{heavy ? CjkHeavy() : kCjkRegular, face, heavy};
    }
    // "Fonts/<Noto family-style>" is the Noto file of that name
    if (Lower(base).rfind("noto", 0) == 0) {
        const bool heavy =
            Lower(base).find("black") != std::string::npos || Lower(base).find("bold") != std::string::npos;
        // base keeps its original case because file names here are case-sensitive; only the tests
        // use a lowered copy.
        return FontFile{std::string(kNoto) + base + ".ttf", 0, heavy};
    }
    return std::nullopt;
}

SdlFonts::SdlFonts() {
    // SDL_ttf counts its users; each service holds one
    if (TTF_Init() != 0) {
        log::Error("text: SDL_ttf could not start (", TTF_GetError(), "); labels fall back to estimates");
        return;
    }
    ok_ = true;
    // The default font is resolved first, so it gets id 1 and later paths have something to fall
    // back to.
    Resolve(kDefaultPath);
}

SdlFonts::~SdlFonts() {
    // Fonts have to be closed while SDL_ttf is still running; TTF_Quit is owed only for a TTF_Init
    // that succeeded.
    for (Open& o : open_)
        TTF_CloseFont(o.ttf);
    open_.clear();
    if (ok_) TTF_Quit();
}

FontId SdlFonts::AddFace(std::string name, FontFile file, std::string script) {
    Face f{std::move(name), std::move(file), false, std::move(script)};
    if (!Exists(f.file.file)) {
        static const char* standIns[] = {
            "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
            "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        };
        const std::string wanted = f.file.file;
        f.missing = true;
        for (const char* s : standIns)
            if (Exists(s)) {
                f.file = {s, 0, f.file.heavy};
                f.missing = false;
                break;
            }
        if (f.missing)
            log::Error("text: font file ", wanted, " for '", f.name,
                       "' is missing and no stand-in font is installed "
                       "(scripts/setup installs the font packages); text is not drawn");
        else
            log::Warn("text: font file ", wanted, " for '", f.name,
                      "' is missing (scripts/setup installs the font "
                      "packages); ",
                      f.file.file, " stands in");
    }
    faces_.push_back(std::move(f));
    return static_cast<FontId>(faces_.size());
}

FontId SdlFonts::Resolve(std::string_view path) {
    if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
    std::optional<FontFile> file = MapFontPath(path);
    FontId id;
    if (!file) {
        log::Warn("text: no font for '", path, "'; using the default font");
        id = byPath_.empty() ? AddFace(std::string(path), *MapFontPath(kDefaultPath)) : Default();
    } else {
        id = AddFace(std::string(path), *file);
        if (faces_[id - 1].missing && !byPath_.empty()) id = Default();
    }
    // Unmapped paths are remembered too, so the warning comes once per path.
    byPath_.emplace(std::string(path), id);
    return id;
}

FontId SdlFonts::Default() {
    auto it = byPath_.find(kDefaultPath);
    return it != byPath_.end() ? it->second : Resolve(kDefaultPath);
}

std::string SdlFonts::NameOf(FontId font) const {
    return font >= 1 && font <= faces_.size() ? faces_[font - 1].name : std::string();
}

// Returns the open font for this pair, or null for a bad id, a px of 0 or less, or a face that
// cannot be opened. The pointer stays owned by open_ and is closed once enough other pairs push it
// off the back, so use it at once and do not store it.
TTF_Font* SdlFonts::Get(FontId font, int px) {
    if (!ok_ || font < 1 || font > faces_.size() || px <= 0) return nullptr;
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (it->font == font && it->px == px) {
            open_.splice(open_.begin(), open_, it);
            return open_.front().ttf;
        }
    }
    Face& f = faces_[font - 1];
    if (f.missing) return nullptr;
    TTF_Font* ttf = TTF_OpenFontIndex(f.file.file.c_str(), px, f.file.faceIndex);
    if (!ttf) {
        log::Error("text: cannot open ", f.file.file, ": ", TTF_GetError());
        // The flag covers every size not already open, and FileOf then returns null, so GlyphCache
        // opens no further sizes of it either.
        f.missing = true;
        return nullptr;
    }
    // Has to agree with kLoadFlags in GlyphCache.cpp, and the script below with the one Shape
    // sets, or drawn text could differ in width from measured text.
    TTF_SetFontHinting(ttf, TTF_HINTING_LIGHT);
    if (!f.script.empty()) TTF_SetFontScriptName(ttf, f.script.c_str());
    open_.push_front({font, px, ttf});
    if (open_.size() > kMaxOpen) {
        TTF_CloseFont(open_.back().ttf);
        open_.pop_back();
    }
    return ttf;
}

const FontFile* SdlFonts::FileOf(FontId font) const {
    if (font < 1 || font > faces_.size() || faces_[font - 1].missing) return nullptr;
    return &faces_[font - 1].file;
}

const std::string& SdlFonts::ScriptOf(FontId font) const {
    static const std::string none;
    return font >= 1 && font <= faces_.size() ? faces_[font - 1].script : none;
}

FontMetrics SdlFonts::Metrics(FontId font, int px) {
    TTF_Font* f = Get(font, px);
    // Estimates without a font: px 40 gives ascent 36, descent 10 and line height 48. SDL_ttf
    // reports descent as negative, so it is flipped below to match.
    if (!f) return {float(px) * 0.9f, float(px) * 0.25f, float(px) * 1.2f};
    return {float(TTF_FontAscent(f)), float(-TTF_FontDescent(f)), float(TTF_FontLineSkip(f))};
}

float SdlFonts::Measure(FontId font, int px, std::string_view utf8) {
    TTF_Font* f = Get(font, px);
    if (!f) {
        ApproxFontService approx;
        return approx.Measure(0, px, utf8);
    }
    int w = 0, h = 0;
    measureScratch_.assign(utf8); // SDL_ttf wants it terminated; the room stays for the next label
    if (TTF_SizeUTF8(f, measureScratch_.c_str(), &w, &h) != 0) return 0;
    return float(w);
}

bool SdlFonts::HasGlyph(FontId font, char32_t cp) {
    // Coverage belongs to the file, not the size, so one fixed size serves every question and
    // takes one place in open_ per font.
    TTF_Font* f = Get(font, 24);
    return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)) != 0;
}

FontId SdlFonts::FallbackFace(const std::string& key, const FontFile& file, const std::string& script) {
    if (auto it = fallbacks_.find(key); it != fallbacks_.end()) return it->second;
    const FontId id = AddFace("fallback " + key, file, script);
    fallbacks_[key] = id;
    return id;
}

// Picks the first face in the chain that has cp, or returns font itself when none does. For U+AC00
// with a heavy font the chain is krb (face 1, script Hang), latinb, sym, cjk-any.
FontId SdlFonts::FallbackFor(FontId font, char32_t cp) {
    const bool heavy = font >= 1 && font <= faces_.size() && faces_[font - 1].file.heavy;
    const char* cjk = heavy ? CjkHeavy() : kCjkRegular;
    std::vector<std::pair<std::string, std::pair<FontFile, std::string>>> chain;
    // The Unicode blocks for Hangul: Jamo, Compatibility Jamo and Syllables. Hangul and kana are
    // tested before IsWideScript so they get the Korean and Japanese faces rather than the Chinese
    // one.
    const bool hangul =
        (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xAC00 && cp <= 0xD7AF);
    const bool kana = cp >= 0x3040 && cp <= 0x30FF;
    if (hangul)
        chain.push_back({std::string("kr") + (heavy ? "b" : ""), {{cjk, 1, heavy}, "Hang"}});
    else if (kana)
        chain.push_back({std::string("jp") + (heavy ? "b" : ""), {{cjk, 0, heavy}, "Kana"}});
    else if (IsWideScript(cp))
        chain.push_back({std::string("sc") + (heavy ? "b" : ""), {{cjk, 2, heavy}, "Hani"}});
    chain.push_back(
        {heavy ? "latinb" : "latin",
         {{std::string(kNoto) + (heavy ? "NotoSans-Black.ttf" : "NotoSans-Regular.ttf"), 0, heavy}, ""}});
    chain.push_back({"sym", {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, false}, ""}});
    chain.push_back({"cjk-any", {{cjk, 2, heavy}, ""}});
    for (const auto& [key, entry] : chain) {
        // Faces are registered as the loop reaches them, so a later font in the chain costs
        // nothing until the earlier ones fail.
        const FontId id = FallbackFace(key, entry.first, entry.second);
        if (id != font && HasGlyph(id, cp)) {
            // Logged once per font name and fallback key, not once per character.
            const std::string logKey = NameOf(font) + "|" + key;
            if (!logged_[logKey]) {
                logged_[logKey] = true;
                log::Info("text: '", NameOf(font), "' has no glyph ", CodePointName(cp), "; using ",
                          entry.first.file);
            }
            return id;
        }
    }
    const std::string logKey = NameOf(font) + "|none";
    if (!logged_[logKey]) {
        logged_[logKey] = true;
        log::Warn("text: no installed font has the glyph ", CodePointName(cp), " used with '", NameOf(font),
                  "'");
    }
    return font;
}

} // namespace engine::sdl
