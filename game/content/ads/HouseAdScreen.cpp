/*
 * Shows one catalogue item as a full-screen advertisement and runs its timer. Create builds the
 * hidden canvas once; Present fills it through Fill, resets the timing state and switches the root
 * on; Update adds unscaled time and calls Tick, which updates the bar, the labels and the close
 * button. Close hides the root, restores the earlier selection and calls the closed callback.
 * showing_ guards the cycle, so a second Present is refused until Close has run.
 */
#include "game/content/ads/HouseAdScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Drawables.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "game/combat/SFItemLibrary.h"
#include "game/content/combat/CombatArt.h"
#include "game/content/gallery/Art.h"
#include "game/content/popups/PopUpArt.h"
#include "game/content/style/ShapeKit.h"
#include "game/content/style/UiKit.h"
#include "game/content/style/UiStyle.h"
#include "game/localisation/TranslationFontHandler.h"
#include "game/localisation/TranslationManager.h"

using orlivane::translation::TranslationFontHandler;
using orlivane::translation::TranslationManager;

namespace house_ads {

using namespace engine;
using namespace engine::ui;

namespace {

using ui_style::kBodyFont;
using ui_style::kButtonFont;
constexpr const char* kHeading = ui_style::kHeadingFont;
// above the pop-up layer: an advertisement covers everything
constexpr int kSortingOrder = 1100;

using shapekit::C;
using ui_style::kCyan;
using ui_style::kTitle;
using ui_style::kBody;
using ui_style::kMuted;
const Color kGreen = C(0x7CFF9B);

// This function hides the type engine::ui::Text within the namespace, which is why the Builder
// spells the type ui::Text.
std::string Text(std::string_view key) {
    return TranslationManager::Instance().GetText(key);
}

struct Builder : ui_style::Kit {
    // A label in the language's font; its text is set when a promotion shows.
    ui::Text* Face(const char* name, Vec2 centre, Vec2 size, int fontSize, Color color, Actor* parent,
                   const char* font, HAlign h = HAlign::Center, bool wrap = false) {
        ui::Text* t = Label(name, "", centre, size, fontSize, color, parent, font, h, wrap);
        t->GetActor().AddComponent<TranslationFontHandler>(true);
        return t;
    }
    // A labelled bar: the caption on the left, a groove and a fill that scales from its left end.
    ui::Text* Stat(const char* name, float y, Actor* parent, Ref<Image>& fill) {
        ui::Text* caption = Face(name, {250, y}, {300, 50}, 34, kMuted, parent, kButtonFont, HAlign::Left);
        // The groove is 480 wide around x 640 and so begins at 400; the fill begins at 402 and is
        // 476 wide, leaving 2 units free at either end.
        Plate("Groove", {640, y}, {480, 26}, parent, C(0x050A1E), C(0x0A1433), 9, 2, C(0x2A4C9A));
        fill = Fill("Fill", 402, y, {476, 22}, parent, C(0x9FF6FF), C(0x1E9EFF), 8);
        return caption;
    }
};

// Scales the fill horizontally, so 0.25 shows a quarter of its width. Values outside 0 to 1 are
// clamped, which keeps the fill inside its groove.
void SetBar(const Ref<Image>& fill, float value) {
    if (Image* f = fill.Get()) f->GetTransform().SetLocalScale({std::clamp(value, 0.0f, 1.0f), 1, 1});
}

// Null when there is no current world or it holds no library; Fill then reports failure and
// nothing is shown.
SFItemLibrary* Library() {
    World* w = World::Current();
    return w ? w->FindFirst<SFItemLibrary>(true) : nullptr;
}

} // namespace

void HouseAdScreen::Created() {
    Instance = this;
    GetWorld().MakePersistent(&GetActor());
    IHouseAdPresenter::Set(this);
}

void HouseAdScreen::Destroyed() {
    // Clears the registration only if it still points here, so destroying an old screen does not
    // unregister a newer one.
    if (IHouseAdPresenter::Get() == this) IHouseAdPresenter::Set(nullptr);
    if (Instance.Get() == this) Instance = nullptr;
}

// Picks the item for a running promotion number and writes its texts, bars and picture. Even
// numbers take a ship and odd ones a weapon, with promotion / 2 as the index, wrapped to the list.
// With 3 ships and 2 weapons, 0 to 3 show ship 0, weapon 0, ship 1, weapon 1, and 5 is weapon 0
// again. If one list is empty the other serves both turns, so 0 and 1 show the same item. Returns
// false before touching a label when there is nothing to show.
bool HouseAdScreen::Fill(int promotion) {
    SFItemLibrary* lib = Library();
    if (!lib) return false;
    std::vector<SFPlayerShip*> ships;
    std::vector<SFWeapon*> weapons;
    // Empty references are dropped first, so the index and the modulo below count only entries
    // that exist.
    for (auto& s : lib->Ships)
        if (SFPlayerShip* p = s.Get()) ships.push_back(p);
    for (auto& r : lib->Weapons)
        if (SFWeapon* p = r.Get()) weapons.push_back(p);
    if (ships.empty() && weapons.empty()) return false;
    // ships and weapons take turns, each list in catalogue order
    const bool ship = weapons.empty() || (!ships.empty() && promotion % 2 == 0);
    const int turn = promotion / 2;
    if (ship) {
        SFPlayerShip* s = ships[static_cast<std::size_t>(turn) % ships.size()];
        // Bars are relative to the best value in the catalogue: a hull of 150 against a best of
        // 300 fills half. Starting at 1 keeps the divisor above zero even if the values are all 0.
        int best[2] = {1, 1};
        for (SFPlayerShip* o : ships) {
            best[0] = std::max(best[0], o->HP());
            best[1] = std::max(best[1], o->Speed());
        }
        heading->SetText(Text("ads_house_ship_heading"));
        itemName->SetText(s->Name);
        tagline->SetText(Text("ads_house_ship_tagline"));
        statA->SetText(Text("ads_house_stat_hull"));
        statB->SetText(Text("ads_house_stat_speed"));
        SetBar(statAFill, float(s->HP()) / float(best[0]));
        SetBar(statBFill, float(s->Speed()) / float(best[1]));
        price->SetText(std::to_string(s->Price()));
        art->sprite = combat::art::ShipHull(s->Uid());
    } else {
        SFWeapon* wpn = weapons[static_cast<std::size_t>(turn) % weapons.size()];
        int bestDamage = 1;
        // A small positive start, for the same reason as bestDamage: the division below must not
        // be by zero.
        float bestRate = 1e-3f;
        for (SFWeapon* o : weapons) {
            bestDamage = std::max(bestDamage, o->Damage());
            bestRate = std::max(bestRate, o->AttackSpeed());
        }
        heading->SetText(Text("ads_house_weapon_heading"));
        itemName->SetText(wpn->Name);
        tagline->SetText(Text("ads_house_weapon_tagline"));
        statA->SetText(Text("ads_house_stat_damage"));
        statB->SetText(Text("ads_house_stat_rate"));
        SetBar(statAFill, float(wpn->Damage()) / float(bestDamage));
        SetBar(statBFill, wpn->AttackSpeed() / bestRate);
        price->SetText(std::to_string(wpn->Price()));
        ShapeRenderer* model = nullptr;
        // The picture comes from the weapon's shop model; without that model, or without a shape
        // renderer in it, the generic bolt stands in.
        if (Actor* shop = wpn->ShopVersion.Get()) model = shop->GetComponentInChildren<ShapeRenderer>(true);
        art->sprite = model ? model->shape : gallery::art::Bolt();
    }
    return true;
}

bool HouseAdScreen::Present(Showing showing) {
    // Fill comes last because it rewrites the labels: a call refused since something is already
    // showing must not alter the promotion on screen.
    if (showing_ || !root.Get() || !Fill(showing.promotion)) return false;
    current_ = std::move(showing);
    showing_ = true;
    finished_ = false;
    elapsed_ = 0;
    shownSecond_ = -1;
    const bool rewarded = current_.kind == Kind::Rewarded;
    progressBar->SetActive(rewarded);
    hint->GetActor().SetActive(rewarded);
    hint->SetText(Text("ads_house_watch_to_end"));
    countdown->color = kCyan;
    root->SetActive(true);
    // the screen must answer clicks in a scene without interface of its own
    if (!GetWorld().FindFirst<EventSystem>())
        GetWorld().CreateActor("EventSystem")->AddComponent<EventSystem>();
    // keys and pads reach the close button only, never the screen underneath
    if (EventSystem* es = EventSystem::Current()) {
        // Kept so that Close can hand the selection back to the control that had it.
        previousSelection_ = es->CurrentSelected();
        es->SetSelected(&closeBtn->GetActor());
    }
    // Forced, so that labels and close button are right before the first Update. A rewarded
    // showing of zero seconds finishes inside this very call and runs its finished callback before
    // Present returns.
    Tick(true);
    return true;
}

void HouseAdScreen::Update() {
    if (!showing_) return;
    elapsed_ += GetWorld().Time().UnscaledDeltaTime;
    if (Actor* a = artHolder.Get()) {
        // a slow hover, so the promotion looks alive
        const float t = static_cast<float>(elapsed_);
        // Lift and tilt run at different rates, about 3.9 and 7 seconds a cycle, so the combined
        // movement does not visibly repeat with each bob.
        a->GetTransform().SetLocalPosition({0, 12 * std::sin(t * 1.6f), 0});
        a->GetTransform().SetLocalEulerAngles({0, 0, 2.5f * std::sin(t * 0.9f)});
    }
    Tick(false);
}

// Labels change once a second; the bar follows every frame.
void HouseAdScreen::Tick(bool force) {
    // A negative duration counts as zero.
    const double total = std::max(0.0f, current_.seconds);
    const double left = std::max(0.0, total - elapsed_);
    const bool rewarded = current_.kind == Kind::Rewarded;
    // A zero duration shows a full bar instead of dividing by zero.
    if (rewarded) SetBar(progressFill, total > 0 ? float(elapsed_ / total) : 1.0f);
    // The small tolerance absorbs rounding in the summed frame times. finished_ makes sure the
    // reward callback runs once per showing.
    if (rewarded && !finished_ && left <= 1e-6) {
        finished_ = true;
        countdown->SetText(Text("ads_house_reward_earned"));
        countdown->color = kGreen;
        hint->GetActor().SetActive(false);
        // Called through a copy, because the callback may close the screen, and Close resets
        // current_. Nothing after it may rely on the old state, hence the return.
        if (auto f = current_.finished) f();
        return;
    }
    // Rounds up, so 4.2 seconds left reads 5 and 0.4 reads 1. Zero appears only once left is
    // within the tolerance, the same limit that Close applies to an interstitial.
    const int second = static_cast<int>(std::ceil(left - 1e-6)); // 2.9999999 s of 60 frames still shows 3
    if (!force && second == shownSecond_) return;
    shownSecond_ = second;
    if (rewarded) {
        // After the finish a later Tick still comes through here with second at 0; this test keeps
        // the earned message from being overwritten.
        if (!finished_)
            countdown->SetText(TranslationManager::Instance().GetText("ads_house_reward_in", second));
        closeCount->GetActor().SetActive(false);
        closeIcon->GetActor().SetActive(true);
        // A rewarded video may be closed from the start, unlike an interstitial, since leaving
        // early simply forfeits the reward.
        closeBtn->SetInteractable(true);
    } else {
        // an interstitial holds the screen for its delay, then lets the player go
        const bool open = second <= 0;
        countdown->SetText(open ? std::string()
                                : TranslationManager::Instance().GetText("ads_house_close_in", second));
        closeCount->SetText(std::to_string(second));
        closeCount->GetActor().SetActive(!open);
        closeIcon->GetActor().SetActive(open);
        closeBtn->SetInteractable(open);
    }
}

void HouseAdScreen::Close() {
    if (!showing_) return;
    // Checked here as well as through the button, so a direct call cannot skip an interstitial's
    // delay either.
    if (current_.kind == Kind::Interstitial && current_.seconds - elapsed_ > 1e-6) return;
    // Cleared before the callback below, or a Present made from inside it would be refused.
    showing_ = false;
    if (Actor* r = root.Get()) r->SetActive(false);
    if (EventSystem* es = EventSystem::Current()) es->SetSelected(previousSelection_.Get());
    previousSelection_ = nullptr;
    // the callbacks may show the next advertisement at once
    auto closed = std::move(current_.closed);
    current_ = {};
    if (closed) closed();
}

HouseAdScreen* Create(World& world) {
    Canvas* canvas = CreateCanvas(world, "HouseAdCanvas", nullptr, kSortingOrder, 0.5f);
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    Actor* holder = &canvas->GetActor();
    Builder b{{world}};
    Actor* root = CreateElement(world, "HouseAd", holder);
    root->GetComponent<RectTransform>()->Stretch();
    root->SetActive(false);
    // The component sits on the canvas actor, not on root, so switching root off between showings
    // does not switch off the screen itself.
    auto* screen = holder->AddComponent<HouseAdScreen>();
    screen->root = root;

    // deep space behind the promotion, taking every click that misses the close button
    auto* back = root->AddComponent<Image>();
    back->color = C(0x1A0F4A);
    back->gradient = true;
    back->color2 = C(0x03050F);
    back->raycastTarget = true;
    b.Icon("Stars", gallery::art::StarTile(7, 90, 0.0045f), {540, 960}, 1920, root)->color =
        C(0xFFFFFF, 0.8f);
    b.Icon("Nebula", gallery::art::Halo(), {300, 1300}, 1100, root)->color = C(0x8A3BFF, 0.28f);
    b.Icon("Nebula2", gallery::art::Halo(), {820, 700}, 1000, root)->color = C(0x1E7BFF, 0.3f);

    // the advertisement tag and the close button
    b.Plate("Tag", {120, 1815}, {170, 64}, root, C(0xFFC542), C(0xE08A1E), 14);
    auto* tagText = b.Face("TagText", {120, 1815}, {150, 50}, 32, C(0x1A0E02), root, kButtonFont);
    tagText->text = Text("ads_house_label");
    Actor* closeA = b.El("CloseBtn", kCloseButton, {124, 124}, root);
    auto* closeBg = closeA->AddComponent<Image>();
    ui_style::ButtonFace(*closeBg, false);
    auto* close = closeA->AddComponent<Button>();
    close->navigation.mode = Navigation::Mode::Explicit; // nowhere to go from here
    close->targetGraphic = closeBg;
    close->colors = ui_style::FocusColors();
    // The listener holds a Ref and tests it, so a click after the screen is gone does nothing.
    close->onClick.AddListener([s = Ref<HouseAdScreen>(screen)] {
        if (HouseAdScreen* h = s.Get()) h->Close();
    });
    screen->closeBtn = close;
    screen->closeIcon = b.Icon("Cross", popup_art::Cross(), {62, 62}, 76, closeA);
    // Shares the centre of the 124-unit button with the cross; Tick shows one or the other, the
    // number while an interstitial is held and the cross once closing is allowed.
    screen->closeCount = b.Face("Count", {62, 62}, {100, 100}, 56, kCyan, closeA, kHeading);

    screen->heading = b.Face("Heading", {540, 1640}, {960, 80}, 56, kCyan, root, kHeading);
    screen->itemName = b.Face("Name", {540, 1520}, {960, 150}, 130, kTitle, root, kHeading);
    screen->itemName->shadowOffset = {0, -6};
    screen->itemName->shadowColor = C(0x1268D0, 0.85f);

    // the ship or weapon, on a glow, hovering
    b.Icon("ArtGlow", gallery::art::Halo(), {540, 1070}, 860, root)->color = C(0x35E0FF, 0.32f);
    b.Icon("Ring", gallery::art::Ring(0.02f), {540, 1070}, 640, root)->color = C(0x35E0FF, 0.35f);
    // A holder of its own, so the hover in Update moves the art while the glow and the ring,
    // children of root, stay still.
    Actor* artHolder = b.El("ArtHolder", {540, 1070}, {560, 560}, root);
    screen->artHolder = artHolder;
    // Has no sprite until Fill chooses one.
    screen->art = b.Icon("Art", nullptr, {280, 280}, 520, artHolder);

    // Centred at y 600 and 300 high, the panel spans 450 to 750; the two stat rows at 690 and 610
    // and the price at 515 are placed to fall inside it.
    b.Plate("StatsPanel", {540, 600}, {920, 300}, root, C(0x132455, 0.9f), C(0x0A1231, 0.9f), 28, 3,
            C(0x2A4C9A));
    screen->statA = b.Stat("StatA", 690, root, screen->statAFill);
    screen->statB = b.Stat("StatB", 610, root, screen->statBFill);
    b.Icon("CoinIcon", gallery::art::Coin(), {455, 515}, 56, root);
    screen->price = b.Face("Price", {610, 515}, {220, 60}, 46, C(0xFFE08A), root, kHeading, HAlign::Left);
    screen->tagline =
        b.Face("Tagline", {540, 390}, {940, 100}, 40, kBody, root, kBodyFont, HAlign::Center, true);

    // the rewarded video's progress and countdown
    Actor* bar = b.El("Progress", {540, 250}, {900, 24}, root);
    b.Plate("Groove", {450, 12}, {900, 24}, bar, C(0x050A1E), C(0x0A1433), 9, 2, C(0x2A4C9A));
    screen->progressFill = b.Fill("Fill", 2, 12, {896, 20}, bar, C(0xFFE08A), C(0xFF8A1E), 8);
    screen->progressBar = bar;
    screen->countdown = b.Face("Countdown", {540, 175}, {900, 70}, 48, kCyan, root, kButtonFont);
    screen->hint = b.Face("Hint", {540, 110}, {900, 50}, 32, kMuted, root, kBodyFont);
    return screen;
}

} // namespace house_ads
