#pragma once
// Which of the 32 layers make contacts with which. Symmetric; everything collides until told otherwise.
#include <array>
#include <cstdint>

namespace engine {

class LayerMatrix {
public:
    LayerMatrix() { rows_.fill(~0u); }
    bool Collides(int a, int b) const { return (rows_[Index(a)] >> Index(b)) & 1u; }
    void Set(int a, int b, bool collide) {
        a = Index(a);
        b = Index(b);
        if (collide) {
            rows_[a] |= 1u << b;
            rows_[b] |= 1u << a;
        } else {
            rows_[a] &= ~(1u << b);
            rows_[b] &= ~(1u << a);
        }
    }
    void Ignore(int a, int b) { Set(a, b, false); }
    // The layers that `layer` makes contacts with, as a mask.
    std::uint32_t Row(int layer) const { return rows_[Index(layer)]; }
    void SetAll(bool collide) { rows_.fill(collide ? ~0u : 0u); }

private:
    static int Index(int l) { return l < 0 ? 0 : (l > 31 ? 31 : l); }
    std::array<std::uint32_t, 32> rows_{};
};

constexpr std::uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}
constexpr std::uint32_t kAllLayers = ~0u;

} // namespace engine
