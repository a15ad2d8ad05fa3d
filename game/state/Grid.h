#pragma once
// A rectangular array stored row-major (last index fastest), like the save file's arrays. Its lengths are
// those it was built with, so a grid loaded from an older file may be smaller than today's default: every
// access is checked and an index outside the grid reads as zero and is not written.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>
#include <vector>

template <class T> class Grid {
public:
    // bool is kept as one byte per cell (std::vector<bool> hands out no references).
    using Cell = std::conditional_t<std::is_same_v<T, bool>, std::uint8_t, T>;

    Grid() = default;
    Grid(std::initializer_list<int> lengths)
        : Grid(std::vector<int>(lengths)) {}
    explicit Grid(std::vector<int> lengths)
        : lengths_(std::move(lengths)) {
        cells_.assign(CellCount(lengths_), Cell{});
    }
    // `cells` must hold exactly the product of `lengths` values.
    Grid(std::vector<int> lengths, std::vector<Cell> cells)
        : lengths_(std::move(lengths))
        , cells_(std::move(cells)) {
        if (cells_.size() != CellCount(lengths_))
            throw std::length_error("grid cells do not match its lengths");
    }

    // Product of the lengths; throws on negative lengths or a product that does not fit in memory.
    static std::size_t CellCount(const std::vector<int>& lengths) {
        std::size_t n = 1;
        for (int l : lengths) {
            if (l < 0) throw std::length_error("negative grid length");
            if (l != 0 && n > SIZE_MAX / sizeof(Cell) / static_cast<std::size_t>(l))
                throw std::length_error("grid too large");
            n *= static_cast<std::size_t>(l);
        }
        return lengths.empty() ? 0 : n;
    }

    int Rank() const { return static_cast<int>(lengths_.size()); }
    int Length(int dim) const { return dim >= 0 && dim < Rank() ? lengths_[dim] : 0; }
    const std::vector<int>& Lengths() const { return lengths_; }
    std::size_t Size() const { return cells_.size(); }

    template <class... I> bool Contains(I... index) const { return Offset(index...) != kNone; }
    template <class... I> T Get(I... index) const {
        std::size_t o = Offset(index...);
        return o == kNone ? T{} : static_cast<T>(cells_[o]);
    }
    // Returns false (and writes nothing) when the index is outside the grid.
    template <class... I> bool Set(T value, I... index) {
        std::size_t o = Offset(index...);
        if (o == kNone) return false;
        cells_[o] = static_cast<Cell>(value);
        return true;
    }

    const std::vector<Cell>& Cells() const { return cells_; }
    std::vector<Cell>& Cells() { return cells_; }

    friend bool operator==(const Grid&, const Grid&) = default;

private:
    static constexpr std::size_t kNone = SIZE_MAX;

    template <class... I> std::size_t Offset(I... index) const {
        static_assert((std::is_integral_v<I> && ...), "grid indices are integers");
        if (sizeof...(I) != lengths_.size()) return kNone;
        const long long at[] = {static_cast<long long>(index)..., 0};
        std::size_t o = 0;
        for (std::size_t d = 0; d < sizeof...(I); ++d) {
            if (at[d] < 0 || at[d] >= lengths_[d]) return kNone;
            o = o * static_cast<std::size_t>(lengths_[d]) + static_cast<std::size_t>(at[d]);
        }
        return o;
    }

    std::vector<int> lengths_;
    std::vector<Cell> cells_;
};
