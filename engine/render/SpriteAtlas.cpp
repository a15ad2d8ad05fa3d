/*
 * Turns a shape and a scale into a picture on a shared atlas page and remembers the result. Find
 * rounds the scale to a step, looks for an earlier result, and otherwise measures the shape,
 * reserves room with Place, has Bake draw it in software, and copies the texels into the page.
 * Changed rows and a version number tell a backend what to upload, and MarkUploaded resets them.
 * Clear destroys the pictures and raises the generation, so image pointers kept elsewhere must be
 * checked against it.
 */
#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Drawables.h"

namespace engine {

namespace {

// Colour already multiplied by alpha. Additive drawing raises r, g and b but not a, so the light
// can exceed the coverage until Bake converts it.
struct Premul {
    float r = 0, g = 0, b = 0, a = 0;
};

// Applied before blending because an alpha above 1 would make the `1 - sa` factor negative.
Color Clamped(const Color& c) {
    return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
            std::clamp(c.a, 0.0f, 1.0f)};
}

// Pixel-centre sampling with a consistent tie rule, so triangles sharing an edge cover each pixel once, as a
// GPU would draw the same geometry.
void RasterTriangle(const DrawVertex& v0, const DrawVertex& v1, const DrawVertex& v2, bool additive, int w,
                    int h, std::vector<Premul>& px) {
    DrawVertex a = v0, b = v1, c = v2;
    float area = Cross(b.pos - a.pos, c.pos - a.pos);
    // Slivers are skipped before 1 / area can blow up.
    if (std::fabs(area) < 1e-9f) return;
    // Swapping two corners gives either winding a positive area, so one inside test, all three
    // weights at least zero, serves both.
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    const float x0 = std::min({a.pos.x, b.pos.x, c.pos.x}), x1 = std::max({a.pos.x, b.pos.x, c.pos.x});
    const float y0 = std::min({a.pos.y, b.pos.y, c.pos.y}), y1 = std::max({a.pos.y, b.pos.y, c.pos.y});
    // Pixel x has its centre at x + 0.5, hence the half-pixel shift. The box may be a pixel too
    // wide, which the edge tests sort out, but its clipping to the image is what keeps the index
    // into `px` in range.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0 - 0.5f)));
    const int ix1 = std::min(w - 1, static_cast<int>(std::ceil(x1 - 0.5f)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0 - 0.5f)));
    const int iy1 = std::min(h - 1, static_cast<int>(std::ceil(y1 - 0.5f)));
    // Decides who draws a pixel whose centre lies exactly on an edge. Two triangles on either side
    // of an edge walk it in opposite directions, and of d and -d just one passes: (0, 4) owns, (0,
    // -4) does not. Without this, soft edges would show seams or doubled pixels.
    auto owns = [](Vec2 d) { return d.y > 0 || (d.y == 0 && d.x < 0); };
    const Vec2 eBC = c.pos - b.pos, eCA = a.pos - c.pos, eAB = b.pos - a.pos;
    const bool oBC = owns(eBC), oCA = owns(eCA), oAB = owns(eAB);
    const Color ca = Clamped(a.color), cb = Clamped(b.color), cc = Clamped(c.color);
    const float inv = 1.0f / area;
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            const Vec2 p{float(x) + 0.5f, float(y) + 0.5f};
            // Each weight is twice the area of the triangle facing that corner; together they add
            // up to `area`, so after scaling by `inv` they sum to 1.
            const float wa = Cross(eBC, p - b.pos), wb = Cross(eCA, p - c.pos), wc = Cross(eAB, p - a.pos);
            if (wa < 0 || wb < 0 || wc < 0) continue;
            if ((wa == 0 && !oBC) || (wb == 0 && !oCA) || (wc == 0 && !oAB)) continue;
            const float la = wa * inv, lb = wb * inv, lc = wc * inv;
            const float sa = ca.a * la + cb.a * lb + cc.a * lc;
            // Colour and alpha are interpolated separately and multiplied afterwards.
            const float sr = (ca.r * la + cb.r * lb + cc.r * lc) * sa;
            const float sg = (ca.g * la + cb.g * lb + cc.g * lc) * sa;
            const float sb = (ca.b * la + cb.b * lb + cc.b * lc) * sa;
            Premul& d = px[static_cast<std::size_t>(y) * w + x];
            if (additive) {
                d.r += sr;
                d.g += sg;
                d.b += sb;
            } else {
                const float k = 1 - sa;
                d = {sr + d.r * k, sg + d.g * k, sb + d.b * k, sa + d.a * k};
            }
        }
    }
}

} // namespace

int SpriteAtlas::ScaleStep(float pixelsPerUnit) {
    // Written as a negated test so NaN lands here too. Accepted scales give steps of about -53 or
    // more, so -1024 cannot clash with a real one.
    if (!(pixelsPerUnit > 1e-4f)) return -1024;
    // A scale of 1.5 gives log2 = 0.585, times 4 = 2.34, so step 2, which StepScale turns back
    // into 1.414.
    return static_cast<int>(std::lround(std::log2(pixelsPerUnit) * 4.0f));
}

float SpriteAtlas::StepScale(int step) {
    return std::exp2(static_cast<float>(step) * 0.25f);
}

const SpriteImage* SpriteAtlas::Find(const ShapeRef& shape, float pixelsPerUnit) {
    return Find(shape, ScaleStep(pixelsPerUnit));
}

const SpriteImage* SpriteAtlas::Find(const ShapeRef& shape, int step) {
    if (!shape || step <= -1024) return nullptr;
    const Key key{shape.get(), step};
    if (auto it = images_.find(key); it != images_.end()) return it->second.image.get();
    // The entry is made before the checks below, so a failure stays as a null image and is not
    // tried again until Clear.
    Entry& entry = images_[key];
    entry.shape = shape;

    const float s = StepScale(step);
    float outline = 0;
    // True only if the shape has parts and all of them are additive; one alpha part makes the
    // whole picture an ordinary one.
    bool additive = !shape->Parts().empty();
    for (const ShapePart& p : shape->Parts()) {
        outline = std::max(outline, p.outlineWidth);
        if (p.blend != BlendMode::Additive) additive = false;
    }
    // room for the one-pixel edge fades and half of any outline
    const float pad = (std::ceil(outline * s * 0.5f) + 3.0f) / s;
    const Rect b = shape->Bounds();
    // With no outline, a shape 20 units wide at scale 2 gets a pad of 3 / 2 = 1.5 units a side, so
    // (20 + 3) * 2 = 46 texels.
    const int w = static_cast<int>(std::ceil((b.w + 2 * pad) * s));
    const int h = static_cast<int>(std::ceil((b.h + 2 * pad) * s));
    // Tested before Place, so a refused shape takes no page room.
    if (b.w <= 0 || b.h <= 0 || w > kMaxImage || h > kMaxImage) return nullptr;
    std::uint16_t page;
    int x, y;
    if (!Place(w, h, page, x, y)) return nullptr;

    auto img = std::make_unique<SpriteImage>();
    // the texel grid is centred on the shape's bounds
    const float lw = float(w) / s, lh = float(h) / s;
    img->local = {b.x + b.w / 2 - lw / 2, b.y + b.h / 2 - lh / 2, lw, lh};
    img->page = page;
    img->additive = additive;
    img->width = w;
    img->height = h;
    img->pixelsPerUnit = s;
    const float k = 1.0f / kPageSize;
    img->uv0 = {float(x) * k, float(y) * k};
    img->uv1 = {float(x + w) * k, float(y + h) * k};

    thread_local std::vector<std::uint8_t> pixels;
    Bake(*shape, s, img->local, w, h, pixels);
    Page& pg = pages_[page];
    for (int row = 0; row < h; ++row)
        std::copy_n(pixels.begin() + std::ptrdiff_t(row) * w * 4, std::size_t(w) * 4,
                    pg.rgba.begin() + (std::ptrdiff_t(y + row) * kPageSize + x) * 4);
    // An empty range means nothing awaits upload; otherwise the range grows to span both the old
    // and the new rows.
    if (pg.dirtyY1 <= pg.dirtyY0) {
        pg.dirtyY0 = y;
        pg.dirtyY1 = y + h;
    } else {
        pg.dirtyY0 = std::min(pg.dirtyY0, y);
        pg.dirtyY1 = std::max(pg.dirtyY1, y + h);
    }
    ++pg.version;
    entry.image = std::move(img);
    return entry.image.get();
}

// Fills pages in shelves: pictures go left to right, and a new shelf starts below the tallest one
// when the width runs out. The first page with room wins. The one-texel gap keeps filtering from
// picking up a neighbour: a 46-texel picture at x = 1 ends at 46, and the next starts at 48.
bool SpriteAtlas::Place(int w, int h, std::uint16_t& page, int& x, int& y) {
    constexpr int kGap = 1;
    for (std::size_t i = 0;; ++i) {
        if (i == pages_.size()) {
            if (pages_.size() >= kMaxPages) {
                if (!fullLogged_) log::Warn("sprite atlas full; further sprites are drawn as shapes");
                fullLogged_ = true;
                return false;
            }
            Page p;
            p.rgba.assign(std::size_t(kPageSize) * kPageSize * 4, 0);
            // Adding a page may move the others, so a reference from GetPage must not be kept
            // across a Find.
            pages_.push_back(std::move(p));
        }
        Page& p = pages_[i];
        if (p.shelfX + w + kGap > kPageSize) {
            p.shelfX = 0;
            p.shelfY += p.shelfH + kGap;
            p.shelfH = 0;
        }
        // Too tall for what is left here, but the page stays open to lower pictures. A fresh page
        // takes anything within kMaxImage.
        if (p.shelfY + h + kGap > kPageSize) continue;
        page = static_cast<std::uint16_t>(i);
        x = p.shelfX + kGap;
        y = p.shelfY + kGap;
        p.shelfX += w + kGap;
        p.shelfH = std::max(p.shelfH, h);
        return true;
    }
}

void SpriteAtlas::MarkUploaded(std::size_t i) {
    if (i >= pages_.size()) return;
    pages_[i].dirtyY0 = pages_[i].dirtyY1 = 0;
    pages_[i].uploadedVersion = pages_[i].version;
}

void SpriteAtlas::Clear() {
    images_.clear();
    pages_.clear();
    fullLogged_ = false;
    ++generation_;
}

void SpriteAtlas::Bake(const Shape& shape, float s, const Rect& local, int w, int h,
                       std::vector<std::uint8_t>& rgba) {
    thread_local DrawList list;
    thread_local std::vector<Premul> px;
    list.Clear();
    list.SetRecording(false);
    // local units (y up) to the picture's texels (y down)
    const Affine2D m{s, 0, 0, -s, -local.x * s, (local.y + local.h) * s};
    // No renderer is passed, so the picture holds the shape's own colours and can be shared; tints
    // are applied when it is drawn.
    EmitShape(list, shape, m, nullptr, s);
    px.assign(std::size_t(w) * h, Premul{});
    const auto& V = list.Vertices();
    const auto& I = list.Indices();
    for (const DrawCommand& cmd : list.Commands()) {
        if (cmd.kind != DrawCommand::Kind::Triangles) continue;
        const bool add = cmd.blend == BlendMode::Additive;
        for (std::uint32_t k = cmd.first; k + 3 <= cmd.first + cmd.count; k += 3)
            RasterTriangle(V[I[k]], V[I[k + 1]], V[I[k + 2]], add, w, h, px);
    }
    // Straight alpha for the backends' blending. Light beyond the coverage (glow added over nothing) raises the
    // alpha, so the alpha blend still shows it and an additive draw adds exactly the baked light.
    rgba.assign(std::size_t(w) * h * 4, 0);
    for (std::size_t i = 0; i < px.size(); ++i) {
        const Premul& p = px[i];
        // Red light of 0.5 over nothing has coverage 0, so alpha becomes 0.5 and red 0.5 / 0.5 =
        // 1, stored as 255 with alpha 128. Multiplied again, that is the same light.
        const float a = std::min(1.0f, std::max({p.a, p.r, p.g, p.b}));
        // Skipping avoids a division by zero and leaves the texel all zero, which marks it for the
        // filling below.
        if (a <= 0) continue;
        auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        rgba[i * 4 + 0] = byte(p.r / a);
        rgba[i * 4 + 1] = byte(p.g / a);
        rgba[i * 4 + 2] = byte(p.b / a);
        rgba[i * 4 + 3] = byte(a);
    }
    // Clear texels take their neighbours' colour, so filtering at the edges does not darken the picture.
    for (int pass = 0; pass < 2; ++pass) {
        thread_local std::vector<std::uint8_t> next;
        // Reads come from `rgba` and writes go to `next`, so a pass spreads colour by one texel
        // only instead of smearing it along the scan. Alpha stays 0, so the filled texels remain
        // invisible.
        next = rgba;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (std::size_t(y) * w + x) * 4;
                if (rgba[i + 3] != 0 || rgba[i] != 0 || rgba[i + 1] != 0 || rgba[i + 2] != 0) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const std::size_t j = (std::size_t(ny) * w + nx) * 4;
                        if (rgba[j] == 0 && rgba[j + 1] == 0 && rgba[j + 2] == 0 && rgba[j + 3] == 0) continue;
                        r += rgba[j];
                        g += rgba[j + 1];
                        b += rgba[j + 2];
                        ++n;
                    }
                if (n == 0) continue;
                next[i] = static_cast<std::uint8_t>(r / n);
                next[i + 1] = static_cast<std::uint8_t>(g / n);
                next[i + 2] = static_cast<std::uint8_t>(b / n);
            }
        }
        rgba.swap(next);
    }
}

} // namespace engine
