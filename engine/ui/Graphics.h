#pragma once
// Images (a vector sprite or a styled panel, with fill amounts) and text labels.
#include <string>

#include "engine/render/Shape.h"
#include "engine/render/Text.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

class Image final : public Graphic {
public:
    enum class Type : std::uint8_t { Simple, Filled };
    enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };

    ShapeRef sprite; // drawn stretched over the rect (or fitted with preserveAspect); none: a panel
    bool preserveAspect = false;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin =
        0; // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    float fillAmount = 1;
    // Panel look (no sprite): cut corners, an edge line and a vertical gradient to color2.
    float bevel = 0;
    float outlineWidth = 0;
    Color outlineColor = Color::White();
    bool gradient = false;
    Color color2 = Color::White(); // bottom colour of the gradient
    bool additive = false;

    void SetFillAmount(float f) { fillAmount = f < 0 ? 0 : (f > 1 ? 1 : f); }
    void Show(bool on) { SetEnabled(on); }
    void Populate(UiDrawContext& ctx) override;
    const char* KindLabel() const override { return "image"; }
    std::string Label() const override { return sprite ? sprite->Name() : std::string(); }

private:
    void DrawBody(UiDrawContext& ctx, const Rect& r, const Affine2& m);
};

class Text final : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    std::string font = "Fonts/NotoSansDisplay-CondensedBlack";
    int fontSize = 40;
    float lineSpacing = 1;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = true;
    bool bestFit = false;
    int minSize = 10, maxSize = 40;
    // A dark edge and drop shadow keep text readable over bright art.
    float outlineWidth = 0;
    Color outlineColor = Color::Black().WithAlpha(0.8f);
    Vec2 shadowOffset{};
    Color shadowColor = Color::Black().WithAlpha(0.5f);

    void SetText(std::string t) { text = std::move(t); }
    // "#RRGGBB"-style colours; a bad string logs and keeps the colour.
    bool SetColorHex(std::string_view hex);
    const std::string& FontName() const { return font; }
    // The size the last layout used (best fit may have shrunk it), in canvas units.
    int CachedFontSize() const { return usedSize_; }
    // Lays the text out for the element's current rect (also done when drawn).
    const TextLayout& Layout(float pixelScale = 1);
    float PreferredWidth();

    void Populate(UiDrawContext& ctx) override;
    Rect CanvasBounds() override;
    const char* KindLabel() const override { return "text"; }
    std::string Label() const override { return text; }

private:
    std::string cacheText_, cacheFont_;
    const FontService* cacheService_ = nullptr; // a new font service lays everything out again
    TextSettings cacheSettings_{};
    Vec2 cacheBox_{};
    TextLayout layout_;
    int usedSize_ = 0;
    float cacheScale_ = 1;
    bool cached_ = false;
};

} // namespace engine::ui
