// The level HUD's frame: a score label that changes every frame over a long scrolling list (200 rows of a
// panel, a name and a value inside a masked viewport), plus the pointer raycast touch steering makes every
// frame. Prints microseconds per frame when nothing changes, when the score changes, and when the list also
// scrolls, each beside the same frame laid out in full (what every frame cost before layout became
// incremental). The text half times a 64 px score that changes every frame: glyphs from the atlas against
// rasterising every new string whole into the texture (the former text cache).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/TimesReporter.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/sdl/GlyphCache.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "tests/support/CountingAllocator.h"

namespace {

using namespace engine;
using namespace engine::ui;
constexpr int kRows = 200;

sdl::SdlFonts& SharedFonts() {
    static sdl::SdlFonts fonts;
    return fonts;
}

struct Hud {
    World world;
    ScopedScreenSize screen{1080, 1920};
    Canvas* canvas = nullptr;
    Text* score = nullptr;
    RectTransform* content = nullptr;
    EventSystem* events = nullptr;
    DrawList list;
    float scroll = 0;

    Hud() {
        if (SharedFonts().Ok()) SetFontService(&SharedFonts());
        Actor* cam = world.CreateActor("Main Camera");
        cam->SetTag("MainCamera");
        Camera* c = cam->AddComponent<Camera>();
        canvas = CreateCanvas(world, "Hud", c);
        events = world.CreateActor("EventSystem")->AddComponent<EventSystem>();
        Actor* label = CreateElement(world, "Score", &canvas->GetActor());
        label->GetComponent<RectTransform>()->Place({0.5f, 1}, {0, -70}, {700, 100});
        score = label->AddComponent<Text>();
        score->fontSize = 64;
        score->hAlign = HAlign::Center;
        Actor* view = CreateElement(world, "Viewport", &canvas->GetActor());
        view->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, -100}, {960, 1400});
        view->AddComponent<RectMask>();
        view->AddComponent<Image>()->color = Color::Rgb(0x101828);
        Actor* list = CreateElement(world, "Content", view);
        content = list->GetComponent<RectTransform>();
        content->Place({0, 1}, {0, 0}, {960, 10}, {0, 1});
        auto* group = list->AddComponent<LayoutGroup>();
        group->spacing = 12;
        group->controlChildWidth = true;
        group->fitContent = true;
        for (int i = 0; i < kRows; ++i) {
            Actor* row = CreateElement(world, "Row", list);
            row->GetComponent<RectTransform>()->sizeDelta = {100, 140};
            auto* panel = row->AddComponent<Image>();
            panel->bevel = 12;
            panel->outlineWidth = 3;
            Actor* name = CreateElement(world, "Name", row);
            name->GetComponent<RectTransform>()->Stretch(24, 20, 300, 20);
            name->AddComponent<Text>()->text = "Interceptor Mk " + std::to_string(i + 1);
            Actor* value = CreateElement(world, "Value", row);
            value->GetComponent<RectTransform>()->Stretch(680, 20, 24, 20);
            auto* v = value->AddComponent<Text>();
            v->text = std::to_string(1000 + i * 250);
            v->hAlign = HAlign::Right;
        }
        list_.SetRecording(false);
        Frame(0, false, false);
    }
    ~Hud() { SetFontService(nullptr); }

    // One frame as the level draws it: the pointer raycast, then the canvas built into the frame.
    void Frame(int n, bool changeScore, bool scrollList, bool full = false) {
        if (changeScore) score->SetText("SCORE " + std::to_string(n * 137));
        if (scrollList) {
            scroll = scroll > 20000 ? 0 : scroll + 9;
            content->anchoredPosition.y = scroll;
        }
        if (full) canvas->MarkLayoutDirty(); // every frame laid out from scratch
        benchmark::DoNotOptimize(events->Raycast({540, 300}));
        RenderSystem::BuildFrame(world, list_);
        benchmark::DoNotOptimize(list_.Vertices().data());
    }
    DrawList list_;
};

void RunHud(benchmark::State& state, bool score, bool scroll, bool full) {
    Hud hud;
    int n = 0;
    testsupport::AllocationCounter allocations;
    for (auto _ : state)
        hud.Frame(++n, score, scroll, full);
    const long allocs = allocations.Stop();
    state.counters["resolved/frame"] =
        double(hud.canvas->GetLayoutStats().resolved) / double(std::max<int>(1, n));
    state.counters["allocs/frame"] = double(allocs) / double(std::max<int>(1, n));
}

void BM_HudStill(benchmark::State& s) { RunHud(s, false, false, false); }
void BM_HudStill_FullLayout(benchmark::State& s) { RunHud(s, false, false, true); }
void BM_HudScore(benchmark::State& s) { RunHud(s, true, false, false); }
void BM_HudScore_FullLayout(benchmark::State& s) { RunHud(s, true, false, true); }
void BM_HudScroll(benchmark::State& s) { RunHud(s, true, true, false); }
void BM_HudScroll_FullLayout(benchmark::State& s) { RunHud(s, true, true, true); }
BENCHMARK(BM_HudStill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudStill_FullLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudScore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudScore_FullLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudScroll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudScroll_FullLayout)->Unit(benchmark::kMicrosecond);

// ---- HUD animators

// 40 HUD elements, each animator driving a scale, an angle and the active flag of its element: clips that
// finished and hold their last keys (what most HUD animators do most of the time) beside the same animators
// on looping clips whose values change every frame, so every frame writes every value.
void RunHudAnimators(benchmark::State& state, bool holding) {
    World world;
    auto clip = ClipBuilder(holding ? "shown" : "pulse", 0.5f)
                    .Loop(!holding)
                    .Curve("Icon", "Transform.localScale", {{0, Vec3{0.5f, 0.5f, 1}}, {0.5f, Vec3{1, 1, 1}}})
                    .Curve("Icon", "Transform.localEulerAngles.z", {{0, -10}, {0.5f, 10}}, Interp::Smooth)
                    .Active("Icon", {{0, 1}})
                    .Build();
    ControllerBuilder b("HudElement");
    b.Trigger("Pop");
    b.State("Show", clip);
    b.AnyTransition("Show", true).When("Pop");
    auto controller = b.Build();
    for (int i = 0; i < 40; ++i) {
        Actor* e = world.CreateActor("Element");
        world.CreateActor("Icon", &e->GetTransform());
        e->AddComponent<Animator>()->SetController(controller);
    }
    for (int i = 0; i < 60; ++i)
        world.Step(1.0 / 60); // a held clip is long over
    testsupport::AllocationCounter allocations;
    long frames = 0;
    for (auto _ : state) {
        world.Step(1.0 / 60);
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocations.Stop()) / double(std::max<long>(1, frames));
}
void BM_HudAnimatorsHolding(benchmark::State& s) { RunHudAnimators(s, true); }
void BM_HudAnimatorsChanging(benchmark::State& s) { RunHudAnimators(s, false); }
BENCHMARK(BM_HudAnimatorsHolding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudAnimatorsChanging)->Unit(benchmark::kMicrosecond);

// ---- the score's pixels

struct SoftwareTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* atlas = nullptr;
    SoftwareTarget() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ABGR8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        atlas = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 2048, 2048)
                         : nullptr;
    }
    bool Ready(sdl::SdlFonts& fonts, benchmark::State& state) const {
        if (fonts.Ok() && atlas) return true;
        state.SkipWithError("no fonts or renderer");
        return false;
    }
    ~SoftwareTarget() {
        if (atlas) SDL_DestroyTexture(atlas);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

void BM_ScoreGlyphAtlas(benchmark::State& state) {
    sdl::SdlFonts& fonts = SharedFonts();
    SoftwareTarget t;
    if (!t.Ready(fonts, state)) return;
    sdl::GlyphCache cache(fonts, 2048, 10, [&](int x, int y, int w, int h, const std::uint32_t* px) {
        const SDL_Rect r{x, y, w, h};
        SDL_UpdateTexture(t.atlas, &r, px, w * 4);
    });
    const FontId font = fonts.Resolve("Fonts/NotoSansDisplay-CondensedBlack");
    std::string text;
    int n = 0;
    for (auto _ : state) {
        cache.BeginFrame();
        text = "SCORE ";
        text += std::to_string(++n * 137);
        benchmark::DoNotOptimize(cache.Layout(font, 64, text).data());
    }
    state.counters["glyphs"] = double(cache.GlyphCount());
}
BENCHMARK(BM_ScoreGlyphAtlas)->Unit(benchmark::kMicrosecond);

// The former cache's miss, which a changing number paid every frame: the whole string rasterised, converted
// and copied into the texture.
void BM_ScoreWholeString(benchmark::State& state) {
    sdl::SdlFonts& fonts = SharedFonts();
    SoftwareTarget t;
    if (!t.Ready(fonts, state)) return;
    TTF_Font* font = fonts.Get(fonts.Resolve("Fonts/NotoSansDisplay-CondensedBlack"), 64);
    std::string text;
    int n = 0;
    for (auto _ : state) {
        text = "SCORE ";
        text += std::to_string(++n * 137);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        const SDL_Rect r{0, 0, rgba->w, rgba->h};
        SDL_UpdateTexture(t.atlas, &r, rgba->pixels, rgba->pitch);
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(s);
    }
}
BENCHMARK(BM_ScoreWholeString)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& times = reporter.times;
    for (const char* name : {"BM_HudStill", "BM_HudScore", "BM_HudScroll"}) {
        const double a = times[name], b = times[std::string(name) + "_FullLayout"];
        if (a > 0 && b > 0)
            std::printf("%-13s HUD + %d-row list: %.1f us/frame, laid out in full %.1f us/frame, ratio %.2f\n",
                        name + 3, kRows, a, b, a / b);
    }
    const double held = times["BM_HudAnimatorsHolding"], moving = times["BM_HudAnimatorsChanging"];
    if (held > 0 && moving > 0)
        std::printf("40 HUD animators: holding their last keys %.2f us/frame, every value changing %.2f us/frame, "
                    "ratio %.2f\n",
                    held, moving, held / moving);
    const double g = times["BM_ScoreGlyphAtlas"], w = times["BM_ScoreWholeString"];
    if (g > 0 && w > 0)
        std::printf("64 px score changing every frame: glyph atlas %.2f us/frame, whole string rasterised "
                    "%.2f us/frame, ratio %.3f\n",
                    g, w, g / w);
    benchmark::Shutdown();
    return 0;
}
