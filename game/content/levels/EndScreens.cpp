/*
 * Builds the revive offer, the credit payout and the result panel of a level, the flash of a
 * revive, and the animation layer that plays the flash and the results. The builders create each
 * screen, bind its buttons to the level's methods by name, store the parts the level and the HUD
 * need later in their fields, and leave the screen inactive. AddEndLayer's clips reach the result
 * panel and the flash by element path, so renaming an element here means changing the path there
 * too.
 */
#include "game/content/levels/EndScreens.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Particles.h"
#include "engine/ui/Layout.h"
#include "game/content/levels/LevelArt.h"
#include "game/content/levels/LevelHud.h"
#include "game/content/popups/PopUpArt.h"
#include "game/content/scenery/LevelRig.h"
#include "game/content/gallery/Art.h"
#include "game/content/style/ShapeKit.h"
#include "game/content/style/UiKit.h"
#include "game/content/style/UiStyle.h"
#include "game/levels/SFLevel.h"
#include "game/localisation/TranslationManager.h"
#include "game/localisation/TranslationTextHandler.h"
#include "game/shell/AccessOptions.h"
#include "game/state/SFGameData.h"

namespace levelcontent {

using namespace engine;
using namespace engine::ui;
using levelcontent::ui::Builder;

namespace {

using shapekit::C;

// The number of rows on the result panel. It sizes the key table, the row loop in BuildResults and
// the star loop in the clips, and a row's index is also its place in the lists handed to the level
// and the HUD.
constexpr int kObjectives = 7;
constexpr const char* kObjectiveKeys[kObjectives] = {
    "level_objective_finish", "level_objective_half",         "level_objective_no_escape", "level_objective_time",
    "level_objective_time",   "level_objective_all_credits", "level_objective_no_hit"};

// Seconds into the result clips at which each objective's marker lands.
constexpr float kFirstStar = 0.7f, kStarStep = 0.22f;
// The clip lasts 0.7 + 0.22 * 7 + 0.6 = 2.84 s. The last marker lands at 2.02 s and needs 0.3 s
// more to settle, so a longer kStarStep or another objective stretches the clip by itself.
constexpr float kResultLength = kFirstStar + kStarStep * kObjectives + 0.6f;

// Null when there is no child of that name, so callers test the result before using it.
Actor* ChildActor(Actor& parent, std::string_view name) {
    Transform* t = parent.GetTransform().Find(name);
    return t ? &t->GetActor() : nullptr;
}

Image* Dim(Builder& b, Actor* parent, float alpha) {
    auto* dim = b.El("Dim", {540, 960}, {1080, 1920}, parent)->AddComponent<Image>();
    dim->color = C(0x02040C, alpha);
    return dim; // catches clicks so the play field under it stays untouched
}

// A countdown bar: a dark track and a fill that runs from full to empty.
Image* CountdownBar(Builder& b, Actor* parent, Vec2 centre, float width, Color from, Color to) {
    // Positions count from the parent's bottom-left corner. For a width of 700 the fill is 690 by
    // 20, centred at 350, 15, which leaves 5 units of track visible all round.
    auto* track = b.El("Countdown", centre, {width, 30}, parent)->AddComponent<Image>();
    track->color = C(0x050A1E, 0.95f);
    track->bevel = 10;
    track->outlineWidth = 2;
    track->outlineColor = C(0x35E0FF, 0.45f);
    track->raycastTarget = false;
    auto* fill = b.El("Fill", {width / 2, 15}, {width - 10, 20}, &track->GetActor())->AddComponent<Image>();
    fill->color = from;
    fill->gradient = true;
    fill->color2 = to;
    fill->bevel = 7;
    // The bar drains through its fill amount, so the element keeps its size and place while the
    // countdown runs.
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    return fill;
}

// A button with an icon left of its label.
Button* IconButton(Builder& b, const char* name, const std::string& key, Vec2 centre, Vec2 size, bool primary,
                   ShapeRef icon, Actor* parent, int fontSize = 48) {
    // The icon is 0.62 of the button's height, centred 62 from the left. On a button 120 high it
    // is about 74 wide and ends near 99, so the label's left inset of 104 clears it; a much taller
    // button would need a larger inset.
    Button* btn = b.MakeButton(name, key, centre, size, primary, parent, fontSize);
    b.Icon("Icon", std::move(icon), {62, size.y / 2}, size.y * 0.62f, &btn->GetActor());
    if (Actor* label = ChildActor(btn->GetActor(), "Text")) label->GetComponent<RectTransform>()->Stretch(104, 4, 28, 4);
    return btn;
}

// The revive offer's token balance, read when the offer opens; short of the price it shows in warning red and
// the token option looks closed as the level list's closed difficulties do: a dark plate, grey text, a padlock.
class TokenBalance final : public Component {
public:
    Ref<SFLevel> Level;
    Ref<Text> Label;
    Ref<Button> Option;
    Ref<Actor> Padlock;

protected:
    // Sits on the revive screen itself, so it runs again whenever the screen is switched on, and
    // the balance isn't updated while the offer stays open. The fields are set after the component
    // is added, so a call before that finds no label or level and leaves at once.
    void Enabled() override {
        Text* t = Label.Get();
        const SFLevel* level = Level.Get();
        if (!t || !level) return;
        t->SetText(orlivane::translation::TranslationManager::Instance().GetText("level_revive_balance", SFGameData::Tokens));
        const bool enough = SFGameData::Tokens >= level->ReviveTokenCost;
        t->color = enough ? C(0xFFD36A) : C(0xFF6A8A);
        Button* option = Option.Get();
        if (!option) return;
        // The button's own state decides the look, not the balance compared above. It is read at
        // this moment only, so a change to the button while the screen is open doesn't restyle it.
        const bool open = option->Interactable();
        if (auto* face = option->GetComponent<Image>()) {
            // Both looks are set in full, because the same button may be closed at one opening and
            // open at the next. The false matches the secondary style the button was built with.
            if (open) ui_style::ButtonFace(*face, false);
            else {
                face->color = C(0x151826, 0.9f);
                face->color2 = C(0x0A0C14, 0.9f);
                face->outlineColor = C(0x5B6482, 0.6f);
            }
        }
        if (Actor* label = ChildActor(option->GetActor(), "Text"))
            if (auto* text = label->GetComponent<Text>()) text->color = open ? ui_style::kCyan : C(0x6F7894);
        if (Actor* icon = ChildActor(option->GetActor(), "Icon"))
            if (auto* img = icon->GetComponent<Image>()) img->color = C(0xFFFFFF, open ? 1.0f : 0.35f);
        if (Actor* lock = Padlock.Get()) lock->SetActive(!open);
    }
};

// Creates the offer with every option in place, fills the level's fields and switches the screen
// off last. Which options the player sees is settled later through the four button actors stored
// in the level.
void BuildRevive(Builder& b, SFLevel& level) {
    Actor* screen = b.El("ReviveScreen", {540, 960}, {1080, 1920});
    Dim(b, screen, 0.55f);
    Actor* window = b.El("Window", {540, 980}, {860, 1000}, screen);
    b.Panel("Back", {430, 500}, {860, 1000}, window, C(0xFF3D9A, 0.7f))->bevel = 36;
    Text* title = b.Label("Title", "level_destroyed", {430, 900}, {780, 100}, 78, C(0xFFE3F0), HAlign::Center,
                          ui::kDisplayFont, window);
    title->shadowOffset = {0, -5};
    title->shadowColor = C(0xB0125A, 0.9f);
    b.Label("Prompt", "level_revive_prompt", {430, 815}, {760, 60}, 42, C(0x35E0FF), HAlign::Center, ui::kBodyFont,
            window);
    auto* glow = b.Icon("Glow", levelart::Disc(0.5f), {430, 655}, 250, window);
    glow->color = C(0x1E7BFF, 0.22f);
    glow->additive = true;
    b.Icon("Ring", levelart::WireCircle(0.5f, 0.04f), {430, 650}, 230, window)->color = C(0x35E0FF, 0.8f);
    b.Icon("Shield", popup_art::Shield(), {430, 650}, 150, window);

    level.ReviveCounter = CountdownBar(b, window, {430, 510}, 700, C(0x35E0FF), C(0xFF3D9A));
    // what the player holds, beside the token option's price
    auto* balance = screen->AddComponent<TokenBalance>();
    balance->Level = &level;
    balance->Label = b.Label("Balance", "", {430, 462}, {700, 40}, 32, C(0xFFD36A), HAlign::Center, ui::kBodyFont,
                             window);

    // the options share one column; hidden ones leave no gap
    Actor* options = b.El("Options", {430, 300}, {640, 260}, window);
    auto* col = options->AddComponent<LayoutGroup>();
    col->axis = LayoutGroup::Axis::Vertical;
    // Two options fill the column exactly: 120 + 20 + 120 = 260. Showing a third at the same time
    // would need 400 and run past the column's box.
    col->spacing = 20;
    col->childAlignment = LayoutGroup::Align::Center;
    Button* free = IconButton(b, "FreeRevive", "level_revive_free", {320, 190}, {640, 120}, true,
                              popup_art::Star(true), options, 50);
    free->onClick.AddCall(&level, "Revive");
    Button* ad = IconButton(b, "AdRevive", "level_revive_watchad", {320, 190}, {640, 120}, true, popup_art::Play(),
                            options, 50);
    ad->onClick.AddCall(&level, "ReviveAds");
    Button* tokens = IconButton(b, "TokensRevive", "", {320, 60}, {640, 120}, false, popup_art::Gem(), options, 48);
    tokens->onClick.AddCall(&level, "ReviveTokens");
    tokens->colors.disabled = Color::White(); // the closed look is its own, not a dimmed open one
    balance->Option = tokens;
    balance->Padlock = &b.Icon("Lock", gallery::art::Lock(), {590, 60}, 64, &tokens->GetActor())->GetActor();
    // The token label's text is handed to the level, which leaves the button without a key of its
    // own. The right inset grows from 28 to 96, so the label ends at 544 of 640, short of the
    // padlock, which covers 558 to 622.
    if (Actor* label = ChildActor(tokens->GetActor(), "Text")) {
        level.ReviveCoinsTxt = label->GetComponent<Text>();
        label->GetComponent<RectTransform>()->Stretch(104, 4, 96, 4); // room for the padlock
    }
    Button* steam = IconButton(b, "TokenOrAdRevive", "mainmenu_shop_tokens", {320, 60}, {640, 120}, false,
                               popup_art::Gem(), options, 48);
    steam->onClick.AddCall(&level, "ReviveAdOrToken");
    // The number in this label is a fixed 1 given to the translation handler, while the token
    // button's text goes through ReviveCoinsTxt.
    if (Actor* label = ChildActor(steam->GetActor(), "Text"))
        if (auto* h = label->GetComponent<orlivane::translation::TranslationTextHandler>()) h->values = {"1"};
    // The ad and token options are the ones left switched on inside the hidden screen; these two
    // appear only when something activates them.
    free->GetActor().SetActive(false);
    steam->GetActor().SetActive(false);
    Button* skip = b.MakeButton("Skip", "level_reviveskip", {430, 80}, {360, 96}, false, window, 40);
    skip->onClick.AddCall(&level, "ReviveSkipped");

    // Top to bottom order for keys and gamepad. Each inner loop stops at the first link it sets,
    // so a button is tied to its direct neighbours: the ad button gets the free one above and the
    // token one below. The first has no link up and the last none down.
    Button* order[] = {free, ad, tokens, steam, skip};
    for (int i = 0; i < 5; ++i) {
        order[i]->navigation.mode = Navigation::Mode::Explicit;
        for (int j = i - 1; j >= 0 && !order[i]->navigation.up; --j) order[i]->navigation.up = order[j];
        for (int j = i + 1; j < 5 && !order[i]->navigation.down; ++j) order[i]->navigation.down = order[j];
    }
    level.reviveScreen = screen;
    level.AdButtonGo = &ad->GetActor();
    level.TokensButtonGo = &tokens->GetActor();
    level.FreeReviveButtonGo = &free->GetActor();
    level.SteamTokensButtonGo = &steam->GetActor();
    screen->SetActive(false);
}

// Builds the payout with three ways to double it and a button to go on. The three share one place,
// so only one of them should be active at a time; the ad button is the one left on here.
void BuildPayout(Builder& b, SFLevel& level) {
    Actor* screen = b.El("DoubleProfitCanvas", {540, 960}, {1080, 1920});
    Dim(b, screen, 0.6f);
    Actor* window = b.El("Window", {540, 980}, {860, 900}, screen);
    b.Panel("Back", {430, 450}, {860, 900}, window, C(0xFFC542, 0.6f))->bevel = 36;
    b.Label("Title", "level_payout_title", {430, 800}, {780, 100}, 74, C(0xFFF1C8), HAlign::Center,
            ui::kDisplayFont, window);
    // The coin covers 241 to 359 across. The amount's box is 410 wide around 575, so it starts at
    // 370 and a long number grows away from the coin.
    b.Icon("Credit", levelart::Credit(), {300, 650}, 118, window);
    // the amount starts right of the coin
    Text* credits = b.Label("Credits", "", {575, 650}, {410, 140}, 128, C(0xFFE08A), HAlign::Left, ui::kDisplayFont,
                            window);
    credits->shadowOffset = {0, -6};
    credits->shadowColor = C(0x8A3A00, 0.85f);
    level.creditsText = credits;

    Actor* caption = b.El("Offer", {430, 510}, {780, 60}, window);
    b.Label("Text", "level_double_offer", {390, 30}, {780, 60}, 44, C(0x35E0FF), HAlign::Center, ui::kBodyFont,
            caption);
    // The level gets the element around the offer text, not the text itself, so switching it off
    // hides the whole line.
    level.doubleProfitsText = caption;
    level.DoubleProfitCounter = CountdownBar(b, window, {430, 445}, 700, C(0xFFE08A), C(0xFF8A1E));

    Button* ad = IconButton(b, "WatchAd", "level_double_watchad", {430, 320}, {640, 124}, true, popup_art::Play(),
                            window, 50);
    // The ad and token buttons call the same method, so the choice between an ad and tokens is
    // made in the level. The free button goes straight to the callback that doubles the credits.
    ad->onClick.AddCall(&level, "WatchAdOrSpendTokens");
    Button* free = IconButton(b, "FreeDouble", "level_double_free", {430, 320}, {640, 124}, true,
                              popup_art::Star(true), window, 50);
    free->onClick.AddCall(&level, "DoubleCreditsAdCallback");
    Button* tokens = IconButton(b, "TokensDouble", "", {430, 320}, {640, 124}, false, popup_art::Gem(), window, 48);
    tokens->onClick.AddCall(&level, "WatchAdOrSpendTokens");
    free->GetActor().SetActive(false);
    tokens->GetActor().SetActive(false);
    Button* close = b.MakeButton("Close", "level_continue", {430, 160}, {460, 110}, false, window, 44);
    for (Button* top : {ad, free, tokens}) {
        top->navigation.mode = Navigation::Mode::Explicit;
        top->navigation.down = close;
    }
    close->navigation.mode = Navigation::Mode::Explicit;
    close->navigation.up = ad;

    level.doubleProfitCanvas = screen;
    level.watchAdBtn = &ad->GetActor();
    level.freeDoubleProfitBtn = &free->GetActor();
    level.tokenDoubleBtn = &tokens->GetActor();
    level.closeDoubleProfitsCanvasBtn = close;
    screen->SetActive(false);
}

// Builds one panel for both outcomes. The two titles lie in the same place and both start hidden,
// and the LevelEnd or Lose clip switches on the one it names. In endless mode the difficulty row
// is left out. The camera may be null, and then there are no sparks and level.Parts isn't set.
void BuildResults(Builder& b, Camera* cam, SFLevel& level, LevelHud& hud, bool endless) {
    Actor* screen = b.El("EndScreen", {540, 960}, {1080, 1920});
    // The result clips fade the whole screen in through this group's alpha.
    screen->AddComponent<CanvasGroup>();
    Dim(b, screen, 0.66f);
    Actor* window = b.El("Window", {540, 940}, {900, 1480}, screen);
    b.Panel("Back", {450, 740}, {900, 1480}, window)->bevel = 40;
    Text* won = b.Label("Clear", "level_clear", {450, 1380}, {820, 120}, 96, C(0xE8FBFF), HAlign::Center,
                        ui::kDisplayFont, window);
    won->shadowOffset = {0, -6};
    won->shadowColor = C(0x1268D0, 0.9f);
    won->outlineWidth = 2;
    won->outlineColor = C(0x35E0FF, 0.6f);
    Text* lost = b.Label("Failed", "level_failed", {450, 1380}, {820, 120}, 88, C(0xFFE3F0), HAlign::Center,
                         ui::kDisplayFont, window);
    lost->shadowOffset = {0, -6};
    lost->shadowColor = C(0xB0125A, 0.9f);
    won->GetActor().SetActive(false);
    lost->GetActor().SetActive(false);

    if (!endless) {
        const char* diffKeys[] = {"level_difficulty_easy", "level_difficulty_normal", "level_difficulty_hard"};
        // Clamped because it indexes the three keys below and sets the number of skulls.
        const int d = std::clamp(SFLevel::Difficulty, 0, 2);
        Actor* row = b.El("Difficulty", {450, 1292}, {700, 70}, window);
        // Easy shows one skull, hard three. On hard they stand at 200, 260 and 320; the last
        // always stands at 320 and ends at 347, before the name at 365.
        for (int s = 0; s <= d; ++s) {
            // the skulls end just left of the name, which starts at the row's middle
            auto* skull = b.Icon("Skull", levelart::Skull(), {320 - 60.0f * static_cast<float>(d - s), 35}, 54, row);
            skull->color = d == 2 ? C(0xFF3D9A) : d == 1 ? C(0xFFC542) : C(0x9CFF8A);
        }
        // With the pivot moved to the left edge, 365 is where the name starts. Centred there, its
        // box of 300 would start at 215 and run under the skulls.
        b.Label("Name", diffKeys[d], {365, 35}, {300, 60}, 38, C(0xC9D8F0), HAlign::Left, ui::kBodyFont, row)
            ->GetComponent<RectTransform>()
            ->pivot = {0, 0.5f};
    }
    hud.EndScore =
        b.Label("Score", "", {450, 1205}, {800, 70}, 56, C(0x35E0FF), HAlign::Center, ui::kDisplayFont, window);

    for (int s = 0; s < kObjectives; ++s) {
        // Rows go down from 1090 in steps of 100, and at 88 high leave gaps of 12. The seventh is
        // centred at 490 and ends at 446, above the star total, whose box reaches up to 425.
        const float y = 1090 - 100.0f * static_cast<float>(s);
        // The clips find the rows by this name and number, and fade each one through its
        // CanvasGroup.
        Actor* row = b.El(("Objective" + std::to_string(s)).c_str(), {450, y}, {800, 88}, window);
        row->AddComponent<CanvasGroup>();
        auto* back = row->AddComponent<Image>();
        back->color = C(0x0B1636, 0.85f);
        back->bevel = 18;
        back->outlineWidth = 2;
        back->outlineColor = C(0x35E0FF, 0.25f);
        back->raycastTarget = false;
        // Each row holds three markers in the same spot: not reached, reached before, and reached
        // just now. All three start hidden and go into the level's lists at the row's index, so
        // that one can be picked per row.
        auto* off = b.Icon("Incomplete", popup_art::Star(false), {62, 44}, 70, row);
        auto* before = b.Icon("Complete", popup_art::Star(true), {62, 44}, 70, row);
        before->color = Color(0.86f, 0.86f, 0.86f, 1);
        // The one marker the clips animate. Its flare, star and "new" label are children, so they
        // appear and scale together with it.
        Actor* now = b.El("CompleteNow", {62, 44}, {96, 96}, row);
        auto* flare = b.Icon("Flare", levelart::Disc(0.5f), {48, 48}, 112, now);
        flare->color = C(0xFFC542, 0.2f);
        flare->additive = true;
        b.Icon("Star", popup_art::Star(true), {48, 48}, 84, now);
        // The pivot puts the label's right edge at 735 inside the marker. The marker starts 14
        // into the row, so the label covers 639 to 749 there, clear of the objective text, which
        // ends at 600.
        b.Label("New", "level_star_new", {735, 44}, {110, 44}, 30, C(0xFFE08A), HAlign::Right, ui::kDisplayFont, now)
            ->GetComponent<RectTransform>()
            ->pivot = {1, 0.5f};
        Text* label = b.Label("Text", kObjectiveKeys[s], {130, 44}, {470, 64}, 36, C(0xE8FBFF), HAlign::Left,
                              ui::kBodyFont, row);
        label->GetComponent<RectTransform>()->pivot = {0, 0.5f};
        hud.ObjectiveTexts.push_back(label);
        off->GetActor().SetActive(false);
        before->GetActor().SetActive(false);
        now->SetActive(false);
        level.ObjectivesIncomplete.push_back(&off->GetActor());
        level.ObjectivesComplete.push_back(&before->GetActor());
        level.ObjectivesCompleteNow.push_back(now);
        // One source per row, because each has its own pitch, from 1.0 for the first to 1.36 for
        // the seventh, and a star's sound may still be ringing when the next lands 0.22 s later.
        auto* aud = b.El("StarAudio", {62, 44}, {10, 10}, row)->AddComponent<AudioSource>();
        aud->SetPitch(1.0f + 0.06f * static_cast<float>(s)); // each star a little higher
        level.StarAud.push_back(aud);
    }
    level.StarSound = "Star";
    hud.EndStars =
        b.Label("Stars", "", {450, 395}, {800, 60}, 44, C(0xFFE08A), HAlign::Center, ui::kDisplayFont, window);
    hud.EndCredits =
        b.Label("Credits", "", {450, 300}, {800, 52}, 36, C(0xFFC857), HAlign::Center, ui::kDisplayFont, window);

    Button* restart = b.MakeButton("Restart", "level_restart", {240, 130}, {380, 124}, false, window, 46);
    restart->onClick.AddCall(&level, "RestartLevel");
    b.Icon("CostIcon", levelart::PowerUp(), {300, 62}, 40, &restart->GetActor());
    Text* cost = b.Label("Cost", "", {322, 62}, {50, 40}, 28, C(0x9CFF8A), HAlign::Left, ui::kBodyFont,
                         &restart->GetActor());
    cost->GetComponent<RectTransform>()->pivot = {0, 0.5f};
    // The price is written once, when the screen is built, from the level's constant.
    cost->SetText("x" + std::to_string(SFLevel::ENERGY_RESTART_COST));
    if (Actor* label = ChildActor(restart->GetActor(), "Text")) label->GetComponent<RectTransform>()->Stretch(12, 4, 80, 4);
    Button* cont = b.MakeButton("Continue", "level_continue", {660, 130}, {380, 124}, true, window, 50);
    cont->onClick.AddCall(&level, "GoToLevelSelection");
    // Links the two buttons sideways only, and Continue goes to the HUD as EndFirst.
    cont->navigation.mode = restart->navigation.mode = Navigation::Mode::Explicit;
    cont->navigation.left = restart;
    restart->navigation.right = cont;
    hud.EndFirst = cont;
    screen->SetActive(false);

    // sparks behind the result panel (the interface is 100), so they never cover its texts
    if (cam) {
        Actor* pa = b.w.CreateActor("EndParticles", &cam->GetTransform());
        // asleep while it is set up: an awake system plays on the spot, and these sparks wait for the win
        pa->SetActive(false);
        // World units per canvas unit: the camera's full view height spread over the canvas height
        // of 1920. The sparks start 1300 - 960 = 340 canvas units above the middle of the view.
        const float unit = 2 * scenery::rig::kViewHalfHeight / 1920.0f;
        pa->GetTransform().SetLocalPosition({0, (1300 - 960) * unit, 4});
        auto* ps = pa->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->looping = false;
        ps->duration = 0.4f;
        ps->rateOverTime = 0;
        // The two bursts are the only source, since the steady rate is 0: 70 sparks at once and 40
        // more after 0.2 s, both within the duration of 0.4 s.
        ps->bursts = {{0, 70}, {0.2f, 40}};
        ps->shape = ParticleSystem::EmitShape::Circle;
        ps->radius = 6;
        ps->startLifetime = {0.9f, 1.8f};
        ps->startSpeed = {4, 11};
        ps->startSize = {0.25f, 0.6f};
        ps->startColor = C(0xFFE08A);
        ps->startColor2 = C(0x35E0FF);
        ps->randomColor = true;
        ps->gravity = 9;
        ps->drag = 0.8f;
        ps->look = ParticleSystem::Look::Spark;
        ps->simulationSpace = ParticleSystem::Space::Local;
        ps->sortingOrder = 95;
        level.Parts = ps;
        pa->SetActive(true);
    }
}

} // namespace

// Builds the three screens and then the revive flash under the same canvas root. The level, and
// the HUD for the result texts, must exist already, as their fields are filled on the way.
void BuildEndScreens(Builder& b, Camera* cam, SFLevel& level, LevelHud& hud, bool endless) {
    BuildRevive(b, level);
    BuildPayout(b, level);
    BuildResults(b, cam, level, hud, endless);

    // the flash of a revive
    Actor* flash = b.El("ReviveFlash", {540, 960}, {1080, 1920});
    // The flash covers the whole canvas, so it must let touches through to the controls while it
    // fades.
    flash->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    auto* light = b.El("Light", {540, 960}, {1080, 1920}, flash)->AddComponent<Image>();
    light->color = C(0x35E0FF, 0.5f);
    light->additive = true;
    light->raycastTarget = false;
    light->GetActor().AddComponent<FlashDimmer>();
    Text* revived = b.Label("Text", "level_revived", {540, 1180}, {900, 150}, 120, C(0xE8FBFF), HAlign::Center,
                            ui::kDisplayFont, flash);
    revived->shadowOffset = {0, -6};
    revived->shadowColor = C(0x1268D0, 0.85f);
    flash->SetActive(false);
}

// Adds a layer named End with a hidden state, the revive flash and the two results. Each of the
// last three starts from any state through a trigger of its own name. The flash returns to Hidden
// by itself, while the results have no such way back and stay on screen.
void AddEndLayer(ControllerBuilder& b) {
    auto hidden = ClipBuilder("EndHidden", 0.1f).Active("EndScreen", {{0, 0.0f}}).Active("ReviveFlash", {{0, 0.0f}}).Build();
    // The flash is switched off at 1.15 s, the moment its alpha reaches 0 and just before the clip
    // ends at 1.2 s. The text shrinks quickly from 1.8 to full size and then drifts down to 0.92
    // as it fades.
    auto revive = ClipBuilder("Revive", 1.2f)
                      .Active("ReviveFlash", {{0, 1.0f}, {1.15f, 0.0f}})
                      .Curve("ReviveFlash", "CanvasGroup.alpha", {{0, 1.0f}, {0.2f, 0.9f}, {1.15f, 0.0f}}, Interp::Smooth)
                      .Curve("ReviveFlash/Text", "Transform.localScale", {{0, Vec3{1.8f, 1.8f, 1}}, {0.25f, Vec3{1, 1, 1}}, {1.15f, Vec3{0.92f, 0.92f, 1}}}, Interp::Smooth)
                      .Build();
    // Makes the clip for a win or a loss. The two differ in the clip's name and in the title they
    // show, which must be the name of one of the title elements in BuildResults.
    auto result = [](const char* name, const char* title) {
        ClipBuilder c(name, kResultLength);
        c.Active("EndScreen", {{0, 1.0f}})
            .Active(std::string("EndScreen/Window/") + title, {{0, 1.0f}})
            .Curve("EndScreen", "CanvasGroup.alpha", {{0, 0.0f}, {0.35f, 1.0f}}, Interp::Smooth)
            .Curve("EndScreen/Window", "Transform.localScale", {{0, Vec3{0.86f, 0.86f, 1}}, {0.35f, Vec3{1.02f, 1.02f, 1}}, {0.5f, Vec3{1, 1, 1}}}, Interp::Smooth)
            .Curve(std::string("EndScreen/Window/") + title, "Transform.localScale", {{0, Vec3{1.6f, 1.6f, 1}}, {0.45f, Vec3{1, 1, 1}}}, Interp::Smooth);
        for (int s = 0; s < kObjectives; ++s) {
            // The time at which row s lands. For row 0 that is 0.7 s: the row fades in from 0.55
            // s, its marker swells to 1.5 by 0.82 s and settles at 1.0 s.
            const float t = kFirstStar + kStarStep * static_cast<float>(s);
            const std::string row = "EndScreen/Window/Objective" + std::to_string(s);
            c.Curve(row, "CanvasGroup.alpha", {{0, 0.0f}, {t - 0.15f, 0.0f}, {t, 1.0f}}, Interp::Smooth);
            // This runs for every row, but shows only where CompleteNow has been switched on. The
            // key at t holds the scale at 0 until then; without it the marker would grow slowly
            // from the start of the clip.
            c.Curve(row + "/CompleteNow", "Transform.localScale",
                    {{0, Vec3{0, 0, 1}}, {t, Vec3{0, 0, 1}}, {t + 0.12f, Vec3{1.5f, 1.5f, 1}}, {t + 0.3f, Vec3{1, 1, 1}}},
                    Interp::Smooth);
            // Sent for every row, reached or not, with the row's index as its value.
            c.Event(t, "StarPlaySound", s);
        }
        // The sparks come at 0.7 + 0.22 * 7 = 2.24 s, one step after the last marker.
        c.Event(kFirstStar + kStarStep * kObjectives, "PartsPlay");
        return c.Build();
    };
    b.Layer("End");
    b.State("Hidden", hidden).State("Revive", revive).State("LevelEnd", result("LevelEnd", "Clear"));
    b.State("Lose", result("Lose", "Failed"));
    b.Trigger("Revive").Trigger("LevelEnd").Trigger("Lose");
    b.AnyTransition("Revive").When("Revive");
    // Leaves when the clip has played to its end, with no trigger needed, and Hidden then holds
    // the flash and the result screen off.
    b.Transition("Revive", "Hidden").ExitTime(1);
    b.AnyTransition("LevelEnd").When("LevelEnd");
    b.AnyTransition("Lose").When("Lose");
}

} // namespace levelcontent
