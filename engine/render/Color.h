#pragma once
// Colours (linear RGBA floats as the content authors them), hex parsing and colour gradients.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1)
        : r(r_)
        , g(g_)
        , b(b_)
        , a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Rgb(std::uint32_t rgb, float alpha = 1) {
        return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
                float(rgb & 0xff) / 255.0f, alpha};
    }

    // "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (the '#' is optional); nothing for anything else.
    static std::optional<Color> FromHex(std::string_view hex);
    // "RRGGBBAA", upper case, channels rounded.
    std::string ToHex() const;
    // 8-bit channels, clamped; packed as 0xAABBGGRR (byte order r, g, b, a in memory on little-endian).
    std::uint32_t Packed() const;
};

Color Lerp(const Color& a, const Color& b, float t);

// Colour keys and alpha keys over [0, 1], blended linearly; effects and trails fade through them.
class Gradient {
public:
    struct ColorKey {
        float time;
        Color color; // alpha ignored
    };
    struct AlphaKey {
        float time;
        float alpha;
    };
    Gradient();
    Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas);
    // A two-key gradient from `a` to `b` (alpha included).
    static Gradient Between(const Color& a, const Color& b);

    Color Evaluate(float t) const;
    const std::vector<ColorKey>& ColorKeys() const { return keys_->colors; }
    const std::vector<AlphaKey>& AlphaKeys() const { return keys_->alphas; }

private:
    // Keys never change once made; copies (every copy of an effect template) share them.
    struct Keys {
        std::vector<ColorKey> colors;
        std::vector<AlphaKey> alphas;
    };
    std::shared_ptr<const Keys> keys_;
};

// A piecewise-linear curve of (time, value) keys, clamped outside its keys; a constant when it has one key.
class Curve {
public:
    Curve() = default;
    Curve(float constant)
        : constant_(constant) {}
    Curve(std::initializer_list<std::pair<float, float>> keys);
    static Curve Linear(float from, float to) { return Curve{{0.0f, from}, {1.0f, to}}; }
    float Evaluate(float t) const;

private:
    // A constant needs no keys; other keys are shared by copies, as a gradient's are.
    float constant_ = 1;
    std::shared_ptr<const std::vector<std::pair<float, float>>> keys_;
};

} // namespace engine
