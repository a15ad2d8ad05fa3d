/*
 * Converts colours to and from hex text and packed bytes, and evaluates gradients and curves. The
 * constructors that take keys sort them and place them behind a shared pointer to const, so copies
 * share one set. Both Evaluate() methods then pass the keys to Sample(), which relies on them
 * being sorted and not empty.
 */
#include "engine/render/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
std::uint8_t ToByte(float v) {
    // Clamped first so the cast cannot wrap, then rounded to nearest: 0.5 gives 127.5 and so 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
} // namespace

std::optional<Color> Color::FromHex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    const std::size_t n = hex.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    int d[8] = {};
    for (std::size_t i = 0; i < n; ++i)
        if ((d[i] = HexDigit(hex[i])) < 0) return std::nullopt;
    // Alpha stays 1 when the text has only three channels.
    float ch[4] = {1, 1, 1, 1};
    if (n <= 4) {
        // Times 17 doubles the digit, as the short form means: 8 becomes 136, which is 0x88, and F
        // becomes 255.
        for (std::size_t i = 0; i < n; ++i)
            ch[i] = float(d[i] * 17) / 255.0f;
    } else {
        for (std::size_t i = 0; i < n / 2; ++i)
            ch[i] = float(d[2 * i] * 16 + d[2 * i + 1]) / 255.0f;
    }
    return Color{ch[0], ch[1], ch[2], ch[3]};
}

std::string Color::ToHex() const {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (float v : {r, g, b, a}) {
        const std::uint8_t x = ToByte(v);
        s.push_back(digits[x >> 4]);
        s.push_back(digits[x & 15]);
    }
    return s;
}

std::uint32_t Color::Packed() const {
    return std::uint32_t(ToByte(r)) | (std::uint32_t(ToByte(g)) << 8) | (std::uint32_t(ToByte(b)) << 16) |
           (std::uint32_t(ToByte(a)) << 24);
}

Color Lerp(const Color& a, const Color& b, float t) {
    // No extrapolation: t of 1.5 gives b.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Gradient::Gradient() {
    // Default gradients share this one key set, so making many of them allocates it once.
    static const std::shared_ptr<const Keys> white =
        std::make_shared<const Keys>(Keys{{{0, Color::White()}, {1, Color::White()}}, {{0, 1}, {1, 1}}});
    keys_ = white;
}

Gradient::Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas) {
    // Sample() reads the first and last key, so an empty list gets one key here: white, or full
    // alpha.
    if (colors.empty()) colors = {{0, Color::White()}};
    if (alphas.empty()) alphas = {{0, 1}};
    // A stable sort keeps keys of equal time in the order given, which makes a step: at that time
    // the first of an inner pair counts, just after it the second.
    std::stable_sort(colors.begin(), colors.end(), [](auto& x, auto& y) { return x.time < y.time; });
    std::stable_sort(alphas.begin(), alphas.end(), [](auto& x, auto& y) { return x.time < y.time; });
    keys_ = std::make_shared<const Keys>(Keys{std::move(colors), std::move(alphas)});
}

Gradient Gradient::Between(const Color& a, const Color& b) {
    return Gradient({{0, a}, {1, b}}, {{0, a.a}, {1, b.a}});
}

namespace {
// Piecewise-linear value of time-sorted keys, held flat beyond the ends.
template <class K, class V, class Time, class Get>
V Sample(const std::vector<K>& keys, float t, Time time, Get get) {
    if (t <= time(keys.front())) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= time(keys[i])) {
            const float span = time(keys[i]) - time(keys[i - 1]);
            // With keys (0, 2) and (4, 10), t of 1 gives f 0.25 and the value 2 + 8 * 0.25 = 4.
            const float f = span > 0 ? (t - time(keys[i - 1])) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
        }
    }
    return get(keys.back());
}
// Supplies the sum, difference and scaling that Sample() needs, without alpha, which has keys of
// its own.
struct Rgb {
    float r, g, b;
    Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb operator-(Rgb o) const { return {r - o.r, g - o.g, b - o.b}; }
    Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
};
} // namespace

Color Gradient::Evaluate(float t) const {
    const Rgb c = Sample<ColorKey, Rgb>(
        keys_->colors, t, [](const ColorKey& k) { return k.time; },
        [](const ColorKey& k) {
            return Rgb{k.color.r, k.color.g, k.color.b};
        });
    // Sampled apart from the colour, so alpha keys may differ from colour keys in number and
    // times.
    const float a = Sample<AlphaKey, float>(
        keys_->alphas, t, [](const AlphaKey& k) { return k.time; }, [](const AlphaKey& k) { return k.alpha; });
    return {c.r, c.g, c.b, a};
}

Curve::Curve(std::initializer_list<std::pair<float, float>> keys) {
    // Leaves keys_ null, which is how Evaluate() knows a constant. A single key's time is dropped,
    // and an empty list gives 1.
    if (keys.size() <= 1) {
        constant_ = keys.size() == 1 ? keys.begin()->second : 1.0f;
        return;
    }
    std::vector<std::pair<float, float>> sorted(keys);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto& x, auto& y) { return x.first < y.first; });
    keys_ = std::make_shared<const std::vector<std::pair<float, float>>>(std::move(sorted));
}

float Curve::Evaluate(float t) const {
    if (!keys_) return constant_;
    using Key = std::pair<float, float>;
    return Sample<Key, float>(
        *keys_, t, [](const Key& k) { return k.first; }, [](const Key& k) { return k.second; });
}

} // namespace engine
