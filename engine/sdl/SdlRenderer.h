#pragma once
// Draws DrawLists with SDL_RenderGeometry into a 1080 x 1920 target texture: one texture (a glyph atlas with a
// white texel for shapes) so a frame is a handful of geometry calls, split only where the blend mode changes.
// Sprites draw from textures of the sprite atlas pages, straight from the frame's sprite vertices.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/sdl/GlyphCache.h"
#include "engine/sdl/SdlFonts.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine::sdl {

class SdlRenderer final : public RenderBackend {
public:
    // `renderer` stays owned by the caller. `fonts` may be null (text is then not drawn).
    SdlRenderer(SDL_Renderer* renderer, SdlFonts* fonts, int width, int height);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;
    bool Ok() const { return target_ != nullptr; }

    void Render(const DrawList& frame) override;
    // Copies the frame to the window, scaled to fit with bars; returns the area used (window pixels).
    void Present();
    // Letter-boxed area of the frame in the window's output, in output pixels.
    struct Box {
        int x, y, w, h;
    };
    Box FrameBox() const;
    // Reads the last rendered frame back (RGBA, top row first).
    bool ReadPixels(std::vector<std::uint8_t>& rgba) const;
    bool SavePng(const std::string& path) const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Geometry calls in the last frame (tests and the frame report).
    int LastDrawCalls() const { return drawCalls_; }
    // The glyph atlas (nullptr without fonts), for tests and benchmarks.
    const GlyphCache* Glyphs() const { return glyphs_.get(); }

private:
    void AddText(const TextRun& run);
    void Flush(int blend);
    void SyncSpritePages();
    void DrawSprites(const DrawList& frame, const DrawCommand& cmd);

    SDL_Renderer* renderer_;
    SdlFonts* fonts_;
    int width_, height_;
    SDL_Texture* target_ = nullptr;
    SDL_Texture* atlas_ = nullptr;
    static constexpr int kAtlas = 2048;
    std::unique_ptr<GlyphCache> glyphs_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
    struct SpritePage {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
    };
    std::vector<SpritePage> spritePages_;
    std::uint64_t spriteGeneration_ = 0;
};

// Writes RGBA pixels as a PNG; false (with a log line) on failure.
bool WritePng(const std::string& path, const std::uint8_t* rgba, int width, int height);

} // namespace engine::sdl
