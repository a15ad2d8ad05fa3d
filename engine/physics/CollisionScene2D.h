#pragma once
// The collision core without any actors: shapes with a layer and a trigger flag in a uniform grid, overlap
// pairs turned into enter / stay / exit contacts, and ray, swept-circle and overlap queries with a layer
// mask. Steady state allocates nothing: every buffer keeps its capacity between steps.
#include <cstdint>
#include <vector>

#include "engine/physics/LayerMatrix.h"
#include "engine/physics/Shape2D.h"

namespace engine {

using ProxyId = std::uint32_t;
constexpr ProxyId kNoProxy = ~0u;

// The area the grid covers. Shapes reaching outside it, and shapes too large for a few cells (bosses, lasers,
// the pickup magnet), are kept in a loose list instead of the cells: they are swept against each other and
// look up the cells under them, so they never pile into border cells or fill hundreds of cells.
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
    void SetLayer(ProxyId id, int layer);
    void SetTrigger(ProxyId id, bool trigger);
    // Shapes of one nonzero group (the colliders of one body) never make contacts with each other.
    void SetGroup(ProxyId id, std::uint32_t group);
    const Shape2D& GetShape(ProxyId id) const { return proxies_[id].shape; }
    std::uint64_t User(ProxyId id) const { return proxies_[id].user; }
    int Layer(ProxyId id) const { return proxies_[id].layer; }
    bool IsTrigger(ProxyId id) const { return proxies_[id].trigger; }
    std::size_t ProxyCount() const { return proxies_.size() - free_.size(); }

    // Shapes whose user the filter rejects are left out of queries (not of contacts).
    using QueryFilter = bool (*)(std::uint64_t user);
    void SetQueryFilter(QueryFilter f) { filter_ = f; }

    LayerMatrix& Matrix() { return matrix_; }
    const LayerMatrix& Matrix() const { return matrix_; }

    // Re-sorts every shape into the grid. Queries also work between rebuilds (recent changes are checked
    // one by one), so call this after a batch of moves.
    void Rebuild();

    // Rebuilds, finds every overlapping pair the layer matrix allows and compares with the last call:
    // Enter for new pairs, Stay for every overlapping pair (new ones included), Exit for pairs that ended
    // or whose shape was removed. The vector stays valid until the next call.
    const std::vector<ContactEvent2D>& FindContacts();
    std::size_t PairCount() const { return pairCount_; }
    // Entries in the grid's cells and shapes in the loose list at the last rebuild.
    std::size_t CellEntryCount() const { return items_.size(); }
    std::size_t LooseCount() const { return loose_.size(); }

    // Casts a circle of `radius` (0: a ray) from origin along dir (normalised here) for `distance`.
    // Shapes the cast starts in are met at distance 0.
    bool Cast(Vec2 origin, Vec2 dir, float distance, float radius, std::uint32_t mask, QueryHit2D& out);
    // Every shape met, nearest first.
    void CastAll(Vec2 origin, Vec2 dir, float distance, float radius, std::uint32_t mask,
                 std::vector<QueryHit2D>& out);
    // Every shape overlapping the circle, in no particular order.
    void OverlapCircle(Vec2 center, float radius, std::uint32_t mask, std::vector<ProxyId>& out);

private:
    struct Proxy {
        Shape2D shape;
        Aabb2 box;
        std::uint64_t user = 0;
        std::uint32_t serial = 0;
        std::uint32_t group = 0;
        std::uint8_t layer = 0;
        bool trigger = false;
        bool alive = false;
        bool inGrid = false;                         // the grid (its cells or the loose list) holds its bounds
        bool isLoose = false;                        // in the loose list, not in cells
        bool pending = false;                        // listed in pending_
        std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0; // cells covered at the last rebuild
    };
    struct Item {
        Aabb2 box;
        std::uint32_t proxy;
        std::uint32_t group;
    };
    struct Pair {
        std::uint64_t key;
        ProxyId a, b;
        std::uint64_t userA, userB;
        std::uint32_t stamp;
        bool trigger;
    };

    void Touch(ProxyId id);
    void CellRange(const Aabb2& b, std::int32_t& x0, std::int32_t& y0, std::int32_t& x1,
                   std::int32_t& y1) const;
    int CellX(float x) const;
    int CellY(float y) const;
    void EnsureFresh();
    // Where a shape goes at a rebuild: false for the loose list (outside the area, or too large).
    bool FitsCells(const Aabb2& b, std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) const;
    // Pairs of one grid cell whose layers meet, emitted in the order of their shape ids.
    void CellPairs(int cx, int cy);
    void LoosePairs();
    // Loose shapes for a query; those wholly outside the area only when the query reaches outside it.
    template <class Fn> void VisitLoose(const Aabb2& bounds, std::uint32_t mask, std::uint32_t stamp, Fn&& fn);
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
    // Query candidates, each shape once per stamp: the recent changes not yet in the grid, and the grid
    // items of one cell whose bounds meet `bounds`.
    template <class Fn> void VisitPending(std::uint32_t mask, std::uint32_t stamp, Fn&& fn);
    template <class Fn>
    void VisitCell(std::size_t cell, const Aabb2& bounds, std::uint32_t mask, std::uint32_t stamp, Fn&& fn);
    // Visits the cells of a small cast directly, larger ones through WalkCells.
    template <class Fn>
    void VisitCastCells(Vec2 o, Vec2 d, float len, float r, const Aabb2& swept, Fn&& fn) const;

    GridSpec spec_;
    int nx_ = 1, ny_ = 1;
    float inv_ = 1;
    LayerMatrix matrix_;

    std::vector<Proxy> proxies_;
    std::vector<ProxyId> free_;
    std::vector<ProxyId> pending_;
    std::vector<std::uint32_t> queryStamp_;
    std::uint32_t queryCounter_ = 0;
    std::uint32_t nextSerial_ = 1;
    bool gridValid_ = false;
    QueryFilter filter_ = nullptr;

    std::vector<std::uint32_t> cellStart_;
    std::vector<std::uint32_t> cellFill_;
    std::vector<Item> items_;
    std::vector<std::uint32_t> itemBits_; // layer bit of each item, apart so that mask tests stay in cache
    std::vector<std::uint64_t> found_;    // one cell's pairs before they are emitted
    std::vector<std::uint64_t> runItems_; // one cell's items of meeting layers, by layer
    std::vector<ProxyId> loose_;          // sorted by the left edge of their bounds at each rebuild
    // the loose ones reaching into the area, and those wholly outside, with their left edges when sorted
    struct LooseEntry {
        float left;
        ProxyId id;
    };
    std::vector<LooseEntry> looseNear_;
    std::vector<LooseEntry> looseFar_;
    Aabb2 area_{};

    std::vector<Pair> pairs_;
    std::vector<std::uint32_t> slots_; // kEmpty or index into pairs_
    std::uint32_t stepStamp_ = 0;
    std::size_t pairCount_ = 0;
    std::vector<ContactEvent2D> events_;
};

} // namespace engine
