#pragma once
// Text drawn from a glyph atlas. A run is shaped once (HarfBuzz over FreeType, set up as SDL_ttf sets itself
// up, so glyph positions agree with the widths layout measured) and each glyph is rasterised once per font and
// size: a score that changes every frame only looks up glyphs it already has. When the atlas fills, the shelf
// of glyphs unused for longest is reused; glyphs drawn in the current frame are never evicted.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/sdl/SdlFonts.h"

namespace engine::sdl {

class GlyphCache {
public:
    // One glyph of a run: where it goes (pixels from the run's top-left) and where it is in the atlas.
    struct Quad {
        int x, y, w, h;
        int u, v;
    };
    // Copies a w x h block of pixels (ABGR8888: white, alpha = coverage) into the atlas at (x, y).
    using Upload = std::function<void(int x, int y, int w, int h, const std::uint32_t* pixels)>;
    struct Stats {
        std::uint64_t glyphsRasterised = 0;
        std::uint64_t runsShaped = 0;
        std::uint64_t shelvesReused = 0;
        std::uint64_t glyphsDropped = 0; // did not fit even after eviction (drawn once room is free)
        std::uint64_t repacks = 0;       // the atlas started empty because its shelves no longer fitted
    };

    // The atlas is `size` pixels square; rows above `top` belong to someone else.
    GlyphCache(SdlFonts& fonts, int size, int top, Upload upload);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // Starts a frame: glyphs used from now on stay until the next frame starts.
    void BeginFrame();
    // The glyphs of `text` in `font` at `px` pixels; valid until the next call.
    const std::vector<Quad>& Layout(FontId font, int px, std::string_view text);
    // The run's width as drawn (pen advance), for tests comparing against measurement.
    int LastAdvance() const { return lastAdvance_; }
    const Stats& GetStats() const { return stats_; }
    std::size_t GlyphCount() const { return glyphs_.size(); }

private:
    struct Face;
    struct Placed {
        std::uint32_t glyph; // font glyph index
        int x, y;            // pen position from the run's top-left, pixels (baseline in y)
    };
    struct Shaped {
        FontId font;
        int px;
        std::vector<Placed> glyphs;
        int advance = 0;
        std::list<const std::string*>::iterator lru;
    };
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0; // atlas rectangle
        int left = 0, top = 0;          // bitmap offset from the pen, y up
        int shelf = -1;
    };
    struct Shelf {
        int y = 0, h = 0;
        int x = 0;
        std::uint64_t lastUsed = 0;
        std::vector<std::uint64_t> keys;
    };

    Face* FaceFor(FontId font, int px);
    Shaped* Shape(FontId font, int px, std::string_view text);
    const Glyph* GlyphFor(Face& face, std::uint32_t index);
    int Allocate(int w, int h, int& x, int& y);

    SdlFonts& fonts_;
    int size_, top_;
    Upload upload_;
    void* library_ = nullptr; // FT_Library
    std::list<std::unique_ptr<Face>> faces_; // most recent first
    std::unordered_map<std::string, Shaped> shaped_;
    std::list<const std::string*> shapedLru_; // most recent first
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::vector<Shelf> shelves_;
    int nextShelfY_;
    std::uint64_t frame_ = 1;
    std::string key_;
    std::vector<Quad> quads_;
    std::vector<std::uint32_t> pixels_;
    int lastAdvance_ = 0;
    Stats stats_;
    bool fullLogged_ = false;
    bool repack_ = false; // a glyph found no shelf: start the atlas empty at the next frame
};

} // namespace engine::sdl
