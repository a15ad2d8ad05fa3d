/*
 * Registers getters and setters through which animation can read and write renderer, particle,
 * camera and UI values by component kind and property name. Values travel as arrays of one, two or
 * four floats, so each binding converts between these and the component's own type. The small
 * templates cover bindings that several components share, and RegisterAnimProperties applies them
 * type by type. Where a component offers a setter, the binding calls it instead of writing the
 * field.
 */
#include "engine/ui/AnimBindings.h"

#include <cmath>

#include "engine/anim/AnimProperty.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawables.h"
#include "engine/render/Particles.h"
#include "engine/ui/Graphics.h"

namespace engine::ui {

namespace {

// Set4 reads the same r, g, b, a order; the two must change together or a value read and written
// back would swap channels.
void Get4(const Color& c, float* v) {
    v[0] = c.r;
    v[1] = c.g;
    v[2] = c.b;
    v[3] = c.a;
}
Color Set4(const float* v) {
    return {v[0], v[1], v[2], v[3]};
}

// B is separate from T because the address of an inherited field has the base class's type:
// &T::color may be a Color Base::*, which would not deduce as a member of T.
template <class T, class B> void ColorProperty(const char* kind, const char* name, Color B::*field) {
    AnimProperties::Register<T>(
        kind, name, 4, [field](const T& c, float* v) { Get4(c.*field, v); },
        [field](T& c, const float* v) { c.*field = Set4(v); });
}

template <class T> void Enabled(const char* kind) {
    // Booleans travel as 0 or 1 and switch at one half, so an interpolated 0.49 is off and 0.5 is
    // on.
    AnimProperties::Register<T>(
        kind, "enabled", 1, [](const T& c, float* v) { v[0] = c.IsEnabled() ? 1.0f : 0.0f; },
        [](T& c, const float* v) { c.SetEnabled(v[0] >= 0.5f); }, true);
}

// Shares storage with the fourth channel of "color". Writing it leaves red, green and blue alone,
// but if both properties are animated the later write decides the alpha.
template <class T> void Alpha(const char* kind) {
    AnimProperties::Register<T>(
        kind, "alpha", 1, [](const T& c, float* v) { v[0] = c.color.a; },
        [](T& c, const float* v) { c.color.a = v[0]; });
}

// T must have color, emission and sortingOrder as well as IsEnabled and SetEnabled. Image and Text
// register just the parts they need.
template <class T> void RendererProperties(const char* kind) {
    ColorProperty<T>(kind, "color", &T::color);
    ColorProperty<T>(kind, "emission", &T::emission);
    Alpha<T>(kind);
    // Rounds to the nearest whole order instead of truncating: 2.6 becomes 3 and -1.5 becomes -2.
    AnimProperties::Register<T>(
        kind, "sortingOrder", 1, [](const T& c, float* v) { v[0] = float(c.sortingOrder); },
        [](T& c, const float* v) { c.sortingOrder = static_cast<int>(std::lround(v[0])); }, true);
    Enabled<T>(kind);
}

} // namespace

void RegisterAnimProperties() {
    // Later calls return at once, so nothing is registered twice.
    static bool done = false;
    if (done) return;
    done = true;

    RendererProperties<ShapeRenderer>("ShapeRenderer");
    RendererProperties<ScrollingLayer>("ScrollingLayer");
    // The offset is reached through accessors keyed by texture name, so getter and setter must use
    // the same name.
    AnimProperties::Register<ScrollingLayer>(
        "ScrollingLayer", "textureOffset", 2,
        [](const ScrollingLayer& l, float* v) {
            const Vec2 o = l.GetTextureOffset("_MainTex");
            v[0] = o.x;
            v[1] = o.y;
        },
        [](ScrollingLayer& l, const float* v) {
            l.SetTextureOffset("_MainTex", {v[0], v[1]});
        });

    RendererProperties<LineRenderer>("LineRenderer");
    AnimProperties::Field<LineRenderer>("LineRenderer", "widthMultiplier", &LineRenderer::widthMultiplier);
    // These are fields of their own, beside the "color" that RendererProperties has already
    // registered.
    ColorProperty<LineRenderer>("LineRenderer", "startColor", &LineRenderer::startColor);
    ColorProperty<LineRenderer>("LineRenderer", "endColor", &LineRenderer::endColor);

    RendererProperties<TrailRenderer>("TrailRenderer");
    AnimProperties::Field<TrailRenderer>("TrailRenderer", "time", &TrailRenderer::time);
    AnimProperties::Field<TrailRenderer>("TrailRenderer", "startWidth", &TrailRenderer::startWidth);
    AnimProperties::Field<TrailRenderer>("TrailRenderer", "emitting", &TrailRenderer::emitting);

    RendererProperties<ParticleSystem>("ParticleSystem");
    ColorProperty<ParticleSystem>("ParticleSystem", "startColor", &ParticleSystem::startColor);
    AnimProperties::Field<ParticleSystem>("ParticleSystem", "rateOverTime", &ParticleSystem::rateOverTime);
    AnimProperties::Field<ParticleSystem>("ParticleSystem", "emissionEnabled",
                                          &ParticleSystem::emissionEnabled);

    RendererProperties<Glow>("Glow");
    AnimProperties::Field<Glow>("Glow", "intensity", &Glow::intensity);
    AnimProperties::Field<Glow>("Glow", "range", &Glow::range);

    AnimProperties::Field<Camera>("Camera", "orthographicSize", &Camera::orthographicSize);
    // The property name differs from the field it drives, which is background.
    ColorProperty<Camera>("Camera", "backgroundColor", &Camera::background);

    // This alpha is a plain field of the group, so the Alpha helper, which works on color.a, does
    // not fit.
    AnimProperties::Field<CanvasGroup>("CanvasGroup", "alpha", &CanvasGroup::alpha);
    AnimProperties::Field<CanvasGroup>("CanvasGroup", "interactable", &CanvasGroup::interactable);
    AnimProperties::Field<CanvasGroup>("CanvasGroup", "blocksRaycasts", &CanvasGroup::blocksRaycasts);

    ColorProperty<Image>("Image", "color", &Image::color);
    Alpha<Image>("Image");
    // Reads the field directly but writes through SetFillAmount, so animated values take the same
    // path as other callers of that setter.
    AnimProperties::Register<Image>(
        "Image", "fillAmount", 1, [](const Image& c, float* v) { v[0] = c.fillAmount; },
        [](Image& c, const float* v) { c.SetFillAmount(v[0]); });
    Enabled<Image>("Image");

    ColorProperty<Text>("Text", "color", &Text::color);
    Alpha<Text>("Text");
    AnimProperties::Field<Text>("Text", "fontSize", &Text::fontSize);
    Enabled<Text>("Text");

    // The callbacks capture the member pointer by value because they outlive this call. A write
    // replaces both components, so animating x alone still needs the current y in v[1].
    auto vec2 = [](const char* name, Vec2 RectTransform::*field) {
        AnimProperties::Register<RectTransform>(
            "RectTransform", name, 2,
            [field](const RectTransform& r, float* v) {
                v[0] = (r.*field).x;
                v[1] = (r.*field).y;
            },
            [field](RectTransform& r, const float* v) {
                r.*field = {v[0], v[1]};
            });
    };
    vec2("anchoredPosition", &RectTransform::anchoredPosition);
    vec2("sizeDelta", &RectTransform::sizeDelta);
    vec2("anchorMin", &RectTransform::anchorMin);
    vec2("anchorMax", &RectTransform::anchorMax);
    vec2("pivot", &RectTransform::pivot);
}

} // namespace engine::ui
