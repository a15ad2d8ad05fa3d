/*
 * Turns actors' shapes, scrolling layers, lines, trails and glows into draw list commands, once
 * per frame for the render context handed in. Positions go from local or world space through the
 * context's projection, and widths and radii become pixels through its pixels per unit at the
 * projected depth. Shapes and layers share EmitShape; lines and trails fill parallel arrays of
 * points, widths and colours for one stroke. A shape keeps its last triangles for replay, and a
 * trail relies on LateUpdate to have gathered the points that its Draw reads.
 */
#include "engine/render/Drawables.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Sprites.h"

namespace engine {

namespace detail {
bool SetSpriteByName(ShapeRef& shape, std::string_view name, const Actor& owner) {
    if (ShapeRef s = SpriteLibrary::Find(name)) {
        shape = std::move(s);
        return true;
    }
    log::Warn("no sprite named '", name, "'; '", owner.Name(), "' keeps its sprite");
    return false;
}
} // namespace detail

bool ShapeRenderer::SetSprite(std::string_view name) {
    return detail::SetSpriteByName(shape, name, GetActor());
}

// There are two routes: when the context can express the transform as a flat affine map, the
// triangles may be replayed from the last draw; otherwise each point is projected on its own and
// nothing is kept.
void ShapeRenderer::Draw(RenderContext& ctx) {
    if (!shape) return;
    const Transform& t = GetTransform();
    const float dist = ctx.Project(t.Position()).z;
    const Vec3 ls = t.LossyScale();
    // The geometric mean of the x and y scales sizes outlines under uneven scaling: a scale of 4
    // by 1 gives 2. The absolute value keeps a mirrored actor, with one negative scale, from
    // taking the root of a negative number.
    const float scale = ctx.PixelsPerUnit(dist) * std::sqrt(std::abs(ls.x * ls.y));
    Affine2D m;
    if (ctx.LocalToRender(t, m)) {
        if (!ctx.list.CanReplay()) {
            EmitShape(ctx.list, *shape, m, this, scale);
            return;
        }
        Replay& r = replay_;
        const Color ambient = RenderSettings::Ambient();
        // This comparison must cover everything the emitted triangles depend on. A new field that
        // affects shading or geometry has to be added here and to the stores below, or a stale
        // picture would be replayed after it changes.
        if (r.valid && r.shape == shape && SameBits(r.map, m) && SameBits(r.strokeScale, scale) &&
            SameBits(r.color, color) && SameBits(r.emission, emission) && SameBits(r.ambient, ambient) &&
            r.blend == blend && r.look == look && r.lit == lit) {
            ctx.list.Replay(r.triangles);
            return;
        }
        // The mark must be taken before emitting, since it tells TakeReplay where this shape's
        // triangles begin in the shared list.
        const DrawList::Mark mark = ctx.list.MarkTriangles();
        EmitShape(ctx.list, *shape, m, this, scale);
        ctx.list.TakeReplay(mark, r.triangles);
        r.valid = true;
        r.shape = shape;
        r.map = m;
        r.strokeScale = scale;
        r.color = color;
        r.emission = emission;
        r.ambient = ambient;
        r.blend = blend;
        r.look = look;
        r.lit = lit;
        return;
    }
    EmitShape(
        ctx.list, *shape,
        [&](Vec2 p) {
            const Vec3 r = ctx.Project(t.TransformPoint({p.x, p.y, 0}));
            return Vec2{r.x, r.y};
        },
        this, scale);
}

void ScrollingLayer::Draw(RenderContext& ctx) {
    // A tile size of zero or less would keep the loops below from ever reaching the far edge, so
    // it has to be refused here, before the clip is pushed.
    if (!tile || tileSize.x <= 0 || tileSize.y <= 0) return;
    const Transform& t = GetTransform();
    const Vec2 half = areaSize * 0.5f;
    // the area's screen rectangle clips the tiles (background layers face the camera)
    const Vec3 a = ctx.Project(t.TransformPoint({-half.x, -half.y, 0}));
    const Vec3 b = ctx.Project(t.TransformPoint({half.x, half.y, 0}));
    // Projection may swap which corner is left or upper, so the minimum and the absolute
    // difference build the rectangle from either order.
    const Rect area{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    ctx.list.PushClip(area);
    // Only the fraction of the offset matters, as the tiles repeat: 2.25 becomes 0.25, and -0.25
    // becomes 0.75. The result is not negative, so the first tile starts at or before the area's
    // edge.
    const float ox = mainTexOffset_.x - std::floor(mainTexOffset_.x);
    const float oy = mainTexOffset_.y - std::floor(mainTexOffset_.y);
    // With an area 22 wide, tiles 10 wide and an offset of 0.25, the columns start at -13.5, -3.5
    // and 6.5, which covers -11 to 11; the overhang is cut off by the clip.
    const float x0 = -half.x - ox * tileSize.x, y0 = -half.y - oy * tileSize.y;
    const float scale = ctx.PixelsPerUnit(a.z) * tileSize.y;
    Affine2D m;
    const bool affine = ctx.LocalToRender(t, m);
    for (float ty = y0; ty < half.y; ty += tileSize.y) {
        for (float tx = x0; tx < half.x; tx += tileSize.x) {
            if (affine) {
                // This folds the tile's own scaling and shift into the layer's map, giving the
                // same points as the projected route below: tile point p lands at local (tx + p.x
                // * tileSize.x, ty + p.y * tileSize.y).
                const Affine2D tm{m.a * tileSize.x, m.b * tileSize.y,           m.c * tileSize.x,
                                  m.d * tileSize.y, m.a * tx + m.b * ty + m.tx, m.c * tx + m.d * ty + m.ty};
                EmitShape(ctx.list, *tile, tm, this, scale);
                continue;
            }
            EmitShape(
                ctx.list, *tile,
                [&](Vec2 p) {
                    const Vec3 r =
                        ctx.Project(t.TransformPoint({tx + p.x * tileSize.x, ty + p.y * tileSize.y, 0}));
                    return Vec2{r.x, r.y};
                },
                this, scale);
        }
    }
    ctx.list.PopClip();
}

void LineRenderer::Draw(RenderContext& ctx) {
    const std::size_t n = positions_.size();
    if (n < 2) return;
    const Transform& t = GetTransform();
    pts_.resize(n);
    widths_.resize(n);
    colors_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 w = useWorldSpace ? positions_[i] : t.TransformPoint(positions_[i]);
        const Vec3 r = ctx.Project(w);
        // The fraction runs by index, not by distance: five points get 0, 0.25, 0.5, 0.75 and 1
        // however unevenly they are spaced, so width and colour change faster along short
        // segments.
        const float f = n > 1 ? float(i) / float(n - 1) : 0;
        pts_[i] = {r.x, r.y};
        widths_[i] = widthMultiplier * widthCurve.Evaluate(f) * ctx.PixelsPerUnit(r.z);
        colors_[i] = Shade(engine::Lerp(startColor, endColor, f));
    }
    const BlendMode base = ctx.list.Blend();
    ctx.list.SetBlend(blend);
    ctx.list.AddStroke(pts_.data(), widths_.data(), colors_.data(), n, loop);
    ctx.list.SetBlend(base);
}

// Points are stored oldest first, so expiry only has to look at the front. It runs before the
// emitting check so that a trail that has stopped emitting still shrinks away.
void TrailRenderer::LateUpdate() {
    const double now = GetWorld().Time().GameTime;
    while (!points_.empty() && now - points_.front().born > time)
        points_.pop_front();
    if (!emitting) return;
    const Vec3 p = GetTransform().Position();
    // Spacing is measured from the last stored point, not the last frame: at the default 0.1, an
    // actor moving 0.04 a frame leaves a point every third frame.
    if (points_.empty() || Distance(points_.back().pos, p) >= minVertexDistance) points_.push_back({p, now});
}

void TrailRenderer::Draw(RenderContext& ctx) {
    const double now = GetWorld().Time().GameTime;
    // While emitting, the actor's current position counts as an extra point, so the ribbon reaches
    // the actor even between stored points.
    const std::size_t n = points_.size() + (emitting ? 1 : 0);
    if (n < 2) return;
    pts_.resize(n);
    widths_.resize(n);
    colors_.resize(n);
    // newest first: the head sits on the actor
    for (std::size_t i = 0; i < n; ++i) {
        Vec3 w;
        double age;
        if (emitting && i == 0) {
            w = GetTransform().Position();
            age = 0;
        } else {
            // With three stored points while emitting, i = 1 reads index 2, the newest, and i = 3
            // reads index 0, the oldest.
            const Point& p = points_[points_.size() - 1 - (i - (emitting ? 1 : 0))];
            w = p.pos;
            age = now - p.born;
        }
        // The clamp matters because a point may outlive `time` until the next LateUpdate drops it;
        // a `time` of zero or less puts the whole ribbon at its end width and colour.
        const float f = time > 0 ? std::clamp(float(age / time), 0.0f, 1.0f) : 1.0f;
        const Vec3 r = ctx.Project(w);
        pts_[i] = {r.x, r.y};
        widths_[i] = math::LerpUnclamped(startWidth, endWidth, f) * ctx.PixelsPerUnit(r.z);
        colors_[i] = Shade(engine::Lerp(startColor, endColor, f));
    }
    const BlendMode base = ctx.list.Blend();
    ctx.list.SetBlend(blend);
    ctx.list.AddStroke(pts_.data(), widths_.data(), colors_.data(), n, false);
    ctx.list.SetBlend(base);
}

namespace {
// The two discs of a glow at the strength where their centres add up to full light, white: lights are tinted
// and faded copies of its picture, a stronger one two copies (a stronger picture would clip at its centre
// where the discs drawn directly do not).
constexpr float kGlowBaked = 1 / (0.35f + 0.5f);
constexpr float kGlowStrongest = 2; // in two copies
// pixels per unit of the largest glow picture: its 2-unit disc and edge room stay within
// SpriteAtlas::kMaxImage
constexpr float kGlowLargestBake = 110;
// The factors 0.35 and 0.5 and the inner radius of 0.3 must match the discs drawn directly in
// Glow::Draw, or a light would change its look when it switches between the two routes.
const ShapeRef& GlowDiscs() {
    static const ShapeRef discs = [] {
        auto s = std::make_shared<Shape>("Glow");
        s->Add(Shape::Part(Shape::Circle(1, 40), Color::White()))
            .Radial(Color(1, 1, 1, 0.35f * kGlowBaked), Color(1, 1, 1, 0))
            .Additive()
            .Hard();
        s->Add(Shape::Part(Shape::Circle(0.3f, 24), Color::White()))
            .Radial(Color(1, 1, 1, 0.5f * kGlowBaked), Color(1, 1, 1, 0))
            .Additive()
            .Hard();
        return s;
    }();
    return discs;
}
} // namespace

void Glow::Draw(RenderContext& ctx) {
    if (intensity <= 0 || range <= 0) return;
    const Vec3 c = ctx.Project(GetTransform().Position());
    const float r = range * ctx.PixelsPerUnit(c.z);
    const Color col = Shade(Color::White());
    const float k = std::min(intensity, 4.0f);
    const BlendMode base = ctx.list.Blend();
    ctx.list.SetBlend(blend);
    // up to the baked strength a light is one quad, up to twice that two; stronger ones clip at white as the
    // discs do
    const float strength = k * col.a;
    // a blast's light takes the largest picture that fits the atlas, drawn up to twice as large: soft discs
    // show no stretch at that; lights over whole scenes stay discs, where a picture's steps would show
    if (strength <= kGlowStrongest && blend == BlendMode::Additive && r <= 2 * kGlowLargestBake) {
        static thread_local detail::SpriteCache cache;
        if (const SpriteImage* img = cache.Get(GlowDiscs(), std::min(r, kGlowLargestBake))) {
            const int copies = strength <= kGlowBaked ? 1 : 2;
            // The strength is shared out over the copies: 1 gives one copy at alpha 0.85, and 2
            // gives two copies at 0.85 each, so the tint's alpha does not pass 1.
            const Color tint = col.WithAlpha(strength / (kGlowBaked * float(copies)));
            for (int i = 0; i < copies; ++i)
                ctx.list.AddSprite(*img, {r, 0, 0, -r, c.x, c.y}, tint);
            ctx.list.SetBlend(base);
            return;
        }
    }
    // Reached when the light is too strong, too large or not additive, or when the cache has no
    // picture. Each disc's alpha is capped on its own: at intensity 4 and full alpha both 1.4 and
    // 2 become 1.
    ctx.list.AddRadial({c.x, c.y}, r, col.WithAlpha(std::min(1.0f, 0.35f * k * col.a)), col.WithAlpha(0), 40);
    ctx.list.AddRadial({c.x, c.y}, r * 0.3f, col.WithAlpha(std::min(1.0f, 0.5f * k * col.a)),
                       col.WithAlpha(0), 24);
    ctx.list.SetBlend(base);
}

} // namespace engine
