// The plain level list that stands in for the campaign map and the main menu: every campaign level with its
// three difficulties, and the endless mode. Choosing spends the entry energy and loads the level's scene.
#include <algorithm>
#include <optional>
#include <span>

#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "game/content/gallery/Art.h"
#include "game/content/gallery/Wallet.h"
#include "game/content/levels/LevelArt.h"
#include "game/content/levels/LevelContent.h"
#include "game/content/levels/LevelUi.h"
#include "game/content/popups/PopUpArt.h"
#include "game/content/popups/PopUpLayer.h"
#include "game/content/scenery/Backgrounds.h"
#include "game/content/scenery/LevelRig.h"
#include "game/content/style/ShapeKit.h"
#include "game/content/style/UiKit.h"
#include "game/levels/LevelFiles.h"
#include "game/levels/SFLevel.h"
#include "game/localisation/TranslationManager.h"
#include "game/localisation/TranslationTextHandler.h"
#include "game/progression/SFLevelSelection.h"
#include "game/shell/ShellBack.h"
#include "game/shell/TPopUpManager.h"
#include "game/state/SFEnergyManager.h"
#include "game/state/SFGameData.h"
#include "game/state/SFSaveManager.h"

namespace levelcontent {

using namespace engine;
using namespace engine::ui;
using levelcontent::ui::Builder;
using orlivane::translation::TranslationManager;

namespace {

using shapekit::C;

// Stars earned on every difficulty of one level, so the list shows what is done and what is left.
int StarsOf(std::int32_t id, bool boss) {
    // The boss flag picks the table, because boss stars are kept apart from those of ordinary
    // levels under the same kind of id. Get takes the objective slot before the difficulty, and
    // the sum runs from 0 to DIFFICULTIES * OBJECTIVE_SLOTS.
    const Grid<bool>& stars = boss ? SFGameData::BossStar : SFGameData::LevelStar;
    int n = 0;
    for (int d = 0; d < SFGameData::DIFFICULTIES; ++d)
        for (int slot = 0; slot < SFGameData::OBJECTIVE_SLOTS; ++slot)
            if (stars.Get(id, slot, d)) ++n;
    return n;
}

using Icon = SFLevelSelection::MapIcon;
using Lock = SFLevelSelection::Lock;

// Keeps the campaign's order, so one position means the same level in this map, in the campaign's
// own list and in the rows. Enter and BuildList index them with a single number and rely on that.
std::vector<Icon> MapOf(const levels::Campaign& c) {
    std::vector<Icon> map;
    for (const levels::CampaignLevel& l : c.levels) map.push_back({l.id, l.boss, l.bossBeatenNeeded, l.starsNeeded});
    return map;
}

// Indexed by difficulty number, 0 being easy. BuildList reads an entry for each value below
// DIFFICULTIES, so a further difficulty needs a key here too.
const char* const kDifficultyKeys[] = {"level_difficulty_easy", "level_difficulty_normal", "level_difficulty_hard"};

// Level ids count from 0 but are shown from 1: id 4 reads as stage 5. The rows use the same two
// keys and the same offset for their titles, so a lock reason names a level just as its row does.
std::string StageName(const Icon& icon) {
    return TranslationManager::Instance().GetText(icon.IsBossLevel ? "level_boss_stage" : "home_stage",
                                                  std::to_string(icon.LevelId + 1));
}

// The stars held are capped at the number asked for. With 12 held and 30 needed the text gets 12
// and 30; with 45 held it gets 30 and 30.
std::string StarsNeeded(const Icon& icon) {
    return TranslationManager::Instance().GetText("level_locked_stars", std::min(SFGameData::Stars, icon.StarsNeeded),
                                                  icon.StarsNeeded);
}

// Why a closed row cannot be played, in a few words.
std::string LockReason(std::span<const Icon> map, std::size_t position) {
    // Only a star lock has its own wording; any other answer is explained by the level that blocks
    // this one. The function doesn't test whether the row is closed at all, so callers ask
    // IsUnlocked first.
    if (SFLevelSelection::LockOf(map, position) == Lock::Stars) return StarsNeeded(map[position]);
    return TranslationManager::Instance().GetText("level_locked_finish", StageName(SFLevelSelection::Blocker(map, position)));
}

constexpr const char* kHangarScene = "Gallery";
constexpr const char* kQuestsScene = "Quests";

// Row geometry, shared by the layout and the scrolling that keeps a row in view.
constexpr float kRowHeight = 190, kRowSpacing = 22, kListPadding = 10;

// Sits on the canvas and joins the list's data to its buttons. BuildList fills the public fields
// once; afterwards the buttons call Enter or EnterEndless, which both end in Load, while
// LateUpdate keeps the selected row in view.
class LevelList final : public Component {
public:
    Ref<Text> Status;
    Ref<gallery::Wallet> Counters;
    Ref<ScrollRect> Scroll;
    std::vector<Icon> map;
    // The endless row's index equals map.size(), so it can be scrolled to like the others, but
    // Enter would turn that position away.
    std::vector<Ref<Actor>> rows; // one per map icon, then the endless row
    // Row to open on, taken from FocusPosition when the list is built; LateUpdate centres it once.
    std::size_t focus = 0;

    // The player's way in: a closed level or difficulty is refused with its reason.
    void Enter(std::size_t position, std::int32_t difficulty) {
        // The map is a copy made when the list was built, while the campaign is fetched anew here,
        // so the position is checked against both before either is indexed.
        const auto& levels = levels::CampaignList().levels;
        if (position >= map.size() || position >= levels.size()) return;
        const Icon& icon = map[position];
        // The level's own lock is tested before the difficulty. A closed row's button passes
        // difficulty 0, and this order makes it answer with the reason for the level.
        if (!SFLevelSelection::IsUnlocked(map, position)) return Say(LockReason(map, position));
        // Closed difficulty buttons stay clickable, so this is the test that stops them and tells
        // the player why.
        if (!SFLevelSelection::DifficultyUnlocked(icon.LevelId, icon.IsBossLevel, difficulty)) return SayDifficulty(difficulty);
        Load(levels[position].scene, icon.LevelId, icon.IsBossLevel, difficulty);
    }
    // Endless has no lock to test but costs the same energy. Id 0, no boss and difficulty 0
    // replace whatever the last chosen level left in the shared selection.
    void EnterEndless() { Load("InfiniteMode", 0, false, 0); }
    // An empty text clears the line, which Load uses once energy has been obtained.
    void Say(const std::string& text) {
        if (Text* s = Status.Get()) s->SetText(text);
    }
    // Names the difficulty one step below the refused one, as the one to finish first: a refused 2
    // gives the key for normal. The clamp keeps 0 from indexing below the table.
    void SayDifficulty(std::int32_t d) {
        TranslationManager& tm = TranslationManager::Instance();
        Say(tm.GetText("level_locked_difficulty", tm.GetText(kDifficultyKeys[std::clamp(d - 1, 0, 2)])));
    }

protected:
    void Start() override {
        // every sixth finished level the rating prompt is considered (it decides whether it shows)
        std::int32_t finished = 0;
        // Counts entries of LevelFinished only; BossStar and the other boss data play no part in
        // the prompt.
        for (std::int32_t id = 0; id < SFGameData::MAX_LEVELS; ++id)
            if (SFGameData::LevelFinished.Get(id)) ++finished;
        // Passes at 6, 12, 18 and so on, but not at 0 or 7. Nothing here remembers an earlier
        // call, so opening the list again with 12 finished asks again.
        if (finished >= 6 && finished % 6 == 0)
            if (TPopUpManager* m = TPopUpManager::Instance.Get()) m->ShowRateUsPopUpHandler();
    }

    void LateUpdate() override {
        // the list opens on the focus row once it is laid out; then it follows the controller's selection
        if (revealPending_) revealPending_ = !ScrollTo(focus, true);
        auto* es = EventSystem::Current();
        Actor* selected = es ? es->CurrentSelected() : nullptr;
        // Scrolls only when the selection changes. Without this test the list would be pulled back
        // to the selected row each frame, against a player who is dragging it.
        if (selected == lastSelected_) return;
        lastSelected_ = selected;
        // A selection outside the rows, such as the hangar button, has no row and leaves the list
        // where it is.
        if (const auto row = RowOf(selected)) ScrollTo(*row, false);
    }

private:
    // The one way into a level from this list. It first makes sure of the energy, then spends it,
    // records the choice, saves and changes scene; a player short of energy leaves with nothing
    // spent or changed.
    void Load(const std::string& scene, std::int32_t id, bool boss, std::int32_t difficulty) {
        if (SFEnergyManager::CurrentEnergy() < SFEnergyManager::ENERGY_LEVEL_COST) {
            Say(TranslationManager::Instance().GetText("level_no_energy"));
            // energy for a token or an advertisement; the player then chooses the level again
            SFLevel::OfferEnergy([self = Ref<LevelList>(this)] {
                if (LevelList* l = self.Get()) {
                    l->Say({});
                    if (gallery::Wallet* c = l->Counters.Get()) c->Refresh();
                }
            });
            return;
        }
        // Spent before the save and the scene change, so the save is written with the cost already
        // taken.
        SFEnergyManager::RemoveEnergy(SFEnergyManager::ENERGY_LEVEL_COST);
        SFLevelSelection::CurrentLevel = id;
        SFLevelSelection::CurrentLevelIsBoss = boss;
        // The campaign scenes set the level id and the boss flag again for themselves, but not the
        // difficulty, so it has to be in place before LoadScene.
        SFLevel::Difficulty = difficulty;
        SFLevel::LevelInstance.reset(); // the level's own scene holds its definition
        SFSaveManager::WriteSaveFile();
        GetWorld().LoadScene(scene);
    }

    // Climbs from the actor through its parents until one of them is a row. A difficulty button is
    // a child of its row and so yields that row; a null actor gives no row at once.
    std::optional<std::size_t> RowOf(const Actor* a) const {
        for (; a; a = a->GetTransform().Parent() ? &a->GetTransform().Parent()->GetActor() : nullptr)
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (rows[i].Get() == a) return i;
        return std::nullopt;
    }

    // Centres row i (`centre`) or scrolls just enough to show it whole; false while the list is not laid out.
    bool ScrollTo(std::size_t i, bool centre) {
        ScrollRect* scroll = Scroll.Get();
        RectTransform* content = scroll ? scroll->content.Get() : nullptr;
        RectTransform* view = scroll ? scroll->viewport.Get() : nullptr;
        // With a part missing there is nothing to scroll, now or later. Returning true stops
        // LateUpdate from trying again each frame.
        if (!content || !view) return true;
        const float viewH = view->LocalRect().h, range = content->LocalRect().h - viewH;
        // No scroll range has two meanings, told apart by the height the rows should take at 212
        // each. In a view 1390 high, 3 rows need 636 and truly fit, giving true; 20 rows need
        // 4240, so the layout hasn't run yet and false asks for another try.
        if (range <= 0.5f) return rows.size() * (kRowHeight + kRowSpacing) < viewH; // fits, or not laid out yet
        // Distance from the top of the content to the top of the row: row 3 starts at 10 + 3 * 212
        // = 646. It holds only while the layout group uses the same constants.
        const float top = kListPadding + static_cast<float>(i) * (kRowHeight + kRowSpacing);
        // The normalized position is 1 at the top and 0 at the bottom, hence the reversal. With a
        // range of 2000, a position of 0.75 means 500 units are hidden above the view.
        const float shown = (1 - scroll->VerticalNormalizedPosition()) * range;
        // A row already wholly in view keeps this value, so the list stays put.
        float target = shown;
        // For row 10 in a view 1390 high, top is 2130 and the target 2130 + 95 - 695 = 1530. The
        // other two branches leave one spacing of air beyond the row's edge.
        if (centre) target = top + kRowHeight / 2 - viewH / 2;
        else if (top < shown) target = top - kRowSpacing;
        else if (top + kRowHeight > shown + viewH) target = top + kRowHeight + kRowSpacing - viewH;
        // Movement left over from a drag would otherwise carry the list away from the position set
        // next.
        scroll->StopMovement();
        // The clamp serves the ends of the list: centring row 0 in a 1390 view asks for -590,
        // which becomes 0 and so position 1, the very top.
        scroll->SetVerticalNormalizedPosition(1 - std::clamp(target / range, 0.0f, 1.0f));
        return true;
    }

    bool revealPending_ = true;
    // Only compared with the current selection and never dereferenced, so it does no harm if that
    // actor has since been destroyed.
    Actor* lastSelected_ = nullptr;
};

// Builds the whole scene in one pass. The list component comes before the rows that fill it, and
// the event system comes last because it needs the button chosen for the first focus.
void BuildList(World& w) {
    SFCamera* rig = scenery::rig::BuildCameraRig(w, scenery::BackgroundLibrary::Of(w).ForArea(0));
    Camera* cam = rig->Camcam.Get();
    Canvas* canvas = CreateCanvas(w, "Canvas", cam, 100, 0.5f);
    canvas->planeDistance = 5;
    Builder b{w, &canvas->GetActor()};
    auto* list = canvas->GetActor().AddComponent<LevelList>();
    b.Label("Title", "level_select_title", {540, 1770}, {980, 130}, 96, C(0xE8FBFF), HAlign::Center, ui::kDisplayFont);
    // what the player holds: the credits and tokens, the stars area gates ask for, and the energy a level costs
    auto* wallet = canvas->GetActor().AddComponent<gallery::Wallet>();
    list->Counters = wallet;
    // Makes one icon with a left-aligned label beside it and returns the label, which the caller
    // hands to the wallet. The label starts empty.
    auto counter = [&](const char* name, ShapeRef icon, float x, float width, Color color) {
        b.Icon("Icon", std::move(icon), {x, 1660}, 54);
        Text* t = b.Label(name, "", {x + 40, 1660}, {width, 56}, 40, color, HAlign::Left);
        // With the pivot on the left edge, x + 40 is where the text begins: the credits, at x 90,
        // run from 130 to 320.
        t->GetComponent<RectTransform>()->pivot = {0, 0.5f};
        t->bestFit = true; // a big balance shrinks inside its box
        t->maxSize = 40;
        t->minSize = 18;
        return t;
    };
    wallet->Credits = counter("Credits", levelart::Credit(), 90, 190, C(0xFFD36A));
    wallet->Tokens = counter("Tokens", gallery::art::Gem(), 340, 150, C(0xD9C2FF));
    wallet->Stars = counter("TotalStars", popup_art::Star(true), 560, 150, C(0xFFD36A));
    wallet->Energy = counter("Energy", levelart::PowerUp(), 780, 190, C(0x9CFF8A));
    wallet->EnergyTimer = b.Label("EnergyTimer", "", {895, 1606}, {200, 34}, 28, C(0x8FA3CC), HAlign::Center);
    list->Status = b.Label("Status", "", {540, 152}, {980, 56}, 36, C(0xFF8AB0), HAlign::Center);
    // the way back to the hangar (ads and options are there), and the daily quests, which come back here
    Button* hangar = b.MakeButton("HangarLink", "gallery_hangar", {730, 66}, {360, 96}, false, nullptr, 40);
    hangar->onClick.AddListener([&w] { w.LoadScene(kHangarScene); });
    // The link appears only if the quests scene is registered by the time this list is built.
    if (w.HasScene(kQuestsScene)) {
        Button* quests = b.MakeButton("QuestsLink", "gallery_quests", {350, 66}, {360, 96}, false, nullptr, 40);
        quests->onClick.AddListener([&w] { shell_nav::Open(w, kQuestsScene); });
    }

    Actor* view = b.El("List", {540, 885}, {1000, 1390});
    view->AddComponent<RectMask>();
    auto* viewImg = view->AddComponent<Image>();
    viewImg->color = C(0x000000, 0.01f);
    auto* scroll = view->AddComponent<ScrollRect>();
    Actor* content = CreateElement(w, "Content", view);
    auto* crt = content->GetComponent<RectTransform>();
    // Anchored and pivoted at the view's top edge, so the content grows downwards as rows are
    // added. The height of 100 holds only until the layout group fits it to the rows.
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 100};
    auto* group = content->AddComponent<LayoutGroup>();
    // ScrollTo computes row positions from these same constants; a different value here would make
    // it stop at the wrong place.
    group->spacing = kRowSpacing;
    group->paddingTop = group->paddingBottom = kListPadding;
    group->controlChildWidth = true;
    group->fitContent = true;
    scroll->content = crt;
    scroll->viewport = view->GetComponent<RectTransform>();
    list->Scroll = scroll;

    // Copied into the click handlers, which test it on each click instead of trusting that the
    // component still exists.
    Ref<LevelList> ref = list;
    list->map = MapOf(levels::CampaignList());
    // A view into the component's own vector, which therefore must not grow while the rows are
    // built. The click handlers capture the position, not this span, since the span ends with the
    // function.
    const std::span<const Icon> map = list->map;
    list->focus = SFLevelSelection::FocusPosition(map);
    Selectable* focusButton = nullptr;
    // Adds one row and appends it to the component's rows. Call it once for each map icon in
    // order, then for the endless row, or the row indices no longer match the map.
    auto row = [&](const char* name, std::string titleKey, std::vector<std::string> values, float nameY, bool open) {
        Actor* r = CreateElement(w, name, content);
        r->GetComponent<RectTransform>()->sizeDelta = {1000, kRowHeight};
        auto* bg = r->AddComponent<Image>();
        if (open) ui_style::PlateLook(*bg, C(0x111C40, 0.9f), C(0x070C22, 0.94f), 26, 3, C(0x2FD8FF, 0.45f));
        else ui_style::PlateLook(*bg, C(0x151826, 0.85f), C(0x0A0C14, 0.92f), 26, 3, C(0x5B6482, 0.4f));
        Text* t = b.Label("Name", titleKey, {40, nameY}, {330, 80}, 52, open ? C(0xE8FBFF) : C(0x6F7894), HAlign::Left,
                          ui::kDisplayFont, r);
        t->GetComponent<RectTransform>()->pivot = {0, 0.5f};
        // The title has to be a translation key, because the values are handed to the handler on
        // its label, here the stage number.
        t->GetComponent<orlivane::translation::TranslationTextHandler>()->SetValues(std::move(values));
        list->rows.push_back(r);
        return r;
    };
    const auto& levelList = levels::CampaignList().levels;
    // The position p is used for the campaign level, the map icon and the row alike; l.id is a
    // separate number that the star and difficulty lookups take.
    for (std::size_t p = 0; p < levelList.size(); ++p) {
        const levels::CampaignLevel& l = levelList[p];
        const bool open = SFLevelSelection::IsUnlocked(map, p);
        Actor* r = row(open ? "Level" : "LockedLevel", l.boss ? "level_boss_stage" : "home_stage",
                       {std::to_string(l.id + 1)}, 122, open);
        // Earned stars are shown on closed rows too, only dimmer; the icon is lit from the first
        // star on.
        const int stars = StarsOf(l.id, l.boss);
        b.Icon("Star", popup_art::Star(stars > 0), {62, 50}, 44, r)->color = C(0xFFFFFF, open ? 1.0f : 0.45f);
        Text* earned = b.Label("Stars", "", {94, 50}, {200, 46}, 36, C(0xFFD36A, open ? 1.0f : 0.55f), HAlign::Left,
                               ui::kBodyFont, r);
        earned->GetComponent<RectTransform>()->pivot = {0, 0.5f};
        earned->SetText(std::to_string(stars));
        Selectable* rowFocus = nullptr;
        if (!open) {
            // the whole row is one button that says why it is closed
            auto* btn = r->AddComponent<Button>();
            r->GetComponent<Image>()->raycastTarget = true; // the whole row takes the tap
            // a dark plate hardly brightens: a cyan edge comes up on the focused row instead
            auto* edge = b.El("Focus", {500, kRowHeight / 2}, {1000, kRowHeight}, r)->AddComponent<Image>();
            ui_style::PlateLook(*edge, C(0x000000, 0), C(0x000000, 0), 26, 4, C(0x35E0FF, 0.9f));
            // The edge covers the whole row, so it must let the tap through to the plate beneath.
            edge->raycastTarget = false;
            // Makes the button's colour states act on the edge and not on the plate. The three
            // overrides below must follow FocusColors, which would otherwise replace them; the
            // normal state is fully transparent and hides the edge.
            btn->targetGraphic = edge;
            btn->colors = ui_style::FocusColors();
            btn->colors.normal = Color(1, 1, 1, 0);
            btn->colors.highlighted = Color(1, 1, 1, 0.5f);
            btn->colors.pressed = Color(1, 1, 1, 0.8f);
            // Enter tests the lock again at the click and refuses with the reason, so difficulty 0
            // is only a filler while the level is closed.
            btn->onClick.AddListener([ref, p] {
                if (LevelList* ll = ref.Get()) ll->Enter(p, 0);
            });
            b.Icon("Lock", gallery::art::Lock(), {470, 95}, 76, r);
            // an area gate still short of stars says so under its other reason
            const bool gate = map[p].StarsNeeded > SFGameData::Stars && SFLevelSelection::LockOf(map, p) != Lock::Stars;
            Text* why = b.Label("Reason", "", {530, gate ? 122.0f : 95.0f}, {440, 56}, 34, C(0x9AA3C0), HAlign::Left,
                                ui::kBodyFont, r);
            why->GetComponent<RectTransform>()->pivot = {0, 0.5f};
            why->SetText(LockReason(map, p));
            if (gate) {
                Text* need = b.Label("Gate", "", {530, 66}, {440, 46}, 30, C(0xFFD36A, 0.8f), HAlign::Left,
                                     ui::kBodyFont, r);
                need->GetComponent<RectTransform>()->pivot = {0, 0.5f};
                need->SetText(StarsNeeded(map[p]));
            }
            rowFocus = btn;
        } else {
            const std::int32_t highest = SFLevelSelection::HighestDifficulty(l.id, l.boss);
            for (int d = 0; d < SFGameData::DIFFICULTIES; ++d) {
                // Difficulties open from easy upwards without gaps, so one highest number decides
                // for each button.
                const bool dOpen = d <= highest;
                // The centres lie at 480, 655 and 830; at 160 wide this leaves 15 between
                // neighbours and ends at 910 in a row of 1000.
                Button* btn = b.MakeButton(dOpen ? "Difficulty" : "LockedDifficulty", kDifficultyKeys[d],
                                           {480 + 175.0f * d, 95}, {160, 120}, d == 0, r, 30);
                btn->onClick.AddListener([ref, p, d] {
                    if (LevelList* ll = ref.Get()) ll->Enter(p, d);
                });
                // Changes only the looks. The click handler stays, so pressing a closed difficulty
                // explains what is missing.
                if (!dOpen) {
                    auto* img = btn->GetComponent<Image>();
                    img->color = C(0x151826, 0.9f);
                    img->color2 = C(0x0A0C14, 0.9f);
                    img->outlineColor = C(0x5B6482, 0.6f);
                    if (Text* t = btn->GetActor().GetComponentInChildren<Text>()) t->color = C(0x6F7894);
                    b.Icon("Lock", gallery::art::Lock(), {136, 96}, 40, &btn->GetActor());
                }
                if (d == highest) rowFocus = btn; // the hardest open difficulty, as the map chooses
            }
        }
        // Remembers the button inside the row on which the list opens. It can still be null if no
        // difficulty matched.
        if (p == list->focus) focusButton = rowFocus;
    }
    Actor* endless = row("Endless", "level_endless", {}, 95, true);
    Button* play = b.MakeButton("Play", "level_play", {805, 95}, {330, 120}, true, endless, 40);
    play->onClick.AddListener([ref] {
        if (LevelList* ll = ref.Get()) ll->EnterEndless();
    });
    // Covers an empty campaign or a focus position without a usable button; the event system below
    // dereferences the pointer.
    if (!focusButton) focusButton = play;

    Actor* es = w.CreateActor("EventSystem");
    auto* events = es->AddComponent<EventSystem>();
    events->firstSelected = &focusButton->GetActor();
    es->AddComponent<ShellBack>()->onBack = [&w] { w.LoadScene(kHangarScene); };
}

} // namespace

// Templates are registered first, then the scenes by name. The scene functions run only when their
// scene is loaded, so they read the shared level state of that moment.
void RegisterScenes(World& world) {
    RegisterTemplates();
    world.RegisterScene("LevelInstance_Procedural", [](World& w) {
        auto def = SFLevel::LevelInstance;
        // A definition without waves counts as none, so an empty one handed over also leads to the
        // first campaign level.
        if (!def || def->waves.empty()) {
            // nothing handed over: the first campaign level plays
            const auto& c = levels::CampaignList();
            if (!c.levels.empty()) def = levels::LoadLevelResource(c.levels.front().file);
        }
        if (!def) {
            log::Error("LevelInstance_Procedural: no level definition to play");
            // An empty definition instead of null, because null is what the endless scene passes
            // to the same builder.
            def = std::make_shared<SFE_LevelEditorLevelInstance>();
        }
        BuildLevelScene(w, def, {});
    });
    const auto& campaign = levels::CampaignList().levels;
    for (std::size_t p = 0; p < campaign.size(); ++p) {
        // Level and position are captured by value, as the function runs long after this loop has
        // ended.
        world.RegisterScene(campaign[p].scene, [l = campaign[p], p](World& w) {
            // the scene is this level, however it was reached; the list comes back to it
            SFLevelSelection::CurrentLevel = l.id;
            SFLevelSelection::CurrentLevelIsBoss = l.boss;
            // This is the position in the campaign, not the level's id; the two need not be equal.
            SFLevelSelection::newLevelIndex = static_cast<std::int32_t>(p);
            auto def = levels::LoadLevelResource(l.file);
            // A level file that fails to load gives a level without content; a null here would
            // look like the endless mode to BuildLevelScene.
            if (!def) def = std::make_shared<SFE_LevelEditorLevelInstance>();
            BuildLevelScene(w, def, l.music, l.background);
        });
    }
    world.RegisterScene("InfiniteMode", [](World& w) { BuildLevelScene(w, nullptr, levels::EndlessTiers().music); });
    // Both names lead to the same list, and a scene already registered under either name is kept.
    // Anything meant to replace the list must therefore be registered before this runs.
    for (const char* name : {"LevelSelection", "MainMenuScene"})
        if (!world.HasScene(name)) world.RegisterScene(name, BuildList);
}

} // namespace levelcontent
