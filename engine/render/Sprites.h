#pragma once
// Renderers for what is drawn by the thousand: a shape shown as its baked atlas picture (one textured quad),
// alone or as a batch of instances. They look like the ShapeRenderer of the same shape; a hit flash
// (emission), a material swap or a perspective camera draws the shape itself for as long as it lasts.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Shape.h"
#include "engine/render/SpriteAtlas.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace detail {
// The picture of one shape at the last scale asked for, so steady frames skip the atlas lookup.
class SpriteCache {
public:
    const SpriteImage* Get(const ShapeRef& shape, float pixelsPerUnit);
    // The same from the square of the scale (an affine map's determinant), with no root taken while the
    // scale stays within the cached step.
    const SpriteImage* GetBySquare(const ShapeRef& shape, float pixelsPerUnitSquared) {
        if (shape.get() == shape_ && pixelsPerUnitSquared >= lo2_ && pixelsPerUnitSquared < hi2_ &&
            generation_ == SpriteAtlas::Shared().Generation())
            return image_;
        return Get(shape, std::sqrt(pixelsPerUnitSquared));
    }

private:
    const Shape* shape_ = nullptr;
    const SpriteImage* image_ = nullptr;
    std::uint64_t generation_ = 0;
    float lo_ = 0, hi_ = -1; // the scales that round to the cached step
    float lo2_ = 0, hi2_ = -1; // and their squares
};
// A sprite's corners as last placed under a flat view, with what they were made from: while only its
// position changes (most sprites only move) they are placed again with the new move.
struct SpritePlacement {
    const Shape* shape = nullptr;
    const SpriteImage* image = nullptr;
    std::uint64_t generation = 0;
    Quat rotation;
    Vec3 scale;
    float pixelsPerUnit = 0; // right after the scale: the two are compared as one
    DrawList::SpriteCorners corners;
    // the tint last worked out, with the colour and the ambient light's version it came from (0: unlit)
    Color tintOf = Color::Clear();
    std::uint32_t ambientOf = ~std::uint32_t(0);
    Rgba8 tint{0, 0, 0, 0};
    // Bit for bit the same turn, scale and view scale as when the corners were made.
    bool Holds(const Shape* s, const Quat& q, const Vec3& sc, float ppu, std::uint64_t gen) const {
        if (s != shape || gen != generation) return false;
#if defined(__SSE2__)
        const __m128i r = _mm_cmpeq_epi32(_mm_castps_si128(_mm_loadu_ps(&q.x)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(&rotation)));
        const __m128i k = _mm_cmpeq_epi32(_mm_castps_si128(_mm_setr_ps(sc.x, sc.y, sc.z, ppu)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(&scale)));
        return _mm_movemask_epi8(_mm_and_si128(r, k)) == 0xffff;
#else
        return std::memcmp(&q, &rotation, sizeof(Quat)) == 0 && std::memcmp(&sc, &scale, sizeof(Vec3)) == 0 &&
               std::memcmp(&ppu, &pixelsPerUnit, sizeof(float)) == 0;
#endif
    }
    bool HoldsTint(const Color& c, std::uint32_t ambient) const {
        if (ambient != ambientOf) return false;
#if defined(__SSE2__)
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&c)),
                                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(&tintOf)))) == 0xffff;
#else
        return std::memcmp(&c, &tintOf, sizeof(Color)) == 0;
#endif
    }
};
static_assert(offsetof(SpritePlacement, pixelsPerUnit) == offsetof(SpritePlacement, scale) + 3 * sizeof(float));
static_assert(sizeof(Quat) == 4 * sizeof(float) && sizeof(Color) == 4 * sizeof(float));
} // namespace detail

// A sprite placed in a draw list ahead of its turn (DrawList::StageSprite).
struct StagedSprite {
    std::uint32_t first = 0;
    std::uint16_t page = 0;
    BlendMode blend = BlendMode::Alpha;
};

// One actor, one quad: bullets, pickups, sparks.
class SpriteRenderer final : public RendererKind<SpriteRenderer> {
public:
    ShapeRef shape;
    void SetSprite(ShapeRef s) { shape = std::move(s); }
    // A sprite of the library by name; a missing one logs and leaves the current sprite.
    bool SetSprite(std::string_view name);
    void Draw(RenderContext& ctx) override;
    // What Draw adds, staged in `ctx.list` while the frame is gathered, with the sprite's camera distance.
    // False when this frame it draws itself (no picture, a flash or material swap, a perspective camera).
    // Inline: the frame builder stages thousands of sprites a frame, nearly all under a flat view.
#if defined(__GNUC__)
    [[gnu::always_inline]]
#endif
    bool Stage(RenderContext& ctx, StagedSprite& out, float& distance) {
        if (!ctx.FlatView()) return StageUnderAnyView(ctx, out, distance);
        return StageFlat(ctx, out, distance);
    }
    // Stage for a caller that knows the view is flat.
#if defined(__GNUC__)
    [[gnu::always_inline]]
#endif
    bool StageFlat(RenderContext& ctx, StagedSprite& out, float& distance) {
        if (!shape || look != Look::Normal || emission.a > 0) return false;
        const Transform& t = GetActor().GetTransform();
        const Vec3 p = t.Position();
        const Quat q = t.Rotation();
        const Vec3 s = t.LossyScale();
        const std::uint64_t generation = SpriteAtlas::Shared().Generation();
        float tx, ty;
        if (!placed_.Holds(shape.get(), q, s, ctx.FlatScale(), generation)) {
            Affine2D m;
            ctx.FlatLocalToRender(q, s, p, m);
            const SpriteImage* img = cache_.GetBySquare(shape, std::fabs(m.a * m.d - m.b * m.c));
            if (!img) {
                placed_.shape = nullptr;
                return false;
            }
            placed_.shape = shape.get();
            placed_.image = img;
            placed_.generation = generation;
            placed_.rotation = q;
            placed_.scale = s;
            placed_.pixelsPerUnit = ctx.FlatScale();
            DrawList::Corners(*img, m, placed_.corners);
            tx = m.tx;
            ty = m.ty;
        } else {
            ctx.FlatMove(p, tx, ty);
        }
        const SpriteImage& img = *placed_.image;
        // the ambient light reaches lit sprites only
        const bool lightable = blend == BlendMode::Alpha && lit;
        const std::uint32_t ambient = lightable ? RenderSettings::AmbientVersion() : 0;
        if (!placed_.HoldsTint(color, ambient)) {
            Color tint = color;
            if (lightable) {
                const Color amb = RenderSettings::Ambient();
                tint = {tint.r * amb.r, tint.g * amb.g, tint.b * amb.b, tint.a};
            }
            placed_.tint = Rgba8::From(tint);
            placed_.tintOf = color;
            placed_.ambientOf = ambient;
        }
        out.first = ctx.list.StageSprite(img, placed_.corners, tx, ty, placed_.tint);
        out.page = img.page;
        out.blend = img.additive ? BlendMode::Additive : blend;
        distance = ctx.FlatDepth(p);
        return true;
    }
    const char* KindLabel() const override { return "sprite"; }
    std::string Label() const override { return shape ? shape->Name() : std::string(); }

private:
    bool StageUnderAnyView(RenderContext& ctx, StagedSprite& out, float& distance);
    detail::SpritePlacement placed_; // first: read for every sprite, the cache below only on a change
    detail::SpriteCache cache_;
};

struct SpriteInstance {
    Vec2 position;              // in the batch actor's local space
    float rotation = 0;         // degrees, counter-clockwise
    float scale = 1;
    Color tint = Color::White(); // multiplies the renderer's colour; its alpha fades the instance
};

// Many instances of one shape from one component, drawn in one batch in list order: effects and debris whose
// owner moves them itself. `instances` keeps its capacity, so refilling it each frame does not allocate.
class SpriteBatch final : public RendererKind<SpriteBatch> {
public:
    ShapeRef shape;
    std::vector<SpriteInstance> instances;
    void Draw(RenderContext& ctx) override;
    const char* KindLabel() const override { return "sprites"; }
    std::string Label() const override { return shape ? shape->Name() : std::string(); }

private:
    detail::SpriteCache cache_;
};

} // namespace engine
