/*
 * Builds a scrolling strip of language cards from a PickerStyle and hands it to a
 * LanguagesPanelManager. BuildLanguagePicker makes a masked view, a content element whose layout
 * group lines the cards up, and a manager that fills that element. BuildCardTemplate supplies the
 * card the manager works from, with CardLabel making its two texts. The manager fills the list
 * when it is activated, so the content element, the template and the colours must all be in place
 * by then.
 */
#include "game/content/language/LanguagePicker.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/content/style/UiStyle.h"
#include "game/localisation/TranslationManager.h"

namespace language_picker {

using namespace engine;
using namespace engine::ui;
using orlivane::translation::LanguagesPanelHandler;
using orlivane::translation::LanguagesPanelManager;
using orlivane::translation::TranslationManager;

namespace {

// The label stays on one line and shrinks to fit instead of wrapping, from fontSize down to half
// of it, so a long language name keeps inside its card. Sizes are whole numbers: a fontSize of 39
// may shrink to 19.
Text* CardLabel(World& w, Actor* card, const char* name, Vec2 centre, Vec2 size, int fontSize, Color color) {
    Actor* a = CreateElement(w, name, card);
    a->GetComponent<RectTransform>()->Place({0, 0}, centre, size);
    auto* t = a->AddComponent<Text>();
    t->font = TranslationManager::kDefaultFontPath;
    t->fontSize = fontSize;
    t->color = color;
    t->hAlign = HAlign::Center;
    t->vAlign = VAlign::Middle;
    t->wrap = false;
    t->bestFit = true;
    t->maxSize = fontSize;
    t->minSize = fontSize / 2;
    return t;
}

Actor* BuildCardTemplate(World& w, const PickerStyle& s) {
    Actor* card = w.CreateTemplate("LanguageButton", false);
    card->AddComponent<RectTransform>()->sizeDelta = s.cardSize;
    auto* bg = card->AddComponent<Image>();
    bg->gradient = true;
    bg->color = s.normal;
    bg->bevel = 18;
    bg->outlineWidth = 3;
    bg->outlineColor = s.edge.WithAlpha(0.55f);
    auto* btn = card->AddComponent<Button>();
    btn->targetGraphic = bg;
    btn->colors = ui_style::FocusColors();
    auto* h = card->AddComponent<LanguagesPanelHandler>();
    h->bgImage = bg;
    // Both labels scale with the card. At the default 232 by 128 the native name's box covers
    // heights of about 50 to 106 with font size 39, and the name below covers about 15 to 49 with
    // size 21, so the two don't overlap.
    const Vec2 c = s.cardSize;
    h->languageNativeTxt = CardLabel(w, card, "Native", {c.x / 2, c.y * 0.61f}, {c.x - 22, c.y * 0.44f},
                                     int(c.y * 0.31f), Color::White());
    h->languageTxt = CardLabel(w, card, "Name", {c.x / 2, c.y * 0.25f}, {c.x - 22, c.y * 0.27f},
                               int(c.y * 0.17f), s.muted);
    btn->onClick.AddCall(h, "SelectLanguage");
    return card;
}

} // namespace

LanguagesPanelManager* BuildLanguagePicker(World& w, Actor* parent, const PickerStyle& s) {
    orlivane::translation::RegisterLanguagesPanelOps();
    Actor* view = CreateElement(w, "LanguagesPanel", parent);
    view->GetComponent<RectTransform>()->Place({0, 0}, s.centre, s.size);
    view->AddComponent<RectMask>();
    auto* viewImg = view->AddComponent<Image>();
    viewImg->color = Color::Rgb(0x000000, 0.01f); // catches drags between the cards
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = s.horizontal;
    scroll->vertical = !s.horizontal;
    Actor* content = CreateElement(w, "Content", view);
    auto* crt = content->GetComponent<RectTransform>();
    // The content is pinned to the edge where the list starts and stretched across the other axis:
    // left edge and full height when horizontal, top edge and full width when vertical. The 100 is
    // only a starting length for fitContent to replace.
    if (s.horizontal) {
        crt->anchorMin = {0, 0};
        crt->anchorMax = {0, 1};
        crt->pivot = {0, 0.5f};
        crt->sizeDelta = {100, 0};
    } else {
        crt->anchorMin = {0, 1};
        crt->anchorMax = {1, 1};
        crt->pivot = {0.5f, 1};
        crt->sizeDelta = {0, 100};
    }
    auto* group = content->AddComponent<LayoutGroup>();
    group->axis = s.horizontal ? LayoutGroup::Axis::Horizontal : LayoutGroup::Axis::Vertical;
    group->spacing = s.spacing;
    group->paddingLeft = group->paddingRight = 6;
    group->paddingTop = group->paddingBottom = 6;
    // The group sets the cards' size across the list only. With the default height of 140 and a
    // padding of 6 on both sides, 128 is left, which equals the default card height.
    group->controlChildHeight = s.horizontal;
    group->controlChildWidth = !s.horizontal;
    group->fitContent = true;
    scroll->content = crt;
    scroll->viewport = view->GetComponent<RectTransform>();

    // the manager fills the list as soon as it is created, so its fields are set on an inactive actor first
    Actor* managerActor = CreateElement(w, "LanguagesPanelManager", view);
    managerActor->SetActive(false);
    auto* m = managerActor->AddComponent<LanguagesPanelManager>();
    m->languageButtonPrefab = BuildCardTemplate(w, s);
    m->contentParent = &content->GetTransform();
    m->highlightedColor = s.highlighted;
    m->defaultColor = s.normal;
    m->focusOnStart = s.focusOnStart;
    managerActor->SetActive(true);
    return m;
}

} // namespace language_picker
