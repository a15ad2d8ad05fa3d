/*
 * Turns a run of text into quads that point into an atlas. Layout asks Shape for the run's glyph
 * positions, then looks each glyph up; one that is absent goes through GlyphFor, which rasterises
 * it with FreeType, takes room from Allocate and hands the pixels to the upload callback. Faces
 * and shaped runs are kept most recent first, up to a fixed limit. BeginFrame has to run once per
 * frame, because the frame number it advances tells Allocate which shelves are idle.
 */
#include "engine/sdl/GlyphCache.h"

#include <SDL2/SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::sdl {

namespace {
constexpr std::size_t kMaxFaces = 32;
constexpr std::size_t kMaxShaped = 4096;
// SDL_ttf's own load flags with light hinting: the same advances and bitmaps as its measurements
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;

// Packs font, size and glyph index into one map key: font 2 at 40 px, glyph 7 gives
// 0x0002002800000007. The fields stay apart while the font id and px each fit 16 bits.
std::uint64_t GlyphKey(FontId font, int px, std::uint32_t index) {
    return (std::uint64_t(font) << 48) | (std::uint64_t(px & 0xFFFF) << 32) | index;
}
// Rounds a height up to a multiple of 8 so glyphs of nearly equal height share shelves: 17 and 24
// both give 24, 25 gives 32.
int ShelfClass(int h) {
    return (h + 7) / 8 * 8;
}
} // namespace

struct GlyphCache::Face {
    FontId font = 0;
    int px = 0;
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    hb_script_t script = HB_SCRIPT_UNKNOWN;
    int ascent = 0;
    Face(FontId f, int p)
        : font(f)
        , px(p) {}
    ~Face() {
        if (hb) hb_font_destroy(hb);
        if (ft) FT_Done_Face(ft);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
};

GlyphCache::GlyphCache(SdlFonts& fonts, int size, int top, Upload upload)
    : fonts_(fonts)
    , size_(size)
    , top_(top)
    , upload_(std::move(upload))
    , nextShelfY_(top) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        log::Error("text: FreeType could not start; text is not drawn");
        return;
    }
    library_ = lib;
}

GlyphCache::~GlyphCache() {
    // Faces must go before the library: FT_Done_FreeType frees the faces still open in it, and
    // ~Face would then release them a second time.
    faces_.clear();
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

GlyphCache::Face* GlyphCache::FaceFor(FontId font, int px) {
    for (auto it = faces_.begin(); it != faces_.end(); ++it)
        if ((*it)->font == font && (*it)->px == px) {
            faces_.splice(faces_.begin(), faces_, it);
            return faces_.front()->ft ? faces_.front().get() : nullptr;
        }
    faces_.push_front(std::make_unique<Face>(font, px));
    if (faces_.size() > kMaxFaces) faces_.pop_back();
    Face* f = faces_.front().get();
    // an id SDL_ttf cannot open stays unopened here too (remembered, so it is not retried every frame)
    const FontFile* file = fonts_.FileOf(font);
    TTF_Font* ttf = file ? fonts_.Get(font, px) : nullptr;
    if (!ttf || !library_) return nullptr;
    FT_Face ft = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(library_), file->file.c_str(), file->faceIndex, &ft) != 0) {
        log::Error("text: FreeType cannot open ", file->file);
        return nullptr;
    }
    // Sizes are in 26.6 fixed point, and a resolution of 0 means 72 dpi, where a point is a pixel:
    // px 40 is passed as 2560.
    FT_Set_Char_Size(ft, 0, FT_F26Dot6(px) * 64, 0, 0);
    f->ft = ft;
    f->hb = hb_ft_font_create_referenced(ft);
    hb_ft_font_set_load_flags(f->hb, kLoadFlags);
    const std::string& script = fonts_.ScriptOf(font);
    if (!script.empty()) f->script = hb_script_from_string(script.c_str(), int(script.size()));
    f->ascent = TTF_FontAscent(ttf);
    return f;
}

GlyphCache::Shaped* GlyphCache::Shape(FontId font, int px, std::string_view text) {
    // Font and px go in as raw bytes of fixed length, so the text after them cannot make two
    // different runs share a key.
    key_.clear();
    key_.append(reinterpret_cast<const char*>(&font), sizeof font);
    key_.append(reinterpret_cast<const char*>(&px), sizeof px);
    key_.append(text);
    if (auto it = shaped_.find(key_); it != shaped_.end()) {
        shapedLru_.splice(shapedLru_.begin(), shapedLru_, it->second.lru);
        return &it->second;
    }
    Face* face = FaceFor(font, px);
    if (!face) return nullptr;
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, face->script);
    hb_buffer_add_utf8(buf, text.data(), int(text.size()), 0, int(text.size()));
    const hb_feature_t kern{HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    hb_shape(face->hb, buf, &kern, 1);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    Shaped s{font, px, {}, 0, {}};
    s.glyphs.reserve(n);
    hb_position_t x = 0, y = 0;
    // x stays in 26.6 units and is cut to pixels only per glyph, so fractions carry over: three
    // advances of 10.5 px (672 each) sum to 2016, which is 31 px, not 30. HarfBuzz measures y
    // upwards, hence y_offset is subtracted from the baseline.
    for (unsigned i = 0; i < n; ++i) {
        const hb_position_t gx = x + pos[i].x_offset;
        const hb_position_t gy = y + face->ascent * 64 - pos[i].y_offset;
        s.glyphs.push_back({info[i].codepoint, int(gx >> 6), int(gy >> 6)});
        x += pos[i].x_advance;
        y += pos[i].y_advance;
    }
    s.advance = int(x >> 6);
    hb_buffer_destroy(buf);
    ++stats_.runsShaped;
    if (shaped_.size() >= kMaxShaped) {
        const std::string* oldest = shapedLru_.back();
        shapedLru_.pop_back();
        shaped_.erase(*oldest);
    }
    auto [it, ok] = shaped_.emplace(key_, std::move(s));
    shapedLru_.push_front(&it->first);
    it->second.lru = shapedLru_.begin();
    return &it->second;
}

void GlyphCache::BeginFrame() {
    ++frame_;
    // Shelves keep the height they were cut for, so an atlas cut into short shelves (say, by text scaling in)
    // has no room for taller glyphs even once those are idle. Nothing of the last frame is drawn any more:
    // start empty, and this frame's glyphs pack afresh.
    if (repack_) {
        repack_ = false;
        // Glyphs hold indices into shelves_, so both are emptied together. Shaped runs survive, as
        // they hold glyph indices and pen positions but nothing about the atlas.
        glyphs_.clear();
        shelves_.clear();
        nextShelfY_ = top_;
        ++stats_.repacks;
    }
}

// Returns the index of a shelf with room for a w x h block and its corner in x and y, or -1. It
// tries a shelf of the same height class, then a new shelf, then an idle one. GlyphFor must mark
// the shelf as used straight afterwards, or a later call in the same frame could take it again.
int GlyphCache::Allocate(int w, int h, int& x, int& y) {
    const int cls = ShelfClass(h);
    if (w > size_ || cls > size_ - top_) return -1;
    for (std::size_t i = 0; i < shelves_.size(); ++i) {
        Shelf& s = shelves_[i];
        if (s.h == cls && s.x + w <= size_) {
            x = s.x;
            y = s.y;
            s.x += w;
            return int(i);
        }
    }
    if (nextShelfY_ + cls <= size_) {
        Shelf& s = shelves_.emplace_back();
        s.y = nextShelfY_;
        s.h = cls;
        nextShelfY_ += cls;
        x = 0;
        y = s.y;
        s.x = w;
        return int(shelves_.size() - 1);
    }
    // full: reuse the shelf idle longest among those tall enough; this frame's glyphs stay
    int victim = -1;
    for (std::size_t i = 0; i < shelves_.size(); ++i) {
        const Shelf& s = shelves_[i];
        if (s.h < cls || s.lastUsed >= frame_) continue;
        if (victim < 0 || s.lastUsed < shelves_[std::size_t(victim)].lastUsed ||
            (s.lastUsed == shelves_[std::size_t(victim)].lastUsed && s.h < shelves_[std::size_t(victim)].h))
            victim = int(i);
    }
    if (victim < 0) return -1;
    Shelf& s = shelves_[std::size_t(victim)];
    // Their pixels are about to be overwritten, so these glyphs must miss in the cache and be
    // rasterised again when next needed.
    for (std::uint64_t k : s.keys)
        glyphs_.erase(k);
    s.keys.clear();
    ++stats_.shelvesReused;
    x = 0;
    y = s.y;
    s.x = w;
    return victim;
}

const GlyphCache::Glyph* GlyphCache::GlyphFor(Face& face, std::uint32_t index) {
    const std::uint64_t key = GlyphKey(face.font, face.px, index);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        if (it->second.shelf >= 0) shelves_[std::size_t(it->second.shelf)].lastUsed = frame_;
        return &it->second;
    }
    if (FT_Load_Glyph(face.ft, index, kLoadFlags) != 0) return nullptr;
    FT_GlyphSlot slot = face.ft->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
    const FT_Bitmap& bm = slot->bitmap;
    Glyph g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.w = int(bm.width);
    g.h = int(bm.rows);
    // A blank glyph such as a space takes no room: it is cached with shelf -1 and Layout skips it.
    if (g.w > 0 && g.h > 0) {
        // a transparent border keeps scaled text from sampling its neighbours
        const int bw = g.w + 2, bh = g.h + 2;
        int ax = 0, ay = 0;
        const int shelf = Allocate(bw, bh, ax, ay);
        if (shelf < 0) {
            ++stats_.glyphsDropped;
            repack_ = true;
            if (!fullLogged_) log::Info("text atlas full; some glyphs wait for room");
            fullLogged_ = true;
            return nullptr;
        }
        pixels_.assign(std::size_t(bw) * std::size_t(bh), 0x00FFFFFFu);
        for (int r = 0; r < g.h; ++r) {
            const unsigned char* row = bm.buffer + std::ptrdiff_t(r) * bm.pitch;
            // Skips the border's top row and left column: with g.w 3, bw is 5 and the first pixel
            // lands at index 6.
            std::uint32_t* out = pixels_.data() + std::size_t(r + 1) * std::size_t(bw) + 1;
            for (int c = 0; c < g.w; ++c) {
                std::uint32_t a = 0;
                // MONO packs eight pixels per byte, highest bit first: c 10 is bit 5 of byte 1. Of
                // BGRA only the alpha is kept, so a colour glyph becomes a silhouette.
                switch (bm.pixel_mode) {
                case FT_PIXEL_MODE_GRAY: a = row[c]; break;
                case FT_PIXEL_MODE_MONO: a = (row[c >> 3] >> (7 - (c & 7))) & 1 ? 255 : 0; break;
                case FT_PIXEL_MODE_BGRA: a = row[c * 4 + 3]; break;
                default: break;
                }
                out[c] = (a << 24) | 0x00FFFFFFu;
            }
        }
        upload_(ax, ay, bw, bh, pixels_.data());
        g.x = ax + 1;
        g.y = ay + 1;
        g.shelf = shelf;
        Shelf& s = shelves_[std::size_t(shelf)];
        s.lastUsed = frame_;
        s.keys.push_back(key);
    }
    ++stats_.glyphsRasterised;
    return &glyphs_.emplace(key, g).first->second;
}

const std::vector<GlyphCache::Quad>& GlyphCache::Layout(FontId font, int px, std::string_view text) {
    quads_.clear();
    lastAdvance_ = 0;
    if (text.empty() || px <= 0) return quads_;
    Shaped* s = Shape(font, px, text);
    if (!s) return quads_;
    lastAdvance_ = s->advance;
    // The face is fetched only when a glyph is absent from the atlas, so a run whose glyphs are
    // all there needs no FreeType work here.
    Face* face = nullptr;
    int minX = 0, minY = 0;
    for (const Placed& p : s->glyphs) {
        const Glyph* g = nullptr;
        if (auto it = glyphs_.find(GlyphKey(font, px, p.glyph)); it != glyphs_.end()) {
            g = &it->second;
            if (g->shelf >= 0) shelves_[std::size_t(g->shelf)].lastUsed = frame_;
        } else {
            if (!face) face = FaceFor(font, px);
            if (!face) return quads_;
            g = GlyphFor(*face, p.glyph);
        }
        if (!g || g->w == 0) continue;
        // top counts upwards from the baseline: with the baseline at 30 and top 22 the quad starts
        // at y 8.
        const Quad q{p.x + g->left, p.y - g->top, g->w, g->h, g->x, g->y};
        minX = std::min(minX, q.x);
        minY = std::min(minY, q.y);
        quads_.push_back(q);
    }
    // a glyph reaching left of the pen's start or above the line moves the whole run, as a rendered line would
    if (minX < 0 || minY < 0)
        for (Quad& q : quads_) {
            // With minX -2 everything moves 2 px right; lastAdvance_ keeps the unshifted pen
            // width.
            q.x -= minX;
            q.y -= minY;
        }
    return quads_;
}

} // namespace engine::sdl
