#pragma once
// Text: the font service the backends provide (measuring, glyph coverage, fallbacks) and the layout every
// label uses (wrapping, alignment, best fit). Fonts are asked for by the game's paths ("Fonts/EN/...",
// "Arial.ttf").
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

struct FontMetrics {
    float ascent = 0;   // above the baseline
    float descent = 0;  // below the baseline, positive
    float lineSkip = 0; // baseline to baseline
};

class FontService {
public:
    virtual ~FontService() = default;
    // The font for a game path; an unknown path logs once and gives the default font.
    virtual FontId Resolve(std::string_view path) = 0;
    virtual FontId Default() = 0;
    virtual std::string NameOf(FontId font) const = 0;
    virtual FontMetrics Metrics(FontId font, int px) = 0;
    virtual float Measure(FontId font, int px, std::string_view utf8) = 0;
    virtual bool HasGlyph(FontId font, char32_t cp) = 0;
    // A font that has `cp` when `font` lacks it (logged once per font and script); `font` itself when none
    // does.
    virtual FontId FallbackFor(FontId font, char32_t cp) = 0;
};

// The process's font service: the SDL backend installs the real one; until then an approximation that needs
// no font files (headless runs and tests) answers.
FontService& Fonts();
void SetFontService(FontService* service); // nullptr restores the approximation

// Fixed advance widths: half an em for Latin, a full em for Hangul, Han and Kana. Deterministic; for headless
// runs and tests.
class ApproxFontService final : public FontService {
public:
    FontId Resolve(std::string_view path) override;
    FontId Default() override { return Resolve("Fonts/NotoSansDisplay-CondensedBlack"); }
    std::string NameOf(FontId font) const override;
    FontMetrics Metrics(FontId font, int px) override;
    float Measure(FontId font, int px, std::string_view utf8) override;
    bool HasGlyph(FontId, char32_t) override { return true; }
    FontId FallbackFor(FontId font, char32_t) override { return font; }

private:
    std::vector<std::string> names_;
};

// Decodes one code point at `i` and advances it; malformed bytes read as U+FFFD.
char32_t DecodeUtf8(std::string_view s, std::size_t& i);
bool IsWideScript(char32_t cp); // Hangul, Han, Kana: each character is a line-break opportunity

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct TextSettings {
    FontId font = 0;
    int size = 32;
    float lineSpacing = 1;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = true;
    bool bestFit = false;
    int minSize = 10, maxSize = 40; // best fit range
    bool operator==(const TextSettings&) const = default;
};

struct LaidRun {
    FontId font;
    std::string text;
    float x;  // from the line's left edge
    float dy; // from the line's top to this run's box top (aligns baselines across fonts)
    float width;
    float height;
};
struct LaidLine {
    std::vector<LaidRun> runs;
    float x = 0, y = 0; // offset inside the box
    float width = 0;
};
struct TextLayout {
    int size = 0; // the size used (best fit may shrink it)
    std::vector<LaidLine> lines;
    float width = 0, height = 0;
    bool fits = true;
};

// Lays `text` out in a box of `box` pixels.
TextLayout LayoutText(FontService& fonts, std::string_view text, const TextSettings& settings, Vec2 box);
// The same into `out`, reusing its lines and runs (labels that change every frame).
void LayoutText(FontService& fonts, std::string_view text, const TextSettings& settings, Vec2 box,
                TextLayout& out);
// The width of `text` at `px`, across fallback fonts.
float MeasureText(FontService& fonts, FontId font, int px, std::string_view text);

} // namespace engine
