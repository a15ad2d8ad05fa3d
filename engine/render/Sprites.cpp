/*
 * Draws sprites either as one textured quad from the shared atlas or, when a picture will not do,
 * as the tessellated shape. A drawing call builds a matrix to render space, takes its scale, and
 * asks the renderer's SpriteCache for a picture; a null answer leads to EmitShape. The cache
 * stands in front of SpriteAtlas and remembers one shape and scale range, tied to the atlas
 * generation.
 */
#include "engine/render/Sprites.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Drawables.h"

namespace engine {

namespace detail {
const SpriteImage* SpriteCache::Get(const ShapeRef& shape, float ppu) {
    SpriteAtlas& atlas = SpriteAtlas::Shared();
    // The generation test keeps a pointer from before an atlas Clear from being returned. A
    // remembered null is a valid answer as well.
    if (shape.get() == shape_ && generation_ == atlas.Generation() && ppu >= lo_ && ppu < hi_) return image_;
    const int step = SpriteAtlas::ScaleStep(ppu);
    shape_ = shape.get();
    generation_ = atlas.Generation();
    image_ = atlas.Find(shape, step);
    // the scales whose step is this one: halfway to the neighbouring steps
    lo_ = SpriteAtlas::StepScale(step) * std::exp2(-0.125f);
    hi_ = SpriteAtlas::StepScale(step) * std::exp2(0.125f);
    // Step 2 covers scales from about 1.297 to 1.542. If rounding puts a limit in the wrong step,
    // the range is made empty and the next call asks the atlas again.
    if (SpriteAtlas::ScaleStep(lo_) != step || SpriteAtlas::ScaleStep(hi_) == step) lo_ = hi_ = ppu;
    lo2_ = lo_ * lo_;
    hi2_ = hi_ * hi_;
    return image_;
}

} // namespace detail

namespace {
// What a renderer's colour, the scene's ambient light and an instance tint multiply the picture by.
Color Tint(const Renderer& r, Color instance = Color::White()) {
    Color m = r.color;
    // Ambient light dims only lit, alpha-blended sprites, and leaves their alpha alone.
    if (r.blend == BlendMode::Alpha && r.lit) {
        const Color amb = RenderSettings::Ambient();
        m = {m.r * amb.r, m.g * amb.g, m.b * amb.b, m.a};
    }
    return m * instance;
}

float ScaleOf(const Affine2D& m) {
    // The root of the determinant is the uniform scale of equal area: 2 by 8 gives 4. fabs is
    // needed because flipping y makes the determinant negative.
    return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

// The shape itself, for looks a picture cannot show.
bool NeedsShape(const Renderer& r) {
    return r.look != Renderer::Look::Normal || r.emission.a > 0;
}
} // namespace

bool SpriteRenderer::SetSprite(std::string_view name) {
    return detail::SetSpriteByName(shape, name, GetActor());
}

void SpriteRenderer::Draw(RenderContext& ctx) {
    if (!shape) return;
    const Transform& t = GetTransform();
    Affine2D m;
    if (!ctx.LocalToRender(t, m)) {
        // No single matrix fits here, so points are projected one by one, while the pixel scale is
        // taken at the actor's position.
        const float dist = ctx.Project(t.Position()).z;
        const Vec3 ls = t.LossyScale();
        EmitShape(
            ctx.list, *shape,
            [&](Vec2 p) {
                const Vec3 r = ctx.Project(t.TransformPoint({p.x, p.y, 0}));
                return Vec2{r.x, r.y};
            },
            this, ctx.PixelsPerUnit(dist) * std::sqrt(std::abs(ls.x * ls.y)));
        return;
    }
    const float ppu = ScaleOf(m);
    const SpriteImage* img = NeedsShape(*this) ? nullptr : cache_.Get(shape, ppu);
    if (!img) {
        EmitShape(ctx.list, *shape, m, this, ppu);
        return;
    }
    ctx.list.AddSprite(*img, m, Tint(*this));
}

// Returns false before touching `out` or `distance` when the sprite cannot be staged as a picture.
bool SpriteRenderer::StageUnderAnyView(RenderContext& ctx, StagedSprite& out, float& distance) {
    if (!shape || NeedsShape(*this) || !ctx.camera) return false;
    Affine2D m;
    Vec3 p;
    if (!ctx.LocalToRender(GetActor().GetTransform(), m, p)) return false;
    const SpriteImage* img = cache_.GetBySquare(shape, std::fabs(m.a * m.d - m.b * m.c));
    if (!img) return false;
    out.first = ctx.list.StageSprite(*img, m, Tint(*this));
    out.page = img->page;
    out.blend = img->additive ? BlendMode::Additive : blend;
    distance = ctx.Depth(p);
    return true;
}

void SpriteBatch::Draw(RenderContext& ctx) {
    if (!shape || instances.empty()) return;
    const Transform& t = GetTransform();
    Affine2D base;
    const bool affine = ctx.LocalToRender(t, base);
    const bool asShape = NeedsShape(*this);
    for (const SpriteInstance& in : instances) {
        if (in.scale == 0 || in.tint.a <= 0) continue;
        const float rad = in.rotation * kDeg2Rad;
        const float c = std::cos(rad) * in.scale, s = std::sin(rad) * in.scale;
        Affine2D m;
        if (affine) {
            const Vec2 o = base(in.position);
            // This is `base` times the instance's rotation and scale. The perspective branch below
            // is the same product with a base of {k, 0, 0, -k}.
            m = {base.a * c + base.b * s, base.b * c - base.a * s, base.c * c + base.d * s,
                 base.d * c - base.c * s, o.x, o.y};
        } else {
            // perspective: each instance faces the camera at the size its distance gives it
            const Vec3 r = ctx.Project(t.TransformPoint({in.position.x, in.position.y, 0}));
            const Vec3 ls = t.LossyScale();
            const float k = ctx.PixelsPerUnit(r.z) * std::sqrt(std::abs(ls.x * ls.y));
            m = {k * c, -k * s, -k * s, -k * c, r.x, r.y};
        }
        const float ppu = ScaleOf(m);
        // Looked up per instance because scales differ; neighbours in the same step reuse the
        // cached answer.
        const SpriteImage* img = asShape ? nullptr : cache_.Get(shape, ppu);
        if (!img) {
            EmitShape(ctx.list, *shape, m, this, ppu, in.tint);
            continue;
        }
        ctx.list.AddSprite(*img, m, Tint(*this, in.tint));
    }
}

} // namespace engine
