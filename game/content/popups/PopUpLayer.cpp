/*
 * Assembles the dialogs, their backdrop, a short notice and a wait overlay entirely in code.
 * Create() makes an inactive canvas root with a sound source and the TPopUpManager, then uses one
 * Builder to make each panel and stores the results in the manager's fields. A panel method first
 * makes the framed actor, then adds its TPopUp, then fills that object's labels, buttons and
 * arrow-key links. Fading is left to shared animator controllers driven by a single "Open" flag.
 * CreateButton() and CreateWaitOverlay() reuse the Builder without a manager or a sound.
 */
#include "game/content/popups/PopUpLayer.h"

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/platform/OpenUrl.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "game/content/popups/PopUpArt.h"
#include "game/content/popups/PopUpLayout.h"
#include "game/content/style/ShapeKit.h"
#include "game/content/style/UiKit.h"
#include "game/content/style/UiStyle.h"
#include "game/localisation/TranslationTextHandler.h"
#include "game/shell/ShellLinks.h"

using orlivane::translation::TranslationTextHandler;

namespace popup_layer {

using namespace engine;
using namespace engine::ui;
namespace L = popup_layout;

namespace {

using ui_style::kBodyFont;
using ui_style::kButtonFont;
constexpr const char* kHeading = ui_style::kHeadingFont;
// above every screen's own canvas
constexpr int kSortingOrder = 1000;

using shapekit::C;
using ui_style::kCyan;
using ui_style::kInk;
using ui_style::kTitle;
using ui_style::kBody;
using ui_style::kMuted;

// Pop in with a small overshoot, shrink away when closed; the backdrop only fades. Real time, so dialogs
// open the same way over a paused game.
std::shared_ptr<const AnimatorController> FadeController(bool pop) {
    // Both variants have the same states and transitions; withScale only adds the size curves. The
    // empty path in each curve means the animated actor itself, so it needs its own CanvasGroup.
    auto make = [](bool withScale) {
        ClipBuilder closed("Closed", 0.1f);
        closed.Curve("", "CanvasGroup.alpha", {{0, 0.0f}, {0.1f, 0.0f}});
        ClipBuilder opening("Opening", 0.22f);
        opening.Curve("", "CanvasGroup.alpha", {{0, 0.0f}, {0.12f, 1.0f}}, Interp::Smooth);
        ClipBuilder open("Open", 0.1f);
        open.Curve("", "CanvasGroup.alpha", {{0, 1.0f}, {0.1f, 1.0f}});
        ClipBuilder closing("Closing", 0.15f);
        closing.Curve("", "CanvasGroup.alpha", {{0, 1.0f}, {0.15f, 0.0f}}, Interp::Smooth);
        // Fires on the clip's last key, once alpha has reached 0. This is an event name and
        // separate from the state that is also called "Closed".
        closing.Event(0.15f, "Closed");
        // Alpha is full at 0.12 s, just before the size peaks at 1.025 at 0.15 s, so the overshoot
        // is seen. Closing ends at 0.93 while the closed state holds 0.9; that jump is hidden
        // because alpha is 0 by then.
        if (withScale) {
            closed.Curve("", "Transform.localScale", {{0, Vec3{0.9f, 0.9f, 1}}, {0.1f, Vec3{0.9f, 0.9f, 1}}});
            opening.Curve(
                "", "Transform.localScale",
                {{0, Vec3{0.86f, 0.86f, 1}}, {0.15f, Vec3{1.025f, 1.025f, 1}}, {0.22f, Vec3{1, 1, 1}}},
                Interp::Smooth);
            open.Curve("", "Transform.localScale", {{0, Vec3{1, 1, 1}}, {0.1f, Vec3{1, 1, 1}}});
            closing.Curve("", "Transform.localScale", {{0, Vec3{1, 1, 1}}, {0.15f, Vec3{0.93f, 0.93f, 1}}},
                          Interp::Smooth);
        }
        ControllerBuilder b(withScale ? "PopUpPanel" : "PopUpBackdrop");
        // The only input of the state machine. It shares its name with the "Open" state, but
        // When("Open") tests this flag.
        b.Bool("Open");
        b.State("Closed", closed.Loop().Build());
        b.State("Opening", opening.Build());
        b.State("Open", open.Loop().Build());
        b.State("Closing", closing.Build());
        b.Transition("Closed", "Opening").When("Open");
        b.Transition("Opening", "Open").ExitTime(1);
        // Opening and Closing lead into each other, so a dialog can be closed while still popping
        // in, or reopened while fading, without first reaching the resting state.
        b.Transition("Opening", "Closing").When("!Open");
        b.Transition("Open", "Closing").When("!Open");
        b.Transition("Closing", "Opening").When("Open");
        b.Transition("Closing", "Closed").ExitTime(1);
        return b.Build();
    };
    // Built once and shared by all faders. The controllers are const, so a change to the timings
    // here reaches every dialog.
    static auto panel = make(true);
    static auto backdrop = make(false);
    return pop ? panel : backdrop;
}

// The notice slides up a little, stays a moment and fades; it switches itself off at the end.
std::shared_ptr<const AnimatorController> NoticeController() {
    static auto c = [] {
        ClipBuilder clip("Notice", 2.6f);
        // Fades in over 0.2 s, holds for 2 s and fades out over the last 0.4 s. The event below
        // sits on the final key, so it must move along with the clip length.
        clip.Curve("", "CanvasGroup.alpha", {{0, 0.0f}, {0.2f, 1.0f}, {2.2f, 1.0f}, {2.6f, 0.0f}},
                   Interp::Smooth);
        clip.Curve("", "Transform.localScale",
                   {{0, Vec3{0.92f, 0.92f, 1}}, {0.2f, Vec3{1, 1, 1}}, {2.6f, Vec3{1, 1, 1}}},
                   Interp::Smooth);
        clip.Event(2.6f, "Closed");
        ControllerBuilder b("NoAdNotice");
        b.State("Show", clip.Build());
        return b.Build();
    }();
    return c;
}

std::shared_ptr<const AnimatorController> SpinnerController() {
    static auto c = [] {
        ClipBuilder clip("Spin", 1.2f);
        // A full turn ends in the same orientation it began with, so the loop shows no seam. Minus
        // 360 degrees in 1.2 s is clockwise, 300 degrees a second on average.
        clip.Loop().Curve("", "Transform.localEulerAngles", {{0, Vec3{0, 0, 0}}, {1.2f, Vec3{0, 0, -360}}});
        ControllerBuilder b("WaitSpinner");
        b.State("Spin", clip.Build());
        return b.Build();
    }();
    return c;
}

// Carries what the element helpers need. The sound and manager may be null as long as only the
// basic helpers El, Label, Icon and MakeButton are used; Exit() ties its cards to the manager.
struct Builder {
    World& w;
    Actor* root;
    AudioSource* sound;
    TPopUpManager* manager;

    // Positions are centres measured from the parent's lower left corner, so half the parent's
    // size is its middle. A null parent means the root.
    Actor* El(const char* name, Vec2 centre, Vec2 size, Actor* parent) {
        Actor* a = CreateElement(w, name, parent ? parent : root);
        a->GetComponent<RectTransform>()->Place({0, 0}, centre, size);
        return a;
    }
    Text* Label(const char* name, const std::string& text, Vec2 centre, Vec2 size, int fontSize, Color color,
                Actor* parent, const char* font = kBodyFont, bool wrap = false) {
        auto* t = El(name, centre, size, parent)->AddComponent<Text>();
        t->text = text;
        t->font = font;
        t->fontSize = fontSize;
        t->color = color;
        t->hAlign = HAlign::Center;
        t->vAlign = VAlign::Middle;
        t->wrap = wrap;
        // long translations shrink instead of spilling out of their box
        t->bestFit = true;
        t->maxSize = fontSize;
        // The smallest size is 55 percent of the wanted one, rounded down: 50 gives 27.
        // Multiplying first matters, as 11 / 20 alone would be 0 in integers.
        t->minSize = fontSize * 11 / 20;
        return t;
    }
    Image* Icon(const char* name, ShapeRef sprite, Vec2 centre, float size, Actor* parent) {
        auto* img = El(name, centre, {size, size}, parent)->AddComponent<Image>();
        img->sprite = std::move(sprite);
        img->preserveAspect = true;
        // Icons ignore the pointer, so a click on one reaches the button it lies on.
        img->raycastTarget = false;
        return img;
    }
    void AddFader(Actor* a, bool pop) {
        // The fade curves drive CanvasGroup.alpha on this same actor, so the group is added before
        // the controller that animates it.
        a->AddComponent<CanvasGroup>();
        a->AddComponent<TPopUpFader>();
        auto* anim = a->AddComponent<Animator>();
        anim->updateMode = AnimatorUpdateMode::UnscaledTime;
        anim->SetController(FadeController(pop));
    }
    // A centred panel: a soft neon bloom, the bevelled frame and a bright strip along its top edge.
    Actor* Panel(const char* name, Vec2 size) {
        Actor* a = El(name, L::kCentre, size, root);
        AddFader(a, true);
        // The bloom is 28 units larger than the panel in both directions, which leaves a 14 unit
        // rim visible round the frame that is added after it.
        auto* bloom =
            El("Bloom", {size.x / 2, size.y / 2}, {size.x + 28, size.y + 28}, a)->AddComponent<Image>();
        bloom->color = C(0x2FD8FF, 0.10f);
        bloom->bevel = 54;
        bloom->additive = true;
        bloom->raycastTarget = false;
        auto* frame = El("Frame", {size.x / 2, size.y / 2}, size, a)->AddComponent<Image>();
        frame->color = C(0x17285E, 0.97f);
        frame->gradient = true;
        frame->color2 = C(0x070C22, 0.98f);
        frame->bevel = 44;
        frame->outlineWidth = 4;
        frame->outlineColor = C(0x2FD8FF, 0.8f);
        // the frame takes the clicks that miss the buttons, so nothing behind the dialog gets them
        frame->raycastTarget = true;
        auto* strip = El("Strip", {size.x / 2, size.y - 10}, {size.x * 0.42f, 6}, a)->AddComponent<Image>();
        strip->color = C(0x9FF6FF, 0.9f);
        strip->bevel = 3;
        strip->additive = true;
        strip->raycastTarget = false;
        return a;
    }
    Button* MakeButton(const char* name, Vec2 centre, Vec2 size, bool primary, Actor* parent, Text** caption,
                       int fontSize = 50) {
        Actor* a = El(name, centre, size, parent);
        auto* bg = a->AddComponent<Image>();
        ui_style::ButtonFace(*bg, primary);
        auto* b = a->AddComponent<Button>();
        b->targetGraphic = bg;
        b->colors = ui_style::FocusColors();
        // With a null caption the button stays blank, and the caller puts its own icons and labels
        // on it. Otherwise the caption starts empty, inset 20 units at the sides and 12 above and
        // below.
        if (caption) {
            *caption = Label("Text", "", {size.x / 2, size.y / 2}, {size.x - 40, size.y - 24}, fontSize,
                             primary ? kInk : kCyan, a, kButtonFont);
        }
        return b;
    }
    // Confirm on the right (the bright one), decline on the left, arrows move between them.
    void StandardButtons(TPopUp& p, Actor* panel, bool withMiddle) {
        // Reused for each button in turn: MakeButton() overwrites it, and it is copied into the
        // popup before the next call.
        Text* t = nullptr;
        p.confirmBtn = MakeButton("ConfirmBtn", L::kConfirmLocal, L::kButtonSize, true, panel, &t);
        p.confirmBtnTxt = t;
        p.declineBtn = MakeButton("DeclineBtn", L::kDeclineLocal, L::kButtonSize, false, panel, &t);
        p.declineBtnTxt = t;
        Pair(p.declineBtn.Get(), p.confirmBtn.Get());
        if (withMiddle) {
            p.midBtn = MakeButton("MidBtn", L::kMidLocal, L::kMidButtonSize, true, panel, &t);
            p.midBtnTxt = t;
            // The middle button gets explicit navigation but no neighbours here, so the arrow
            // links set above run only between decline and confirm.
            Explicit(p.midBtn.Get());
        }
    }
    static void Explicit(Selectable* s) {
        if (s) s->navigation.mode = Navigation::Mode::Explicit;
    }
    // Needs two existing buttons, because unlike Explicit() it writes to both. It fills only left
    // and right, so callers may add up and down links afterwards.
    static void Pair(Selectable* left, Selectable* right) {
        Explicit(left);
        Explicit(right);
        left->navigation.right = right;
        right->navigation.left = left;
    }
    // Registers the label under its translation key and returns it, so that creating, registering
    // and storing a label fit in one expression. Without a manager the text stays as it was given.
    Text* Fixed(Text* label, const char* key) {
        if (manager) manager->AddFixedText(label, key);
        return label;
    }
    // Comes before the labels and buttons in the panel methods, since these are stored in the
    // TPopUp it returns.
    TPopUp* Finish(Actor* panel) {
        auto* p = panel->AddComponent<TPopUp>();
        p->soundPlayer = sound;
        p->buttonsSound = SoundBank::Get("Click");
        return p;
    }

    // ------------------------------------------------------------ panels

    TPopUp* Generic() {
        // Title, body and captions are created empty. This panel has all three buttons, so the
        // same layout can serve a question or a plain message.
        const Vec2 s = L::kGenericSize;
        Actor* a = Panel("GenericPopUp", s);
        TPopUp* p = Finish(a);
        p->title = Label("Title", "", {s.x / 2, s.y - 100}, {s.x - 100, 90}, 58, kTitle, a, kHeading);
        p->popUpTxt = Label("Body", "", {s.x / 2, 385}, {s.x - 120, 290}, 42, kBody, a, kBodyFont, true);
        StandardButtons(*p, a, true);
        return p;
    }

    TPopUp* Consent() {
        const Vec2 s = L::kConsentSize;
        Actor* a = Panel("GdprPopUp", s);
        TPopUp* p = Finish(a);
        Icon("Shield", popup_art::Shield(), {s.x / 2, s.y - 130}, 150, a);
        p->title = Fixed(Label("Title", "", {s.x / 2, s.y - 265}, {s.x - 100, 90}, 60, kTitle, a, kHeading),
                         "consent_title");
        p->popUpTxt =
            Fixed(Label("Body", "", {s.x / 2, 615}, {s.x - 130, 400}, 38, kBody, a, kBodyFont, true),
                  "consent_description");
        // the privacy policy, as a quiet text button
        Text* link = nullptr;
        Button* privacy = MakeButton("PrivacyBtn", {s.x / 2, 300}, {560, 100}, false, a, &link, 36);
        // The button keeps its image as the click area, but both colours are made fully
        // transparent, leaving only a thin outline round the text.
        if (auto* img = privacy->GetActor().GetComponent<Image>()) {
            img->color = C(0x0B1636, 0.0f);
            img->color2 = C(0x0B1636, 0.0f);
            img->outlineColor = C(0x35E0FF, 0.35f);
            img->outlineWidth = 2;
        }
        Fixed(link, "consent_privacy");
        // The address is looked up at the click rather than stored when the panel is built, and an
        // empty one makes the button do nothing.
        privacy->onClick.AddListener([] {
            const std::string& page = ShellLinks::Get().privacyPage;
            if (!page.empty()) OpenUrl(page);
        });
        StandardButtons(*p, a, false);
        Fixed(p->confirmBtnTxt.Get(), "consent_accept");
        Fixed(p->declineBtnTxt.Get(), "consent_decline");
        // These links have to follow StandardButtons(), which creates the two buttons. Up from
        // either one reaches the privacy link; down from there goes to confirm.
        Explicit(privacy);
        privacy->navigation.down = p->confirmBtn;
        p->confirmBtn->navigation.up = privacy;
        p->declineBtn->navigation.up = privacy;
        return p;
    }

    TPopUp* Rate() {
        const Vec2 s = L::kRateSize;
        Actor* a = Panel("RateUsPopUp", s);
        TPopUp* p = Finish(a);
        // The offsets run from -240 to 240 in steps of 120, so the 100 unit stars have gaps of 20.
        // They are plain icons without buttons, so a click on a star selects nothing.
        for (int i = 0; i < 5; ++i)
            Icon("Star", popup_art::Star(true), {s.x / 2 + float(i - 2) * 120, s.y - 130}, 100, a);
        p->title = Label("Title", "", {s.x / 2, s.y - 245}, {s.x - 100, 80}, 54, kTitle, a, kHeading);
        p->popUpTxt = Label("Body", "", {s.x / 2, 400}, {s.x - 120, 260}, 42, kBody, a, kBodyFont, true);
        StandardButtons(*p, a, true);
        return p;
    }

    TPopUp* Exit() {
        const Vec2 s = L::kExitSize;
        Actor* a = Panel("OtherGamesPopUp", s);
        TPopUp* p = Finish(a);
        p->title = Label("Title", "", {s.x / 2, s.y - 95}, {s.x - 100, 90}, 58, kTitle, a, kHeading);
        // our other games, one card each; a card opens its store page
        const auto& games = ShellLinks::Get().otherGames;
        if (!games.empty())
            Fixed(Label("MoreGames", "", {s.x / 2, s.y - 185}, {s.x - 100, 60}, 34, kMuted, a, kButtonFont),
                  "more_games");
        // At most four cards, one for each emblem; further entries of the list are not shown.
        const int count = games.size() < 4 ? static_cast<int>(games.size()) : 4;
        std::vector<Button*> cards;
        for (int i = 0; i < count; ++i) {
            // Centres the row whatever its length: one card sits in the middle, four sit at -315,
            // -105, 105 and 315 from it. Cards are 190 wide, which leaves 20 between them.
            const float x = s.x / 2 + (float(i) - float(count - 1) / 2) * 210;
            Actor* c = El("GameCard", {x, 730}, {190, 230}, a);
            auto* img = c->AddComponent<Image>();
            img->color = C(0x0E1838);
            img->gradient = true;
            img->color2 = C(0x080E26);
            img->bevel = 22;
            img->outlineWidth = 3;
            img->outlineColor = C(0x2A3E70);
            auto* b = c->AddComponent<Button>();
            b->targetGraphic = img;
            b->colors = ui_style::FocusColors();
            // The click calls the manager's operation by name and passes the game's nickname. The
            // string has to match a registered operation, which is why Create() registers them
            // before building.
            b->onClick.AddCall(manager, "OpenOtherGame", OpArg(games[i].nickname));
            Icon("Emblem", popup_art::GameEmblem(i), {95, 140}, 110, c);
            Label("Name", games[i].title, {95, 45}, {176, 60}, 30, kBody, c, kButtonFont, true);
            cards.push_back(b);
        }
        p->popUpTxt = Label("Body", "", {s.x / 2, 420}, {s.x - 120, 180}, 44, kBody, a, kBodyFont, true);
        StandardButtons(*p, a, false);
        // Runs after StandardButtons() because the cards link to its buttons. The left half goes
        // down to decline and the rest to confirm: with three cards, the first leads to decline,
        // the other two to confirm. A single card leads to confirm.
        for (std::size_t i = 0; i < cards.size(); ++i) {
            Explicit(cards[i]);
            if (i > 0) cards[i]->navigation.left = cards[i - 1];
            if (i + 1 < cards.size()) cards[i]->navigation.right = cards[i + 1];
            cards[i]->navigation.down = i < cards.size() / 2 ? p->declineBtn : p->confirmBtn;
        }
        // Without cards the two buttons keep no upward link, and front() and back() must not be
        // called on an empty list.
        if (!cards.empty()) {
            p->declineBtn->navigation.up = cards.front();
            p->confirmBtn->navigation.up = cards.back();
        }
        return p;
    }

    // The hurry dialog: the live countdown as its title, pay with tokens or watch an advertisement, or close.
    TPopUp* Skip() {
        const Vec2 s = L::kSkipSize;
        Actor* a = Panel("SkipUpgradeTimePopUp", s);
        TPopUp* p = Finish(a);
        p->popUpTxt =
            Fixed(Label("Body", "", {s.x / 2, s.y - 110}, {s.x - 280, 70}, 40, kMuted, a, kButtonFont),
                  "popup_hurry_description");
        p->title =
            Label("Title", "00:00:00", {s.x / 2, s.y - 225}, {s.x - 100, 120}, 100, kCyan, a, kHeading);
        Text* t = nullptr;
        // The standard fields take other roles here: the middle button is the closing cross,
        // confirm pays with tokens and decline watches the advertisement. The cross icon sits at
        // 62, half of the button's 124.
        p->midBtn = MakeButton("MidBtn", {s.x - 90, s.y - 90}, {124, 124}, false, a, nullptr);
        Icon("Cross", popup_art::Cross(), {62, 62}, 76, &p->midBtn->GetActor());
        const Vec2 option{380, 380};
        p->confirmBtn = MakeButton("ConfirmBtn", {240, 270}, option, true, a, nullptr);
        Actor* pay = &p->confirmBtn->GetActor();
        Icon("Gem", popup_art::Gem(), {option.x / 2, 285}, 110, pay);
        p->confirmBtnTxt = t =
            Label("Price", "", {option.x / 2, 175}, {option.x - 40, 90}, 72, kInk, pay, kHeading);
        p->tokensText =
            Label("Tokens", "", {option.x / 2, 80}, {option.x - 40, 60}, 36, kInk, pay, kButtonFont);
        p->declineBtn = MakeButton("DeclineBtn", {680, 270}, option, false, a, nullptr);
        Actor* watch = &p->declineBtn->GetActor();
        Icon("Play", popup_art::Play(), {option.x / 2, 285}, 110, watch);
        p->declineBtnTxt =
            Label("Skip", "", {option.x / 2, 175}, {option.x - 40, 90}, 56, kCyan, watch, kHeading);
        p->adsTxt =
            Label("Watch", "", {option.x / 2, 80}, {option.x - 40, 60}, 36, kBody, watch, kButtonFont);
        // Confirm is on the left in this dialog, the reverse of StandardButtons(), so the
        // arguments follow the screen order.
        Pair(p->confirmBtn.Get(), p->declineBtn.Get());
        Explicit(p->midBtn.Get());
        p->confirmBtn->navigation.up = p->midBtn;
        p->declineBtn->navigation.up = p->midBtn;
        // Both options lead up to the cross, but down from it can have only one target: the
        // right-hand option, which lies nearer to it.
        p->midBtn->navigation.down = p->declineBtn;
        return p;
    }

    // Uses the variant without scaling, since shrinking a stretched backdrop would uncover the
    // edges of the screen.
    Actor* Backdrop() {
        Actor* a = CreateElement(w, "PopUpBg", root);
        a->GetComponent<RectTransform>()->Stretch();
        auto* img = a->AddComponent<Image>();
        img->color = C(0x02040C, 0.78f);
        img->raycastTarget = true; // nothing behind an open dialog takes a click
        AddFader(a, false);
        return a;
    }

    Actor* Notice() {
        Actor* a = El("NoAdNotice", {540, 420}, {900, 150}, root);
        // The notice never takes a click, so whatever lies under it stays usable while it shows.
        // It skips AddFader() because it runs its own timed controller instead of the "Open" flag.
        a->AddComponent<CanvasGroup>()->blocksRaycasts = false;
        a->AddComponent<TPopUpFader>();
        auto* frame = El("Frame", {450, 75}, {900, 150}, a)->AddComponent<Image>();
        ui_style::PlateLook(*frame, C(0x2A1A10, 0.95f), C(0x140A06, 0.95f), 30, 3, C(0xFFC542, 0.85f));
        Icon("Warning", popup_art::Warning(), {100, 75}, 90, a);
        auto* t = Fixed(Label("Text", "", {525, 75}, {670, 120}, 36, C(0xFFE8C0), a, kButtonFont, true),
                        "no_ad_available");
        // Label() centres its text; here it starts at the left, next to the icon. The text box
        // begins at 190 and the icon ends at 145.
        t->hAlign = HAlign::Left;
        auto* anim = a->AddComponent<Animator>();
        anim->updateMode = AnimatorUpdateMode::UnscaledTime;
        anim->SetController(NoticeController());
        return a;
    }
};

} // namespace

TPopUpManager* Create(World& world) {
    TPopUpManager::RegisterOps();
    // an overlay: dialogs sit over every screen, whatever camera or canvases a scene brings
    Canvas* canvas = CreateCanvas(world, "PopUpCanvas", nullptr, kSortingOrder, 0.5f);
    // The root built below this canvas owns the whole set, so switching that one actor switches
    // every dialog with it.
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    Actor* root = &canvas->GetActor();
    // built switched off: the manager decides at its creation whether it is the one in charge
    root->SetActive(false);
    auto* sound = root->AddComponent<AudioSource>();
    auto* m = root->AddComponent<TPopUpManager>();
    m->canvas = canvas;
    Builder b{world, root, sound, m};
    // The backdrop is made first and the notice last, so the panels come after the backdrop among
    // the root's children and the notice follows them all.
    m->bg = b.Backdrop();
    m->genericPopUp = b.Generic();
    m->rateUsPopUp = b.Rate();
    m->otherGamesPopUp = b.Exit();
    m->skipUpgradeTimePopUp = b.Skip();
    m->gdprPopUp = b.Consent();
    m->noAdGo = b.Notice();
    // Each part is switched off on its own while the root is still inactive. Turning the root on
    // afterwards wakes the manager without a dialog showing for a moment.
    for (Actor* a : {m->bg.Get(), &m->genericPopUp->GetActor(), &m->rateUsPopUp->GetActor(),
                     &m->otherGamesPopUp->GetActor(), &m->skipUpgradeTimePopUp->GetActor(),
                     &m->gdprPopUp->GetActor(), m->noAdGo.Get()})
        a->SetActive(false);
    root->SetActive(true);
    // Returns the manager in charge, which need not be the one just built; callers should keep
    // this pointer and not assume a new object.
    return TPopUpManager::Instance.Get();
}

Button* CreateButton(World& world, Actor* parent, const char* name, Vec2 centre, Vec2 size, bool primary,
                     Text** caption, int fontSize) {
    // The parent doubles as the root, and no manager or sound is needed because only MakeButton()
    // is used. The caption comes back empty for the caller to fill.
    Builder b{world, parent, nullptr, nullptr};
    return b.MakeButton(name, centre, size, primary, parent, caption, fontSize);
}

WaitBGTimer* CreateWaitOverlay(World& world, Actor* parent) {
    Actor* a = CreateElement(world, "WaitBg", parent);
    a->GetComponent<RectTransform>()->Stretch();
    auto* shade = a->AddComponent<Image>();
    shade->color = C(0x02040C, 0.82f);
    auto* timer = a->AddComponent<WaitBGTimer>();
    Builder b{world, a, nullptr, nullptr};
    // The plate covers y from 680 to 1240. Spinner, text and close button are its siblings, not
    // its children, so they use the overlay's coordinates and have to be moved along with it by
    // hand.
    auto* plate = b.El("Plate", {540, 960}, {860, 560}, a)->AddComponent<Image>();
    plate->color = C(0x17285E, 0.97f);
    plate->gradient = true;
    plate->color2 = C(0x070C22, 0.98f);
    plate->bevel = 40;
    plate->outlineWidth = 4;
    plate->outlineColor = C(0x2FD8FF, 0.8f);
    // the spinner turns on real time, so it keeps turning over a paused game
    Image* spinner = b.Icon("Spinner", popup_art::Spinner(), {540, 1150}, 120, a);
    auto* spin = spinner->GetActor().AddComponent<Animator>();
    spin->updateMode = AnimatorUpdateMode::UnscaledTime;
    spin->SetController(SpinnerController());
    timer->text =
        b.Label("Text", WaitBGTimer::LOADING_TEXT, {540, 985}, {780, 170}, 40, kTitle, a, kBodyFont, true);
    Text* caption = nullptr;
    Button* close = b.MakeButton("CloseBtn", {540, 790}, {360, 120}, false, a, &caption);
    // This builder has no manager to register fixed texts with, so the caption gets its own
    // translation component with the key.
    caption->GetActor().AddComponent<TranslationTextHandler>(
        "home_window_notificationsettings_popup_close_generic");
    // Holds a Ref instead of a bare pointer and checks it at the click, so the handler does
    // nothing once the timer can no longer be reached.
    close->onClick.AddListener([t = Ref<WaitBGTimer>(timer)] {
        if (WaitBGTimer* w = t.Get()) w->OnClose();
    });
    timer->closeBtn = close;
    // Handed back hidden and fully wired; the caller switches the actor on when a wait begins.
    a->SetActive(false);
    return timer;
}

} // namespace popup_layer
