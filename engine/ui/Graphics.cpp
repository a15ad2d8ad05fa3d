/*
 * Turns image and label elements into draw list commands, taking points from an element's local
 * rect through its canvas transform and then into render space. An image draws one body, a sprite
 * or a panel, and a partial fill is that same body seen through clip regions pushed around it. A
 * label is laid out in render pixels, and the layout is kept until something it depends on
 * changes. Bounds for a label reuse the scale of its last layout, so they stay practically
 * unlimited until one has been made.
 */
#include "engine/ui/Graphics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Drawables.h"

namespace engine::ui {

namespace {
// Clip region (render space) revealing `amount` of the rect for horizontal and vertical fills.
std::vector<Vec2> LinearFill(const UiDrawContext& ctx, const Affine2& m, const Rect& r, bool horizontal,
                             int origin, float amount) {
    // Only an origin of 1 moves the kept part to the far side; other values keep it at the left or
    // bottom. With a width of 200, an amount of 0.25 and origin 1, f becomes 50 wide and starts 50
    // before XMax.
    Rect f = r;
    if (horizontal) {
        f.w = r.w * amount;
        if (origin == 1) f.x = r.XMax() - f.w;
    } else {
        f.h = r.h * amount;
        if (origin == 1) f.y = r.YMax() - f.h;
    }
    // Four transformed corners, in order around the edge, rather than a Rect, so the clip also
    // follows a rotated element.
    return {ctx.toRender(m.Apply({f.x, f.y})), ctx.toRender(m.Apply({f.XMax(), f.y})),
            ctx.toRender(m.Apply({f.XMax(), f.YMax()})), ctx.toRender(m.Apply({f.x, f.YMax()}))};
}
} // namespace

// Draws the whole body and knows nothing of fillAmount; Populate sets any clip before calling it.
void Image::DrawBody(UiDrawContext& ctx, const engine::Rect& r, const Affine2& m) {
    const Color c = Final(ctx);
    const float scale = ctx.pixelScale * m.Scale();
    DrawList& list = ctx.list;
    list.SetBlend(additive ? BlendMode::Additive : BlendMode::Alpha);
    if (sprite) {
        const engine::Rect b = sprite->Bounds();
        // Bounds without area would divide by zero below, so such a sprite draws nothing.
        if (b.w <= 0 || b.h <= 0) return;
        float sx = r.w / b.w, sy = r.h / b.h;
        Vec2 off{r.x, r.y};
        // The smaller ratio fits both axes and the leftover is split evenly. A 100x50 sprite in a
        // 200x200 rect gets s = 2, is drawn 200x100 and moves up by 50.
        if (preserveAspect) {
            const float s = std::min(sx, sy);
            off += Vec2{(r.w - b.w * s) / 2, (r.h - b.h * s) / 2};
            sx = sy = s;
        }
        EmitShape(
            list, *sprite,
            [&](Vec2 p) {
                return ctx.toRender(m.Apply({off.x + (p.x - b.x) * sx, off.y + (p.y - b.y) * sy}));
            },
            nullptr, scale * std::min(sx, sy), c, Color::Clear(),
            additive ? BlendMode::Additive : BlendMode::Alpha);
        // With a sprite set, the bevel, gradient and outline fields have no effect.
        return;
    }
    // a panel: bevelled rectangle with an optional gradient and edge line; drawn every frame, so the point
    // lists keep their room
    thread_local std::vector<Vec2> local, pts;
    // These buffers are shared by all images drawn on this thread, so their contents mean nothing
    // beyond the current call.
    thread_local std::vector<Color> cols;
    if (bevel > 0)
        Shape::Beveled(r.w, r.h, bevel, local);
    else
        Shape::Box(r.w, r.h, local);
    const Vec2 centre = r.Center();
    pts.resize(local.size());
    cols.resize(local.size());
    for (std::size_t i = 0; i < local.size(); ++i) {
        pts[i] = ctx.toRender(m.Apply(centre + local[i]));
        Color vc = c;
        if (gradient) {
            Color bottom = color2 * tint_;
            bottom.a *= ctx.alpha;
            // Points in local are relative to the centre, so adding half the height gives 0 at the
            // bottom and 1 at the top. At height 80, y = -20 gives 0.25, mostly color2. A rect
            // without height takes c instead of dividing by zero.
            vc = engine::Lerp(bottom, c, r.h > 0 ? (local[i].y + r.h / 2) / r.h : 1);
        }
        cols[i] = vc;
    }
    // With a gradient, a fully transparent top colour can still fade into a visible bottom, so c.a
    // alone can't rule the fill out.
    if (c.a > 0 || gradient) list.AddConvex(pts.data(), cols.data(), pts.size(), true);
    if (outlineWidth > 0) {
        Color oc = outlineColor * tint_;
        oc.a *= ctx.alpha;
        // inset by half the width so the edge stays inside the rect
        if (bevel > 0)
            Shape::Beveled(r.w - outlineWidth, r.h - outlineWidth, std::max(0.0f, bevel - outlineWidth * 0.3f),
                           local);
        else
            Shape::Box(r.w - outlineWidth, r.h - outlineWidth, local);
        for (auto& p : local)
            p = ctx.toRender(m.Apply(centre + p));
        list.AddStroke(local, outlineWidth * scale, oc, true);
    }
}

void Image::Populate(UiDrawContext& ctx) {
    RectTransform* rt = GetRect();
    if (!rt) return;
    const engine::Rect r = rt->LocalRect();
    const Affine2& m = rt->ToCanvas();
    // fillAmount is a public field that can be set without SetFillAmount's clamp, so values above
    // 1 draw in full here and negative ones draw nothing below.
    if (type != Type::Filled || fillAmount >= 1) {
        DrawBody(ctx, r, m);
        return;
    }
    if (fillAmount <= 0) return;
    if (fillMethod != FillMethod::Radial360) {
        ctx.list.PushClip(
            LinearFill(ctx, m, r, fillMethod == FillMethod::Horizontal, fillOrigin, fillAmount));
        DrawBody(ctx, r, m);
        ctx.list.PopClip();
        return;
    }
    // radial: the revealed sector, cut into pieces of at most 90 degrees so each clip region is convex
    const float startDeg[4] = {-90, 0, 90, 180}; // bottom, right, top, left (canvas space, y up)
    const float start = startDeg[std::clamp(fillOrigin, 0, 3)];
    // Angles grow counterclockwise with y up, so a clockwise fill sweeps negative. From the top at
    // 0.5 it runs from 90 to -90 degrees and reveals the right half.
    const float sweep = 360.0f * fillAmount * (fillClockwise ? -1.0f : 1.0f);
    const Vec2 centre = r.Center();
    const float radius = std::sqrt(r.w * r.w + r.h * r.h); // beyond every corner
    // An amount of 0.6 sweeps 216 degrees, and 216 / 90 = 2.4 rounds up to 3 pieces of 72 degrees
    // each.
    const int pieces = static_cast<int>(std::ceil(std::abs(sweep) / 90.0f));
    for (int i = 0; i < pieces; ++i) {
        const float a0 = start + sweep * float(i) / float(pieces);
        const float a1 = start + sweep * float(i + 1) / float(pieces);
        std::vector<Vec2> poly{ctx.toRender(m.Apply(centre))};
        for (int k = 0; k <= 4; ++k) {
            const float a = (a0 + (a1 - a0) * float(k) / 4) * kDeg2Rad;
            // the arc's chord points at 1/cos of the half-step keep the piece convex and beyond the rect
            poly.push_back(ctx.toRender(m.Apply(centre + Vec2{std::cos(a), std::sin(a)} * (radius * 1.1f))));
        }
        ctx.list.PushClip(poly);
        DrawBody(ctx, r, m);
        ctx.list.PopClip();
    }
}

bool Text::SetColorHex(std::string_view hex) {
    if (auto c = Color::FromHex(hex)) {
        color = *c;
        return true;
    }
    log::Warn("label '", GetActor().Name(), "': '", hex, "' is not a colour");
    return false;
}

const TextLayout& Text::Layout(float pixelScale) {
    RectTransform* rt = GetRect();
    // The box is in pixels like the font sizes, so a new scale also changes the cache key. Without
    // a rect it is large enough to act as no limit.
    const Vec2 box =
        rt ? Vec2{rt->LocalRect().w * pixelScale, rt->LocalRect().h * pixelScale} : Vec2{1e6f, 1e6f};
    FontService& fonts = Fonts();
    TextSettings s;
    s.font = fonts.Resolve(font);
    s.size = std::max(1, static_cast<int>(std::lround(float(fontSize) * pixelScale)));
    s.lineSpacing = lineSpacing;
    s.hAlign = hAlign;
    s.vAlign = vAlign;
    s.wrap = wrap;
    s.bestFit = bestFit;
    s.minSize = std::max(1, static_cast<int>(std::lround(float(minSize) * pixelScale)));
    s.maxSize = std::max(1, static_cast<int>(std::lround(float(maxSize) * pixelScale)));
    const bool same = cached_ && cacheService_ == &fonts && cacheText_ == text && cacheFont_ == font &&
                      cacheBox_ == box && cacheSettings_ == s;
    if (!same) {
        LayoutText(fonts, text, s, box, layout_);
        cacheText_ = text;
        cacheFont_ = font;
        cacheService_ = &fonts;
        cacheBox_ = box;
        cacheSettings_ = s;
        cacheScale_ = pixelScale;
        cached_ = true;
        // Converted back from pixels to canvas units: a best fit of 45 at scale 1.5 is stored as
        // 30.
        usedSize_ = static_cast<int>(std::lround(float(layout_.size) / pixelScale));
    }
    return layout_;
}

Rect Text::CanvasBounds() {
    RectTransform* rt = GetRect();
    // before its first layout nobody knows how far it reaches
    if (!rt || !cached_ || cacheScale_ <= 0) return {-1e9f, -1e9f, 2e9f, 2e9f};
    // a new text or rect is laid out now (at the last drawn scale): the old lines may reach elsewhere
    Layout(cacheScale_);
    // text that does not fit spills past its rect, and edges and shadows reach further
    const engine::Rect r = rt->LocalRect();
    const float spillX = std::max(0.0f, layout_.width / cacheScale_ - r.w);
    const float spillY = std::max(0.0f, layout_.height / cacheScale_ - r.h);
    const float edge = outlineWidth + std::max(std::abs(shadowOffset.x), std::abs(shadowOffset.y));
    // The spill is added on both sides, which covers any alignment. A rect 100 wide holding text
    // 130 wide with an edge of 2 grows by 32 each way, to 164.
    const engine::Rect grown{r.x - spillX - edge, r.y - spillY - edge, r.w + 2 * (spillX + edge),
                             r.h + 2 * (spillY + edge)};
    return rt->CanvasBox(grown);
}

// Measures at fontSize in canvas units, taking no account of wrapping, best fit or the rect.
float Text::PreferredWidth() {
    FontService& fonts = Fonts();
    return MeasureText(fonts, fonts.Resolve(font), fontSize, text);
}

void Text::Populate(UiDrawContext& ctx) {
    RectTransform* rt = GetRect();
    if (!rt || text.empty()) return;
    const Affine2& m = rt->ToCanvas();
    const float scale = ctx.pixelScale * m.Scale();
    const TextLayout& l = Layout(scale);
    const engine::Rect r = rt->LocalRect();
    const Vec2 topLeft = ctx.toRender(m.Apply({r.x, r.YMax()}));
    const Color c = Final(ctx);
    // All passes share one layout and differ only in offset and colour. They run shadow, outline,
    // then text, so the text ends up on top.
    auto emit = [&](Vec2 offset, Color col) {
        for (const LaidLine& line : l.lines)
            for (const LaidRun& run : line.runs) {
                if (run.text.empty()) continue;
                ctx.list.AddText(run.font, l.size, run.text, topLeft + Vec2{line.x + run.x, line.y + run.dy} + offset,
                                 {run.width, run.height}, col);
            }
    };
    if (shadowOffset.x != 0 || shadowOffset.y != 0) {
        Color sc = shadowColor;
        sc.a *= ctx.alpha * tint_.a;
        // The offset is added after the conversion to render space, so it is scaled and its y
        // negated by hand.
        emit({shadowOffset.x * scale, -shadowOffset.y * scale}, sc);
    }
    if (outlineWidth > 0) {
        Color oc = outlineColor;
        oc.a *= ctx.alpha * tint_.a;
        const float w = outlineWidth * scale;
        // Eight copies around the text form the edge. The 0.7 factor puts the diagonal ones at
        // about the same distance as the straight ones, since 0.7 * 1.414 is about 0.99.
        for (Vec2 d : {Vec2{-w, 0}, Vec2{w, 0}, Vec2{0, -w}, Vec2{0, w}, Vec2{-w * 0.7f, -w * 0.7f},
                       Vec2{w * 0.7f, w * 0.7f}, Vec2{-w * 0.7f, w * 0.7f}, Vec2{w * 0.7f, -w * 0.7f}})
            emit(d, oc);
    }
    emit({}, c);
}

} // namespace engine::ui
