/*
 * Builds one frame's geometry on the CPU: shapes become triangles with a faded rim, sprites become
 * indexed quads and text becomes runs, and each joins a list of batched commands in draw order.
 * Shape methods write their vertices first and then pass their triangle emission to
 * ShapeTriangles, which tests those vertices against the top clip polygon and appends the shape
 * uncut, drops it or cuts it triangle by triangle. A command is extended while kind, blend and
 * page stay the same; openTri_ remembers the triangle command still accepting indices and has to
 * be forgotten when anything else comes between. Pushed clips are stored already cut to the one
 * below, so only the top polygon is ever tested. BeginRecord and EndRecord bracket one drawable
 * and measure it by the growth of the index and quad counts.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/SpriteAtlas.h"

namespace engine {

namespace {
constexpr float kFringe = 1.0f; // pixels of edge fade
// Turns a direction a quarter turn. For a contour of positive SignedArea this points outward: the
// top edge of a rect runs along (1, 0) and yields (0, -1), which is up on a y-down screen.
Vec2 Perp(Vec2 d) {
    return {d.y, -d.x};
}
// Offset direction at a joint of two unit normals, lengthened so the edges stay parallel; limited at sharp
// corners so spikes do not appear.
Vec2 Miter(Vec2 n0, Vec2 n1) {
    Vec2 m = n0 + n1;
    const float l2 = m.SqrLength();
    // Opposite normals (the line doubles back) sum to almost zero, and normalising that would
    // divide by zero.
    if (l2 < 1e-8f) return n0;
    m = m / std::sqrt(l2);
    const float d = Dot(m, n0);
    // d is the cosine of half the turn, so 1/d keeps the offset edges at full distance. For
    // normals (1, 0) and (0, 1), d is about 0.707 and the result is (1, 1). The cap of 4 meets 1/d
    // exactly at d = 0.25, so the length does not jump there.
    const float scale = d > 0.25f ? 1.0f / d : 4.0f;
    return m * scale;
}
Color Faded(Color c) {
    return c.WithAlpha(0);
}
} // namespace

// Rects that miss each other or only touch come out with zero width or height, never negative:
// spans 0..10 and 20..30 give x0 = 20, x1 = 10 and w = 0. AddText relies on this to drop hidden
// runs.
Rect Rect::Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Shoelace sum in which j trails i, starting at the last point so the contour closes itself. The
// sign gives the winding: (0,0), (1,0), (1,1), (0,1) gives +1, and the reverse order gives -1.
// With n = 0 the loop does not run and the result is 0.
float SignedArea(const Vec2* pts, std::size_t n) {
    float a = 0;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
        a += Cross(pts[j], pts[i]);
    return a * 0.5f;
}

// Cuts off one ear at a time until three corners are left, then fans what remains. Each ear
// removes one corner, so n points give n - 2 triangles even when the loop gives up early.
std::vector<std::uint16_t> Triangulate(const std::vector<Vec2>& poly) {
    std::vector<std::uint16_t> out;
    const std::size_t n = poly.size();
    if (n < 3) return out;
    // Indices of the corners not yet cut off, in contour order; the output refers to poly through
    // them.
    std::vector<std::uint16_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint16_t>(i);
    const bool ccw = SignedArea(poly.data(), n) > 0;
    auto convex = [&](Vec2 a, Vec2 b, Vec2 c) {
        const float cr = Cross(b - a, c - b);
        // The test is strict, so a corner on a straight line is not taken as an ear.
        return ccw ? cr > 0 : cr < 0;
    };
    auto inside = [&](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
        const float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        // A point on the triangle's border counts as inside, because only a mix of signs puts it
        // outside.
        return !(neg && pos);
    };
    std::size_t guard = 0;
    // Each pass removes one corner or leaves the loop; the guard also bounds the number of passes
    // by n * n.
    while (v.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::size_t ip = (i + v.size() - 1) % v.size(), in = (i + 1) % v.size();
            const Vec2 a = poly[v[ip]], b = poly[v[i]], c = poly[v[in]];
            if (!convex(a, b, c)) continue;
            bool ear = true;
            for (std::size_t k = 0; k < v.size() && ear; ++k) {
                if (k == ip || k == i || k == in) continue;
                const Vec2 p = poly[v[k]];
                // Points that share a position with a corner, as where a contour touches itself,
                // would count as inside and block a valid ear.
                if (p == a || p == b || p == c) continue;
                if (inside(p, a, b, c)) ear = false;
            }
            if (!ear) continue;
            out.insert(out.end(), {v[ip], v[i], v[in]});
            // The erase shifts the later positions, so the scan starts again from the first
            // corner.
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break; // self-intersecting or degenerate: fan the rest rather than lose it
    }
    // Normally v holds three corners here and this adds the last triangle.
    for (std::size_t i = 1; i + 1 < v.size(); ++i)
        out.insert(out.end(), {v[0], v[i], v[i + 1]});
    return out;
}

// Starts a new frame. texts_, clipStack_ and the sprite arrays are only counted back to zero, so
// their memory is reused and their old contents remain beyond the counts. The SetRecording switch
// is left as it was.
void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    textCount_ = 0;
    spriteVertexCount_ = spriteIndexCount_ = 0;
    spriteQuads_ = 0;
    records_.clear();
    clipDepth_ = 0;
    clip_.reset();
    clipOn_ = false;
    blend_ = BlendMode::Alpha;
    recording_ = false;
    openTri_ = kNone;
}

namespace {
// Clips polygon `in` by the convex polygon `clip` (counter-clockwise in a y-down space means Cross(e, p) >= 0
// inside); colours are interpolated when `colors` are given.
template <class V, class PosOf, class Mix>
void ClipConvex(std::vector<V>& in, const std::vector<Vec2>& clip, PosOf pos, Mix mix) {
    // Swapped with `in` after each edge, so the two buffers trade storage and the next edge reads
    // what this one wrote.
    thread_local std::vector<V> out;
    for (std::size_t e = 0; e < clip.size() && !in.empty(); ++e) {
        const Vec2 a = clip[e], b = clip[(e + 1) % clip.size()];
        auto dist = [&](const V& v) { return Cross(b - a, pos(v) - a); };
        out.clear();
        for (std::size_t i = 0; i < in.size(); ++i) {
            const V& p = in[i];
            const V& q = in[(i + 1) % in.size()];
            const float dp = dist(p), dq = dist(q);
            if (dp >= 0) out.push_back(p);
            // An edge that crosses the line adds its crossing point. The signs differ, so dp - dq
            // is not zero and t lies in 0..1: dp = 3 and dq = -1 put it at 3/4 of the way from p
            // to q.
            if ((dp >= 0) != (dq >= 0)) out.push_back(mix(p, q, dp / (dp - dq)));
        }
        in.swap(out);
    }
}
Rect BoundsOf(const std::vector<Vec2>& poly) {
    // No points means nothing is visible; the zero-sized rect makes AddText reject its run as
    // well.
    if (poly.empty()) return {};
    float x0 = poly[0].x, y0 = poly[0].y, x1 = x0, y1 = y0;
    for (Vec2 p : poly) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
} // namespace

void DrawList::PushClip(const Rect& r) {
    PushClip(std::vector<Vec2>{{r.x, r.y}, {r.XMax(), r.y}, {r.XMax(), r.YMax()}, {r.x, r.YMax()}});
}

void DrawList::PushClip(const std::vector<Vec2>& convex) {
    // masks push every frame: the stack's polygons keep their room
    if (clipDepth_ == clipStack_.size()) clipStack_.emplace_back();
    std::vector<Vec2>& poly = clipStack_[clipDepth_];
    poly.assign(convex.begin(), convex.end());
    // ClipConvex and the side tests take Cross >= 0 as inside, so a polygon of negative area is
    // turned round first.
    if (poly.size() >= 3 && SignedArea(poly.data(), poly.size()) < 0) std::reverse(poly.begin(), poly.end());
    const std::vector<Vec2>* outer = clipDepth_ > 0 ? &clipStack_[clipDepth_ - 1] : nullptr;
    if (outer)
        ClipConvex(
            poly, *outer, [](Vec2 v) { return v; }, [](Vec2 p, Vec2 q, float t) { return Lerp(p, q, t); });
    // an empty region is kept as no points: every edge test would pass on a degenerate one and show all
    if (poly.size() < 3 || SignedArea(poly.data(), poly.size()) <= 0 || (outer && outer->empty()))
        poly.clear();
    ++clipDepth_;
    clip_ = BoundsOf(poly);
    clipOn_ = true;
}
// The polygon below was already cut to its own outer clips, so it is current again without being
// recomputed. A pop with nothing pushed changes nothing.
void DrawList::PopClip() {
    if (clipDepth_ > 0) --clipDepth_;
    if (clipDepth_ == 0)
        clip_.reset();
    else
        clip_ = BoundsOf(clipStack_[clipDepth_ - 1]);
    clipOn_ = clipDepth_ > 0;
}

void DrawList::BeginRecord(std::string kind, std::string actor, int sortingOrder, Color color,
                           std::string label) {
    // While recording is switched off, recording_ stays false, which turns EndRecord and Extend
    // into no-ops.
    if (!recordOn_) return;
    records_.push_back({std::move(kind), std::move(actor), sortingOrder, color, std::move(label), {}, 0});
    recording_ = true;
    hasBounds_ = false;
    // EndRecord subtracts these starting counts to get the drawable's share.
    recordStartIndex_ = static_cast<std::uint32_t>(indices_.size());
    recordStartSprites_ = spriteQuads_;
}

void DrawList::EndRecord() {
    if (!recording_) return;
    DrawRecord& r = records_.back();
    // When nothing extended the bounds, the record keeps its default zero rect.
    if (hasBounds_) r.bounds = {minX_, minY_, maxX_ - minX_, maxY_ - minY_};
    r.triangles = static_cast<std::uint32_t>((indices_.size() - recordStartIndex_) / 3);
    r.sprites = static_cast<std::uint32_t>(spriteQuads_ - recordStartSprites_);
    recording_ = false;
}

void DrawList::Extend(Vec2 p) {
    if (!recording_) return;
    // The first point sets both extremes; starting from zero would pull the screen origin into the
    // bounds.
    if (!hasBounds_) {
        minX_ = maxX_ = p.x;
        minY_ = maxY_ = p.y;
        hasBounds_ = true;
        return;
    }
    minX_ = std::min(minX_, p.x);
    maxX_ = std::max(maxX_, p.x);
    minY_ = std::min(minY_, p.y);
    maxY_ = std::max(maxY_, p.y);
}

// Returns the command to add to, opening a new one when kind, blend or page differs from the last.
// Only the last command is considered, so sprite, text, sprite stays three commands and the draw
// order holds. The caller adds the count itself, and the reference lasts only until another
// command is pushed.
DrawCommand& DrawList::Current(DrawCommand::Kind kind, std::uint16_t page) {
    // Triangles that follow must open a command after this one, not add to the earlier one, or
    // they would draw beneath it.
    if (kind != DrawCommand::Kind::Triangles) openTri_ = kNone;
    if (commands_.empty() || commands_.back().kind != kind || commands_.back().blend != blend_ ||
        commands_.back().page != page) {
        DrawCommand c;
        c.kind = kind;
        c.blend = blend_;
        c.page = page;
        // Each kind counts in its own stream, so a new command starts at the present end of that
        // stream.
        c.first = kind == DrawCommand::Kind::Text      ? static_cast<std::uint32_t>(textCount_)
                  : kind == DrawCommand::Kind::Sprites ? static_cast<std::uint32_t>(spriteIndexCount_)
                                                       : static_cast<std::uint32_t>(indices_.size());
        commands_.push_back(c);
    }
    return commands_.back();
}


// Counts the indices before they are written, so the caller must fill exactly `count` slots. The
// pointer holds only until indices_ grows again. Clipping and record bounds are bypassed; callers
// that can be recording follow up with ExtendOverIndices.
std::uint32_t* DrawList::AppendIndices(std::size_t count) {
    if (openTri_ == kNone) OpenTriangles();
    commands_[openTri_].count += static_cast<std::uint32_t>(count);
    const std::size_t at = indices_.size();
    indices_.resize(at + count);
    return indices_.data() + at;
}

void DrawList::ExtendOverIndices(std::size_t from) {
    if (!recording_) return;
    for (std::size_t k = from; k < indices_.size(); ++k)
        Extend(vertices_[indices_[k]].pos);
}

void DrawList::OpenTriangles() {
    Current(DrawCommand::Kind::Triangles);
    // Kept as a position rather than a pointer, because commands_ may move when it grows. Current
    // may also hand back the last command, so a blend changed and set back with nothing drawn
    // between goes on with the same batch.
    openTri_ = commands_.size() - 1;
}

// Tests the bounding box of the vertices from `first` to the end, so these must belong to one
// shape. A clip must be pushed. The answer is cautious: Cut may be returned for a shape that is
// really wholly inside or outside, and ClipTriangle then settles it per triangle.
DrawList::ClipSide DrawList::Classify(std::uint32_t first) const {
    const std::vector<Vec2>& clip = clipStack_[clipDepth_ - 1];
    if (clip.empty()) return ClipSide::Outside;
    if (first >= vertices_.size()) return ClipSide::Inside;
    Vec2 lo = vertices_[first].pos, hi = lo;
    for (std::size_t i = first + 1; i < vertices_.size(); ++i) {
        const Vec2 p = vertices_[i].pos;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // the clip is convex: the box is inside when its corners are, outside when they all miss one edge
    const Vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    bool inside = true;
    for (std::size_t e = 0; e < clip.size(); ++e) {
        const Vec2 e0 = clip[e], d = clip[(e + 1) % clip.size()] - e0;
        int out = 0;
        for (const Vec2& p : corners)
            out += Cross(d, p - e0) < 0;
        // All four corners must miss the same edge; corners missing different edges can still have
        // the region between them.
        if (out == 4) return ClipSide::Outside;
        if (out > 0) inside = false;
    }
    return inside ? ClipSide::Inside : ClipSide::Cut;
}

void DrawList::ClipTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // most triangles are wholly inside or wholly outside one edge: no cutting needed
    const std::vector<Vec2>& clip = clipStack_[clipDepth_ - 1];
    if (clip.empty()) return;
    const Vec2 pa = vertices_[a].pos, pb = vertices_[b].pos, pc = vertices_[c].pos;
    bool inside = true;
    for (std::size_t e = 0; e < clip.size(); ++e) {
        const Vec2 e0 = clip[e], d = clip[(e + 1) % clip.size()] - e0;
        const float da = Cross(d, pa - e0), db = Cross(d, pb - e0), dc = Cross(d, pc - e0);
        if (da < 0 && db < 0 && dc < 0) return;
        if (da < 0 || db < 0 || dc < 0) inside = false;
    }
    if (inside) {
        // Uncut triangles keep their shared vertices; only cut ones get new vertices.
        AppendTriangle(a, b, c);
        return;
    }
    thread_local std::vector<DrawVertex> poly;
    // Copied out, because the pushes below can move vertices_.
    poly.assign({vertices_[a], vertices_[b], vertices_[c]});
    const Vec2 tri[3] = {pa, pb, pc};
    // Triangles of negative area are turned, so the cut pieces come out with positive area.
    if (SignedArea(tri, 3) < 0) std::swap(poly[1], poly[2]);
    ClipConvex(
        poly, clipStack_[clipDepth_ - 1], [](const DrawVertex& v) { return v.pos; },
        [](const DrawVertex& p, const DrawVertex& q, float t) {
            return DrawVertex{Lerp(p.pos, q.pos, t), Lerp(p.color, q.color, t)};
        });
    const std::size_t n = poly.size();
    if (n < 3) return;
    const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    for (std::size_t i = 0; i < n; ++i) {
        vertices_.push_back(poly[i]);
        Extend(poly[i].pos);
    }
    // Opened only once something is left to draw, so a triangle cut away entirely opens no
    // command. The reference below stays valid since the loop grows only indices_.
    if (openTri_ == kNone) OpenTriangles();
    DrawCommand& cmd = commands_[openTri_];
    for (std::size_t i = 1; i + 1 < n; ++i) {
        indices_.insert(indices_.end(), {base, base + std::uint32_t(i), base + std::uint32_t(i + 1)});
        cmd.count += 3;
    }
}

void DrawList::AddFill(const Vec2* pts, const Color* colors, std::size_t n, const std::uint16_t* indices,
                       std::size_t indexCount, bool fringe, std::size_t contour) {
    if (n < 3) return;
    const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    // n is narrowed to the outline below, so this keeps the full point count; the faded ring
    // starts at base + inner. With 10 points and a contour of 6, the ring takes vertices 10 to 15
    // after base.
    const std::size_t inner = n;
    const std::size_t outline = fringe && contour > 0 && contour < n ? contour : n;
    for (std::size_t i = 0; i < n; ++i)
        vertices_.push_back({pts[i], colors[i]});
    if (fringe) {
        n = outline;
        // Makes the edge normals point outward for either winding, so the ring lies outside the
        // shape.
        const float sign = SignedArea(pts, n) > 0 ? 1.0f : -1.0f;
        normals_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 d = (pts[i + 1 < n ? i + 1 : 0] - pts[i]).Normalized();
            normals_[i] = Perp(d) * sign;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 m = Miter(normals_[i > 0 ? i - 1 : n - 1], normals_[i]);
            vertices_.push_back({pts[i] + m * kFringe, Faded(colors[i])});
        }
    }
    ShapeTriangles(base, [&] {
        // Tested inside the callback because ShapeTriangles switches clipOn_ off for a shape
        // wholly inside the clip, and such shapes take this fast path too.
        if (!clipOn_) {
            // nothing to cut: every triangle goes in at once
            const std::size_t inside = indexCount / 3 * 3, edge = fringe ? n * 6 : 0;
            const std::size_t at = indices_.size();
            std::uint32_t* w = AppendIndices(inside + edge);
            for (std::size_t i = 0; i < inside; ++i)
                *w++ = base + indices[i];
            const std::uint32_t outer = base + static_cast<std::uint32_t>(inner);
            for (std::size_t i = 0; i < edge / 6; ++i) {
                const std::uint32_t j = static_cast<std::uint32_t>(i + 1 < n ? i + 1 : 0);
                const std::uint32_t c0 = base + std::uint32_t(i), c1 = base + j;
                const std::uint32_t o0 = outer + std::uint32_t(i), o1 = outer + j;
                *w++ = c0, *w++ = c1, *w++ = o1;
                *w++ = c0, *w++ = o1, *w++ = o0;
            }
            // The indices were written directly, so the record bounds have to catch up here.
            ExtendOverIndices(at);
            return;
        }
        for (std::size_t i = 0; i + 2 < indexCount; i += 3)
            AddTriangle(base + indices[i], base + indices[i + 1], base + indices[i + 2]);
        if (!fringe) return;
        const std::uint32_t outer = base + static_cast<std::uint32_t>(inner);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t j = static_cast<std::uint32_t>((i + 1) % n);
            const std::uint32_t c0 = base + std::uint32_t(i), c1 = base + j;
            const std::uint32_t o0 = outer + std::uint32_t(i), o1 = outer + j;
            // Cutting may append vertices while this loop runs; the indices stay right because
            // they count from base and the shape's own vertices do not shift.
            AddTriangle(c0, c1, o1);
            AddTriangle(c0, o1, o0);
        }
    });
}

void DrawList::AddConvex(const Vec2* pts, const Color* colors, std::size_t n, bool fringe) {
    if (n < 3) return;
    thread_local std::vector<std::uint16_t> fan;
    fan.clear();
    // Fans from point 0: five points give (0,1,2), (0,2,3) and (0,3,4). This covers the polygon
    // correctly only when it is convex.
    for (std::size_t i = 1; i + 1 < n; ++i)
        fan.insert(fan.end(), {std::uint16_t(0), std::uint16_t(i), std::uint16_t(i + 1)});
    AddFill(pts, colors, n, fan.data(), fan.size(), fringe);
}

// Has no faded rim, so quads sharing an edge meet exactly, without a soft seam.
void DrawList::AddQuad(const Rect& r, Color tl, Color tr, Color br, Color bl) {
    const Vec2 p[4] = {{r.x, r.y}, {r.XMax(), r.y}, {r.XMax(), r.YMax()}, {r.x, r.YMax()}};
    const Color c[4] = {tl, tr, br, bl};
    const std::uint32_t b = static_cast<std::uint32_t>(vertices_.size());
    for (int i = 0; i < 4; ++i)
        AddVertex(p[i], c[i]);
    ShapeTriangles(b, [&] {
        AddTriangle(b, b + 1, b + 2);
        AddTriangle(b, b + 2, b + 3);
    });
}

// Places four vertices across the line at each point (faded, solid, solid, faded) and joins
// neighbouring points with three strips. A width of 4 is solid to 2 pixels either side and fades
// out at 3.
void DrawList::AddStroke(const Vec2* pts, const float* widths, const Color* colors, std::size_t n,
                         bool closed) {
    if (n < 2) return;
    // Two points cannot form a loop, so they are drawn as an open line.
    if (closed && n < 3) closed = false;
    const std::size_t segs = closed ? n : n - 1;
    normals_.resize(segs);
    for (std::size_t i = 0; i < segs; ++i)
        normals_[i] = Perp((pts[(i + 1) % n] - pts[i]).Normalized());
    const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 m;
        if (closed)
            m = Miter(normals_[(i + segs - 1) % segs], normals_[i % segs]);
        else if (i == 0)
            m = normals_[0];
        else if (i == n - 1)
            m = normals_[segs - 1];
        else
            m = Miter(normals_[i - 1], normals_[i]);
        float w = widths[i];
        Color c = colors[i];
        // Thin lines are drawn one pixel wide with less alpha: width 0.25 at alpha 1 becomes width
        // 1 at alpha 0.25. A negative width ends up with alpha 0.
        if (w < 1.0f) {
            c.a *= std::max(w, 0.0f);
            w = 1.0f;
        }
        const float hw = w * 0.5f;
        AddVertex(pts[i] + m * (hw + kFringe), Faded(c));
        AddVertex(pts[i] + m * hw, c);
        AddVertex(pts[i] - m * hw, c);
        AddVertex(pts[i] - m * (hw + kFringe), Faded(c));
    }
    ShapeTriangles(base, [&] {
        for (std::size_t i = 0; i < segs; ++i) {
            // The modulo leads the last segment of a closed stroke back to the first point; in an
            // open stroke i + 1 stays below n.
            const std::uint32_t a = base + std::uint32_t(i) * 4, b = base + std::uint32_t((i + 1) % n) * 4;
            // The strips are k = 0 and 2 for the soft edges and k = 1 for the solid core, so a
            // segment adds six triangles.
            for (std::uint32_t k = 0; k < 3; ++k) {
                AddTriangle(a + k, b + k, b + k + 1);
                AddTriangle(a + k, b + k + 1, a + k + 1);
            }
        }
    });
}

void DrawList::AddStroke(const std::vector<Vec2>& pts, float width, Color c, bool closed) {
    // Scratch kept per thread, so a uniform stroke does not allocate on each call once the buffers
    // are large enough.
    thread_local std::vector<float> w;
    thread_local std::vector<Color> col;
    w.assign(pts.size(), width);
    col.assign(pts.size(), c);
    AddStroke(pts.data(), w.data(), col.data(), pts.size(), closed);
}

void DrawList::AddRadial(Vec2 center, float radius, Color inner, Color outer, int segments) {
    if (radius <= 0 || segments < 3) return;
    // particles draw thousands of small discs: the rim's directions are kept for the last few segment counts
    struct Rim {
        int segments = 0;
        std::vector<Vec2> dirs;
    };
    // Four slots, refilled in turn: a fifth distinct segment count replaces the slot filled
    // longest ago. Unused slots hold 0, which cannot match because fewer than 3 segments were
    // rejected above.
    thread_local std::array<Rim, 4> rims;
    thread_local std::size_t nextRim = 0;
    Rim* rim = nullptr;
    for (Rim& r : rims)
        if (r.segments == segments) rim = &r;
    if (!rim) {
        rim = &rims[nextRim];
        nextRim = (nextRim + 1) % rims.size();
        rim->segments = segments;
        rim->dirs.resize(std::size_t(segments));
        for (int i = 0; i < segments; ++i) {
            // The full turn is not stored, as the triangles wrap to the first direction. With 8
            // segments the directions are 45 degrees apart and the last is at 315.
            const float a = 2 * kPi * float(i) / float(segments);
            rim->dirs[std::size_t(i)] = {std::cos(a), std::sin(a)};
        }
    }
    // The centre goes in before the rim so that the vertices from c to the end are the whole disc,
    // which is what Classify measures.
    const std::uint32_t c = AddVertex(center, inner);
    const std::uint32_t first = static_cast<std::uint32_t>(vertices_.size());
    for (int i = 0; i < segments; ++i)
        AddVertex(center + rim->dirs[std::size_t(i)] * radius, outer);
    ShapeTriangles(c, [&] {
        if (!clipOn_) {
            const std::size_t at = indices_.size();
            std::uint32_t* w = AppendIndices(std::size_t(segments) * 3);
            for (int i = 0; i < segments; ++i)
                *w++ = c, *w++ = first + std::uint32_t(i), *w++ = first + std::uint32_t((i + 1) % segments);
            ExtendOverIndices(at);
            return;
        }
        for (int i = 0; i < segments; ++i)
            AddTriangle(c, first + std::uint32_t(i), first + std::uint32_t((i + 1) % segments));
    });
}

// Copies what was added since the mark, with indices made relative to its first vertex. The added
// triangles must use only vertices added after the mark, or the subtraction would wrap around.
void DrawList::TakeReplay(const Mark& from, TriangleReplay& out) const {
    out.vertices.assign(vertices_.begin() + std::ptrdiff_t(from.vertices), vertices_.end());
    out.indices.resize(indices_.size() - from.indices);
    const std::uint32_t base = static_cast<std::uint32_t>(from.vertices);
    for (std::size_t i = from.indices; i < indices_.size(); ++i)
        out.indices[i - from.indices] = indices_[i] - base;
    // triangles only ever go into the last command, so the runs are the tails of the last few
    out.runs.clear();
    for (const DrawCommand& c : commands_) {
        if (c.kind != DrawCommand::Kind::Triangles) continue;
        // Only the part of a command after the mark counts. With a mark at index 120, a command of
        // first 90 and count 60 ends at 150 and gives a run of 30; one that ends before the mark
        // gives none.
        const std::size_t lo = std::max<std::size_t>(c.first, from.indices), hi = std::size_t(c.first) + c.count;
        if (hi > lo) out.runs.push_back({c.blend, static_cast<std::uint32_t>(hi - lo)});
    }
}

// Shifts the saved indices to where the vertices now land and writes them straight in, past
// clipping and record bounds; hence the CanReplay condition.
void DrawList::Replay(const TriangleReplay& r) {
    const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), r.vertices.begin(), r.vertices.end());
    const BlendMode before = blend_;
    const std::uint32_t* from = r.indices.data();
    for (const TriangleReplay::Run& run : r.runs) {
        // A change of blend closes the open command, so AppendIndices puts the run in a command of
        // its own blend. A first run with the list's current blend can join the batch already
        // open.
        SetBlend(run.blend);
        std::uint32_t* w = AppendIndices(run.count);
        for (std::uint32_t i = 0; i < run.count; ++i)
            w[i] = base + from[i];
        from += run.count;
    }
    SetBlend(before);
}

void DrawList::GrowSpriteVertexStorage(std::size_t atLeast) {
    // Doubling keeps growth rare, and atLeast covers the first call, when the size is still 0. The
    // resize may move the vertices, so pointers from earlier calls must not be kept.
    spriteVertices_.resize(std::max(atLeast, spriteVertices_.size() * 2));
    // Must follow each resize, since GrowSpriteVertices compares against this and not the vector's
    // size.
    spriteVertexRoom_ = spriteVertices_.size();
}

void DrawList::GrowSpriteIndexStorage(std::size_t atLeast) {
    spriteIndices_.resize(std::max(atLeast, spriteIndices_.size() * 2));
}

void DrawList::DrawStagedSlow(std::uint32_t first, std::uint16_t page, BlendMode blend) {
    if (clipOn_) {
        // Copied because ClipSprite may move the vertex storage. The staged corners stay in place,
        // since other sprites may have been staged after them.
        const SpriteVertex q[4] = {spriteVertices_[first], spriteVertices_[first + 1],
                                   spriteVertices_[first + 2], spriteVertices_[first + 3]};
        ClipSprite(q, blend, page);
        return;
    }
    const BlendMode base = blend_;
    // Current reads blend_, so the sprite's own blend is put there just for the call.
    blend_ = blend;
    Current(DrawCommand::Kind::Sprites, page).count += 6;
    blend_ = base;
    AppendQuad(first);
    if (recording_)
        for (std::uint32_t k = 0; k < 4; ++k)
            Extend(spriteVertices_[first + k].pos);
}

void DrawList::AddSprite(const SpriteImage& img, const Affine2D& m, Color tint) {
    const BlendMode blend = img.additive ? BlendMode::Additive : blend_;
    const std::uint32_t first = StageSprite(img, m, tint);
    if (clipOn_) {
        // the cut polygon takes new vertices; the uncut corners are not kept
        const SpriteVertex q[4] = {spriteVertices_[first], spriteVertices_[first + 1],
                                   spriteVertices_[first + 2], spriteVertices_[first + 3]};
        // The four corners are the newest vertices, so lowering the count gives back exactly their
        // room.
        spriteVertexCount_ = first;
        ClipSprite(q, blend, img.page);
        return;
    }
    DrawStaged(first, img.page, blend);
}

// Tests the quad against the clip, cuts it if an edge crosses it and draws the remainder as a fan.
// Works on a copy of the corners, never on vertices already in the list.
void DrawList::ClipSprite(const SpriteVertex (&quad)[4], BlendMode blend, std::uint16_t page) {
    const std::vector<Vec2>& clip = clipStack_[clipDepth_ - 1];
    if (clip.empty()) return;
    bool inside = true;
    for (std::size_t e = 0; e < clip.size(); ++e) {
        const Vec2 e0 = clip[e], d = clip[(e + 1) % clip.size()] - e0;
        int out = 0;
        for (const SpriteVertex& v : quad)
            out += Cross(d, v.pos - e0) < 0;
        if (out == 4) return;
        if (out > 0) inside = false;
    }
    thread_local std::vector<SpriteVertex> poly;
    poly.assign(quad, quad + 4);
    if (!inside)
        ClipConvex(
            poly, clip, [](const SpriteVertex& v) { return v.pos; },
            [](const SpriteVertex& p, const SpriteVertex& q, float t) {
                auto mix = [t](std::uint8_t a, std::uint8_t b) {
                    // Rounds to the nearest step instead of cutting off the fraction: 200 and 100
                    // at t = 0.25 give 175, and 0 and 255 at 0.5 give 128.
                    return static_cast<std::uint8_t>(std::lround(float(a) + (float(b) - float(a)) * t));
                };
                return SpriteVertex{Lerp(p.pos, q.pos, t),
                                    {mix(p.color.r, q.color.r), mix(p.color.g, q.color.g),
                                     mix(p.color.b, q.color.b), mix(p.color.a, q.color.a)},
                                    Lerp(p.uv, q.uv, t)};
            });
    const std::size_t n = poly.size();
    if (n < 3) return;
    const BlendMode base = blend_;
    blend_ = blend;
    DrawCommand& cmd = Current(DrawCommand::Kind::Sprites, page);
    blend_ = base;
    // Taken before the vertices are added, since growing raises the count.
    const std::uint32_t b = static_cast<std::uint32_t>(spriteVertexCount_);
    SpriteVertex* out = GrowSpriteVertices(n);
    for (std::size_t k = 0; k < n; ++k) {
        out[k] = poly[k];
        Extend(poly[k].pos);
    }
    std::uint32_t* idx = GrowSpriteIndices((n - 2) * 3);
    for (std::size_t k = 1; k + 1 < n; ++k) {
        *idx++ = b;
        *idx++ = b + std::uint32_t(k);
        *idx++ = b + std::uint32_t(k + 1);
    }
    cmd.count += std::uint32_t(n - 2) * 3;
    // A cut sprite still counts as one, however many triangles it became, so the sprite count
    // cannot be worked out from the indices.
    ++spriteQuads_;
}

void DrawList::AddText(TextRun run) {
    // The run's own clip field is not passed on; the list's current clip is stored in its place.
    AddText(run.font, run.pixelSize, run.text, run.pos, run.size, run.color, run.scale);
}

void DrawList::AddText(FontId font, int pixelSize, std::string_view text, Vec2 pos, Vec2 size, Color color,
                       float scale) {
    std::optional<Rect> clip;
    if (clip_) {
        const Rect box{pos.x, pos.y, size.x, size.y};
        const Rect visible = Rect::Intersect(box, *clip_);
        // Text is not cut here. A run whose box misses the clip's bounding box is dropped;
        // otherwise it carries that box along in its clip field.
        if (visible.w <= 0 || visible.h <= 0) return;
        clip = clip_;
    }
    Extend(pos);
    Extend(pos + size);
    Current(DrawCommand::Kind::Text).count += 1;
    // A slot from an earlier frame is reused along with its string's memory. It still holds the
    // old values, so each field has to be set below, including clip when there is none.
    if (textCount_ == texts_.size()) texts_.emplace_back();
    TextRun& run = texts_[textCount_++];
    run.font = font;
    run.pixelSize = pixelSize;
    run.text.assign(text);
    run.pos = pos;
    run.size = size;
    run.color = color;
    run.scale = scale;
    run.clip = clip;
}

} // namespace engine
