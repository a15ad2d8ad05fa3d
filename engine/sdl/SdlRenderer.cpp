/*
 * Turns a draw list into SDL geometry calls on an off-screen texture, then scales that texture to
 * the window or reads it back as pixels or a PNG. Render copies the shape vertices into verts_ and
 * walks the commands in order, collecting indices in indices_ until Flush sends them as one call
 * on the text atlas. Sprites bypass that batch and draw from page textures, which SyncSpritePages
 * must bring up to date first. Present and ReadPixels use whatever the last Render left in
 * target_.
 */
#include "engine/sdl/SdlRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"

namespace engine::sdl {

// the frame's sprite vertices are handed to SDL as they are
static_assert(sizeof(SpriteVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(SpriteVertex, pos) == offsetof(SDL_Vertex, position));
static_assert(offsetof(SpriteVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(SpriteVertex, uv) == offsetof(SDL_Vertex, tex_coord));
// DrawSprites casts a pointer to the vertex colour to SDL_Color*, so the two types have to agree.
static_assert(sizeof(Rgba8) == sizeof(SDL_Color));

namespace {
SDL_Color ToSdl(const Color& c) {
    // Clamping comes before the scaling because a value above 1 would not fit in 8 bits: 1.2
    // becomes 255, and 0.5 gives 127.5, which rounds to 128.
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
} // namespace

// A failed construction leaves target_ null. Ok() reports that, and Render, Present and ReadPixels
// then return early.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlFonts* fonts, int width, int height)
    : renderer_(renderer)
    , fonts_(fonts)
    , width_(width)
    , height_(height) {
    // ABGR8888 names a packed 32-bit value, so on a little-endian machine the bytes lie in memory
    // as R, G, B, A.
    target_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!target_) {
        log::Error("render: cannot make the ", width_, "x", height_, " frame texture: ", SDL_GetError());
        return;
    }
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    // Present copies the frame opaquely; the alpha left in the target by blending must not mix it
    // with the black bars.
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    atlas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kAtlas, kAtlas);
    if (!atlas_) {
        log::Error("render: cannot make the text atlas: ", SDL_GetError());
        // Dropping the target as well lets the single target_ check stand for both textures.
        SDL_DestroyTexture(target_);
        target_ = nullptr;
        return;
    }
    SDL_SetTextureBlendMode(atlas_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(atlas_, SDL_ScaleModeLinear);
    // a white block in the corner: shapes sample it so they share the glyphs' texture
    std::vector<Uint32> white(8 * 8, 0xffffffffu);
    const SDL_Rect r{0, 0, 8, 8};
    SDL_UpdateTexture(atlas_, &r, white.data(), 8 * 4);
    // The callback captures this, so the renderer must keep its address while the cache lives.
    // Without fonts glyphs_ stays null and AddText does nothing.
    if (fonts_)
        glyphs_ = std::make_unique<GlyphCache>(
            *fonts_, kAtlas, 10, [this](int x, int y, int w, int h, const std::uint32_t* pixels) {
                const SDL_Rect dst{x, y, w, h};
                SDL_UpdateTexture(atlas_, &dst, pixels, w * 4);
            });
}

// SDL_DestroyRenderer also frees the textures made from it, so this has to run before the caller
// destroys the SDL_Renderer.
SdlRenderer::~SdlRenderer() {
    for (SpritePage& p : spritePages_)
        if (p.texture) SDL_DestroyTexture(p.texture);
    if (atlas_) SDL_DestroyTexture(atlas_);
    if (target_) SDL_DestroyTexture(target_);
}

// A blend of 1 is additive and other values mean alpha blending. Render's starting value of -1
// never gets past the empty check. Only indices_ is cleared, because later batches still index the
// same verts_.
void SdlRenderer::Flush(int blend) {
    if (indices_.empty()) return;
    if (blend == 1) {
        // the software renderer draws a call of one uniform colour as a plain copy, which loses the additive
        // blend; one channel of one vertex a step off keeps it on the blending path
        bool uniform = true;
        const SDL_Color c0 = verts_[static_cast<std::size_t>(indices_[0])].color;
        for (int i : indices_) {
            const SDL_Color& c = verts_[static_cast<std::size_t>(i)].color;
            if (c.r != c0.r || c.g != c0.g || c.b != c0.b || c.a != c0.a) {
                uniform = false;
                break;
            }
        }
        if (uniform) {
            // Alpha 200 becomes 199, but 0 becomes 1 because subtracting would wrap to 255. The
            // edit is made in verts_, which Render fills afresh, so it does not add up over
            // frames.
            SDL_Color& c = verts_[static_cast<std::size_t>(indices_.back())].color;
            c.a = c.a > 0 ? Uint8(c.a - 1) : Uint8(1);
        }
    }
    SDL_SetTextureBlendMode(atlas_, blend == 1 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    // every call shares the frame's vertex array; only the indices differ
    SDL_RenderGeometry(renderer_, atlas_, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++drawCalls_;
    indices_.clear();
}

// Keeps one texture per atlas page at the same index, which is how DrawSprites finds it from
// cmd.page. A new atlas generation discards them all. Version 0 marks a texture that has had no
// upload yet.
void SdlRenderer::SyncSpritePages() {
    SpriteAtlas& atlas = SpriteAtlas::Shared();
    if (spriteGeneration_ != atlas.Generation()) {
        for (SpritePage& p : spritePages_)
            if (p.texture) SDL_DestroyTexture(p.texture);
        spritePages_.clear();
        spriteGeneration_ = atlas.Generation();
    }
    constexpr int n = SpriteAtlas::kPageSize;
    for (std::size_t i = 0; i < atlas.PageCount(); ++i) {
        if (i == spritePages_.size()) {
            SpritePage p;
            p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, n, n);
            if (!p.texture) log::Error("render: cannot make a sprite atlas page: ", SDL_GetError());
            else SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
            // A page whose texture failed is stored too, so later indices still match. It is
            // skipped when drawing and not retried until the generation changes.
            spritePages_.push_back(p);
        }
        SpritePage& mine = spritePages_[i];
        const SpriteAtlas::Page& page = atlas.GetPage(i);
        if (!mine.texture || mine.version == page.version) continue;
        // only the rows baked since our last upload, when nobody else took the page in between
        int y0 = 0, y1 = n;
        // The dirty rows only bridge the gap from uploadedVersion, so a texture at another version
        // takes the whole page. With rows 100 to 140 dirty, the rectangle starts at 100, is 40
        // high, and the source pointer skips 100 full rows.
        if (mine.version != 0 && mine.version == page.uploadedVersion && page.dirtyY1 > page.dirtyY0) {
            y0 = page.dirtyY0;
            y1 = page.dirtyY1;
        }
        const SDL_Rect r{0, y0, n, y1 - y0};
        SDL_UpdateTexture(mine.texture, &r, page.rgba.data() + std::size_t(y0) * n * 4, n * 4);
        atlas.MarkUploaded(i);
        mine.version = page.version;
    }
}

void SdlRenderer::DrawSprites(const DrawList& frame, const DrawCommand& cmd) {
    if (cmd.page >= spritePages_.size() || !spritePages_[cmd.page].texture || cmd.count == 0) return;
    SDL_Texture* tex = spritePages_[cmd.page].texture;
    SDL_SetTextureBlendMode(tex, cmd.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    const SpriteVertex* v = frame.SpriteVertices().data();
    constexpr int stride = sizeof(SpriteVertex);
    // The indices count from the start of the frame's sprite vertices, so the whole array is
    // passed each time and only the index range is narrowed to the command.
    SDL_RenderGeometryRaw(renderer_, tex, &v->pos.x, stride, reinterpret_cast<const SDL_Color*>(&v->color), stride,
                          &v->uv.x, stride, static_cast<int>(frame.SpriteVertices().size()),
                          frame.SpriteIndices().data() + cmd.first, static_cast<int>(cmd.count),
                          sizeof(std::uint32_t));
    ++drawCalls_;
}

void SdlRenderer::AddText(const TextRun& run) {
    if (!glyphs_) return;
    const SDL_Color col = ToSdl(run.color);
    const float k = 1.0f / kAtlas;
    for (const GlyphCache::Quad& q : glyphs_->Layout(run.font, run.pixelSize, run.text)) {
        float x0 = run.pos.x + float(q.x) * run.scale, y0 = run.pos.y + float(q.y) * run.scale;
        float x1 = x0 + float(q.w) * run.scale, y1 = y0 + float(q.h) * run.scale;
        // Texture coordinates stay in atlas pixels until the vertices are built, where k brings
        // them to the 0 to 1 range.
        float u0 = float(q.u), v0 = float(q.v), u1 = float(q.u + q.w), v1 = float(q.v + q.h);
        if (run.clip) {
            const Rect c = *run.clip;
            // Trims one axis and moves the texture edge by the same share. A quad from 10 to 30
            // with texture 100 to 120 and lo 15 starts at 15 with texture 105. Both spans are
            // taken before trimming, so the second cut keeps the original proportions.
            auto cut = [](float& a0, float& a1, float& t0, float& t1, float lo, float hi) {
                const float span = a1 - a0, tspan = t1 - t0;
                if (span <= 0) return;
                if (a0 < lo) {
                    t0 += tspan * (lo - a0) / span;
                    a0 = lo;
                }
                if (a1 > hi) {
                    t1 -= tspan * (a1 - hi) / span;
                    a1 = hi;
                }
            };
            cut(x0, x1, u0, u1, c.x, c.XMax());
            cut(y0, y1, v0, v1, c.y, c.YMax());
            // A quad wholly outside the clip comes out inverted: 10 to 30 against lo 40 gives 40
            // to 30.
            if (x1 <= x0 || y1 <= y0) continue;
        }
        // After 100 shape vertices the first glyph gets 100 to 103, drawn as triangles 100, 101,
        // 102 and 100, 102, 103.
        const int base = static_cast<int>(verts_.size());
        verts_.push_back({{x0, y0}, col, {u0 * k, v0 * k}});
        verts_.push_back({{x1, y0}, col, {u1 * k, v0 * k}});
        verts_.push_back({{x1, y1}, col, {u1 * k, v1 * k}});
        verts_.push_back({{x0, y1}, col, {u0 * k, v1 * k}});
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void SdlRenderer::Render(const DrawList& frame) {
    if (!target_) return;
    if (glyphs_) glyphs_->BeginFrame();
    if (frame.SpriteCount() > 0) SyncSpritePages();
    drawCalls_ = 0;
    SDL_SetRenderTarget(renderer_, target_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // The middle of the 8 x 8 white block, so linear filtering has only white neighbours to read.
    const SDL_FPoint white{4.0f / kAtlas, 4.0f / kAtlas};
    const auto& V = frame.Vertices();
    const auto& I = frame.Indices();
    // shapes keep their vertex numbers; text quads are added after them
    verts_.resize(V.size());
    for (std::size_t i = 0; i < V.size(); ++i)
        verts_[i] = {{V[i].pos.x, V[i].pos.y}, ToSdl(V[i].color), white};
    indices_.clear();
    int blend = -1;
    for (const DrawCommand& cmd : frame.Commands()) {
        const int b = cmd.blend == BlendMode::Additive ? 1 : 0;
        if (b != blend) {
            Flush(blend);
            blend = b;
        }
        if (cmd.kind == DrawCommand::Kind::Sprites) {
            // Sprites use another texture, so the pending shapes and text must go out first or
            // they would paint over sprites that come after them.
            Flush(blend);
            DrawSprites(frame, cmd);
            continue;
        }
        // Neighbouring triangle and text commands with the same blend mode end up in one batch.
        if (cmd.kind == DrawCommand::Kind::Triangles) {
            for (std::uint32_t k = cmd.first; k < cmd.first + cmd.count; ++k)
                indices_.push_back(static_cast<int>(I[k]));
            continue;
        }
        for (std::uint32_t t = cmd.first; t < cmd.first + cmd.count; ++t)
            AddText(frame.Texts()[t]);
    }
    Flush(blend);
    SDL_SetRenderTarget(renderer_, nullptr);
}

SdlRenderer::Box SdlRenderer::FrameBox() const {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // Falling back to the frame's own size avoids a zero scale when there is no usable output.
    if (ow <= 0 || oh <= 0) return {0, 0, width_, height_};
    // largest box of the frame's aspect that fits: bars on the sides or above and below
    const double scale = std::min(double(ow) / width_, double(oh) / height_);
    // A 1080 x 1920 frame in a 1920 x 1080 output has scale 0.5625, so w is 607.5 rounded to 608,
    // h is 1080 and x is 656.
    const int w = std::max(1, int(std::lround(width_ * scale))),
              h = std::max(1, int(std::lround(height_ * scale)));
    return {(ow - w) / 2, (oh - h) / 2, w, h};
}

void SdlRenderer::Present() {
    if (!target_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // SDL does not keep the back buffer's contents after a present, so the bars need clearing
    // every time.
    SDL_RenderClear(renderer_);
    const Box b = FrameBox();
    const SDL_Rect dst{b.x, b.y, b.w, b.h};
    SDL_RenderCopy(renderer_, target_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

bool SdlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba) const {
    if (!target_) return false;
    rgba.assign(std::size_t(width_) * height_ * 4, 0);
    // SDL_RenderReadPixels reads the current target, so the frame texture is selected first and
    // released before rc is checked, on failure too.
    SDL_SetRenderTarget(renderer_, target_);
    const int rc =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), width_ * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (rc != 0) {
        log::Error("render: cannot read the frame back: ", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlRenderer::SavePng(const std::string& path) const {
    std::vector<std::uint8_t> px;
    if (!ReadPixels(px)) return false;
    return WritePng(path, px.data(), width_, height_);
}

bool WritePng(const std::string& path, const std::uint8_t* rgba, int width, int height) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        log::Error("screenshot: cannot write ", path);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no handlers given, a libpng error in a later call jumps back to this setjmp with a
    // nonzero value and takes the same cleanup path. The null checks come first because png_jmpbuf
    // needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        log::Error("screenshot: PNG encoding failed for ", path);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba + std::size_t(y) * width * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only on close, so a full disk can first show up here.
    const bool ok = std::fclose(f) == 0;
    if (!ok) log::Error("screenshot: could not finish writing ", path);
    return ok;
}

} // namespace engine::sdl
