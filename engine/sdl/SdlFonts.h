#pragma once
// The font service on SDL_ttf (HarfBuzz shaping): the game's font paths map to font files from Debian's font
// packages; glyphs a font lacks come from a fallback chosen by script (Hangul, Kana, Han, then broad Latin).
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Text.h"

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

// Where a game font path comes from. Exposed for the font check and tests.
struct FontFile {
    std::string file;
    int faceIndex = 0;
    bool heavy = false; // picks bold fallbacks
};
// The file for a game path ("Fonts/EN/Monoton-Regular", "Arial.ttf", ...); nothing when the path is unknown.
std::optional<FontFile> MapFontPath(std::string_view gamePath);

class SdlFonts final : public FontService {
public:
    SdlFonts();
    ~SdlFonts() override;
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;
    bool Ok() const { return ok_; }

    FontId Resolve(std::string_view path) override;
    FontId Default() override;
    std::string NameOf(FontId font) const override;
    FontMetrics Metrics(FontId font, int px) override;
    float Measure(FontId font, int px, std::string_view utf8) override;
    bool HasGlyph(FontId font, char32_t cp) override;
    FontId FallbackFor(FontId font, char32_t cp) override;

    // An open font at a pixel size (cached, least recently used closed first); nullptr when unusable.
    TTF_Font* Get(FontId font, int px);
    // The file behind an id (nullptr when unknown or missing) and the script its shaping is set to ("" for
    // none), for drawing glyphs the way SDL_ttf measures them.
    const FontFile* FileOf(FontId font) const;
    const std::string& ScriptOf(FontId font) const;

private:
    struct Face {
        std::string name; // game path or fallback name
        FontFile file;
        bool missing = false;
        std::string script; // HarfBuzz script tag for fallbacks ("Hang", "Hani", ...)
    };
    FontId AddFace(std::string name, FontFile file, std::string script = {});
    FontId FallbackFace(const std::string& key, const FontFile& file, const std::string& script);

    bool ok_ = false;
    std::vector<Face> faces_;
    std::map<std::string, FontId, std::less<>> byPath_;
    std::map<std::string, FontId> fallbacks_;
    struct Open {
        FontId font;
        int px;
        TTF_Font* ttf;
    };
    std::list<Open> open_; // most recent first
    std::map<std::string, bool> logged_;
    std::string measureScratch_;
};

} // namespace engine::sdl
