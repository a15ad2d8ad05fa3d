#pragma once
// Renderers for what is drawn by the thousand: a shape shown as its baked atlas picture (one textured quad),
// alone or as a batch of instances. They look like the ShapeRenderer of the same shape; a hit flash
// (emission), a material swap or a perspective camera draws the shape itself for as long as it lasts.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Shape.h"
#include "engine/render/SpriteAtlas.h"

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
        Affine2D m;
        ctx.FlatLocalToRender(t.Rotation(), t.LossyScale(), p, m);
        const SpriteImage* img = cache_.GetBySquare(shape, std::fabs(m.a * m.d - m.b * m.c));
        if (!img) return false;
        Color tint = color;
        if (blend == BlendMode::Alpha && lit) {
            const Color amb = RenderSettings::Ambient();
            tint = {tint.r * amb.r, tint.g * amb.g, tint.b * amb.b, tint.a};
        }
        out.first = ctx.list.StageSprite(*img, m, Rgba8::From(tint));
        out.page = img->page;
        out.blend = img->additive ? BlendMode::Additive : blend;
        distance = ctx.Depth(p);
        return true;
    }
    const char* KindLabel() const override { return "sprite"; }
    std::string Label() const override { return shape ? shape->Name() : std::string(); }

private:
    bool StageUnderAnyView(RenderContext& ctx, StagedSprite& out, float& distance);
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
