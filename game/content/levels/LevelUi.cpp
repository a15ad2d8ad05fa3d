/*
 * Builds the panels, labels, buttons and icons of the level scenes as actors in the builder's
 * world. El creates and places the actor for each piece, and the other methods add the graphic and
 * its look to it. A null parent means the builder's root, so a piece sits inside another only when
 * that actor is passed in. The returned pointer lets the caller adjust a piece once it is built.
 */
#include "game/content/levels/LevelUi.h"

#include "game/content/style/ShapeKit.h"
#include "game/content/style/UiKit.h"
#include "game/content/style/UiStyle.h"
#include "game/localisation/TranslationFontHandler.h"
#include "game/localisation/TranslationTextHandler.h"

namespace levelcontent::ui {

using namespace engine;
using namespace engine::ui;

namespace {
using shapekit::C;
} // namespace


Actor* Builder::El(const char* name, Vec2 centre, Vec2 size, Actor* parent, Vec2 anchor) {
    Actor* a = CreateElement(w, name, parent ? parent : root);
    a->GetComponent<RectTransform>()->Place(anchor, centre, size);
    return a;
}

Image* Builder::Panel(const char* name, Vec2 centre, Vec2 size, Actor* parent, Color edge) {
    auto* img = El(name, centre, size, parent)->AddComponent<Image>();
    ui_style::PlateLook(*img, C(0x111C40, 0.9f), C(0x070C22, 0.94f), 28, 3, edge);
    return img;
}

Text* Builder::Label(const char* name, const std::string& key, Vec2 centre, Vec2 size, int fontSize, Color color,
                     HAlign h, const char* font, Actor* parent, Vec2 anchor) {
    Actor* a = El(name, centre, size, parent, anchor);
    auto* t = a->AddComponent<Text>();
    t->font = font;
    t->fontSize = fontSize;
    t->color = color;
    t->hAlign = h;
    t->vAlign = VAlign::Middle;
    // The text stays on one line and shrinks to fit: a 52 label can go down to 26, and the halving
    // rounds down, so 45 gives 22.
    t->wrap = false;
    t->bestFit = true;
    t->maxSize = fontSize;
    t->minSize = fontSize / 2;
    if (key.empty()) {
        a->AddComponent<orlivane::translation::TranslationFontHandler>(true)->txt = t;
    } else {
        a->AddComponent<orlivane::translation::TranslationTextHandler>(key, std::vector<std::string>{}, true)->txt = t;
    }
    return t;
}

engine::ui::Button* Builder::MakeButton(const char* name, const std::string& key, Vec2 centre, Vec2 size, bool primary, Actor* parent,
                        int fontSize) {
    Actor* a = El(name, centre, size, parent);
    auto* bg = a->AddComponent<Image>();
    bg->bevel = 30;
    bg->gradient = true;
    bg->outlineWidth = 4;
    if (primary) {
        bg->color = C(0x5CF0FF);
        bg->color2 = C(0x1268D0);
        bg->outlineColor = C(0xE6FFFF, 0.85f);
    } else {
        bg->color = C(0x173066, 0.95f);
        bg->color2 = C(0x0B1636, 0.95f);
        bg->outlineColor = C(0x35E0FF);
    }
    auto* b = a->AddComponent<engine::ui::Button>();
    b->targetGraphic = bg;
    b->colors = ui_style::FocusColors();
    auto* t = Label("Text", key, {size.x / 2, size.y / 2}, size - Vec2{24, 8}, fontSize,
                    primary ? C(0x04101F) : C(0x35E0FF), HAlign::Center, kBodyFont, a);
    // Stretch ties the caption to the button's edges in place of the fixed position given above.
    // Its insets agree with the size passed to Label: 12 and 12 across, 4 and 4 down, so a 520 by
    // 120 button leaves 496 by 112.
    t->GetComponent<RectTransform>()->Stretch(12, 4, 12, 4);
    return b;
}

Image* Builder::Icon(const char* name, ShapeRef sprite, Vec2 centre, float size, Actor* parent, Vec2 anchor) {
    auto* img = El(name, centre, {size, size}, parent, anchor)->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

} // namespace levelcontent::ui
