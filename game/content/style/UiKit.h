#pragma once
// Small builders for the game's screens: elements placed in reference canvas units, gradient plates, labels
// that shrink to fit, icons from shapes, and the fonts they use.
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "game/content/style/UiStyle.h"

namespace ui_style {

constexpr const char* kHeadingFont = "Fonts/NotoSansDisplay-CondensedBlack";
constexpr const char* kButtonFont = "Fonts/NotoSans-CondensedBold";
constexpr const char* kBodyFont = "Fonts/NotoSans-Medium";

// The interface's colours: neon edges, dark ink on bright faces, and titles, body text and notes.
inline constexpr engine::Color kCyan = engine::Color::Rgb(0x35E0FF);
inline constexpr engine::Color kInk = engine::Color::Rgb(0x04101F);
inline constexpr engine::Color kTitle = engine::Color::Rgb(0xE8FBFF);
inline constexpr engine::Color kBody = engine::Color::Rgb(0xC9D6F2);
inline constexpr engine::Color kMuted = engine::Color::Rgb(0x8FA3CC);

// A bevelled face with a vertical gradient and an edge; it lets clicks through.
inline void PlateLook(engine::ui::Image& img, engine::Color top, engine::Color bottom, float bevel,
                      float outline, engine::Color edge) {
    img.color = top;
    img.gradient = true;
    img.color2 = bottom;
    img.bevel = bevel;
    img.outlineWidth = outline;
    img.outlineColor = edge;
    img.raycastTarget = false;
}

struct Kit {
    engine::World& w;

    // An element centred at `centre` of its parent (origin bottom-left), or pivoted elsewhere.
    engine::Actor* El(const char* name, engine::Vec2 centre, engine::Vec2 size, engine::Actor* parent,
                      engine::Vec2 pivot = {0.5f, 0.5f}) const {
        engine::Actor* a = engine::ui::CreateElement(w, name, parent);
        a->GetComponent<engine::ui::RectTransform>()->Place({0, 0}, centre, size, pivot);
        return a;
    }
    // A bevelled plate with a vertical gradient; it lets clicks through unless told otherwise.
    engine::ui::Image* Plate(const char* name, engine::Vec2 centre, engine::Vec2 size, engine::Actor* parent,
                             engine::Color top, engine::Color bottom, float bevel, float outline = 0,
                             engine::Color edge = {}) const {
        auto* img = El(name, centre, size, parent)->AddComponent<engine::ui::Image>();
        PlateLook(*img, top, bottom, bevel, outline, edge);
        return img;
    }
    // A one-line label (or wrapped) that shrinks to fit where a translation runs longer.
    engine::ui::Text* Label(const char* name, const std::string& text, engine::Vec2 centre, engine::Vec2 size,
                            int fontSize, engine::Color color, engine::Actor* parent, const char* font,
                            engine::HAlign h = engine::HAlign::Center, bool wrap = false) const {
        auto* t = El(name, centre, size, parent)->AddComponent<engine::ui::Text>();
        t->text = text;
        t->font = font;
        t->fontSize = fontSize;
        t->color = color;
        t->hAlign = h;
        t->vAlign = engine::VAlign::Middle;
        t->wrap = wrap;
        t->bestFit = true;
        t->maxSize = fontSize;
        t->minSize = fontSize * 11 / 20;
        return t;
    }
    engine::ui::Image* Icon(const char* name, engine::ShapeRef sprite, engine::Vec2 centre, float size,
                            engine::Actor* parent) const {
        auto* img = El(name, centre, {size, size}, parent)->AddComponent<engine::ui::Image>();
        img->sprite = std::move(sprite);
        img->preserveAspect = true;
        img->raycastTarget = false;
        return img;
    }
    // A bar's fill that scales from its left end: its horizontal scale is the share shown.
    engine::ui::Image* Fill(const char* name, float left, float y, engine::Vec2 size, engine::Actor* parent,
                            engine::Color top, engine::Color bottom, float bevel) const {
        engine::ui::Image* f = Plate(name, {left, y}, size, parent, top, bottom, bevel);
        f->GetComponent<engine::ui::RectTransform>()->Place({0, 0}, {left, y}, size, {0, 0.5f});
        return f;
    }
};

// Dresses `track` as the interface's slider: a dark bevelled track, a cyan fill and a light handle.
inline engine::ui::Slider* DressSlider(engine::World& w, engine::Actor* track, float handleHeight) {
    using engine::Color;
    auto* trackImg = track->AddComponent<engine::ui::Image>();
    trackImg->color = Color::Rgb(0x0A1430);
    trackImg->bevel = 10;
    trackImg->outlineWidth = 3;
    trackImg->outlineColor = Color::Rgb(0x4A6BB0);
    auto* slider = track->AddComponent<engine::ui::Slider>();
    slider->targetGraphic = trackImg;
    slider->colors = FocusColors();
    engine::Actor* fill = engine::ui::CreateElement(w, "Fill", track);
    auto* fillImg = fill->AddComponent<engine::ui::Image>();
    fillImg->color = kCyan;
    fillImg->gradient = true;
    fillImg->color2 = Color::Rgb(0x1268D0);
    fillImg->bevel = 8;
    fillImg->raycastTarget = false;
    auto* fillRt = fill->GetComponent<engine::ui::RectTransform>();
    fillRt->sizeDelta = {-8, -8};
    slider->fillRect = fillRt;
    engine::Actor* handle = engine::ui::CreateElement(w, "Handle", track);
    handle->GetComponent<engine::ui::RectTransform>()->sizeDelta = {52, handleHeight};
    auto* handleImg = handle->AddComponent<engine::ui::Image>();
    handleImg->color = Color::Rgb(0xE8FBFF);
    handleImg->bevel = 14;
    handleImg->outlineWidth = 4;
    handleImg->outlineColor = Color::Rgb(0x1268D0);
    handleImg->raycastTarget = false;
    slider->handleRect = handle->GetComponent<engine::ui::RectTransform>();
    return slider;
}

// A page of its own: the main camera, a canvas over it and a deep-space backdrop; returns the canvas.
inline engine::Actor* PageCanvas(engine::World& w) {
    engine::Actor* camA = w.CreateActor("Main Camera");
    camA->SetTag("MainCamera");
    camA->GetTransform().SetPosition({0, 0, -10});
    auto* cam = camA->AddComponent<engine::Camera>();
    cam->orthographicSize = 9.6f;
    cam->background = engine::Color::Rgb(0x050817);
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas(w, "Canvas", cam, 100, 0.5f);
    canvas->planeDistance = 5;
    engine::Actor* root = &canvas->GetActor();
    engine::Actor* back = engine::ui::CreateElement(w, "Backdrop", root);
    back->GetComponent<engine::ui::RectTransform>()->Stretch();
    auto* shade = back->AddComponent<engine::ui::Image>();
    shade->color = engine::Color::Rgb(0x0B1640);
    shade->gradient = true;
    shade->color2 = engine::Color::Rgb(0x03050F);
    shade->raycastTarget = false;
    return root;
}

} // namespace ui_style
