/*
 * Runs the SDL side of the engine against real fonts and pixels: font lookup with fallbacks, the
 * glyph atlas, the offscreen renderer, and translation of SDL events into world input. The atlas
 * tests lay text out through a cache whose uploads land in plain memory or a counter, so no
 * renderer is needed there. The pixel tests build a draw list, render it through the offscreen
 * backend, then read the frame back; the read must come before the next render. The event tests
 * hand SDL events to a backend and step the world before asking what the input system saw.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawables.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprites.h"
#include "engine/render/Text.h"
#include "engine/sdl/Backend.h"
#include "engine/sdl/GlyphCache.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlRenderer.h"

using namespace engine;
using namespace engine::sdl;

namespace {

// Checks the path table in both directions: a known path must give a file that is installed on
// this machine, and an unknown one must give nothing.
TEST(FontTableTest, GamePathsMapToInstalledFiles) {
    struct Case {
        const char* path;
        const char* fileEnd; // nullptr: not a known font
    } cases[] = {
        {"Fonts/NotoSansDisplay-CondensedBlack", "NotoSansDisplay-CondensedBlack.ttf"},
        {"Fonts/EN/Audiowide-Regular", "FerriteCoreDX-Regular.otf"},
        {"Fonts/EN/BungeeInline-Regular", "TrainOne-Regular.ttf"},
        {"Fonts/EN/BungeeOutline-Regular", "RampartOne-Regular.ttf"},
        {"Fonts/EN/Monoton-Regular", "FerriteCoreDX-Display.otf"},
        {"Fonts/JP/NotoSansCJKjp-Black", "NotoSansCJK-Black.ttc"},
        {"Fonts/NotoSansCJKsc-Regular", "NotoSansCJK-Regular.ttc"},
        {"Arial.ttf", "LiberationSans-Regular.ttf"},
        {"Fonts/arial", "LiberationSans-Regular.ttf"},
        {"Fonts/NoSuchFont", nullptr},
    };
    for (const auto& c : cases) {
        auto f = MapFontPath(c.path);
        // The assert stops the test on a mismatch, so below this line an empty result can only be
        // the expected one for the unknown font.
        ASSERT_EQ(f.has_value(), c.fileEnd != nullptr) << c.path;
        if (!f) continue;
        EXPECT_TRUE(f->file.ends_with(c.fileEnd)) << c.path << " -> " << f->file;
        if (std::string_view(c.path).find("CJKjp") != std::string_view::npos) {
            EXPECT_EQ(f->faceIndex, 0) << "the Japanese face of the collection";
        }
        // The mapping alone is a string; this check makes the test depend on the machine's
        // installed fonts.
        EXPECT_TRUE(std::filesystem::exists(f->file))
            << f->file << " (scripts/setup installs the font packages)";
    }
}

TEST(SdlFontsTest, FallsBackPerScriptAndLogsOnce) {
    // Declared before the fonts, so it is destroyed after them and is already in place while they
    // load.
    LogCapture log;
    SdlFonts fonts;
    ASSERT_TRUE(fonts.Ok());
    const FontId main = fonts.Resolve("Fonts/NotoSansDisplay-CondensedBlack");
    EXPECT_TRUE(fonts.HasGlyph(main, U'A'));
    EXPECT_TRUE(fonts.HasGlyph(main, U'λ')) << "Greek is in the display font";
    // One character each of Hangul, Han and Hiragana: three scripts the display font lacks, so
    // three fallback warnings are expected below.
    for (char32_t cp : {U'한', U'语', U'の'}) {
        EXPECT_FALSE(fonts.HasGlyph(main, cp));
        const FontId fb = fonts.FallbackFor(main, cp);
        EXPECT_NE(fb, main);
        EXPECT_TRUE(fonts.HasGlyph(fb, cp));
    }
    // A second Hangul character. Its script was already reported by the loop above, so the line
    // count must stay at three.
    fonts.FallbackFor(main, U'국');
    // Counted before the lookup of U+10FFFD, whose own warning would otherwise be open to being
    // mixed into the total.
    int lines = 0;
    for (const auto& l : log.Lines())
        if (l.text.find("has no glyph") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 3) << "one line per script, not per character";
    EXPECT_EQ(fonts.FallbackFor(main, U'\U0010FFFD'), main) << "no font has it: the text keeps its font";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "glyph U+10FFFD used with"));
    // an unknown font path logs and gives the default; mixed text measures across fonts
    EXPECT_EQ(fonts.Resolve("Fonts/Missing-Font"), fonts.Default());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Fonts/Missing-Font"));
    // a known family whose file is not installed: another font stands in and still draws Latin
    const FontId absent = fonts.Resolve("Fonts/NotoSansImaginary-Black");
    EXPECT_TRUE(fonts.HasGlyph(absent, U'A'));
    EXPECT_NE(fonts.Get(absent, 30), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "stands in"));
    // The three Hangul syllables must add more than 40 at size 40, over one full em, which shows
    // that the fallback's widths are part of the measurement.
    const float mixed = MeasureText(fonts, main, 40, "Pilot 조종사");
    EXPECT_GT(mixed, MeasureText(fonts, main, 40, "Pilot ") + 40);
}

// The glyph atlas's pixels kept in memory, so tests can read what was drawn.
struct CpuAtlas {
    // Side of the square atlas. Pixels are stored row by row, one 32-bit word each with alpha in
    // the top byte, and start at zero, which reads as no ink.
    int size;
    std::vector<std::uint32_t> px;
    explicit CpuAtlas(int n)
        : size(n)
        , px(std::size_t(n) * std::size_t(n), 0) {}
    // The returned callback holds a pointer to this object, so the atlas must stay in place and
    // outlive the cache that uses it; the tests declare it first for that reason. Source rows are
    // packed w pixels apart, while atlas rows are size apart: in a 256-pixel atlas, row 1 of a
    // glyph put at (3, 2) starts at (2 + 1) * 256 + 3 = 771. The rectangle has to lie inside the
    // atlas.
    GlyphCache::Upload Upload() {
        return [this](int x, int y, int w, int h, const std::uint32_t* p) {
            for (int r = 0; r < h; ++r)
                std::copy(p + std::size_t(r) * w, p + std::size_t(r + 1) * w,
                          px.begin() + std::ptrdiff_t(std::size_t(y + r) * size + x));
        };
    }
    std::uint32_t At(int x, int y) const { return px[std::size_t(y) * std::size_t(size) + std::size_t(x)]; }
};

// Glyphs placed by the atlas must look like SDL_ttf's own rendering of the whole string: same shaping
// (kerning, Hangul and Han fallbacks with their scripts), same pen positions, same line box.
TEST(GlyphCacheTest, RunsMatchWholeStringRendering) {
    SdlFonts fonts;
    ASSERT_TRUE(fonts.Ok());
    constexpr int kSize = 1024;
    CpuAtlas atlas(kSize);
    GlyphCache cache(fonts, kSize, 0, atlas.Upload());
    const FontId display = fonts.Resolve("Fonts/NotoSansDisplay-CondensedBlack");
    const FontId sans = fonts.Resolve("Fonts/NotoSans-Regular");
    // The cache is given a font that has the script, found through the fallback lookup, since
    // Layout takes one font for the whole run.
    const FontId hangul = fonts.FallbackFor(display, U'점');
    const FontId han = fonts.FallbackFor(sans, U'得');
    struct Case {
        FontId font;
        int px;
        const char* text;
    } cases[] = {
        {display, 64, "SCORE 1234567890"},     {sans, 40, "AVATAR Wolf, Type: fly."}, // kerning pairs
        {hangul, 48, "점수 12,345 최고 기록"}, {han, 36, "得分：九万八千"},
        {sans, 13, "tiny 0.5 px? ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The reference uses the same font and pixel size as the Layout call below; otherwise the
        // two pictures could not be compared.
        TTF_Font* f = fonts.Get(c.font, c.px);
        ASSERT_NE(f, nullptr);
        // Blended text carries its coverage in alpha, so the comparison can ignore colour.
        SDL_Surface* whole = TTF_RenderUTF8_Blended(f, c.text, SDL_Color{255, 255, 255, 255});
        ASSERT_NE(whole, nullptr);
        // ARGB8888 puts alpha in the top byte of each word, the same place the atlas pixels have
        // it, so both sides are read with a shift by 24.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(whole, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(whole);
        ASSERT_NE(argb, nullptr);
        // One coverage value for each reference pixel; places no quad touches stay 0.
        std::vector<int> mine(std::size_t(argb->w) * argb->h, 0);
        for (const GlyphCache::Quad& q : cache.Layout(c.font, c.px, c.text))
            for (int y = 0; y < q.h; ++y)
                for (int x = 0; x < q.w; ++x) {
                    const int tx = q.x + x, ty = q.y + y;
                    // A quad may reach past the reference's box. Those pixels have no counterpart
                    // and would index outside the map.
                    if (tx < 0 || ty < 0 || tx >= argb->w || ty >= argb->h) continue;
                    const int a = int(atlas.At(q.u + x, q.v + y) >> 24);
                    int& m = mine[std::size_t(ty) * argb->w + tx];
                    // Kerned neighbours can overlap. Keeping the larger coverage stops the empty
                    // corner of one quad from wiping out ink of the one before.
                    m = std::max(m, a);
                }
        int bad = 0, ink = 0;
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x) {
                // The pitch is in bytes and may include padding, so rows are pitch / 4 words apart
                // rather than w.
                const auto* row =
                    static_cast<const std::uint32_t*>(argb->pixels) + std::ptrdiff_t(y) * argb->pitch / 4;
                const int want = int(row[x] >> 24);
                ink += want > 128;
                // Coverage may be off by up to 48 of 255 before a pixel counts as bad, which
                // leaves room for small rounding differences at edges.
                bad += std::abs(want - mine[std::size_t(y) * argb->w + x]) > 48;
            }
        // Without this floor a blank reference and a blank layout would agree perfectly and pass.
        EXPECT_GT(ink, 20);
        // At most 2 percent of the inked pixels may be bad: with 1000 inked pixels, 20 are
        // allowed.
        EXPECT_LE(bad, ink / 50) << bad << " of " << ink << " inked pixels differ";
        int w = 0, h = 0;
        TTF_SizeUTF8(f, c.text, &w, &h);
        // LastAdvance belongs to the latest Layout, so no other layout may come between that call
        // and this check.
        EXPECT_NEAR(cache.LastAdvance(), w, 2) << "the pen ends where measurement said";
        SDL_FreeSurface(argb);
    }
}

// A score that changes every frame adds no glyphs once its digits are in, and never evicts anything.
TEST(GlyphCacheTest, ChangingNumbersReuseTheirGlyphs) {
    SdlFonts fonts;
    ASSERT_TRUE(fonts.Ok());
    int uploads = 0;
    // This upload callback throws the pixels away and counts calls, so the count is the number of
    // glyph pictures sent to the atlas.
    GlyphCache cache(fonts, 512, 0, [&](int, int, int, int, const std::uint32_t*) { ++uploads; });
    const FontId font = fonts.Resolve("Fonts/NotoSansDisplay-CondensedBlack");
    for (int frame = 0; frame < 3000; ++frame) {
        cache.BeginFrame();
        // The product peaks at 2999 * 7919 = 23,749,081, which fits an int and brings all digits
        // into play early on.
        const std::string score = "SCORE " + std::to_string(frame * 7919);
        EXPECT_FALSE(cache.Layout(font, 64, score).empty());
        cache.Layout(font, 40, std::to_string(frame % 97).append("x"));
    }
    // The bound is 10 digits at size 64, 10 at size 40, one x and the five letters S, C, O, R, E:
    // 26. The space needs no upload of its own.
    EXPECT_LE(uploads, 26) << "the digits at both sizes, x and the letters of SCORE, once each";
    EXPECT_EQ(cache.GetStats().shelvesReused, 0u);
    EXPECT_EQ(cache.GetStats().glyphsDropped, 0u);
}

// A small atlas cycling through more glyphs than it holds: idle shelves are reused, this frame's glyphs stay.
TEST(GlyphCacheTest, AFullAtlasReusesIdleShelvesOnly) {
    SdlFonts fonts;
    ASSERT_TRUE(fonts.Ok());
    constexpr int kSize = 256;
    CpuAtlas atlas(kSize);
    GlyphCache cache(fonts, kSize, 0, atlas.Upload());
    // The fallback lookup yields a font with Han glyphs. The four lines and the extra text hold 38
    // different characters, while a 256-pixel square has room for about 6 by 6 full cells of 40
    // pixels.
    const FontId han = fonts.FallbackFor(fonts.Resolve("Fonts/NotoSans-Regular"), U'得');
    const char* lines[] = {"一二三四五六七八九十", "百千万亿东南西北中", "天地人日月山水火木",
                           "金土风云雷电雨雪"};
    // The later rounds ask again for glyphs whose shelves may have been given away, so they must
    // be drawn anew.
    for (int round = 0; round < 3; ++round)
        for (const char* line : lines) {
            cache.BeginFrame();
            const auto quads = cache.Layout(han, 40, line); // copied: the next call reuses the vector
            // everything of this frame is still intact after another text of the same frame
            cache.Layout(han, 40, "得分");
            // The quads are read after the second Layout of the frame. Had that call reused a
            // shelf of this line, the pixels here would be blank or belong to another glyph.
            for (const GlyphCache::Quad& q : quads) {
                int ink = 0;
                for (int y = 0; y < q.h; ++y)
                    for (int x = 0; x < q.w; ++x)
                        ink += (atlas.At(q.u + x, q.v + y) >> 24) > 128;
                EXPECT_GT(ink, 10) << line;
            }
            // Eight is the length of the shortest line, so a dropped glyph there would show as a
            // lower count.
            EXPECT_GE(quads.size(), 8u);
        }
    EXPECT_GT(cache.GetStats().shelvesReused, 0u) << "the atlas was too small to hold every line";
    EXPECT_EQ(cache.GetStats().glyphsDropped, 0u);
}

// Text scaling in cuts the atlas into shelves of every small height; a taller glyph wanted afterwards must
// still find room once those are idle, not stay missing for good.
TEST(GlyphCacheTest, AnAtlasCutIntoShortShelvesMakesRoomForTallGlyphs) {
    SdlFonts fonts;
    ASSERT_TRUE(fonts.Ok());
    constexpr int kSize = 256;
    CpuAtlas atlas(kSize);
    GlyphCache cache(fonts, kSize, 0, atlas.Upload());
    const FontId font = fonts.Resolve("Fonts/NotoSans-Regular");
    // 32 sizes of 62 characters are 1984 glyphs, far more than fit. Each size gets its own frame,
    // which leaves the earlier ones idle and open to reuse.
    for (int px = 8; px < 40; ++px) {
        cache.BeginFrame();
        cache.Layout(font, px, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    }
    std::size_t drawn = 0;
    // The tall text gets three frames to find room, and only the last result counts, since drawn
    // is overwritten each time.
    for (int frame = 0; frame < 3; ++frame) {
        cache.BeginFrame();
        drawn = cache.Layout(font, 90, "LEVEL").size();
    }
    // LEVEL repeats L and E, yet each occurrence has its own quad, so a complete layout has five.
    EXPECT_EQ(drawn, 5u);
    EXPECT_GT(cache.GetStats().repacks, 0u) << "the atlas never filled: make it smaller";
}

// Gives each test its own open offscreen target. A failed Open in SetUp is fatal, so the test body
// is then skipped. TearDown runs before the members are destroyed, so the global font service is
// cleared while the offscreen object still exists.
struct OffscreenFixture : ::testing::Test {
    Offscreen off;
    void SetUp() override { ASSERT_TRUE(off.Open()); }
    void TearDown() override { SetFontService(nullptr); }
    std::vector<std::uint8_t> px;
    // Reads one RGBA pixel from px, which must first be filled by ReadPixels. The row width is
    // fixed at 1080: pixel (2, 1) starts at byte (1080 + 2) * 4 = 4328.
    std::array<int, 4> At(int x, int y) {
        const std::size_t i = (std::size_t(y) * 1080 + std::size_t(x)) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
};

TEST_F(OffscreenFixture, DrawsShapesTextAndBlendsInFewCalls) {
    DrawList list;
    list.AddQuad({100, 100, 200, 200}, Color(1, 0, 0));
    list.AddText({Fonts().Resolve("Fonts/NotoSansDisplay-CondensedBlack"),
                  80,
                  "HI",
                  {400, 100},
                  {100, 100},
                  Color(0, 1, 0),
                  1,
                  {}});
    // Half-clear blue over black should read about 128. The additive quad below covers only its
    // middle, so (120, 420) shows the blue alone and (200, 500) shows both.
    list.AddQuad({100, 400, 200, 200}, Color(0, 0, 1, 0.5f));
    list.SetBlend(BlendMode::Additive);
    list.AddQuad({150, 450, 100, 100}, Color(1, 0, 0));
    list.SetBlend(BlendMode::Alpha);
    list.AddQuad({600, 600, 50, 50}, Color::White());
    off.Backend()->Render(list);
    // The calls are the red quad, text and blue quad together, then the additive quad, then the
    // white quad after the blend returns to alpha.
    EXPECT_EQ(off.Renderer()->LastDrawCalls(), 3)
        << "shapes and text share one texture; only blend changes split";
    ASSERT_TRUE(off.Renderer()->ReadPixels(px));
    EXPECT_EQ(At(200, 200), (std::array<int, 4>{255, 0, 0, 255}));
    const auto half = At(120, 420); // half-transparent blue over black
    EXPECT_NEAR(half[2], 128, 2);
    const auto added = At(200, 500); // red added onto the blue
    EXPECT_NEAR(added[0], 255, 2);
    EXPECT_NEAR(added[2], 128, 2);
    int green = 0;
    for (int y = 100; y < 200; ++y)
        for (int x = 400; x < 500; ++x)
            green += At(x, y)[1] > 200;
    EXPECT_GT(green, 300) << "the text was drawn";
    const auto path = std::filesystem::temp_directory_path() / "skyrend_offscreen_test.png";
    EXPECT_TRUE(off.Screenshot(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::filesystem::remove(path);
    // A path that cannot be written must be reported through the return value.
    EXPECT_FALSE(off.Screenshot("/nonexistent-folder/x.png"));
}

TEST(EventPumpTest, SyntheticMouseAndTouchEventsAreDropped) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    World world;
    Backend backend; // not opened: positions pass through unscaled
    InputSystem& in = InputSystem::Of(world);
    auto step = [&] { world.Step(1.0 / 60); };

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID; // made up from a touch
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 10;
    backend.Handle(e, world);
    e.type = SDL_FINGERDOWN;
    // SDL_Event is a union, so clearing the finger part also clears the type set just above; that
    // is why the type is written again on the next line.
    e.tfinger = {};
    e.tfinger.type = SDL_FINGERDOWN;
    e.tfinger.touchId = SDL_MOUSE_TOUCHID; // made up from the mouse
    e.tfinger.fingerId = 1;
    backend.Handle(e, world);
    step();
    EXPECT_FALSE(in.MouseHeld(MouseButton::Left));
    EXPECT_EQ(in.TouchCount(), 0);

    // the real ones arrive once each
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.type = SDL_FINGERDOWN;
    // Any device id other than SDL_MOUSE_TOUCHID stands for a real touch device here.
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = 1234;
    // SDL gives finger positions as fractions of the window, so these become half the screen's
    // width and a quarter of its height below.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    backend.Handle(e, world);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 300;
    e.button.y = 400;
    backend.Handle(e, world);
    step();
    EXPECT_TRUE(in.MouseHeld(MouseButton::Left));
    EXPECT_EQ(in.MousePosition(), (Vec2{300, 400}));
    ASSERT_EQ(in.TouchCount(), 1);
    // SDL's finger id was 1234; the first finger down is given id 0 instead.
    EXPECT_EQ(in.GetTouch(0).id, 0) << "finger ids are small numbers";
    EXPECT_NEAR(in.GetTouch(0).position.x, 0.5f * float(Screen::Width()), 1e-3);
    EXPECT_NEAR(in.GetTouch(0).position.y, 0.25f * float(Screen::Height()), 1e-3);

    // focus changes reach the world; quitting ends the pump
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    backend.Handle(e, world);
    EXPECT_FALSE(world.HasFocus());
    // The event type is still the window event from above; only the sub-event changes.
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    backend.Handle(e, world);
    EXPECT_TRUE(world.HasFocus());
    e = {};
    e.type = SDL_QUIT;
    EXPECT_FALSE(backend.Handle(e, world));
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace

namespace {

// The 1080x1920 frame is scaled by the smaller of the two window ratios and centred. For 1000x600
// that is 600 / 1920 = 0.3125, so the width is 337.5, rounded to 338, and the left bar is (1000 -
// 338) / 2 = 331. For 600x1600 the height is 1066.7, rounded to 1067, and the top bar is 266.
TEST(FrameBoxTest, PortraitFrameFitsAnyWindowWithBars) {
    struct Case {
        int w, h;
        SdlRenderer::Box want;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},     // same shape: no bars
        {1000, 600, {331, 0, 338, 600}},  // landscape: bars left and right
        {600, 1600, {0, 266, 600, 1067}}, // taller than 9:16: bars above and below
        {1080, 1920, {0, 0, 1080, 1920}},
    };
    for (const auto& c : cases) {
        // A software renderer on a plain surface takes any window shape without opening a window.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ABGR8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
        {
            // The inner scope ends this object's life before the SDL renderer it was given is
            // destroyed. The surface goes last, because the renderer draws into it.
            SdlRenderer frame(r, nullptr, 1080, 1920);
            const SdlRenderer::Box b = frame.FrameBox();
            EXPECT_EQ(b.x, c.want.x) << c.w << "x" << c.h;
            EXPECT_EQ(b.y, c.want.y) << c.w << "x" << c.h;
            EXPECT_EQ(b.w, c.want.w) << c.w << "x" << c.h;
            EXPECT_EQ(b.h, c.want.h) << c.w << "x" << c.h;
        }
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(s);
    }
}

} // namespace

namespace {

TEST(EventPumpTest, GamePadsPlugInPressAndUnplug) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    World world;
    Backend backend;
    InputSystem& in = InputSystem::Of(world);
    // Drains all waiting SDL events into the backend, then steps the world once, so a check after
    // it sees their combined effect.
    auto pump = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            backend.Handle(e, world);
        world.Step(1.0 / 60);
    };
    // Clears out start-up events first. The check that follows needs slot 0 empty, so a real pad
    // plugged into the machine makes the test stop here.
    pump();
    ASSERT_FALSE(in.GamepadConnected(0));
    // a virtual pad with the standard layout arrives as SDL's own hot-plug event
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    pump();
    ASSERT_TRUE(in.GamepadConnected(0));
    // The test opens its own handle because setting virtual buttons and axes needs one. It is
    // closed again before the pad is detached.
    SDL_Joystick* joy = SDL_JoystickOpen(index);
    ASSERT_NE(joy, nullptr);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32767); // stick pushed up (SDL's y is down)
    // Virtual button and axis values take effect at a joystick update, so this has to come after
    // both have been set.
    SDL_JoystickUpdate();
    pump();
    EXPECT_TRUE(in.PadButton(0, GamepadButton::South));
    EXPECT_GT(in.PadStick(0, false).y, 0.9f);
    SDL_JoystickClose(joy);
    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_FALSE(in.GamepadConnected(0));
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

} // namespace

namespace {

TEST_F(OffscreenFixture, AFullTextAtlasStartsAgainOnTheNextFrame) {
    LogCapture log;
    const FontId han = Fonts().FallbackFor(Fonts().Resolve("Fonts/NotoSansDisplay-CondensedBlack"), U'得');
    // far more distinct large glyphs in one frame than one atlas holds
    DrawList list;
    std::string text;
    // Encodes 600 consecutive code points by hand. Values from 0x800 to 0xFFFF take three UTF-8
    // bytes: 0x4E00 becomes E4 B8 80.
    for (char32_t cp = 0x4E00; cp < 0x4E00 + 600; ++cp) {
        text += char(0xE0 | (cp >> 12));
        text += char(0x80 | ((cp >> 6) & 0x3F));
        text += char(0x80 | (cp & 0x3F));
        // Sixty bytes are 20 characters, so the loop adds 30 texts and leaves nothing over at the
        // end.
        if (text.size() >= 3 * 20) {
            list.AddText({han, 120, text, {0, 0}, {900, 140}, Color::White(), 1, {}});
            text.clear();
        }
    }
    off.Backend()->Render(list);
    EXPECT_TRUE(log.Contains("text atlas full"));
    // the next frame, with one text, draws it in room the idle glyphs leave
    DrawList one;
    one.AddText({Fonts().Resolve("Fonts/NotoSansDisplay-CondensedBlack"),
                 80,
                 "AFTER",
                 {100, 100},
                 {300, 100},
                 Color(0, 1, 0),
                 1,
                 {}});
    // Rendering a second list starts the new frame in which the glyphs of the first one are idle.
    off.Backend()->Render(one);
    ASSERT_TRUE(off.Renderer()->ReadPixels(px));
    int green = 0;
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 400; ++x)
            green += At(x, y)[1] > 200;
    EXPECT_GT(green, 300);
}

// A shot with every trait of the vector look: additive glow, radial gradient, outline, a bright core.
ShapeRef GlowingShot() {
    auto s = std::make_shared<Shape>("GlowingShot");
    // The gradient reaches alpha 0 at the circle's rim, so the glow runs out without a visible
    // edge.
    s->Add(Shape::Part(Shape::Circle(0.9f, 40), Color(0.2f, 0.5f, 1.0f)))
        .Radial(Color(0.2f, 0.5f, 1.0f, 0.6f), Color(0.2f, 0.5f, 1.0f, 0))
        .Additive()
        .Hard();
    s->Add(Shape::Part(Shape::Star(5, 0.6f, 0.3f), Color(1, 0.3f, 0.5f)))
        .Radial(Color(1, 0.8f, 0.9f), Color(0.9f, 0.1f, 0.4f))
        .Outline(0.06f, Color(1, 1, 1, 0.8f));
    s->Add(Shape::Part(Shape::Circle(0.15f, 16), Color::White())).Hard();
    return s;
}

// The frame of a few shots, drawn as shapes or as sprites, over the game's dark sky. (A glow baked into an
// alpha-blended picture also dims what is under it a little, which only shows over bright ground.)
std::vector<std::uint8_t> DrawShots(Offscreen& off, bool sprites, int& drawCalls) {
    // The world is local, so both calls build the same scene from nothing and differ only in the
    // component that draws it.
    World world;
    Actor* ca = world.CreateActor("Camera");
    ca->GetTransform().SetPosition({0, 0, -10});
    auto* cam = ca->AddComponent<Camera>();
    cam->orthographicSize = 12; // 80 pixels per unit
    cam->background = Color::Rgb(0x060818);
    const ShapeRef shot = GlowingShot();
    const struct {
        Vec2 at;
        float turn, scale;
    } shots[] = {
        {{-3, 4}, 0, 1}, {{2.3f, 3.7f}, 33, 1.3f}, {{0.4f, -2.1f}, 200, 0.7f}, {{-2.9f, -5}, 71, 1.6f}};
    // Mixed turns and scales from 0.7 to 1.6 make the sprites resample their pictures at different
    // sizes and angles. The shots do not overlap, so one shot's error cannot hide in another.
    for (const auto& s : shots) {
        Actor* a = world.CreateActor("Shot");
        a->GetTransform().SetPosition({s.at.x, s.at.y, 0});
        a->GetTransform().SetEulerAngles({0, 0, s.turn});
        a->GetTransform().SetLocalScale({s.scale, s.scale, 1});
        if (sprites)
            a->AddComponent<SpriteRenderer>()->shape = shot;
        else
            a->AddComponent<ShapeRenderer>()->shape = shot;
    }
    DrawList list;
    RenderSystem::BuildFrame(world, list);
    // Confirms which path was taken; if sprites fell back to shapes, the comparison would be of
    // shapes with themselves.
    EXPECT_EQ(list.SpriteCount(), sprites ? 4u : 0u);
    off.Backend()->Render(list);
    drawCalls = off.Renderer()->LastDrawCalls();
    std::vector<std::uint8_t> px;
    EXPECT_TRUE(off.Renderer()->ReadPixels(px));
    return px;
}

TEST_F(OffscreenFixture, SpritesLookLikeTheShapesTheyWereBakedFrom) {
    int shapeCalls = 0, spriteCalls = 0;
    // Each call returns a copy of its pixels, so the second render into the same target leaves the
    // first picture intact.
    const std::vector<std::uint8_t> shapes = DrawShots(off, false, shapeCalls);
    const std::vector<std::uint8_t> sprites = DrawShots(off, true, spriteCalls);
    ASSERT_EQ(shapes.size(), sprites.size());
    // compare where the shapes drew: every pixel that differs from the background
    double diff = 0;
    std::size_t covered = 0, far = 0;
    for (std::size_t i = 0; i < shapes.size(); i += 4) {
        // The background is (6, 8, 24), so a pixel counts as drawn once red or blue is more than 3
        // above it in either picture. Leaving out plain background keeps it from diluting the
        // mean.
        const bool drawn = shapes[i] > 9 || shapes[i + 2] > 27 || sprites[i] > 9 || sprites[i + 2] > 27;
        if (!drawn) continue;
        ++covered;
        int worst = 0;
        for (int k = 0; k < 3; ++k) {
            const int d = std::abs(int(shapes[i + k]) - int(sprites[i + k]));
            diff += d;
            worst = std::max(worst, d);
        }
        // The mean covers all three channels, while this counts a pixel once by its worst channel,
        // so a few badly wrong pixels cannot hide in a good average.
        far += worst > 40;
    }
    // The four glow discs span about 93,000 pixels at 80 per unit, so a blank or mostly cut frame
    // falls below this floor, and the division below never meets zero.
    ASSERT_GT(covered, 20000u) << "the shots were drawn";
    const double mean = diff / double(covered * 3);
    EXPECT_LT(mean, 5.0) << "mean channel difference over " << covered << " pixels";
    // a resampled picture against exact edges (this renderer samples the nearest texel): only a thin line of
    // edge pixels may differ much
    EXPECT_LT(double(far), 0.05 * double(covered)) << far << " pixels far off";
    EXPECT_LE(spriteCalls, 3) << "the background, then one batch of sprites";
}

TEST_F(OffscreenFixture, ALightFromItsPictureMatchesItsDiscs) {
    // a light of strength 1.5: its picture, against the two soft discs drawn directly
    World world;
    Actor* ca = world.CreateActor("Camera");
    ca->GetTransform().SetPosition({0, 0, -10});
    auto* cam = ca->AddComponent<Camera>();
    cam->orthographicSize = 12; // 80 pixels per unit
    cam->background = Color::Rgb(0x060818);
    Actor* l = world.CreateActor("Light");
    auto* glow = l->AddComponent<Glow>();
    glow->color = Color(1, 0.6f, 0.2f);
    glow->range = 1.2f;
    // At strength 1 the two discs add up to 0.35 + 0.5 = 0.85 at the centre, which one picture can
    // hold. At 1.5 they reach 1.275, past full light in the red channel.
    glow->intensity = 1.5f;
    DrawList list;
    RenderSystem::BuildFrame(world, list);
    ASSERT_EQ(list.SpriteCount(), 2u) << "two copies of the picture: one would clip at the centre";
    off.Backend()->Render(list);
    std::vector<std::uint8_t> sprite;
    // Read back before the discs are rendered, since both frames go through the same target.
    ASSERT_TRUE(off.Renderer()->ReadPixels(sprite));

    DrawList discs;
    // No camera builds this list, so the background has to be laid down by hand, in alpha blend,
    // before switching to additive.
    discs.AddQuad({0, 0, 1080, 1920}, cam->background);
    discs.SetBlend(BlendMode::Additive);
    const Color c = glow->color;
    // The range of 1.2 units at 80 pixels per unit gives the 96-pixel radius; the light sits at
    // the origin, which is the screen centre (540, 960).
    discs.AddRadial({540, 960}, 96, c.WithAlpha(0.35f * 1.5f), c.WithAlpha(0), 40);
    discs.AddRadial({540, 960}, 96 * 0.3f, c.WithAlpha(0.5f * 1.5f), c.WithAlpha(0), 24);
    off.Backend()->Render(discs);
    ASSERT_TRUE(off.Renderer()->ReadPixels(px));
    double diff = 0;
    int n = 0;
    // The 200-pixel square holds the whole 96-pixel disc. Its 40,000 pixels times three channels
    // are the divisor of the mean.
    for (int y = 860; y < 1060; ++y)
        for (int x = 440; x < 640; ++x, ++n)
            for (int k = 0; k < 3; ++k)
                diff += std::abs(int(At(x, y)[k]) - int(sprite[(std::size_t(y) * 1080 + x) * 4 + k]));
    EXPECT_LT(diff / (n * 3), 2.0);
    EXPECT_GT(At(540, 960)[0], 200) << "the centre is bright";
    for (int k = 0; k < 3; ++k) // where the discs add up past full light in one picture it would clip
        EXPECT_NEAR(int(sprite[(std::size_t(960) * 1080 + 540) * 4 + k]), int(At(540, 960)[k]), 10)
            << "channel " << k;
}

} // namespace
