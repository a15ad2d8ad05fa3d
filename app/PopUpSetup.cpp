// The pop-up layer lives from the start of the run. Until the main menu asks for consent itself, a first
// start asks in a start-up scene of its own before the first scene loads; a scene named on the command line
// gets the question over it instead.
#include "app/Setup.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "game/content/gallery/Gallery.h"
#include "game/content/popups/PopUpLayer.h"

namespace {

using namespace engine;

constexpr const char* kStartUpScene = "StartUp";

bool ConsentGiven() {
    return Preferences::GetInt(TPopUpManager::GDPR_KEY) != 0;
}

// Holds the start until the player has accepted; declining leaves only quitting or the question again.
class ConsentGate final : public Component {
public:
    std::string next;
    void Start() override {
        if (TPopUpManager* m = TPopUpManager::Instance.Get()) m->InitPopUpManager();
    }
    void Update() override {
        if (!ConsentGiven()) return;
        SetEnabled(false);
        log::Info("start-up: on to ", next);
        GetWorld().LoadScene(next);
    }
};

void BuildStartUp(World& w, const std::string& next) {
    Camera* cam = gallery::BuildSpace(w);
    ui::Canvas* canvas = ui::CreateCanvas(w, "Canvas", cam, 100, 0.5f);
    Actor* title = ui::CreateElement(w, "Title", &canvas->GetActor());
    title->GetComponent<ui::RectTransform>()->Place({0, 0}, {540, 1700}, {1000, 170});
    auto* t = title->AddComponent<ui::Text>();
    t->text = "SKYREND"; // the name, never translated
    t->font = "Fonts/EN/Audiowide-Regular";
    t->fontSize = 150;
    t->hAlign = HAlign::Center;
    t->vAlign = VAlign::Middle;
    t->color = Color::Rgb(0xE8FBFF);
    t->shadowOffset = {0, -6};
    t->shadowColor = Color::Rgb(0x1268D0, 0.85f);
    w.CreateActor("ConsentGate")->AddComponent<ConsentGate>()->next = next;
}

void CreatePopUps(World& world, const app::RunOptions&) {
    popup_layer::Create(world);
}

void AskForConsent(World& world, const app::RunOptions& o) {
    const bool ask = o.consent || (!o.headless && !o.noConsent);
    if (!ask || ConsentGiven()) return;
    if (!o.scene.empty()) {
        auto first = std::make_shared<bool>(true);
        world.SceneLoaded.Add([first](const std::string&) {
            if (!*first) return;
            *first = false;
            if (TPopUpManager* m = TPopUpManager::Instance.Get()) m->InitPopUpManager();
        });
        return;
    }
    const std::string next = !app::StartScene().empty() ? app::StartScene() : app::DefaultScene(!o.headless);
    world.RegisterScene(kStartUpScene, [next](World& w) { BuildStartUp(w, next); });
    app::SetStartScene(kStartUpScene);
}

SKYREND_SETUP(60, CreatePopUps);
// after every setup that picks the first scene
SKYREND_SETUP(900, AskForConsent);

} // namespace
