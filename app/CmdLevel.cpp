// "skyrend level check [FILE...]": the rules level data must hold, each fault with its file and member path.
// "skyrend level preview FILE --screenshot OUT.png": a definition's entry paths, spawn points and the play
// field, one colour per wave.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Bezier.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/headless/RecordingBackend.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawables.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdl/Backend.h"
#include "engine/ui/Graphics.h"
#include "game/combat/enemies/SFEnemyIntro.h"
#include "game/content/bosses/Bosses.h"
#include "game/content/combat/CombatContent.h"
#include "game/content/levels/LevelArt.h"
#include "game/content/levels/LevelContent.h"
#include "game/levels/LevelFiles.h"
#include "game/levels/LevelTemplates.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// Checks level data against its rules, or draws one level file to a picture. RunLevel parses the
// options and hands over to Check or Preview, which both register the game's templates before they
// create a World. Check gathers problems through the callbacks that Context builds and prints
// them. Preview loads the file, has BuildPreview fill a scene with lines and labels, steps the
// world once and renders that frame offscreen. Exit codes are 0 for success, 1 for bad data or
// failed output and 2 for wrong usage.
constexpr const char* kUsage =
    "usage: skyrend level check [FILE...] [--resources DIR]\n"
    "       skyrend level preview FILE --screenshot OUT.png [--resources DIR]\n";

void RegisterContent() {
    levelcontent::RegisterTemplates();
    combat::content::RegisterTemplates();
    bosses::RegisterBossContent();
}

// The returned callbacks keep a reference to the world, so it must outlive the context. A World is
// needed even though nothing is drawn, because telling whether a template is a path means fetching
// its actor and looking for SFEnemyIntro.
levels::CheckContext Context(World& world) {
    levels::CheckContext ctx;
    ctx.catalogue = &levels::Catalogue();
    ctx.templateExists = [](std::string_view n) { return LevelTemplates::Has(n); };
    ctx.templateIsPath = [&world](std::string_view n) {
        Actor* a = LevelTemplates::Get(world, n);
        return a && a->HasComponent<SFEnemyIntro>();
    };
    // The name is joined to the sound folder exactly as given; no file ending is added.
    ctx.clipExists = [](std::string_view n) {
        return Resources::Exists(std::string(SoundBank::kFolder) + "/" + std::string(n));
    };
    // Boss levels are left out of the list of campaign ids the checker gets.
    for (const auto& l : levels::CampaignList().levels)
        if (!l.boss) ctx.campaignLevelIds.push_back(l.id);
    return ctx;
}

// Without files the shipped data is checked, otherwise just the files named. Warnings are printed
// but don't fail the run: two warnings and one error print three lines, then "1 fault", and return
// 1, while two warnings alone return 0.
int Check(const std::vector<std::string>& files) {
    log::SetLevel(LogLevel::Off);
    RegisterContent();
    World world;
    const levels::CheckContext ctx = Context(world);
    std::vector<levels::Problem> problems;
    if (files.empty()) levels::CheckShipped(ctx, problems);
    for (const auto& f : files) levels::CheckFile(f, ctx, problems);
    int errors = 0;
    for (const auto& p : problems) {
        std::printf("%s\n", p.Text().c_str());
        errors += p.error ? 1 : 0;
    }
    if (errors) {
        std::printf("%d fault%s\n", errors, errors == 1 ? "" : "s");
        return 1;
    }
    std::printf("level data: ok%s\n", problems.empty() ? "" : " (with warnings)");
    return 0;
}

// One colour per wave, bright against the dark field.
Color WaveColor(std::size_t i) {
    static const std::uint32_t kColors[] = {0xFF3D9A, 0x35E0FF, 0xFFC542, 0x7CFF6B, 0xA070FF, 0xFF7A30, 0x3D7BFF, 0xF2F2F2};
    return Color::Rgb(kColors[i % std::size(kColors)]);
}

// Callers pass rising sorting orders: 0 for the grid, 5 for the frame, 10 for entry paths, 12 to
// 15 for the rings. Keep new marks within that scheme.
void Line(World& w, std::vector<Vec3> pts, Color c, float width, int order, bool loop = false) {
    auto* l = w.CreateActor("Line")->AddComponent<LineRenderer>();
    l->SetPositions(std::move(pts));
    l->startColor = l->endColor = c;
    l->widthMultiplier = width;
    l->loop = loop;
    l->sortingOrder = order;
    l->lit = false;
}

// The 32 points stop one step short of the full turn, and the loop flag closes the ring; adding
// the first point again would only make a segment of no length.
void Circle(World& w, Vec3 at, float r, Color c, float width, int order) {
    std::vector<Vec3> pts;
    for (int i = 0; i < 32; ++i) {
        const float a = 2 * kPi * float(i) / 32;
        pts.push_back(at + Vec3{std::cos(a) * r, std::sin(a) * r, 0});
    }
    Line(w, std::move(pts), c, width, order, true);
}

// The entry path a group flies to `slot`: the path moved so that its last point is the slot.
std::vector<Vec3> EntryPath(const std::vector<Vec3>& points, const std::vector<Vec3>& handles, Vec3 slot) {
    std::vector<Vec3> abs(points.size());
    // Handles are stored as offsets from their points, while the path is built from absolute
    // positions: point (0, 30) with handle (5, 0) gives (5, 30). A point without a handle gets its
    // own position.
    for (std::size_t k = 0; k < points.size(); ++k) abs[k] = points[k] + (k < handles.size() ? handles[k] : Vec3{});
    const BezierPath3 path = BezierPath3::FromMirroredHandles(points, abs);
    std::vector<Vec3> out;
    if (path.Empty()) return out;
    path.SampleEvenly(48, out);
    // The same shift goes to every sample, so the curve keeps its shape. With a last point of (3,
    // 40) and a slot at (1, 20), everything moves by (-2, -20).
    const Vec3 shift = slot - points.back();
    for (Vec3& p : out) p += shift;
    return out;
}

void BuildPreview(World& w, const SFE_LevelEditorLevelInstance& level, const std::string& title) {
    Actor* camA = w.CreateActor("Main Camera");
    camA->SetTag("MainCamera");
    camA->GetTransform().SetPosition({0, 29, -10}); // the entries start above the field
    auto* cam = camA->AddComponent<Camera>();
    cam->orthographicSize = 39;
    cam->background = Color::Rgb(0x050817);
    // a faint grid every 5 units, then the play field's frame
    for (int x = -15; x <= 15; x += 5) Line(w, {{float(x), -10, 0}, {float(x), 55, 0}}, Color::Rgb(0x1A2550), 0.05f, 0);
    for (int y = -10; y <= 55; y += 5) Line(w, {{-16, float(y), 0}, {16, float(y), 0}}, Color::Rgb(0x1A2550), 0.05f, 0);
    // Gives a frame from -11 to 11 across and from -5 to 50 upwards, centred on y 22.5.
    const float hw = 11, y0 = 22.5f - 27.5f, y1 = 22.5f + 27.5f;
    Line(w, {{-hw, y0, 0}, {hw, y0, 0}, {hw, y1, 0}, {-hw, y1, 0}}, Color::Rgb(0x35E0FF), 0.12f, 5, true);

    World* wp = &w;
    for (std::size_t wi = 0; wi < level.waves.size(); ++wi) {
        const Color c = WaveColor(wi);
        for (const auto& g : level.waves[wi].enemyGroups) {
            // The group's own curve is the default. A preset replaces both lists together, but
            // only if its template is found and carries an SFEnemyIntro; otherwise the group's own
            // points are drawn without a message.
            std::vector<Vec3> points = g.bezierPoints, handles = g.bezierCurves;
            if (!g.PresetReference.empty())
                if (Actor* p = LevelTemplates::Get(*wp, g.PresetReference))
                    if (auto* intro = p->GetComponent<SFEnemyIntro>()) {
                        points = intro->Points;
                        handles = intro->Handles;
                    }
            // Each spawn point gets its own shifted copy of the curve, so a group with three slots
            // shows three parallel entries.
            for (std::size_t si = 0; si < g.spawnPoints.size(); ++si) {
                const Vec3 slot{g.spawnPoints[si].x, g.spawnPoints[si].y, 0};
                auto path = EntryPath(points, handles, slot);
                // A group without a usable path still gets its slot marks below.
                if (path.size() >= 2) {
                    Line(w, path, c.WithAlpha(0.55f), 0.12f, 10);
                    Circle(w, path.front(), 0.35f, c, 0.1f, 12);
                }
                // The first slot of a group stands out by a ring of radius 2 instead of 1. These
                // rings are green in every wave; the small inner one carries the wave's colour.
                Circle(w, slot, si == 0 ? 2.0f : 1.0f, Color::Rgb(0x7CFF6B), 0.1f, 14);
                Circle(w, slot, 0.3f, c, 0.3f, 15);
            }
        }
    }
    // legend: the file, and each wave's colour
    ui::Canvas* canvas = ui::CreateCanvas(w, "Legend", cam, 10, 0.5f);
    auto label = [&](const std::string& text, Vec2 at, int size, Color col) {
        Actor* a = ui::CreateElement(w, "Label", &canvas->GetActor());
        a->GetComponent<ui::RectTransform>()->Place({0, 1}, at, {1000, 60}, {0, 0.5f});
        auto* t = a->AddComponent<ui::Text>();
        t->text = text;
        t->fontSize = size;
        t->color = col;
        t->vAlign = VAlign::Middle;
        t->wrap = false;
    };
    label(title, {40, -50}, 40, Color::White());
    // Rows step down by 50, so the third wave sits at -210. The palette has eight colours, so wave
    // 9 looks like wave 1.
    for (std::size_t wi = 0; wi < level.waves.size(); ++wi)
        label("WAVE " + std::to_string(wi + 1) + "  (" + std::to_string(level.waves[wi].enemyGroups.size()) + " groups)",
              {40, -110 - 50.0f * float(wi)}, 32, WaveColor(wi));
}

// The file is read first, so an unreadable one fails before any renderer is opened. The scene
// builder holds references to the loaded level and the file name, which is fine only because the
// scene is loaded before this function returns.
int Preview(const std::string& file, const std::string& out) {
    log::SetLevel(LogLevel::Warning);
    RegisterContent();
    auto level = levels::LoadLevelFile(file);
    if (!level) {
        std::fprintf(stderr, "skyrend level preview: cannot read %s\n", file.c_str());
        return 1;
    }
    World world;
    world.RegisterScene(levelcontent::kPreviewScene,
                        [&](World& w) { BuildPreview(w, *level, fs::path(file).filename().string()); });
    sdl::Offscreen offscreen;
    if (!offscreen.Open()) {
        std::fprintf(stderr, "skyrend level preview: no offscreen renderer\n");
        return 1;
    }
    headless::RecordingBackend recording;
    RenderSystem render(world, &recording);
    world.LoadSceneNow(levelcontent::kPreviewScene);
    // The step lies between loading the scene and taking the frame that the offscreen backend
    // draws.
    world.Step(1.0 / 60);
    offscreen.Backend()->Render(render.Frame());
    if (!offscreen.Screenshot(out)) {
        std::fprintf(stderr, "skyrend level preview: could not write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %zu waves drawn to %s\n", file.c_str(), level->waves.size(), out.c_str());
    return 0;
}

int RunLevel(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<std::string> files;
    std::string screenshot;
    // Starts at 1 because args[0] is the sub-command. The whole line is parsed before either one
    // starts, so --resources takes effect wherever it stands.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--resources" && i + 1 < args.size()) {
            Resources::SetFolder(args[++i]);
        } else if (args[i] == "--screenshot" && i + 1 < args.size()) {
            screenshot = args[++i];
        } else if (args[i].starts_with("--")) {
            std::fprintf(stderr, "skyrend level: unexpected '%s'\n%s", args[i].c_str(), kUsage);
            return 2;
        } else {
            files.push_back(args[i]);
        }
    }
    if (args[0] == "check") return Check(files);
    if (args[0] == "preview") {
        if (files.size() != 1 || screenshot.empty()) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        return Preview(files[0], screenshot);
    }
    std::fprintf(stderr, "skyrend level: unknown '%s'\n%s", args[0].c_str(), kUsage);
    return 2;
}

} // namespace

SKYREND_COMMAND("level", "level check [FILE...] | level preview FILE --screenshot OUT.png   level data", RunLevel);
