#pragma once
// One frame of drawing, independent of the backend: coloured triangles, textured sprite quads and text runs
// in logical screen pixels (origin top-left, y down), in draw order, plus a record of what each drawable
// contributed (headless tests and the digest read it).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Color.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr float XMax() const { return x + w; }
    constexpr float YMax() const { return y + h; }
    constexpr Vec2 Center() const { return {x + w / 2, y + h / 2}; }
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr bool operator==(const Rect&) const = default;
    static Rect Intersect(const Rect& a, const Rect& b);
};

enum class BlendMode : std::uint8_t { Alpha, Additive };

// A 2-D affine map: p' = (a*x + b*y + tx, c*x + d*y + ty).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 operator()(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
};

struct DrawVertex {
    Vec2 pos;
    Color color;
};

struct Rgba8 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    static Rgba8 From(const Color& c) {
#if defined(__SSE2__)
        // every sprite of a frame converts its tint: the four channels at once, the same rounding
        const __m128 v = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(&c.r), _mm_setzero_ps()), _mm_set1_ps(1.0f));
        const __m128i n = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
        const __m128i w = _mm_packs_epi32(n, n);
        const auto p = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
        return {std::uint8_t(p), std::uint8_t(p >> 8), std::uint8_t(p >> 16), std::uint8_t(p >> 24)};
#else
        auto b = [](float v) {
            return static_cast<std::uint8_t>((v < 0 ? 0 : v > 1 ? 1 : v) * 255.0f + 0.5f);
        };
        return {b(c.r), b(c.g), b(c.b), b(c.a)};
#endif
    }
};

// Laid out as the backends take it (position, byte colour, texture point), so a frame's sprites go to the
// GPU without another pass over them.
struct SpriteVertex {
    Vec2 pos;
    Rgba8 color;
    Vec2 uv;
};

// One baked picture of a shape (see SpriteAtlas).
struct SpriteImage {
    Rect local;        // area covered, in the shape's local units (x, y is the lower-left corner; y up)
    Vec2 uv0{}, uv1{}; // texture points of the local top-left and bottom-right corners
    std::uint16_t page = 0;
    bool additive = false; // every part of the shape is additive: the picture adds light
    int width = 0, height = 0;
    float pixelsPerUnit = 0; // the scale it was baked at
};

using FontId = std::uint32_t;

struct TextRun {
    FontId font = 0;
    int pixelSize = 0;
    std::string text;
    Vec2 pos;  // top-left of the run's line box
    Vec2 size; // drawn width and line height
    Color color;
    float scale = 1; // drawn size / pixelSize (text rendered at a cached size and scaled)
    std::optional<Rect> clip;
};

struct DrawCommand {
    enum class Kind : std::uint8_t { Triangles, Text, Sprites } kind = Kind::Triangles;
    BlendMode blend = BlendMode::Alpha;
    std::uint16_t page = 0;  // sprite atlas page (sprites)
    std::uint32_t first = 0; // first index (triangles, sprites) or text run
    std::uint32_t count = 0; // index count (triangles, sprites) or number of runs
};

// What one drawable put into the frame.
struct DrawRecord {
    std::string kind;  // "shape", "line", "particles", "text", "image", ...
    std::string actor; // the actor's name
    int sortingOrder = 0;
    Color color;       // the main colour it was drawn with
    std::string label; // text shown, shape or sprite name
    Rect bounds;       // screen bounds of its geometry (empty when it drew nothing)
    std::uint32_t triangles = 0;
    std::uint32_t sprites = 0; // sprite quads
};

// Triangles a drawable added, kept so that while nothing about it changes it can add them again without
// tessellating: vertices as placed, indices from its first vertex, and the blend of each run of indices.
struct TriangleReplay {
    struct Run {
        BlendMode blend;
        std::uint32_t count;
    };
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Run> runs;
};

class DrawList {
public:
    void Clear();

    // Replays are taken and given only while no clip is pushed and nothing is recorded: both would make the
    // same triangles come out differently.
    bool CanReplay() const { return !clipOn_ && !recording_; }
    struct Mark {
        std::size_t vertices, indices;
    };
    Mark MarkTriangles() const { return {vertices_.size(), indices_.size()}; }
    // What was added since `from` (only triangles may have been), into `out` (its room is reused).
    void TakeReplay(const Mark& from, TriangleReplay& out) const;
    // Adds the triangles of `r` again, each run under its blend; the list's blend is left as it was.
    void Replay(const TriangleReplay& r);

    void SetBlend(BlendMode b) {
        if (b != blend_) openTri_ = kNone;
        blend_ = b;
    }
    BlendMode Blend() const { return blend_; }
    // Geometry and text added while a clip is pushed are cut to it (nested clips intersect).
    void PushClip(const Rect& r);
    // A convex clip region (render space, either winding).
    void PushClip(const std::vector<Vec2>& convex);
    void PopClip();
    // Bounding box of the current clip region.
    const std::optional<Rect>& Clip() const { return clip_; }

    // Records cost a few strings per drawable; the headless backend and tests switch them on.
    void SetRecording(bool on) { recordOn_ = on; }
    bool Recording() const { return recordOn_; }
    void BeginRecord(std::string kind, std::string actor, int sortingOrder, Color color,
                     std::string label = {});
    void EndRecord();

    std::uint32_t AddVertex(Vec2 p, Color c) {
        const auto at = static_cast<std::uint32_t>(vertices_.size());
        vertices_.push_back({p, c});
        return at;
    }
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        if (clipOn_)
            ClipTriangle(a, b, c);
        else
            AppendTriangle(a, b, c);
    }
    // A filled polygon (screen space) with a triangulation of it; the first `contour` points (0: all) are its
    // outline, whose edges get a one-pixel fade so shapes look smooth without multisampling.
    void AddFill(const Vec2* pts, const Color* colors, std::size_t n, const std::uint16_t* indices,
                 std::size_t indexCount, bool fringe = true, std::size_t contour = 0);
    // A convex polygon (triangle fan).
    void AddConvex(const Vec2* pts, const Color* colors, std::size_t n, bool fringe = true);
    void AddQuad(const Rect& r, Color c) { AddQuad(r, c, c, c, c); }
    // Corners clockwise from top-left.
    void AddQuad(const Rect& r, Color tl, Color tr, Color br, Color bl);
    // A polyline of per-point widths and colours, with soft edges. Widths under a pixel fade instead of
    // vanishing.
    void AddStroke(const Vec2* pts, const float* widths, const Color* colors, std::size_t n, bool closed);
    void AddStroke(const std::vector<Vec2>& pts, float width, Color c, bool closed);
    // A soft disc: `inner` at the centre fading to `outer` at `radius`.
    void AddRadial(Vec2 center, float radius, Color inner, Color outer, int segments = 32);
    void AddText(TextRun run);
    // The same without building a run: the text is copied into storage the list keeps between frames.
    void AddText(FontId font, int pixelSize, std::string_view text, Vec2 pos, Vec2 size, Color color,
                 float scale = 1);
    // A baked sprite placed by `toRender` (its local units to render space), its colours multiplied by
    // `tint`. Additive images, or an additive list blend, draw additively.
    void AddSprite(const SpriteImage& image, const Affine2D& toRender, Color tint);
    // The same in two steps, so a frame builder can place a sprite while its renderer is at hand and draw it
    // once the frame is sorted: StageSprite writes the four corners (drawn by nothing yet) and returns the
    // first; DrawStaged draws them at that point of the frame, cut to the clip like AddSprite.
    std::uint32_t StageSprite(const SpriteImage& image, const Affine2D& toRender, Color tint) {
        return StageSprite(image, toRender, Rgba8::From(tint));
    }
    std::uint32_t StageSprite(const SpriteImage& image, const Affine2D& toRender, Rgba8 c) {
        SpriteCorners k;
        Corners(image, toRender, k);
        return StageSprite(image, k, toRender.tx, toRender.ty, c);
    }
    // A sprite's corners before the move to (tx, ty): what stays the same while it only moves, so a frame
    // builder can keep them and place the sprite with two additions a corner.
    struct SpriteCorners {
        float x[4], y[4]; // from the top-left, clockwise
    };
    static void Corners(const SpriteImage& image, const Affine2D& m, SpriteCorners& out) {
        const Rect& L = image.local;
        const float x0 = L.x, x1 = L.XMax(), y0 = L.y, y1 = L.YMax();
        // toRender(x, y) = (a*x + b*y + tx, c*x + d*y + ty), the move added last
#if defined(__SSE2__)
        // the four corners at once, each sum in the same order as one at a time
        const __m128 xs = _mm_setr_ps(x0, x1, x1, x0), ys = _mm_setr_ps(y1, y1, y0, y0);
        _mm_storeu_ps(out.x, _mm_add_ps(_mm_mul_ps(_mm_set1_ps(m.a), xs), _mm_mul_ps(_mm_set1_ps(m.b), ys)));
        _mm_storeu_ps(out.y, _mm_add_ps(_mm_mul_ps(_mm_set1_ps(m.c), xs), _mm_mul_ps(_mm_set1_ps(m.d), ys)));
#else
        const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y1, y1, y0, y0};
        for (int k = 0; k < 4; ++k) {
            out.x[k] = m.a * xs[k] + m.b * ys[k];
            out.y[k] = m.c * xs[k] + m.d * ys[k];
        }
#endif
    }
    std::uint32_t StageSprite(const SpriteImage& image, const SpriteCorners& k, float tx, float ty, Rgba8 c) {
        const std::uint32_t first = static_cast<std::uint32_t>(spriteVertexCount_);
        SpriteVertex* q = GrowSpriteVertices(4);
#if defined(__SSE2__)
        const __m128 px = _mm_add_ps(_mm_loadu_ps(k.x), _mm_set1_ps(tx));
        const __m128 py = _mm_add_ps(_mm_loadu_ps(k.y), _mm_set1_ps(ty));
        const __m128 p01 = _mm_unpacklo_ps(px, py), p23 = _mm_unpackhi_ps(px, py);
        const __m128 uv = _mm_loadu_ps(&image.uv0.x); // u0 v0 u1 v1
        const __m128 uv13 = _mm_shuffle_ps(uv, uv, _MM_SHUFFLE(1, 2, 3, 0)); // u0 v1 u1 v0
        _mm_storel_pi(reinterpret_cast<__m64*>(&q[0].pos), p01);
        _mm_storeh_pi(reinterpret_cast<__m64*>(&q[1].pos), p01);
        _mm_storel_pi(reinterpret_cast<__m64*>(&q[2].pos), p23);
        _mm_storeh_pi(reinterpret_cast<__m64*>(&q[3].pos), p23);
        _mm_storel_pi(reinterpret_cast<__m64*>(&q[0].uv), uv);
        _mm_storeh_pi(reinterpret_cast<__m64*>(&q[1].uv), uv13);
        _mm_storeh_pi(reinterpret_cast<__m64*>(&q[2].uv), uv);
        _mm_storel_pi(reinterpret_cast<__m64*>(&q[3].uv), uv13);
        q[0].color = q[1].color = q[2].color = q[3].color = c;
#else
        q[0] = {{k.x[0] + tx, k.y[0] + ty}, c, image.uv0};
        q[1] = {{k.x[1] + tx, k.y[1] + ty}, c, {image.uv1.x, image.uv0.y}};
        q[2] = {{k.x[2] + tx, k.y[2] + ty}, c, image.uv1};
        q[3] = {{k.x[3] + tx, k.y[3] + ty}, c, {image.uv0.x, image.uv1.y}};
#endif
        return first;
    }
    void DrawStaged(std::uint32_t first, std::uint16_t page, BlendMode blend) {
        // most follow a sprite of the same batch: six indices and a count
        if (clipOn_ || recording_ || commands_.empty() ||
            commands_.back().kind != DrawCommand::Kind::Sprites || commands_.back().blend != blend ||
            commands_.back().page != page) {
            DrawStagedSlow(first, page, blend);
            return;
        }
        commands_.back().count += 6;
        AppendQuad(first);
    }

    // `n` staged quads in a row of one page and blend, the k-th from firstOf(k): what n DrawStaged calls add,
    // with one look at the open batch.
    template <class FirstOf> void DrawStagedRun(std::size_t n, std::uint16_t page, BlendMode blend, FirstOf&& firstOf) {
        if (n == 0) return;
        if (clipOn_ || recording_) {
            for (std::size_t k = 0; k < n; ++k)
                DrawStaged(firstOf(k), page, blend);
            return;
        }
        DrawStaged(firstOf(0), page, blend); // opens the batch or extends the open one
        if (n == 1) return;
        commands_.back().count += static_cast<std::uint32_t>(6 * (n - 1));
        std::uint32_t* i = GrowSpriteIndices(6 * (n - 1));
        for (std::size_t k = 1; k < n; ++k, i += 6)
            QuadIndices(i, firstOf(k));
        spriteQuads_ += n - 1;
    }

    const std::vector<DrawVertex>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    const std::vector<DrawCommand>& Commands() const { return commands_; }
    std::span<const TextRun> Texts() const { return {texts_.data(), textCount_}; }
    // Indexed: the indices of the sprite commands are in draw order, the vertices need not be.
    std::span<const SpriteVertex> SpriteVertices() const {
        return {spriteVertices_.data(), spriteVertexCount_};
    }
    std::span<const std::uint32_t> SpriteIndices() const {
        return {spriteIndices_.data(), spriteIndexCount_};
    }
    std::size_t SpriteCount() const { return spriteQuads_; }
    const std::vector<DrawRecord>& Records() const { return records_; }
    std::size_t TriangleCount() const { return indices_.size() / 3; }

private:
    void AppendTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        if (openTri_ == kNone) OpenTriangles();
        commands_[openTri_].count += 3;
        indices_.push_back(a);
        indices_.push_back(b);
        indices_.push_back(c);
        if (recording_) {
            Extend(vertices_[a].pos);
            Extend(vertices_[b].pos);
            Extend(vertices_[c].pos);
        }
    }
    void Extend(Vec2 p);
    DrawCommand& Current(DrawCommand::Kind kind, std::uint16_t page = 0);
    void ClipSprite(const SpriteVertex (&quad)[4], BlendMode blend, std::uint16_t page);
    void OpenTriangles();
    // Room for `count` indices of uncut triangles, already counted in the open triangle command.
    std::uint32_t* AppendIndices(std::size_t count);
    // Record bounds over the vertices of the indices from `from` on.
    void ExtendOverIndices(std::size_t from);
    static constexpr std::size_t kNone = ~std::size_t(0);
    std::size_t openTri_ = kNone; // the command triangles are appended to
    bool clipOn_ = false;
    void ClipTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Where the vertices from `first` on lie against the clip region.
    enum class ClipSide { Inside, Outside, Cut };
    ClipSide Classify(std::uint32_t first) const;
    // Adds a shape's triangles (its vertices from `first` are in place): one wholly inside the clip is
    // appended uncut, one wholly outside is dropped with its vertices; only shapes across an edge cut
    // triangle by triangle.
    template <class F> void ShapeTriangles(std::uint32_t first, F&& triangles) {
        if (clipOn_) {
            const ClipSide side = Classify(first);
            if (side == ClipSide::Outside) {
                vertices_.resize(first);
                return;
            }
            if (side == ClipSide::Inside) {
                clipOn_ = false;
                triangles();
                clipOn_ = true;
                return;
            }
        }
        triangles();
    }

    std::vector<DrawVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<DrawCommand> commands_;
    std::vector<TextRun> texts_; // the first textCount_ are this frame's; the rest keep their strings' room
    std::size_t textCount_ = 0;
    // sprite storage keeps its size between frames (the first counts are this frame's), so a quad is written
    // in place without growing a vector
    SpriteVertex* GrowSpriteVertices(std::size_t n) {
        if (spriteVertexCount_ + n > spriteVertexRoom_) GrowSpriteVertexStorage(spriteVertexCount_ + n);
        SpriteVertex* v = spriteVertices_.data() + spriteVertexCount_;
        spriteVertexCount_ += n;
        return v;
    }
    void GrowSpriteVertexStorage(std::size_t atLeast);
    std::uint32_t* GrowSpriteIndices(std::size_t n) {
        if (spriteIndexCount_ + n > spriteIndices_.size()) GrowSpriteIndexStorage(spriteIndexCount_ + n);
        std::uint32_t* i = spriteIndices_.data() + spriteIndexCount_;
        spriteIndexCount_ += n;
        return i;
    }
    void GrowSpriteIndexStorage(std::size_t atLeast);
    // The two triangles of the quad whose corners start at `first`, into i[0..5].
    static void QuadIndices(std::uint32_t* i, std::uint32_t first) {
#if defined(__SSE2__)
        const __m128i f = _mm_set1_epi32(static_cast<int>(first));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(i), _mm_add_epi32(f, _mm_setr_epi32(0, 1, 2, 0)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(i + 4), _mm_add_epi32(f, _mm_setr_epi32(2, 3, 0, 0)));
#else
        i[0] = first;
        i[1] = first + 1;
        i[2] = first + 2;
        i[3] = first;
        i[4] = first + 2;
        i[5] = first + 3;
#endif
    }
    // The two triangles of the staged quad at `first`.
    void AppendQuad(std::uint32_t first) {
        QuadIndices(GrowSpriteIndices(6), first);
        ++spriteQuads_;
    }
    void DrawStagedSlow(std::uint32_t first, std::uint16_t page,
                        BlendMode blend); // a new batch, a clip or a record
    std::vector<SpriteVertex> spriteVertices_;
    std::vector<std::uint32_t> spriteIndices_;
    std::size_t spriteVertexCount_ = 0, spriteIndexCount_ = 0;
    std::size_t spriteVertexRoom_ = 0; // spriteVertices_.size(), without a division by the vertex size
    std::size_t spriteQuads_ = 0;
    std::vector<DrawRecord> records_;
    std::vector<std::vector<Vec2>> clipStack_; // counter-clockwise in render space; empty: nothing visible
    std::size_t clipDepth_ = 0;                // the first clipDepth_ are pushed; the rest keep their room
    std::optional<Rect> clip_;
    BlendMode blend_ = BlendMode::Alpha;
    bool recordOn_ = true;
    bool recording_ = false;
    bool hasBounds_ = false;
    float minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
    std::uint32_t recordStartIndex_ = 0;
    std::size_t recordStartSprites_ = 0;
    // scratch
    std::vector<Vec2> normals_;
    std::vector<std::uint32_t> ring_;
};

// Ear-clipping triangulation of a simple polygon (either winding). Returns index triples; empty when the
// polygon has fewer than three points.
std::vector<std::uint16_t> Triangulate(const std::vector<Vec2>& polygon);
float SignedArea(const Vec2* pts, std::size_t n);

} // namespace engine
