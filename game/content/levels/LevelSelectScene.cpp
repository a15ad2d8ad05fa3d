// The plain level list that stands in for the campaign map and the main menu: every campaign level with its
// three difficulties, and the endless mode. Choosing spends the entry energy and loads the level's scene.
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "game/content/levels/LevelArt.h"
#include "game/content/levels/LevelContent.h"
#include "game/content/levels/LevelUi.h"
#include "game/content/popups/PopUpArt.h"
#include "game/content/scenery/Backgrounds.h"
#include "game/content/scenery/LevelRig.h"
#include "game/content/style/ShapeKit.h"
#include "game/content/style/UiKit.h"
#include "game/levels/LevelFiles.h"
#include "game/levels/SFLevel.h"
#include "game/localisation/TranslationManager.h"
#include "game/localisation/TranslationTextHandler.h"
#include "game/progression/SFLevelSelection.h"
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
    const Grid<bool>& stars = boss ? SFGameData::BossStar : SFGameData::LevelStar;
    int n = 0;
    for (int d = 0; d < SFGameData::DIFFICULTIES; ++d)
        for (int slot = 0; slot < SFGameData::OBJECTIVE_SLOTS; ++slot)
            if (stars.Get(id, slot, d)) ++n;
    return n;
}

class LevelList final : public Component {
public:
    Ref<Text> Status, Energy;

    void Enter(const std::string& scene, std::int32_t id, bool boss, std::int32_t difficulty) {
        if (SFEnergyManager::CurrentEnergy() < SFEnergyManager::ENERGY_LEVEL_COST) {
            if (Text* s = Status.Get()) s->SetText(TranslationManager::Instance().GetText("level_no_energy"));
            return;
        }
        SFEnergyManager::RemoveEnergy(SFEnergyManager::ENERGY_LEVEL_COST);
        SFLevelSelection::CurrentLevel = id;
        SFLevelSelection::CurrentLevelIsBoss = boss;
        SFLevel::Difficulty = difficulty;
        SFLevel::LevelInstance.reset(); // the level's own scene holds its definition
        SFSaveManager::WriteSaveFile();
        GetWorld().LoadScene(scene);
    }

protected:
    void Update() override {
        const double now = GetWorld().Time().RealTime;
        if (now < nextRefresh_) return;
        nextRefresh_ = now + 0.9;
        if (Text* e = Energy.Get())
            e->SetText(std::to_string(SFEnergyManager::CurrentEnergy()) + "/" +
                       std::to_string(SFEnergyManager::MAX_ENERGY));
    }

private:
    double nextRefresh_ = 0;
};

void BuildList(World& w) {
    SFCamera* rig = scenery::rig::BuildCameraRig(w, scenery::BackgroundLibrary::Of(w).ForArea(0));
    Camera* cam = rig->Camcam.Get();
    Canvas* canvas = CreateCanvas(w, "Canvas", cam, 100, 0.5f);
    canvas->planeDistance = 5;
    Builder b{w, &canvas->GetActor()};
    auto* list = canvas->GetActor().AddComponent<LevelList>();

    b.Label("Title", "level_select_title", {540, 1770}, {980, 130}, 96, C(0xE8FBFF), HAlign::Center, ui::kDisplayFont);
    b.Icon("EnergyIcon", levelart::PowerUp(), {430, 1660}, 54);
    list->Energy = b.Label("Energy", "", {560, 1660}, {220, 56}, 40, C(0x9CFF8A), HAlign::Center);
    list->Status = b.Label("Status", "", {540, 110}, {980, 60}, 36, C(0xFF8AB0), HAlign::Center);

    Actor* view = b.El("List", {540, 860}, {1000, 1440});
    view->AddComponent<RectMask>();
    auto* viewImg = view->AddComponent<Image>();
    viewImg->color = C(0x000000, 0.01f);
    auto* scroll = view->AddComponent<ScrollRect>();
    Actor* content = CreateElement(w, "Content", view);
    auto* crt = content->GetComponent<RectTransform>();
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 100};
    auto* group = content->AddComponent<LayoutGroup>();
    group->spacing = 22;
    group->paddingTop = group->paddingBottom = 10;
    group->controlChildWidth = true;
    group->fitContent = true;
    scroll->content = crt;
    scroll->viewport = view->GetComponent<RectTransform>();

    Ref<LevelList> ref = list;
    Selectable* first = nullptr;
    auto row = [&](const char* name, std::string titleKey, std::vector<std::string> values, float nameY) {
        Actor* r = CreateElement(w, name, content);
        r->GetComponent<RectTransform>()->sizeDelta = {1000, 190};
        auto* bg = r->AddComponent<Image>();
        ui_style::PlateLook(*bg, C(0x111C40, 0.9f), C(0x070C22, 0.94f), 26, 3, C(0x2FD8FF, 0.45f));
        Text* t = b.Label("Name", titleKey, {40, nameY}, {330, 80}, 52, C(0xE8FBFF), HAlign::Left, ui::kDisplayFont, r);
        t->GetComponent<RectTransform>()->pivot = {0, 0.5f};
        t->GetComponent<orlivane::translation::TranslationTextHandler>()->SetValues(std::move(values));
        return r;
    };
    for (const levels::CampaignLevel& l : levels::CampaignList().levels) {
        Actor* r = row("Level", l.boss ? "level_boss_stage" : "home_stage", {std::to_string(l.id + 1)}, 122);
        const int stars = StarsOf(l.id, l.boss);
        b.Icon("Star", popup_art::Star(stars > 0), {62, 50}, 44, r);
        Text* earned = b.Label("Stars", "", {94, 50}, {200, 46}, 36, C(0xFFD36A), HAlign::Left, ui::kBodyFont, r);
        earned->GetComponent<RectTransform>()->pivot = {0, 0.5f};
        earned->SetText(std::to_string(stars));
        const char* keys[] = {"level_difficulty_easy", "level_difficulty_normal", "level_difficulty_hard"};
        for (int d = 0; d < 3; ++d) {
            Button* btn = b.MakeButton("Difficulty", keys[d], {480 + 175.0f * d, 95}, {160, 120}, d == 0, r, 30);
            btn->onClick.AddListener([ref, scene = l.scene, id = l.id, boss = l.boss, d] {
                if (LevelList* ll = ref.Get()) ll->Enter(scene, id, boss, d);
            });
            if (!first) first = btn;
        }
    }
    Actor* endless = row("Endless", "level_endless", {}, 95);
    Button* play = b.MakeButton("Play", "level_play", {805, 95}, {330, 120}, true, endless, 40);
    play->onClick.AddListener([ref] {
        if (LevelList* ll = ref.Get()) ll->Enter("InfiniteMode", 0, false, 0);
    });
    if (!first) first = play;

    Actor* es = w.CreateActor("EventSystem");
    auto* events = es->AddComponent<EventSystem>();
    events->firstSelected = first ? &first->GetActor() : nullptr;
}

} // namespace

void RegisterScenes(World& world) {
    RegisterTemplates();
    world.RegisterScene("LevelInstance_Procedural", [](World& w) {
        auto def = SFLevel::LevelInstance;
        if (!def || def->waves.empty()) {
            // nothing handed over: the first campaign level plays
            const auto& c = levels::CampaignList();
            if (!c.levels.empty()) def = levels::LoadLevelResource(c.levels.front().file);
        }
        if (!def) {
            log::Error("LevelInstance_Procedural: no level definition to play");
            def = std::make_shared<SFE_LevelEditorLevelInstance>();
        }
        BuildLevelScene(w, def, {});
    });
    for (const levels::CampaignLevel& l : levels::CampaignList().levels) {
        world.RegisterScene(l.scene, [l](World& w) {
            // the scene is this level, however it was reached
            SFLevelSelection::CurrentLevel = l.id;
            SFLevelSelection::CurrentLevelIsBoss = l.boss;
            auto def = levels::LoadLevelResource(l.file);
            if (!def) def = std::make_shared<SFE_LevelEditorLevelInstance>();
            BuildLevelScene(w, def, l.music, l.background);
        });
    }
    world.RegisterScene("InfiniteMode", [](World& w) { BuildLevelScene(w, nullptr, levels::EndlessTiers().music); });
    for (const char* name : {"LevelSelection", "MainMenuScene"})
        if (!world.HasScene(name)) world.RegisterScene(name, BuildList);
}

} // namespace levelcontent
