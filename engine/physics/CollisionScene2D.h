#pragma once
// The collision core without any actors: shapes with a layer and a trigger flag, overlap pairs turned into
// enter / stay / exit contacts, and ray, swept-circle and overlap queries with a layer mask. Each layer is
// laid out on its own: a layer pair where one side has only a few shapes tests those against the other
// side's list, and only layers with many shapes get a uniform grid, built when a pair or a query needs it.
// Steady state allocates nothing: every buffer keeps its capacity between steps.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/LayerMatrix.h"
#include "engine/physics/Shape2D.h"

namespace engine {

using ProxyId = std::uint32_t;
constexpr ProxyId kNoProxy = ~0u;

// The area a layer's grid covers. Shapes reaching outside it, and shapes too large for a few cells (bosses,
// lasers, the pickup magnet), are kept in the layer's loose list instead of the cells: they are swept against
// each other and look up the cells under them, so they never pile into border cells or fill hundreds of cells.
struct GridSpec {
    Vec2 origin{-24, -24};
    Vec2 size{48, 96};
    float cellSize = 1.5f;
};

enum class ContactPhase : std::uint8_t { Enter, Stay, Exit };

struct ContactEvent2D {
    ContactPhase phase = ContactPhase::Enter;
    bool trigger = false; // either shape is a trigger
    ProxyId a = kNoProxy, b = kNoProxy;
    std::uint64_t userA = 0, userB = 0;
};

struct QueryHit2D {
    ProxyId proxy = kNoProxy;
    std::uint64_t user = 0;
    CastHit2D hit;
};

class CollisionScene2D {
public:
    explicit CollisionScene2D(GridSpec spec = {});
    // Another grid for the same shapes; their contacts carry on.
    void SetGrid(GridSpec spec);

    ProxyId Add(const Shape2D& shape, int layer, bool trigger, std::uint64_t user);
    void Remove(ProxyId id);
    void SetShape(ProxyId id, const Shape2D& shape);
    // The same shape at another center.
    void MoveShape(ProxyId id, Vec2 center);
    // Asks for a shape's memory ahead of a change to it.
    void Prefetch(ProxyId id) const {
        if (id < proxies_.size()) __builtin_prefetch(&proxies_[id], 1);
    }
    void SetLayer(ProxyId id, int layer);
    void SetTrigger(ProxyId id, bool trigger);
    // Shapes of one nonzero group (the colliders of one body) never make contacts with each other.
    void SetGroup(ProxyId id, std::uint32_t group);
    const Shape2D& GetShape(ProxyId id) const { return proxies_[id].shape; }
    std::uint64_t User(ProxyId id) const { return users_[id]; }
    int Layer(ProxyId id) const { return proxies_[id].layer; }
    bool IsTrigger(ProxyId id) const { return proxies_[id].trigger; }
    std::size_t ProxyCount() const { return proxies_.size() - free_.size(); }

    // Shapes whose user the filter rejects are left out of queries (not of contacts).
    using QueryFilter = bool (*)(std::uint64_t user);
    void SetQueryFilter(QueryFilter f) { filter_ = f; }

    LayerMatrix& Matrix() { return matrix_; }
    const LayerMatrix& Matrix() const { return matrix_; }

    // Takes a new snapshot of every shape by layer. Queries also work between rebuilds (recent changes are
    // checked one by one), so call this after a batch of moves.
    void Rebuild();

    // Rebuilds, finds every overlapping pair the layer matrix allows and compares with the last call:
    // Enter for new pairs, Stay for every overlapping pair (new ones included), Exit for pairs that ended
    // or whose shape was removed. The vector stays valid until the next call.
    // The order is stable, as a single grid over every shape would give it: pairs of two shapes in cells by
    // the cell of their overlap's low corner (rows from the bottom), then by shape ids; then each loose shape
    // (by the left edge of its bounds, then id) with the shapes in cells it meets; then loose pairs.
    const std::vector<ContactEvent2D>& FindContacts();
    std::size_t PairCount() const { return pairCount_; }
    // At the last rebuild, over the layers with enough shapes for a grid: their entries in cells; and the
    // shapes kept out of cells (loose in those layers, or on layers tested shape by shape).
    std::size_t CellEntryCount();
    std::size_t LooseCount();

    // Casts a circle of `radius` (0: a ray) from origin along dir (normalised here) for `distance`.
    // Shapes the cast starts in are met at distance 0.
    bool Cast(Vec2 origin, Vec2 dir, float distance, float radius, std::uint32_t mask, QueryHit2D& out);
    // Every shape met, nearest first.
    void CastAll(Vec2 origin, Vec2 dir, float distance, float radius, std::uint32_t mask,
                 std::vector<QueryHit2D>& out);
    // Every shape overlapping the circle: shapes changed since the last rebuild first, then the loose ones
    // by their left edges, then the others by the first cell of theirs the circle's cells reach.
    void OverlapCircle(Vec2 center, float radius, std::uint32_t mask, std::vector<ProxyId>& out);

private:
    // One cache line: a move and the snapshot each touch one line per shape (the user is kept apart).
    struct alignas(64) Proxy {
        Shape2D shape;
        Aabb2 box;
        std::uint32_t serial = 0;
        std::uint32_t group = 0;
        std::uint8_t layer = 0;
        bool trigger = false;
        bool alive = false;
        bool pending = false; // changed since the snapshot, listed in pending_
    };
    static_assert(sizeof(Proxy) == 64);
    // A shape as the snapshot holds it: in the layer lists and in the cells.
    struct Item {
        Aabb2 box;
        std::uint32_t proxy;
        std::uint32_t group;
    };
    struct LooseEntry {
        Aabb2 box;
        ProxyId id;
        std::uint32_t group;
        bool far; // wholly outside the area
    };
    struct CellRect {
        std::int32_t x0, y0, x1, y1;
    };
    // One layer's grid over the snapshot's shapes of that layer.
    struct LayerGrid {
        std::uint32_t snapshot = 0;       // the snapshot it was built from; 0: none
        struct Cell {
            std::uint32_t start; // into items, where count is not zero
            std::uint32_t count;
        };
        std::vector<Cell> cells;         // both in one line: building and queries touch each cell once
        std::vector<std::uint32_t> used; // the cells with a count
        std::vector<Item> items;          // in id order within each cell
        std::vector<LooseEntry> loose;     // sorted by the left edge of their bounds, then id
        Aabb2 bounds;                      // of all its shapes: a query elsewhere skips the layer
    };
    struct Pair {
        std::uint64_t key;
        ProxyId a, b;
        std::uint64_t userA, userB;
        std::uint32_t stamp;
        bool trigger;
    };
    // Sort keys of the order contacts and overlap results are given in.
    struct PairKey {
        std::uint64_t k0, k1, k2;
        bool operator<(const PairKey& o) const {
            return k0 != o.k0 ? k0 < o.k0 : (k1 != o.k1 ? k1 < o.k1 : k2 < o.k2);
        }
    };
    struct FoundPair {
        PairKey key;
        ProxyId a, b;
        bool operator<(const FoundPair& o) const { return key < o.key; }
    };

    void Touch(ProxyId id);
    bool Fresh(ProxyId id) const { return proxies_[id].alive && !proxies_[id].pending; }
    // Cells under a point or bounds, clamped to the grid (NaN to its first cell); inline: every query asks.
    int CellX(float x) const {
        const float f = (x - spec_.origin.x) * inv_;
        if (!(f >= 0)) return 0; // also NaN
        if (f >= static_cast<float>(nx_)) return nx_ - 1;
        return static_cast<int>(f);
    }
    int CellY(float y) const {
        const float f = (y - spec_.origin.y) * inv_;
        if (!(f >= 0)) return 0;
        if (f >= static_cast<float>(ny_)) return ny_ - 1;
        return static_cast<int>(f);
    }
    void CellRange(const Aabb2& b, std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) const {
        x0 = CellX(b.min.x);
        y0 = CellY(b.min.y);
        x1 = CellX(b.max.x);
        y1 = CellY(b.max.y);
        if (x1 < x0) x1 = x0; // NaN bounds
        if (y1 < y0) y1 = y0;
    }
    std::uint32_t LowCornerCell(const Aabb2& a, const Aabb2& b) const;
    void EnsureFresh();
    // Where a shape goes in a grid: false for the loose list (outside the area, or too large).
    bool FitsCells(const Aabb2& b, CellRect& r) const;
    std::uint32_t LayerSize(int layer) const { return layerStart_[layer + 1] - layerStart_[layer]; }
    const Item* LayerBegin(int layer) const { return members_.data() + layerStart_[layer]; }
    const Item* LayerEnd(int layer) const { return members_.data() + layerStart_[layer + 1]; }
    // Whether a layer gets a grid when it is queried or paired with another large one.
    static bool Crowded(std::uint32_t count);
    LayerGrid& Grid(int layer);

    // Pair finding: a few shapes against a whole layer, or two crowded layers through their grids.
    void DirectPairs(int a, int b);
    void GridPairs(int a, int b);
    // Tests a pair of the direct pass; a found pair is listed with its place in the contact order.
    void TestPair(const Item& a, const Item& b);
    // Whether two shapes make a contact: other groups, bounds and shapes overlapping.
    bool Meet(ProxyId a, std::uint32_t groupA, const Aabb2& boxA, ProxyId b, std::uint32_t groupB,
              const Aabb2& boxB) const;
    static PairKey LooseLooseKey(float leftA, ProxyId a, float leftB, ProxyId b);
    std::uint32_t NextQueryStamp();
    void EmitPair(ProxyId a, ProxyId b);
    // Pair table (open addressing over indices into pairs_).
    std::uint32_t FindSlot(std::uint64_t key) const;
    void InsertPair(const Pair& p);
    void ErasePairAt(std::uint32_t slot);
    void GrowTable();

    // Visits the grid cells a swept circle passes in travel order; fn(cellIndex, tEnter) returns false to
    // stop.
    template <class Fn> void WalkCells(Vec2 o, Vec2 d, float len, float r, Fn&& fn) const;
    // Query candidates, each shape once per stamp: the recent changes not yet in the snapshot, then per
    // layer of the mask either its few shapes or its grid's loose shapes and the cells `cells` visits.
    template <class Fn> void VisitPending(std::uint32_t mask, std::uint32_t stamp, Fn&& fn);
    template <class Cells, class Fn>
    void VisitLayers(std::uint32_t mask, const Aabb2& bounds, std::uint32_t stamp, Cells&& cells, Fn&& fn);
    template <class Fn>
    void VisitCell(const LayerGrid& g, std::size_t cell, const Aabb2& bounds, std::uint32_t stamp, Fn&& fn);
    // Visits the cells of a small cast directly, larger ones through WalkCells.
    template <class Fn>
    void VisitCastCells(Vec2 o, Vec2 d, float len, float r, const Aabb2& swept, Fn&& fn) const;

    GridSpec spec_;
    int nx_ = 1, ny_ = 1;
    float inv_ = 1;
    Aabb2 area_{};
    LayerMatrix matrix_;

    std::vector<Proxy> proxies_;
    std::vector<std::uint64_t> users_;
    std::vector<ProxyId> free_;
    std::vector<ProxyId> pending_;
    std::vector<std::uint32_t> queryStamp_;
    std::array<std::uint32_t, 32> layerCount_{}; // live shapes per layer
    std::uint32_t queryCounter_ = 0;
    std::uint32_t nextSerial_ = 1;
    QueryFilter filter_ = nullptr;

    // the snapshot: live shapes by layer, in id order within a layer
    std::uint32_t snapshot_ = 0; // bumped by every rebuild; 0: none yet
    bool snapshotValid_ = false;
    std::array<std::uint32_t, 33> layerStart_{};
    std::uint32_t snapshotLayers_ = 0; // layers with shapes in it
    std::vector<Item> members_;
    std::array<LayerGrid, 32> grids_;
    std::vector<CellRect> rects_;          // a grid build's cells of each shape

    std::vector<FoundPair> found_;     // this step's pairs before they are emitted in order
    std::vector<FoundPair> cellFound_; // one cell's pairs
    std::vector<std::pair<PairKey, ProxyId>> overlapFound_;

    std::vector<Pair> pairs_;
    std::vector<std::uint32_t> slots_; // kEmpty or index into pairs_
    std::uint32_t stepStamp_ = 0;
    std::size_t pairCount_ = 0;
    std::vector<ContactEvent2D> events_;
};

} // namespace engine
