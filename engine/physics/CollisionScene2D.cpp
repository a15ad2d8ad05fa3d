/*
 * Finds which 2D shapes touch and answers casts and circle overlaps against them. Setters change a
 * proxy at once and queue its id as pending. Rebuild copies the live proxies into one list per
 * layer, and Grid sorts a larger layer's list into cells when that layer is first needed after it.
 * FindContacts rebuilds first, gathers touching pairs, sorts them by key and compares them with
 * the pairs kept from the step before to produce enter, stay and exit events. Queries may run on
 * an older snapshot: they test the pending proxies directly first, then the snapshot's. The
 * scratch vectors and query stamps are shared members, so a query must not start another from its
 * filter.
 */
#include "engine/physics/CollisionScene2D.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {
namespace {

// Marks a free slot in the pair table. Other slot values are indices into pairs_.
constexpr std::uint32_t kEmpty = ~0u;
// A shape that would cover more cells than this goes to the loose list.
constexpr int kMaxCellsPerShape = 16;
// A layer with at most this many shapes is tested shape by shape: in pairs against the other layer's list,
// in queries directly. A grid pays off only for pairs of two larger layers and for queries of a larger one.
constexpr std::uint32_t kFewShapes = 16;
// Long casts are cut here so that the cell walk stays finite.
constexpr float kMaxCastDistance = 1e6f;

// Box around everything a circle of radius r touches while its center moves len along d, which
// should be a unit vector. From (0, 0) along (1, 0) with len 5 and r 1 it spans (-1, -1) to (6,
// 1).
Aabb2 SweptBounds(Vec2 o, Vec2 d, float len, float r) {
    const Vec2 e = o + d * len;
    return Aabb2{{std::min(o.x, e.x), std::min(o.y, e.y)}, {std::max(o.x, e.x), std::max(o.y, e.y)}}.Expanded(
        r);
}

// Takes bits from the upper half of the product because the low bits would depend on the low bits
// of the key alone, that is on one serial of the pair. The mask must be a power of two minus one.
inline std::uint32_t HashKey(std::uint64_t k, std::uint32_t mask) {
    return static_cast<std::uint32_t>((k * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

// A float's place in order as an unsigned number; both zeros alike, as comparing them says.
std::uint64_t OrderBits(float f) {
    // Negative floats grow in magnitude as their bits grow, so all bits are flipped; the others
    // get the top bit to land above them. -2 gives 0x3FFFFFFF, -1 gives 0x407FFFFF, 0 gives
    // 0x80000000 and 1 gives 0xBF800000. The result fits in 32 bits, which the keys packing it
    // rely on.
    const std::uint32_t u = std::bit_cast<std::uint32_t>(f == 0 ? 0.0f : f);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

bool HasNaN(const Aabb2& b) {
    return std::isnan(b.min.x) || std::isnan(b.min.y) || std::isnan(b.max.x) || std::isnan(b.max.y);
}

} // namespace

CollisionScene2D::CollisionScene2D(GridSpec spec) {
    SetGrid(spec);
    // The size must be a power of two, as probing wraps with size - 1 as a mask. GrowTable keeps
    // this by doubling.
    slots_.assign(1024, kEmpty);
    // more than this in one step is rare; they then grow once and keep it
    found_.reserve(1024);
    overlapFound_.reserve(256);
}

void CollisionScene2D::SetGrid(GridSpec spec) {
    spec_ = spec;
    // Written as a negated comparison so that NaN gets the fallback as well as zero and negative
    // values.
    if (!(spec_.cellSize > 0)) spec_.cellSize = 2.0f;
    if (!(spec_.size.x > 0)) spec_.size.x = spec_.cellSize;
    if (!(spec_.size.y > 0)) spec_.size.y = spec_.cellSize;
    inv_ = 1.0f / spec_.cellSize;
    // Rounds up to whole cells, so the area can be larger than the size asked for: size 5 with
    // cells of 2 gives 3 cells and an area 6 wide.
    nx_ = std::max(1, static_cast<int>(std::ceil(spec_.size.x * inv_)));
    ny_ = std::max(1, static_cast<int>(std::ceil(spec_.size.y * inv_)));
    area_ = {spec_.origin, spec_.origin + Vec2{static_cast<float>(nx_), static_cast<float>(ny_)} * spec_.cellSize};
    // Cell indices from the former layout mean nothing now. Rebuild never leaves the snapshot
    // number at 0, so 0 marks a grid as out of date.
    for (LayerGrid& g : grids_)
        g.snapshot = 0;
    snapshotValid_ = false;
}

// Reuses the id freed last, if there is one. The fresh serial tells the new shape from the id's
// former holder: contact pairs are keyed by serials, so the former shape's contacts end and the
// new one's begin, even when both used the same id between two steps.
ProxyId CollisionScene2D::Add(const Shape2D& shape, int layer, bool trigger, std::uint64_t user) {
    ProxyId id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<ProxyId>(proxies_.size());
        proxies_.emplace_back();
        users_.push_back(0);
        queryStamp_.push_back(0);
    }
    Proxy& p = proxies_[id];
    p.shape = shape;
    p.box = shape.Bounds();
    users_[id] = user;
    p.serial = nextSerial_++;
    if (nextSerial_ == 0) nextSerial_ = 1;
    p.layer = static_cast<std::uint8_t>(std::clamp(layer, 0, 31));
    p.trigger = trigger;
    p.group = 0;
    p.alive = true;
    ++layerCount_[p.layer];
    Touch(id);
    return id;
}

// Does nothing for an unknown or already removed id, which keeps an id from entering free_ twice.
// Contacts of the shape stay in pairs_ until the next FindContacts, which reports their exit with
// the stored user values; the caller must still be able to make sense of those then.
void CollisionScene2D::Remove(ProxyId id) {
    if (id >= proxies_.size() || !proxies_[id].alive) return;
    Proxy& p = proxies_[id];
    p.alive = false;
    --layerCount_[p.layer];
    free_.push_back(id);
}

void CollisionScene2D::SetShape(ProxyId id, const Shape2D& shape) {
    Proxy& p = proxies_[id];
    p.shape = shape;
    p.box = shape.Bounds();
    Touch(id);
}

void CollisionScene2D::MoveShape(ProxyId id, Vec2 center) {
    Proxy& p = proxies_[id];
    p.shape.center = center;
    // The box is stored rather than derived on demand, so each change of the shape has to renew
    // it. Broad tests read the box alone and would miss the shape otherwise.
    p.box = p.shape.Bounds();
    Touch(id);
}

void CollisionScene2D::SetLayer(ProxyId id, int layer) {
    Proxy& p = proxies_[id];
    const auto l = static_cast<std::uint8_t>(std::clamp(layer, 0, 31));
    // layerCount_ counts live proxies only. Rebuild sizes its lists by these counts and fills them
    // with live proxies, so counting a removed one would leave an entry unwritten.
    if (p.alive) {
        --layerCount_[p.layer];
        ++layerCount_[l];
    }
    p.layer = l;
    Touch(id);
}

// Needs no Touch: the snapshot holds no trigger flag, and EmitPair reads it from the proxy.
void CollisionScene2D::SetTrigger(ProxyId id, bool trigger) {
    proxies_[id].trigger = trigger;
}

// Shapes with the same nonzero group never make a contact; group 0 means no group. The snapshot's
// items carry a copy of the group, hence the Touch.
void CollisionScene2D::SetGroup(ProxyId id, std::uint32_t group) {
    if (proxies_[id].group == group) return;
    proxies_[id].group = group;
    Touch(id);
}

// The flag keeps an id in pending_ once however often it changes, so the list's size is the number
// of changed proxies that EnsureFresh weighs.
void CollisionScene2D::Touch(ProxyId id) {
    Proxy& p = proxies_[id];
    if (!p.pending) {
        p.pending = true;
        pending_.push_back(id);
    }
}




// The low corner of the overlap of two boxes is the larger of their minimums on each axis. It lies
// in both boxes, so among the cells two shapes share exactly one holds it, and that one reports
// the pair. Minimums (1, 1) and (3, 2) give the corner (3, 2).
std::uint32_t CollisionScene2D::LowCornerCell(const Aabb2& a, const Aabb2& b) const {
    return static_cast<std::uint32_t>(CellY(std::max(a.min.y, b.min.y)) * nx_ + CellX(std::max(a.min.x, b.min.x)));
}

// True if the box lies inside the area and covers at most kMaxCellsPerShape cells. With cells of 2
// from origin 0, a side from 1 to 5 becomes 0.5 to 2.5, which is cells 0 to 2. Three by five cells
// fit, four by five do not. Callers must ignore r on false: it may be unset or hold the oversized
// range.
bool CollisionScene2D::FitsCells(const Aabb2& b, CellRect& r) const {
    const float fx0 = (b.min.x - spec_.origin.x) * inv_, fy0 = (b.min.y - spec_.origin.y) * inv_;
    const float fx1 = (b.max.x - spec_.origin.x) * inv_, fy1 = (b.max.y - spec_.origin.y) * inv_;
    // NaN fails these as well
    if (!(fx0 >= 0 && fy0 >= 0 && fx1 < static_cast<float>(nx_) && fy1 < static_cast<float>(ny_) && fx0 <= fx1 &&
          fy0 <= fy1))
        return false;
    r.x0 = static_cast<std::int32_t>(fx0);
    r.y0 = static_cast<std::int32_t>(fy0);
    r.x1 = static_cast<std::int32_t>(fx1);
    r.y1 = static_cast<std::int32_t>(fy1);
    return (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) <= kMaxCellsPerShape;
}

bool CollisionScene2D::Crowded(std::uint32_t count) {
    return count > kFewShapes;
}

// A counting sort by layer: counts 2, 0, 3 give starts 0, 2, 2 and a total of 5. Ids are walked
// upwards, so each layer's list is in id order, which the pair order within cells builds on.
// Afterwards nothing is pending.
void CollisionScene2D::Rebuild() {
    pending_.clear();
    // write positions in a local array: the member stores cannot be taken for changes to it
    std::array<std::uint32_t, 32> fill;
    std::uint32_t total = 0;
    snapshotLayers_ = 0;
    for (int l = 0; l < 32; ++l) {
        layerStart_[l] = fill[l] = total;
        total += layerCount_[l];
        if (layerCount_[l]) snapshotLayers_ |= 1u << l;
    }
    layerStart_[32] = total;
    members_.resize(total);
    Item* members = members_.data();
    const std::uint32_t n = static_cast<std::uint32_t>(proxies_.size());
    for (std::uint32_t id = 0; id < n; ++id) {
        Proxy& p = proxies_[id];
        if (p.pending) p.pending = false; // here rather than from pending_, which is in no order
        if (p.alive) members[fill[p.layer]++] = {p.box, id, p.group};
    }
    if (++snapshot_ == 0) { // wrapped: no grid may claim to be of the new one
        for (LayerGrid& g : grids_)
            g.snapshot = 0;
        snapshot_ = 1;
    }
    snapshotValid_ = true;
}

// Builds the layer's grid on the first call after a Rebuild and returns it as it is on later ones.
// One pass counts the entries of each cell, the next gives each used cell its range in items, and
// a last one fills the ranges. rects_ is scratch shared by all layers, valid only within one
// build.
CollisionScene2D::LayerGrid& CollisionScene2D::Grid(int layer) {
    LayerGrid& g = grids_[layer];
    if (g.snapshot == snapshot_) return g;
    g.snapshot = snapshot_;
    // Only the cells in use are counted, laid out and cleared again: a layer of a few dozen shapes costs
    // those, not a pass over every cell.
    const std::size_t cells = static_cast<std::size_t>(nx_) * ny_;
    if (g.cells.size() != cells) {
        g.cells.assign(cells, {0, 0});
    } else {
        for (const std::uint32_t c : g.used)
            g.cells[c].count = 0;
    }
    g.used.clear();
    g.loose.clear();
    const Item* items = LayerBegin(layer);
    const std::uint32_t n = LayerSize(layer);
    rects_.resize(n);
    // Starts inverted so that the first box replaces it. It takes in loose shapes too, because
    // VisitLayers drops a whole layer when the query misses these bounds.
    Aabb2 all{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (std::uint32_t k = 0; k < n; ++k) {
        const Item& it = items[k];
        if (!HasNaN(it.box)) {
            all.min = {std::min(all.min.x, it.box.min.x), std::min(all.min.y, it.box.min.y)};
            all.max = {std::max(all.max.x, it.box.max.x), std::max(all.max.y, it.box.max.y)};
        }
        CellRect& r = rects_[k];
        if (!FitsCells(it.box, r)) {
            r = {0, 0, -1, -1}; // no cells
            // bounds with NaN meet nothing, and would break the sweep's order
            if (!HasNaN(it.box)) g.loose.push_back({it.box, it.proxy, it.group, !it.box.Overlaps(area_)});
            continue;
        }
        for (int y = r.y0; y <= r.y1; ++y) {
            for (int x = r.x0; x <= r.x1; ++x) {
                const std::size_t c = static_cast<std::size_t>(y) * nx_ + x;
                if (g.cells[c].count++ == 0) g.used.push_back(static_cast<std::uint32_t>(c));
            }
        }
    }
    std::uint32_t total = 0;
    for (const std::uint32_t c : g.used) {
        // Ranges are laid out in order of first use, not of cell index. The count is set to zero
        // to serve as the write position while filling and ends at its former value.
        g.cells[c].start = total;
        total += g.cells[c].count;
        g.cells[c].count = 0; // counted again while filling
    }
    g.items.resize(total);
    // in id order within each cell, as the layer's list is
    for (std::uint32_t k = 0; k < n; ++k) {
        const CellRect& r = rects_[k];
        for (int y = r.y0; y <= r.y1; ++y) {
            for (int x = r.x0; x <= r.x1; ++x) {
                LayerGrid::Cell& c = g.cells[static_cast<std::size_t>(y) * nx_ + x];
                g.items[c.start + c.count++] = items[k];
            }
        }
    }
    // The left edge order lets sweeps and queries stop at the first entry that starts too far
    // right. Ids break ties so that the order is the same on each run.
    std::sort(g.loose.begin(), g.loose.end(), [](const LooseEntry& a, const LooseEntry& b) {
        return a.box.min.x != b.box.min.x ? a.box.min.x < b.box.min.x : a.id < b.id;
    });
    g.bounds = all;
    return g;
}

// Called by each query before it visits shapes. The limit is 64 up to about a thousand proxies and
// a sixteenth of them above that, such as 200 for 3200. FindContacts calls Rebuild itself, as it
// works from the snapshot alone and has no path for pending proxies.
void CollisionScene2D::EnsureFresh() {
    // A few recent changes are cheaper to check one by one than a new snapshot.
    const std::size_t limit = std::max<std::size_t>(64, ProxyCount() / 16);
    if (!snapshotValid_ || pending_.size() > limit) Rebuild();
}

// Counts a shape once for each cell it covers, so the sum can exceed the number of shapes. Layers
// that are not crowded have no grid and add nothing. It reads the last snapshot without refreshing
// it, and may build grids.
std::size_t CollisionScene2D::CellEntryCount() {
    std::size_t n = 0;
    for (std::uint32_t m = snapshotLayers_; m; m &= m - 1) {
        const int l = std::countr_zero(m);
        if (Crowded(LayerSize(l))) n += Grid(l).items.size();
    }
    return n;
}

std::size_t CollisionScene2D::LooseCount() {
    std::size_t n = 0;
    for (std::uint32_t m = snapshotLayers_; m; m &= m - 1) {
        const int l = std::countr_zero(m);
        if (Crowded(LayerSize(l))) {
            n += Grid(l).loose.size();
            continue;
        }
        for (const Item* it = LayerBegin(l); it != LayerEnd(l); ++it)
            n += !HasNaN(it->box);
    }
    return n;
}

// When the counter wraps, the stamps are cleared, or one left from long ago could equal a new one
// and hide its shape from the query. 0 is never handed out, so it means not visited.
std::uint32_t CollisionScene2D::NextQueryStamp() {
    if (++queryCounter_ == 0) {
        std::fill(queryStamp_.begin(), queryStamp_.end(), 0u);
        queryCounter_ = 1;
    }
    return queryCounter_;
}

// ---- pairs ----

std::uint32_t CollisionScene2D::FindSlot(std::uint64_t key) const {
    // Returns the slot holding the key, or the free slot where it belongs. The probe ends because
    // InsertPair keeps at least half the table free.
    const std::uint32_t mask = static_cast<std::uint32_t>(slots_.size() - 1);
    std::uint32_t s = HashKey(key, mask);
    while (slots_[s] != kEmpty && pairs_[slots_[s]].key != key)
        s = (s + 1) & mask;
    return s;
}

void CollisionScene2D::GrowTable() {
    slots_.assign(slots_.size() * 2, kEmpty);
    for (std::uint32_t i = 0; i < pairs_.size(); ++i)
        slots_[FindSlot(pairs_[i].key)] = i;
}

void CollisionScene2D::InsertPair(const Pair& p) {
    // Grows before looking for the slot, as growing moves the entries. With 1024 slots the table
    // takes 512 pairs and doubles for the next. The key must not be in the table yet.
    if ((pairs_.size() + 1) * 2 > slots_.size()) GrowTable();
    std::uint32_t s = FindSlot(p.key);
    slots_[s] = static_cast<std::uint32_t>(pairs_.size());
    pairs_.push_back(p);
}

void CollisionScene2D::ErasePairAt(std::uint32_t index) {
    const std::uint32_t mask = static_cast<std::uint32_t>(slots_.size() - 1);
    // Backward-shift deletion keeps the probe chains intact without tombstones.
    std::uint32_t i = FindSlot(pairs_[index].key);
    std::uint32_t j = i;
    for (;;) {
        j = (j + 1) & mask;
        if (slots_[j] == kEmpty) break;
        std::uint32_t home = HashKey(pairs_[slots_[j]].key, mask);
        // An entry may fill the hole only if its home is not after the hole on the way round, or
        // lookups would start past it. With the hole at 3, an entry at 4 with home 3 moves back (1
        // >= 1), while one with home 4 stays (0 < 1).
        if (((j - home) & mask) >= ((j - i) & mask)) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = kEmpty;
    const std::uint32_t last = static_cast<std::uint32_t>(pairs_.size() - 1);
    // The last pair fills the gap, so indices change on each erase. Its slot is found by key while
    // pairs_ still holds the last entry, because the slot points there until this assignment;
    // pop_back has to come after.
    if (index != last) {
        pairs_[index] = pairs_[last];
        slots_[FindSlot(pairs_[index].key)] = index;
    }
    pairs_.pop_back();
}

// Puts the lower serial first so that a pair has one key however it was found: serials 7 and 3
// give 3 in the high half and 7 in the low. A new pair gets Enter and Stay in the same step. The
// trigger flag is renewed each step, so Exit carries the one of the last step in contact.
void CollisionScene2D::EmitPair(ProxyId a, ProxyId b) {
    if (proxies_[a].serial > proxies_[b].serial) std::swap(a, b);
    const Proxy& pa = proxies_[a];
    const Proxy& pb = proxies_[b];
    const std::uint64_t key = (std::uint64_t(pa.serial) << 32) | pb.serial;
    const bool trigger = pa.trigger || pb.trigger;
    std::uint32_t s = FindSlot(key);
    if (slots_[s] != kEmpty) {
        Pair& p = pairs_[slots_[s]];
        p.stamp = stepStamp_;
        p.trigger = trigger;
    } else {
        InsertPair({key, a, b, users_[a], users_[b], stepStamp_, trigger});
        events_.push_back({ContactPhase::Enter, trigger, a, b, users_[a], users_[b]});
    }
    events_.push_back({ContactPhase::Stay, trigger, a, b, users_[a], users_[b]});
    ++pairCount_;
}


// Cheapest tests first: group, boxes, then the exact shapes. The shapes are passed in id order so
// that direct and grid search, which may meet a pair either way round, get the same answer.
bool CollisionScene2D::Meet(ProxyId a, std::uint32_t groupA, const Aabb2& boxA, ProxyId b, std::uint32_t groupB,
                            const Aabb2& boxB) const {
    if ((groupA != 0 && groupA == groupB) || !boxA.Overlaps(boxB)) return false;
    return Overlaps(proxies_[std::min(a, b)].shape, proxies_[std::max(a, b)].shape);
}

// The 2 in the high word marks a pair of two loose shapes; 1 marks a loose shape with one in
// cells, and pairs within cells have 0 there. The shape further left comes first, then the lower
// id, so the arguments may come in either order.
CollisionScene2D::PairKey CollisionScene2D::LooseLooseKey(float leftA, ProxyId a, float leftB, ProxyId b) {
    std::uint64_t la = OrderBits(leftA), lb = OrderBits(leftB);
    if (lb < la || (lb == la && b < a)) {
        std::swap(la, lb);
        std::swap(a, b);
    }
    return {(2ull << 32) | la, (std::uint64_t(a) << 32) | lb, b};
}

void CollisionScene2D::TestPair(const Item& a, const Item& b) {
    if (!Meet(a.proxy, a.group, a.box, b.proxy, b.group, b.box)) return;
    const ProxyId lo = std::min(a.proxy, b.proxy), hi = std::max(a.proxy, b.proxy);
    // its place in the order, from where each shape would sit in a grid
    CellRect ra, rb;
    // Rebuilds the key that GridPairs would give this pair. The order of events then does not
    // change when a layer grows past kFewShapes or shrinks below it.
    const bool fitA = FitsCells(a.box, ra), fitB = FitsCells(b.box, rb);
    PairKey key;
    if (fitA && fitB) {
        key = {LowCornerCell(a.box, b.box), (std::uint64_t(lo) << 32) | hi, 0};
    } else if (fitA != fitB) {
        const Item& loose = fitA ? b : a;
        const Item& inCells = fitA ? a : b;
        key = {(1ull << 32) | OrderBits(loose.box.min.x),
               (std::uint64_t(loose.proxy) << 32) | LowCornerCell(a.box, b.box), inCells.proxy};
    } else {
        key = LooseLooseKey(a.box.min.x, a.proxy, b.box.min.x, b.proxy);
    }
    found_.push_back({key, lo, hi});
}

void CollisionScene2D::DirectPairs(int a, int b) {
    // the few shapes of one layer against the list of the other
    int few = a, many = b;
    // Within one layer the sizes are equal, so nothing is swapped and the inner loop starts after
    // i, which takes each pair once.
    if (LayerSize(b) < LayerSize(a)) std::swap(few, many);
    const Item* end = LayerEnd(many);
    for (const Item* i = LayerBegin(few), *e = LayerEnd(few); i != e; ++i) {
        const Aabb2 box = i->box;
        for (const Item* j = a == b ? i + 1 : LayerBegin(many); j != end; ++j) {
            // all four sides at once: one branch that is nearly always not taken, where the sides one by one
            // would branch at random on a crowd spread around the shape
            const Aabb2& o = j->box;
            if ((box.min.x <= o.max.x) & (o.min.x <= box.max.x) & (box.min.y <= o.max.y) & (o.min.y <= box.max.y))
                TestPair(*i, *j);
        }
    }
}

// Works in three stages: shapes sharing a cell, loose shapes over the other grid's cells, and
// loose shapes against each other. Each stage gives a pair once, and the keys match those of
// TestPair.
void CollisionScene2D::GridPairs(int a, int b) {
    const LayerGrid& ga = Grid(a);
    const LayerGrid& gb = Grid(b);
    const bool same = a == b;
    auto inCells = [&](const Item& x, const Item& y, std::uint32_t cell) {
        if (!Meet(x.proxy, x.group, x.box, y.proxy, y.group, y.box)) return;
        // a pair shared by several cells is taken in the cell holding its overlap's low corner
        if (LowCornerCell(x.box, y.box) != cell) return;
        const ProxyId lo = std::min(x.proxy, y.proxy), hi = std::max(x.proxy, y.proxy);
        found_.push_back({{cell, (std::uint64_t(lo) << 32) | hi, 0}, lo, hi});
    };
    const std::uint32_t cells = static_cast<std::uint32_t>(nx_) * static_cast<std::uint32_t>(ny_);
    for (std::uint32_t c = 0; c < cells; ++c) {
        if (ga.cells[c].count == 0) continue;
        const std::uint32_t as = ga.cells[c].start, ae = as + ga.cells[c].count;
        if (same) {
            // items are in id order: the pairs come out in order
            for (std::uint32_t i = as; i + 1 < ae; ++i)
                for (std::uint32_t j = i + 1; j < ae; ++j)
                    inCells(ga.items[i], ga.items[j], c);
            continue;
        }
        if (gb.cells[c].count == 0) continue;
        const std::uint32_t bs = gb.cells[c].start, be = bs + gb.cells[c].count;
        const std::size_t first = found_.size();
        for (std::uint32_t i = as; i < ae; ++i)
            for (std::uint32_t j = bs; j < be; ++j)
                inCells(ga.items[i], gb.items[j], c);
        // Cells are walked in index order, so sorting just this cell's run keeps the whole stage
        // in order and often spares FindContacts its full sort.
        if (found_.size() - first > 1) std::sort(found_.begin() + static_cast<std::ptrdiff_t>(first), found_.end());
    }
    // loose shapes reaching into the area against the cells under them
    auto looseOverCells = [&](const LayerGrid& loose, const LayerGrid& grid) {
        for (const LooseEntry& l : loose.loose) {
            // Shapes in cells lie wholly inside the area, so a loose shape outside it cannot meet
            // one.
            if (l.far) continue;
            std::int32_t x0, y0, x1, y1;
            CellRange(l.box, x0, y0, x1, y1);
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const std::uint32_t c = static_cast<std::uint32_t>(y * nx_ + x);
                    for (std::uint32_t i = grid.cells[c].start, e = i + grid.cells[c].count; i < e; ++i) {
                        const Item& it = grid.items[i];
                        if (!Meet(l.id, l.group, l.box, it.proxy, it.group, it.box) ||
                            LowCornerCell(l.box, it.box) != c)
                            continue;
                        found_.push_back({{(1ull << 32) | OrderBits(l.box.min.x), (std::uint64_t(l.id) << 32) | c,
                                           it.proxy},
                                          std::min(l.id, it.proxy),
                                          std::max(l.id, it.proxy)});
                    }
                }
            }
        }
    };
    looseOverCells(ga, gb);
    if (!same) looseOverCells(gb, ga);
    // loose shapes against each other: a sweep along x
    auto loosePair = [&](const LooseEntry& x, const LooseEntry& y) {
        if (!Meet(x.id, x.group, x.box, y.id, y.group, y.box)) return;
        found_.push_back({LooseLooseKey(x.box.min.x, x.id, y.box.min.x, y.id), std::min(x.id, y.id),
                          std::max(x.id, y.id)});
    };
    for (std::size_t i = 0; i < ga.loose.size(); ++i) {
        const LooseEntry& x = ga.loose[i];
        for (std::size_t j = same ? i + 1 : 0; j < gb.loose.size(); ++j) {
            const LooseEntry& y = gb.loose[j];
            // The entries that follow start at least as far right, so none of them can reach x.
            // Entries that end left of x are turned down by Meet.
            if (y.box.min.x > x.box.max.x) break;
            loosePair(x, y);
        }
    }
}

// Layers meet through the row of the lower one: for a = 2 the mask drops bits 0 and 1 and keeps 2
// and up. The returned events stay valid until the next call, which clears them.
const std::vector<ContactEvent2D>& CollisionScene2D::FindContacts() {
    Rebuild();
    ++stepStamp_;
    events_.clear();
    pairCount_ = 0;
    found_.clear();
    const std::uint32_t layers = snapshotLayers_;
    for (std::uint32_t ma = layers; ma; ma &= ma - 1) {
        const int a = std::countr_zero(ma);
        // each pair of layers once: a with itself and the layers above it that it meets
        for (std::uint32_t mb = matrix_.Row(a) & layers & ~((1u << a) - 1); mb; mb &= mb - 1) {
            const int b = std::countr_zero(mb);
            if (Crowded(LayerSize(a)) && Crowded(LayerSize(b))) GridPairs(a, b);
            else DirectPairs(a, b);
        }
    }
    if (!std::is_sorted(found_.begin(), found_.end())) std::sort(found_.begin(), found_.end());
    for (const FoundPair& f : found_)
        EmitPair(f.a, f.b);
    // Pairs without this step's stamp no longer touch. The event is written before the erase,
    // which overwrites the entry p refers to. i stays put because the last pair has moved into its
    // place and needs checking too.
    for (std::uint32_t i = 0; i < pairs_.size();) {
        const Pair& p = pairs_[i];
        if (p.stamp == stepStamp_) {
            ++i;
            continue;
        }
        events_.push_back({ContactPhase::Exit, p.trigger, p.a, p.b, p.userA, p.userB});
        ErasePairAt(i);
    }
    return events_;
}

// ---- queries ----


template <class Fn> void CollisionScene2D::VisitPending(std::uint32_t mask, std::uint32_t stamp, Fn&& fn) {
    // Must run before VisitLayers with the same stamp. It tests changed shapes where they are now,
    // with no box test first, leaving that to fn.
    for (ProxyId id : pending_) {
        const Proxy& p = proxies_[id];
        if (!p.alive || !(mask & LayerBit(p.layer)) || queryStamp_[id] == stamp) continue;
        queryStamp_[id] = stamp;
        fn(id);
    }
}

template <class Cells, class Fn>
void CollisionScene2D::VisitLayers(std::uint32_t mask, const Aabb2& bounds, std::uint32_t stamp, Cells&& cells,
                                   Fn&& fn) {
    const bool inside = bounds.min.x >= area_.min.x && bounds.min.y >= area_.min.y && bounds.max.x <= area_.max.x &&
                        bounds.max.y <= area_.max.y;
    for (std::uint32_t m = mask & snapshotLayers_; m; m &= m - 1) {
        const int layer = std::countr_zero(m);
        // shapes changed since the snapshot were visited with the pending ones
        if (!Crowded(LayerSize(layer))) {
            // Each shape is in this list once, so no stamp is needed, unlike in VisitCell, where a
            // shape comes up in each cell it covers.
            for (const Item* it = LayerBegin(layer), *e = LayerEnd(layer); it != e; ++it)
                if (it->box.Overlaps(bounds) && Fresh(it->proxy)) fn(it->proxy);
            continue;
        }
        const LayerGrid& g = Grid(layer);
        if (!g.bounds.Overlaps(bounds)) continue;
        for (const LooseEntry& l : g.loose) {
            if (l.box.min.x > bounds.max.x) break;
            // those wholly outside the area only when the query reaches outside it
            if ((l.far && inside) || !l.box.Overlaps(bounds) || !Fresh(l.id)) continue;
            fn(l.id);
        }
        // The caller chooses the cells and their order through this callback; this function only
        // supplies what to do in one.
        cells([&](std::size_t cell) { VisitCell(g, cell, bounds, stamp, fn); });
    }
}

template <class Fn>
void CollisionScene2D::VisitCell(const LayerGrid& g, std::size_t cell, const Aabb2& bounds, std::uint32_t stamp,
                                 Fn&& fn) {
    const LayerGrid::Cell& c = g.cells[cell];
    for (std::uint32_t i = c.start, e = i + c.count; i < e; ++i) {
        const Item& it = g.items[i];
        if (!it.box.Overlaps(bounds) || queryStamp_[it.proxy] == stamp || !Fresh(it.proxy)) continue;
        queryStamp_[it.proxy] = stamp;
        fn(it.proxy);
    }
}


// Walks the grid column by column along the axis the cast moves most on, or row by row if that is
// y, and calls fn with each cell and the distance at which the cast can first reach its column.
// Columns come in the direction of travel, so that distance never falls and fn can return false to
// end the walk.
template <class Fn> void CollisionScene2D::WalkCells(Vec2 o, Vec2 d, float len, float r, Fn&& fn) const {
    const bool xMajor = std::fabs(d.x) >= std::fabs(d.y);
    const float oa = xMajor ? o.x : o.y, ob = xMajor ? o.y : o.x;
    const float da = xMajor ? d.x : d.y, db = xMajor ? d.y : d.x;
    const float originA = xMajor ? spec_.origin.x : spec_.origin.y;
    const int na = xMajor ? nx_ : ny_;
    auto cellA = [&](float v) { return xMajor ? CellX(v) : CellY(v); };
    auto cellB = [&](float v) { return xMajor ? CellY(v) : CellX(v); };
    const float enda = oa + da * len;
    const int c0 = cellA(std::min(oa, enda) - r), c1 = cellA(std::max(oa, enda) + r);
    const int step = da >= 0 ? 1 : -1;
    const float cell = spec_.cellSize;
    for (int c = step > 0 ? c0 : c1; step > 0 ? c <= c1 : c >= c0; c += step) {
        // The border columns reach out without end, so parts of a cast outside the area still fall
        // in one of them.
        const float a0 = c == 0 ? -INFINITY : originA + static_cast<float>(c) * cell;
        const float a1 = c == na - 1 ? INFINITY : originA + static_cast<float>(c + 1) * cell;
        float tlo = 0, thi = len;
        // As this is the larger component, it is this small only when the direction is practically
        // zero. The whole length then counts for each column and the division is avoided.
        if (std::fabs(da) > 1e-12f) {
            // For a column from 4 to 6, a start at 1, direction 1 and r 0.5 this gives 2.5 to 5.5:
            // the stretch in which the circle can touch the column. Only the rows crossed in it
            // are visited.
            float t0 = (a0 - r - oa) / da, t1 = (a1 + r - oa) / da;
            if (t0 > t1) std::swap(t0, t1);
            tlo = std::max(tlo, t0);
            thi = std::min(thi, t1);
            if (tlo > thi) continue;
        }
        const float b0 = ob + db * tlo, b1 = ob + db * thi;
        const int r0 = cellB(std::min(b0, b1) - r), r1 = cellB(std::max(b0, b1) + r);
        for (int row = r0; row <= r1; ++row) {
            const std::size_t index =
                xMajor ? static_cast<std::size_t>(row) * nx_ + c : static_cast<std::size_t>(c) * nx_ + row;
            if (!fn(index, tlo)) return;
        }
    }
}

template <class Fn>
void CollisionScene2D::VisitCastCells(Vec2 o, Vec2 d, float len, float r, const Aabb2& swept, Fn&& fn) const {
    std::int32_t x0, y0, x1, y1;
    CellRange(swept, x0, y0, x1, y1);
    // For up to four cells the walk costs more than it saves. They are visited with entry distance
    // 0, so Cast does not stop early among them.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4) {
        WalkCells(o, d, len, r, fn);
        return;
    }
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (!fn(static_cast<std::size_t>(y) * nx_ + x, 0.0f)) return;
}


// Finds the nearest hit and leaves out untouched if there is none. Each hit shortens the distance
// handed to CastAgainst for the shapes after it, across layers too. The filter is asked only about
// shapes that were hit. Negative distances and radii count as 0.
bool CollisionScene2D::Cast(Vec2 origin, Vec2 dir, float distance, float radius, std::uint32_t mask,
                            QueryHit2D& out) {
    EnsureFresh();
    const Vec2 d = dir.Normalized();
    const float len = std::clamp(distance, 0.0f, kMaxCastDistance);
    const float r = std::max(radius, 0.0f);
    const std::uint32_t stamp = NextQueryStamp();
    bool found = false;
    float best = len;
    std::uint32_t bestSerial = 0;
    auto test = [&](ProxyId id) {
        const Proxy& p = proxies_[id];
        CastHit2D h;
        if (!CastAgainst(p.shape, origin, d, best, r, h) || (filter_ && !filter_(users_[id]))) return;
        // Equal distances (several shapes around the start) resolve to the oldest shape.
        if (found && (h.distance > best || (h.distance == best && p.serial > bestSerial))) return;
        found = true;
        best = h.distance;
        bestSerial = p.serial;
        out = {id, users_[id], h};
    };
    VisitPending(mask, stamp, test);
    const Aabb2 swept = SweptBounds(origin, d, len, r);
    VisitLayers(
        mask, swept, stamp,
        [&](auto&& visit) {
            VisitCastCells(origin, d, len, r, swept, [&](std::size_t cell, float tEnter) {
                // Cells from here on are entered beyond the best hit. At an equal distance the
                // walk goes on, since an older shape there would win the tie.
                if (found && tEnter > best) return false;
                visit(cell);
                return true;
            });
        },
        test);
    return found;
}

// Keeps the full length for each shape and visits all cells, as each hit counts, then sorts by
// distance with the older shape first among equals.
void CollisionScene2D::CastAll(Vec2 origin, Vec2 dir, float distance, float radius, std::uint32_t mask,
                               std::vector<QueryHit2D>& out) {
    out.clear();
    EnsureFresh();
    const Vec2 d = dir.Normalized();
    const float len = std::clamp(distance, 0.0f, kMaxCastDistance);
    const float r = std::max(radius, 0.0f);
    const std::uint32_t stamp = NextQueryStamp();
    auto test = [&](ProxyId id) {
        CastHit2D h;
        const Proxy& p = proxies_[id];
        if (CastAgainst(p.shape, origin, d, len, r, h) && (!filter_ || filter_(users_[id])))
            out.push_back({id, users_[id], h});
    };
    VisitPending(mask, stamp, test);
    const Aabb2 swept = SweptBounds(origin, d, len, r);
    VisitLayers(
        mask, swept, stamp,
        [&](auto&& visit) {
            VisitCastCells(origin, d, len, r, swept, [&](std::size_t cell, float) {
                visit(cell);
                return true;
            });
        },
        test);
    std::sort(out.begin(), out.end(), [this](const QueryHit2D& a, const QueryHit2D& b) {
        if (a.hit.distance != b.hit.distance) return a.hit.distance < b.hit.distance;
        return proxies_[a.proxy].serial < proxies_[b.proxy].serial;
    });
}

void CollisionScene2D::OverlapCircle(Vec2 center, float radius, std::uint32_t mask,
                                     std::vector<ProxyId>& out) {
    out.clear();
    EnsureFresh();
    const float r = std::max(radius, 0.0f);
    const std::uint32_t stamp = NextQueryStamp();
    auto test = [&](ProxyId id) {
        const Proxy& p = proxies_[id];
        if (OverlapsCircle(p.shape, center, r) && (!filter_ || filter_(users_[id]))) out.push_back(id);
    };
    VisitPending(mask, stamp, test);
    // Hits before this index come from pending shapes and keep the order in which those were
    // queued. Only the ones after it are sorted below.
    const std::size_t changed = out.size();
    const Aabb2 bounds = Aabb2{center, center}.Expanded(r);
    int x0, y0, x1, y1;
    CellRange(bounds, x0, y0, x1, y1);
    VisitLayers(
        mask, bounds, stamp,
        [&](auto&& visit) {
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    visit(static_cast<std::size_t>(y) * nx_ + x);
        },
        test);
    if (out.size() - changed < 2) return;
    // the snapshot's shapes in the order of one grid over every layer: loose ones by their left edges (those
    // reaching into the area first), then by the first of their cells the circle's cells reach, then by id
    overlapFound_.clear();
    for (std::size_t k = changed; k < out.size(); ++k) {
        const ProxyId id = out[k];
        const Aabb2& box = proxies_[id].box;
        CellRect c;
        std::uint64_t k0;
        // The high word sorts loose shapes reaching into the area (1) before those outside (2) and
        // shapes in cells (3). If the circle's cells start at column 2, row 1 and the shape's at
        // column 1, row 2, the first shared cell is column 2, row 2, which is 22 with nx_ = 10.
        // The order therefore does not depend on which layers have grids.
        if (FitsCells(box, c))
            k0 = (3ull << 32) | static_cast<std::uint32_t>(std::max(y0, c.y0) * nx_ + std::max(x0, c.x0));
        else
            k0 = ((box.Overlaps(area_) ? 1ull : 2ull) << 32) | OrderBits(box.min.x);
        overlapFound_.push_back({{k0, id, 0}, id});
    }
    std::sort(overlapFound_.begin(), overlapFound_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t k = 0; k < overlapFound_.size(); ++k)
        out[changed + k] = overlapFound_[k].second;
}

} // namespace engine
