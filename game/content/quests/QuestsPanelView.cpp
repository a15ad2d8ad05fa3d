/*
 * Builds the quests panel as a tree of actors and hands the drawn pieces to the components that
 * fill them. Create makes the panel switched off, draws its frame and headings, adds an empty list
 * with a vertical layout, builds one card as an inactive template, gives the template and the list
 * to the manager and only then switches the panel on. Entry is where a card's labels, icons and
 * button become fields of its handler. RegisterScene wraps the same panel in a scene with its own
 * canvas, event system and back handling.
 */
#include "game/content/quests/QuestsPanelView.h"

#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "game/content/gallery/Art.h"
#include "game/content/popups/PopUpArt.h"
#include "game/content/style/ShapeKit.h"
#include "game/content/style/UiKit.h"
#include "game/content/style/UiStyle.h"
#include "game/localisation/TranslationTextHandler.h"
#include "game/progression/SFQuestManager.h"
#include "game/shell/ShellBack.h"

using orlivane::translation::TranslationFontHandler;
using orlivane::translation::TranslationTextHandler;

namespace quests_view {

using namespace engine;
using namespace engine::ui;

namespace {

using ui_style::kBodyFont;
using ui_style::kButtonFont;
constexpr const char* kHeading = ui_style::kHeadingFont;

using shapekit::C;
using ui_style::kCyan;
using ui_style::kInk;
using ui_style::kTitle;
using ui_style::kBody;
using ui_style::kMuted;

constexpr Vec2 kCardSize{900, 216};
constexpr float kCardSpacing = 18;
// The header's kFirstClaimButton follows from this, kCardSize and kClaimLocalX, so they must
// change together. With the panel centred at (540, 960) its bottom-left corner is (50, 340): the
// list's top lands at 1340 and the first card's middle at 1340 - 108 = 1232. The card's left edge
// is at 90, and 90 + 770 = 860.
constexpr float kListTop = 1000;    // panel-local y of the list's top edge
constexpr float kClaimLocalX = 770; // card-local centre of the claim button

// It declares no constructor, so the double braces where it is made initialise the Kit base with
// the world.
struct Builder : ui_style::Kit {
    // A label whose text follows the language.
    Text* Localised(const char* name, const char* key, Vec2 centre, Vec2 size, int fontSize, Color color,
                    Actor* parent, const char* font, HAlign h = HAlign::Left) {
        // The key goes in as the label's own text and again to the handler, which is what ties the
        // label to the language.
        Text* t = Label(name, key, centre, size, fontSize, color, parent, font, h);
        t->GetActor().AddComponent<TranslationTextHandler>(key, std::vector<std::string>{}, true);
        return t;
    }
    Button* MakeButton(const char* name, Vec2 centre, Vec2 size, bool primary, Actor* parent) {
        Actor* a = El(name, centre, size, parent);
        auto* bg = a->AddComponent<Image>();
        // Both kinds start from the same face; a primary button then has three of its colours
        // overwritten, so this call has to come first.
        ui_style::ButtonFace(*bg, false);
        if (primary) { // the claim: green, as rewards are
            bg->color = C(0x7CFF9B);
            bg->color2 = C(0x12A05A);
            bg->outlineColor = C(0xE6FFF0, 0.85f);
        }
        auto* b = a->AddComponent<Button>();
        b->targetGraphic = bg;
        b->colors = ui_style::FocusColors();
        return b;
    }

    // One quest card: kind icon, title, description, bar with counter, the rewards and the claim button.
    QuestsPanelHandler* Entry(Actor* panel) {
        Actor* card = El("QuestEntry", {kCardSize.x / 2, 0}, kCardSize, panel);
        // The list's layout takes the card's height from here: 216 and the spacing of 18 put
        // successive cards 234 units apart.
        auto* element = card->AddComponent<LayoutElement>();
        element->preferredHeight = kCardSize.y;
        auto* h = card->AddComponent<QuestsPanelHandler>();
        Plate("Card", {kCardSize.x / 2, kCardSize.y / 2}, kCardSize, card, C(0x132455, 0.96f),
              C(0x0A1231, 0.96f), 26, 3, C(0x2A4C9A));
        auto* accent = Plate("Accent", {10, kCardSize.y / 2}, {8, kCardSize.y - 60}, card, C(0x35E0FF, 0.9f),
                             C(0x1268D0, 0.9f), 3);
        accent->additive = true;

        Icon("KindGlow", gallery::art::Halo(), {95, 128}, 170, card)->color = C(0x1E7BFF, 0.4f);
        // Both icons sit at the same spot in the middle of the glow and are handed over as actors,
        // so that one can be switched off while the other shows.
        h->killIcon = &Icon("KillIcon", gallery::art::Drone(), {95, 128}, 104, card)->GetActor();
        h->levelIcon = &Icon("LevelIcon", popup_art::Star(true), {95, 128}, 100, card)->GetActor();

        auto* title = Label("Title", "", {395, 176}, {460, 56}, 42, kTitle, card, kHeading, HAlign::Left);
        // This label has no translation key: it starts blank and its text is set through the
        // handler's field, so it gets a font handler where Localised would add a text handler.
        title->GetActor().AddComponent<TranslationFontHandler>(true);
        h->questTitleTxt = title;
        auto* desc =
            Label("Description", "", {395, 130}, {460, 44}, 29, kBody, card, kBodyFont, HAlign::Left);
        desc->GetActor().AddComponent<TranslationFontHandler>(true);
        h->questDescriptionTxt = desc;

        // the bar: a dark groove and a fill that scales from its left end
        Plate("BarBack", {340, 80}, {500, 30}, card, C(0x050A1E), C(0x0A1433), 10, 2, C(0x2A4C9A));
        // 92 is the fill's left end. The groove runs from 340 - 250 = 90 to 590, so a fill 496
        // wide ends at 588 and leaves 2 units of groove at each end, as its height of 26 does
        // above and below.
        auto* fill = Fill("BarFill", 92, 80, {496, 26}, card, C(0x9FF6FF), C(0x1E9EFF), 9);
        h->sliderImage = &fill->GetActor();
        auto* counter =
            Label("Counter", "0/0", {680, 80}, {130, 40}, 32, kCyan, card, kButtonFont, HAlign::Right);
        h->completionCounterTxt = counter;

        // rewards: an amount with its icon; an amount of 0 hides both
        auto reward = [&](const char* name, ShapeRef icon, float x, Color color) {
            Text* t = Label(name, "", {x + 40, 34}, {100, 44}, 32, color, card, kButtonFont, HAlign::Left);
            // The icon is a child of the amount's label, so switching off the label's actor hides
            // the icon with it. Its x of -22 is left of the label's edge: for Tokens the label
            // starts at 112 and the icon is centred at 90.
            Icon("Icon", std::move(icon), {-22, 22}, 42, &t->GetActor());
            return t;
        };
        h->tokenRewardTxt = reward("Tokens", gallery::art::Gem(), 122, C(0xD9C2FF));
        h->creditRewardTxt = reward("Credits", gallery::art::Coin(), 262, C(0xFFE08A));
        h->energyRewardTxt = reward("Energy", gallery::art::Bolt(), 422, C(0xB8FFB0));

        Button* claim = MakeButton("ClaimBtn", {kClaimLocalX, 108}, {240, 130}, true, card);
        Localised("Text", "quests_claim", {120, 65}, {210, 100}, 44, kInk, &claim->GetActor(), kButtonFont,
                  HAlign::Center);
        // The method is bound by its name as a string, which the compiler does not check, so
        // renaming it in the handler means changing it here too.
        claim->onClick.AddCall(h, "ClaimQuest");
        h->claimBtn = claim;
        // The mark has the claim button's centre and size, so the two overlap unless one is
        // switched off; the handler gets both.
        Actor* claimed = El("Claimed", {kClaimLocalX, 108}, {240, 130}, card);
        Icon("Check", gallery::art::Check(), {120, 86}, 64, claimed);
        Localised("Text", "quests_claimed", {120, 32}, {230, 44}, 30, C(0x7CFF9B), claimed, kButtonFont,
                  HAlign::Center);
        h->claimedMark = claimed;
        return h;
    }
};

} // namespace

QuestsPanelManager* Create(World& world, Actor* parent, Vec2 centre, std::function<void()> onClose) {
    // The static's initialiser runs once per process, at the first Create, however many panels are
    // built. It stands before Entry, which binds the claim button by method name.
    static const bool ops = [] {
        QuestsPanelHandler::RegisterOps();
        return true;
    }();
    (void)ops;
    Builder b{{world}};
    Actor* panel = b.El("QuestsPanel", centre, kPanelSize, parent);
    // built switched off: the manager makes its entries when it comes alive, with its fields set
    panel->SetActive(false);
    const Vec2 s = kPanelSize;
    auto* bloom = b.Plate("Bloom", {s.x / 2, s.y / 2}, {s.x + 30, s.y + 30}, panel, C(0x2FD8FF, 0.10f),
                          C(0x2FD8FF, 0.06f), 56);
    bloom->additive = true;
    auto* frame = b.Plate("Frame", {s.x / 2, s.y / 2}, s, panel, C(0x17285E, 0.97f), C(0x070C22, 0.98f), 46,
                          4, C(0x2FD8FF, 0.8f));
    frame->raycastTarget = true; // clicks that miss the cards stop here
    auto* strip = b.Plate("Strip", {s.x / 2, s.y - 10}, {s.x * 0.42f, 6}, panel, C(0x9FF6FF, 0.9f),
                          C(0x9FF6FF, 0.9f), 3);
    strip->additive = true;
    b.Localised("Title", "quests_title", {s.x / 2, s.y - 100}, {s.x - 260, 96}, 70, kTitle, panel, kHeading,
                HAlign::Center);
    b.Localised("ResetNote", "quests_reset_note", {s.x / 2, s.y - 178}, {s.x - 160, 48}, 32, kMuted, panel,
                kBodyFont, HAlign::Center);

    // The last argument holds the list by the middle of its top edge, so when fitContent changes
    // the placeholder height of 10 the cards run downward from kListTop.
    Actor* list = b.El("Content", {s.x / 2, kListTop}, {kCardSize.x, 10}, panel, {0.5f, 1});
    auto* group = list->AddComponent<LayoutGroup>();
    group->axis = LayoutGroup::Axis::Vertical;
    group->spacing = kCardSpacing;
    group->childAlignment = LayoutGroup::Align::Center;
    group->fitContent = true;

    // The template hangs from the panel and not from the list, so it takes no place in the column,
    // and it is switched off so that it stays hidden when the panel comes alive.
    QuestsPanelHandler* entry = b.Entry(panel);
    entry->GetActor().SetActive(false);

    // An empty function means no close button at all, so a host that closes the panel by other
    // means can leave the argument out.
    if (onClose) {
        Button* close = b.MakeButton("CloseBtn", {s.x - 88, s.y - 88}, {120, 120}, false, panel);
        b.Icon("Cross", popup_art::Cross(), {60, 60}, 76, &close->GetActor());
        close->onClick.AddListener(std::move(onClose));
    }

    auto* manager = panel->AddComponent<QuestsPanelManager>();
    manager->entryTemplate = entry;
    manager->contentParent = &list->GetTransform();
    panel->SetActive(true);
    return manager;
}

void RegisterScene(World& world) {
    world.RegisterScene(kSceneName, [](World& w) {
        Actor* root = ui_style::PageCanvas(w);
        Builder b{{w}};
        b.Icon("Glow", gallery::art::Halo(), {540, 1150}, 1500, root)->color = C(0x1E4BFF, 0.35f);
        // The close button and the back handler each get a copy of this closure, so both leave the
        // same way. It holds the world by reference and must not outlive it.
        auto close = [&w] { shell_nav::Return(w, "Gallery"); };
        Create(w, root, {540, 960}, close);
        Actor* es = w.CreateActor("EventSystem");
        es->AddComponent<EventSystem>();
        es->AddComponent<ShellBack>()->onBack = close;
    });
}

} // namespace quests_view
