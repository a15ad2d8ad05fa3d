#pragma once
// Base of everything drawn: sorting, main colour, emission colour and named material properties
// ("_Color", "_Emission", "_TintColor", texture offsets such as "_MainTex") that game code and animation set.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class World;

struct RenderContext {
    RenderContext(DrawList& l, const Camera* cam, Rect rect);
    DrawList& list;
    const Camera* camera; // nullptr for screen overlays
    Rect pixelRect;       // the camera's (or screen's) area in render space
    // World point to render space; z = distance from the camera.
    Vec3 Project(Vec3 world) const;
    float PixelsPerUnit(float dist) const {
        if (!camera) return 1.0f;
        return ortho_ ? ppu_ : camera->PixelsPerUnit(dist);
    }
    // The map from a transform's local x-y plane to render space, when the camera makes it affine
    // (orthographic); false for perspective cameras.
    bool LocalToRender(const Transform& t, Affine2D& out) const;
    // The same, also giving the transform's world position.
    bool LocalToRender(const Transform& t, Affine2D& out, Vec3& position) const;
    // The camera's Depth of a world point, from its pose taken once for the frame.
    float Depth(Vec3 world) const { return Dot(depthAxis_, world - camPos_); }
    // The same for a camera looking along +z (every flat view so far): the axis's zeros add nothing.
    float FlatDepth(Vec3 world) const { return alongZ_ ? world.z - camPos_.z : Depth(world); }
    // An orthographic camera that is not turned: LocalToRender's map is then the transform's turn and scale
    // times PixelsPerUnit, plus the projected position.
    bool FlatView() const { return camera && ortho_ && !camTurned_; }
    // LocalToRender under a flat view from a transform's world pose: the same arithmetic without its branches.
    void FlatLocalToRender(const Quat& q, Vec3 s, Vec3 p, Affine2D& out) const {
#if defined(__SSE2__)
        // a, b, c, d in four lanes, each with the scalar form's operations in its order:
        // a = (1 - 2(yy + zz)) sx, b = 2(xy - wz) sy, c = -(2(xy + wz) sx), d = -((1 - 2(xx + zz)) sy), times ppu
        const __m128 v = _mm_loadu_ps(&q.x); // x y z w
        const __m128 p1 = _mm_mul_ps(_mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 1)),
                                     _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 1, 1))); // yy xy xy xx
        const __m128 p2 = _mm_mul_ps(_mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 3, 2)),
                                     _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2))); // zz wz wz zz
        const __m128 signB = _mm_setr_ps(0.0f, -0.0f, 0.0f, 0.0f), signCD = _mm_setr_ps(0.0f, 0.0f, -0.0f, -0.0f);
        const __m128 two = _mm_set1_ps(2.0f), one = _mm_set1_ps(1.0f);
        const __m128 t = _mm_mul_ps(two, _mm_add_ps(p1, _mm_xor_ps(p2, signB))); // x - y is x + (-y)
        const __m128 outer = _mm_castsi128_ps(_mm_setr_epi32(-1, 0, 0, -1));
        const __m128 r = _mm_or_ps(_mm_and_ps(outer, _mm_sub_ps(one, t)), _mm_andnot_ps(outer, t));
        const __m128 sc = _mm_setr_ps(s.x, s.y, s.x, s.y);
        const __m128 abcd = _mm_mul_ps(_mm_xor_ps(_mm_mul_ps(r, sc), signCD), _mm_set1_ps(ppu_));
        _mm_storeu_ps(&out.a, abcd);
        FlatMove(p, out.tx, out.ty);
#else
        const Vec2 ax{(1 - 2 * (q.y * q.y + q.z * q.z)) * s.x, 2 * (q.x * q.y + q.w * q.z) * s.x};
        const Vec2 ay{2 * (q.x * q.y - q.w * q.z) * s.y, (1 - 2 * (q.x * q.x + q.z * q.z)) * s.y};
        out = {ax.x * ppu_, ay.x * ppu_, -ax.y * ppu_, -ay.y * ppu_,
               cx_ + (p.x - camPos_.x) * ppu_, cy_ - (p.y - camPos_.y) * ppu_};
#endif
    }
    // Where a world point lands under a flat view: FlatLocalToRender's tx and ty.
    void FlatMove(Vec3 p, float& tx, float& ty) const {
        tx = cx_ + (p.x - camPos_.x) * ppu_;
        ty = cy_ - (p.y - camPos_.y) * ppu_;
    }
    // The flat view's pixels per unit.
    float FlatScale() const { return ppu_; }

private:
    bool ortho_ = true;
    bool camTurned_ = false; // an unturned camera needs no rotation per point (the result is the same)
    Vec3 camPos_{};
    Quat camInv_{};
    Vec3 depthAxis_{0, 0, 1};
    bool alongZ_ = true;
    float ppu_ = 1, cx_ = 0, cy_ = 0;
};

// Inline: every sprite of a frame comes through these.
inline Vec3 RenderContext::Project(Vec3 world) const {
    if (!camera) return {world.x, world.y, 0};
    if (!ortho_) return camera->WorldToRender(world);
    const Vec3 c = camTurned_ ? camInv_ * (world - camPos_) : world - camPos_;
    return {cx_ + c.x * ppu_, cy_ - c.y * ppu_, c.z};
}

inline bool RenderContext::LocalToRender(const Transform& t, Affine2D& out) const {
    Vec3 p;
    return LocalToRender(t, out, p);
}

inline bool RenderContext::LocalToRender(const Transform& t, Affine2D& out, Vec3& position) const {
    if (camera && !ortho_) return false;
    // the local x and y axes as the camera sees them; every sprite asks, so no point is projected
    const Vec3 p = t.Position(), s = t.LossyScale();
    position = p;
    const Quat q = camera && camTurned_ ? camInv_ * t.Rotation() : t.Rotation();
    const Vec2 ax{(1 - 2 * (q.y * q.y + q.z * q.z)) * s.x, 2 * (q.x * q.y + q.w * q.z) * s.x};
    const Vec2 ay{2 * (q.x * q.y - q.w * q.z) * s.y, (1 - 2 * (q.x * q.x + q.z * q.z)) * s.y};
    if (!camera) {
        out = {ax.x, ay.x, ax.y, ay.y, p.x, p.y};
        return true;
    }
    const Vec3 o = Project(p);
    out = {ax.x * ppu_, ay.x * ppu_, -ax.y * ppu_, -ay.y * ppu_, o.x, o.y};
    return true;
}

class Renderer : public Component {
public:
    int sortingLayer = 0;
    int sortingOrder = 0;
    Color color = Color::White();    // main colour, multiplies the shape's own colours
    Color emission = Color::Clear(); // added on top; the hit flash sets it
    BlendMode blend = BlendMode::Alpha;
    // A material swap: a dark silhouette for locked items, a cyan see-through projection for holograms.
    enum class Look : std::uint8_t { Normal, Locked, Hologram };
    Look look = Look::Normal;

    void SetColor(std::string_view property, Color c);
    Color GetColor(std::string_view property) const;
    void SetTextureOffset(std::string_view property, Vec2 offset);
    Vec2 GetTextureOffset(std::string_view property) const;
    // Simple setters for animation curves.
    void SetAlpha(float a) { color.a = a; }
    void SetEmission(Color c) { emission = c; }

    // Colour of a vertex after tint and emission.
    Color Shade(const Color& vertex) const {
        Color v = vertex;
        if (look != Look::Normal) v = Swapped(v);
        Color m = color;
        if (blend == BlendMode::Alpha && lit) {
            const Color amb = RenderSettings::Ambient();
            m = {m.r * amb.r, m.g * amb.g, m.b * amb.b, m.a};
        }
        return {v.r * m.r + emission.r * emission.a, v.g * m.g + emission.g * emission.a,
                v.b * m.b + emission.b * emission.a, v.a * m.a};
    }
    // Lit sprites take the scene's ambient colour; glows, particles and the interface do not.
    bool lit = true;
    Color Swapped(const Color& v) const;

    // Adds this renderer's geometry; `list`'s record is already open.
    virtual void Draw(RenderContext& ctx) = 0;
    virtual const char* KindLabel() const { return "shape"; }
    // Renderers that add their own records (a canvas records each of its graphics).
    virtual bool RecordsItself() const { return false; }
    virtual std::string Label() const { return {}; }
    // Screen overlays draw after every camera; bound ones draw only for their camera.
    virtual bool IsOverlay() const { return false; }
    virtual const Camera* BoundCamera() const { return nullptr; }
    // Distance used to order equal sorting orders (further first).
    virtual float SortDistance(const Camera& cam) const;

    void Digest(Hasher& h) const override;

protected:
    Vec2 mainTexOffset_{};
};

// Lists every live renderer kind; each concrete kind adds itself once when first constructed.
namespace detail {
struct RendererCollector {
    KindId kind;
    void (*collect)(World& world, std::vector<Renderer*>& out);
};
bool AddRendererCollector(RendererCollector c);
const std::vector<RendererCollector>& RendererCollectors();
} // namespace detail

// Base for concrete renderers: registers the kind with the frame builder.
template <class T> class RendererKind : public Renderer {
public:
    RendererKind() { Register(); }
    RendererKind(const RendererKind& o)
        : Renderer(o) {
        Register();
    }
    RendererKind& operator=(const RendererKind&) = default; // registered already

private:
    static void Register() {
        static const bool once =
            detail::AddRendererCollector({KindOf<T>(), [](World& w, std::vector<Renderer*>& out) {
                                              w.ForEach<T>([&](T& c) {
                                                  if (c.IsActiveAndEnabled()) out.push_back(&c);
                                              });
                                          }});
        (void)once;
    }
};

} // namespace engine
