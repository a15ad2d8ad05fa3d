#include "engine/physics/CollisionScene2D.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {
namespace {

constexpr std::uint32_t kEmpty = ~0u;
// A shape that would cover more cells than this goes to the loose list.
constexpr int kMaxCellsPerShape = 16;
// Long casts are cut here so that the cell walk stays finite.
constexpr float kMaxCastDistance = 1e6f;

Aabb2 SweptBounds(Vec2 o, Vec2 d, float len, float r) {
    const Vec2 e = o + d * len;
    return Aabb2{{std::min(o.x, e.x), std::min(o.y, e.y)}, {std::max(o.x, e.x), std::max(o.y, e.y)}}.Expanded(
        r);
}

inline std::uint32_t HashKey(std::uint64_t k, std::uint32_t mask) {
    return static_cast<std::uint32_t>((k * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

} // namespace

CollisionScene2D::CollisionScene2D(GridSpec spec) {
    SetGrid(spec);
    slots_.assign(1024, kEmpty);
    // more than this in one cell is rare; they then grow once and keep it
    found_.reserve(1024);
    runItems_.reserve(1024);
}

void CollisionScene2D::SetGrid(GridSpec spec) {
    spec_ = spec;
    if (!(spec_.cellSize > 0)) spec_.cellSize = 2.0f;
    if (!(spec_.size.x > 0)) spec_.size.x = spec_.cellSize;
    if (!(spec_.size.y > 0)) spec_.size.y = spec_.cellSize;
    inv_ = 1.0f / spec_.cellSize;
    nx_ = std::max(1, static_cast<int>(std::ceil(spec_.size.x * inv_)));
    ny_ = std::max(1, static_cast<int>(std::ceil(spec_.size.y * inv_)));
    area_ = {spec_.origin, spec_.origin + Vec2{static_cast<float>(nx_), static_cast<float>(ny_)} * spec_.cellSize};
    cellStart_.assign(static_cast<std::size_t>(nx_) * ny_ + 1, 0);
    gridValid_ = false;
}

ProxyId CollisionScene2D::Add(const Shape2D& shape, int layer, bool trigger, std::uint64_t user) {
    ProxyId id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<ProxyId>(proxies_.size());
        proxies_.emplace_back();
        queryStamp_.push_back(0);
    }
    Proxy& p = proxies_[id];
    p.shape = shape;
    p.box = shape.Bounds();
    p.user = user;
    p.serial = nextSerial_++;
    if (nextSerial_ == 0) nextSerial_ = 1;
    p.layer = static_cast<std::uint8_t>(std::clamp(layer, 0, 31));
    p.trigger = trigger;
    p.group = 0;
    p.alive = true;
    Touch(id);
    return id;
}

void CollisionScene2D::Remove(ProxyId id) {
    if (id >= proxies_.size() || !proxies_[id].alive) return;
    Proxy& p = proxies_[id];
    p.alive = false;
    p.inGrid = false;
    free_.push_back(id);
}

void CollisionScene2D::SetShape(ProxyId id, const Shape2D& shape) {
    Proxy& p = proxies_[id];
    p.shape = shape;
    p.box = shape.Bounds();
    Touch(id);
}

void CollisionScene2D::SetLayer(ProxyId id, int layer) {
    proxies_[id].layer = static_cast<std::uint8_t>(std::clamp(layer, 0, 31));
    Touch(id);
}

void CollisionScene2D::SetTrigger(ProxyId id, bool trigger) {
    proxies_[id].trigger = trigger;
}

void CollisionScene2D::SetGroup(ProxyId id, std::uint32_t group) {
    if (proxies_[id].group == group) return;
    proxies_[id].group = group;
    Touch(id);
}

void CollisionScene2D::Touch(ProxyId id) {
    Proxy& p = proxies_[id];
    p.inGrid = false;
    if (!p.pending) {
        p.pending = true;
        pending_.push_back(id);
    }
}

int CollisionScene2D::CellX(float x) const {
    float f = (x - spec_.origin.x) * inv_;
    if (!(f >= 0)) return 0; // also NaN
    if (f >= static_cast<float>(nx_)) return nx_ - 1;
    return static_cast<int>(f);
}

int CollisionScene2D::CellY(float y) const {
    float f = (y - spec_.origin.y) * inv_;
    if (!(f >= 0)) return 0;
    if (f >= static_cast<float>(ny_)) return ny_ - 1;
    return static_cast<int>(f);
}

void CollisionScene2D::CellRange(const Aabb2& b, std::int32_t& x0, std::int32_t& y0, std::int32_t& x1,
                                 std::int32_t& y1) const {
    x0 = CellX(b.min.x);
    y0 = CellY(b.min.y);
    x1 = CellX(b.max.x);
    y1 = CellY(b.max.y);
    if (x1 < x0) x1 = x0; // NaN bounds
    if (y1 < y0) y1 = y0;
}

bool CollisionScene2D::FitsCells(const Aabb2& b, std::int32_t& x0, std::int32_t& y0, std::int32_t& x1,
                                 std::int32_t& y1) const {
    const float fx0 = (b.min.x - spec_.origin.x) * inv_, fy0 = (b.min.y - spec_.origin.y) * inv_;
    const float fx1 = (b.max.x - spec_.origin.x) * inv_, fy1 = (b.max.y - spec_.origin.y) * inv_;
    // NaN fails these as well
    if (!(fx0 >= 0 && fy0 >= 0 && fx1 < static_cast<float>(nx_) && fy1 < static_cast<float>(ny_) && fx0 <= fx1 &&
          fy0 <= fy1))
        return false;
    x0 = static_cast<std::int32_t>(fx0);
    y0 = static_cast<std::int32_t>(fy0);
    x1 = static_cast<std::int32_t>(fx1);
    y1 = static_cast<std::int32_t>(fy1);
    return (x1 - x0 + 1) * (y1 - y0 + 1) <= kMaxCellsPerShape;
}

void CollisionScene2D::Rebuild() {
    const std::size_t cells = static_cast<std::size_t>(nx_) * ny_;
    std::fill(cellStart_.begin(), cellStart_.end(), 0u);
    std::size_t total = 0;
    loose_.clear();
    for (std::uint32_t id = 0; id < proxies_.size(); ++id) {
        Proxy& p = proxies_[id];
        p.pending = false;
        p.inGrid = p.alive;
        if (!p.alive) continue;
        p.isLoose = false;
        if (!FitsCells(p.box, p.x0, p.y0, p.x1, p.y1)) {
            p.x0 = p.y0 = 0;
            p.x1 = p.y1 = -1; // no cells
            const Aabb2& b = p.box;
            // bounds with NaN meet nothing, and would break the sweep's order
            if (!std::isnan(b.min.x) && !std::isnan(b.min.y) && !std::isnan(b.max.x) && !std::isnan(b.max.y)) {
                p.isLoose = true;
                loose_.push_back(id);
            }
            continue;
        }
        for (int y = p.y0; y <= p.y1; ++y)
            for (int x = p.x0; x <= p.x1; ++x)
                ++cellStart_[static_cast<std::size_t>(y) * nx_ + x + 1];
        total += static_cast<std::size_t>(p.x1 - p.x0 + 1) * (p.y1 - p.y0 + 1);
    }
    for (std::size_t c = 0; c < cells; ++c)
        cellStart_[c + 1] += cellStart_[c];
    items_.resize(total);
    itemBits_.resize(total);
    cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (std::uint32_t id = 0; id < proxies_.size(); ++id) {
        const Proxy& p = proxies_[id];
        if (!p.alive) continue;
        const Item it{p.box, id, p.group};
        const std::uint32_t bit = LayerBit(p.layer);
        for (int y = p.y0; y <= p.y1; ++y) {
            for (int x = p.x0; x <= p.x1; ++x) {
                const std::uint32_t slot = cellFill_[static_cast<std::size_t>(y) * nx_ + x]++;
                items_[slot] = it;
                itemBits_[slot] = bit;
            }
        }
    }
    pending_.clear();
    std::sort(loose_.begin(), loose_.end(), [this](ProxyId a, ProxyId b) {
        const float ax = proxies_[a].box.min.x, bx = proxies_[b].box.min.x;
        return ax != bx ? ax < bx : a < b;
    });
    looseNear_.clear();
    looseFar_.clear();
    for (ProxyId id : loose_)
        (proxies_[id].box.Overlaps(area_) ? looseNear_ : looseFar_).push_back({proxies_[id].box.min.x, id});
    gridValid_ = true;
}

void CollisionScene2D::EnsureFresh() {
    // A few recent changes are cheaper to check one by one than a full re-sort.
    const std::size_t limit = std::max<std::size_t>(64, ProxyCount() / 16);
    if (!gridValid_ || pending_.size() > limit) Rebuild();
}

std::uint32_t CollisionScene2D::NextQueryStamp() {
    if (++queryCounter_ == 0) {
        std::fill(queryStamp_.begin(), queryStamp_.end(), 0u);
        queryCounter_ = 1;
    }
    return queryCounter_;
}

// ---- pairs ----

std::uint32_t CollisionScene2D::FindSlot(std::uint64_t key) const {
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
        if (((j - home) & mask) >= ((j - i) & mask)) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = kEmpty;
    const std::uint32_t last = static_cast<std::uint32_t>(pairs_.size() - 1);
    if (index != last) {
        pairs_[index] = pairs_[last];
        slots_[FindSlot(pairs_[index].key)] = index;
    }
    pairs_.pop_back();
}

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
        InsertPair({key, a, b, pa.user, pb.user, stepStamp_, trigger});
        events_.push_back({ContactPhase::Enter, trigger, a, b, pa.user, pb.user});
    }
    events_.push_back({ContactPhase::Stay, trigger, a, b, pa.user, pb.user});
    ++pairCount_;
}

void CollisionScene2D::CellPairs(int cx, int cy) {
    const std::size_t c = static_cast<std::size_t>(cy) * nx_ + cx;
    const std::uint32_t s = cellStart_[c], e = cellStart_[c + 1];
    if (e - s < 2) return;
    // layers present here, and whether any of them meets one of them: a cell crowded with shapes that meet
    // nothing here costs one pass
    std::uint32_t present = 0;
    for (std::uint32_t i = s; i < e; ++i)
        present |= itemBits_[i];
    std::uint32_t meeting = 0;
    for (std::uint32_t bits = present; bits; bits &= bits - 1)
        if (matrix_.Row(std::countr_zero(bits)) & present) meeting |= bits & -bits;
    if (!meeting) return;
    auto test = [&](const Item& A, const Item& B) {
        if ((A.group != 0 && A.group == B.group) || !A.box.Overlaps(B.box)) return;
        // A pair shared by several cells is handled in the cell holding its overlap's low corner.
        if (CellX(std::max(A.box.min.x, B.box.min.x)) != cx || CellY(std::max(A.box.min.y, B.box.min.y)) != cy)
            return;
        const ProxyId lo = std::min(A.proxy, B.proxy), hi = std::max(A.proxy, B.proxy);
        if (!Overlaps(proxies_[lo].shape, proxies_[hi].shape)) return;
        found_.push_back((std::uint64_t(lo) << 32) | hi);
    };
    if (std::has_single_bit(present)) {
        // one layer meeting itself: every pair, in the cell's own (id) order
        for (std::uint32_t i = s; i + 1 < e; ++i)
            for (std::uint32_t j = i + 1; j < e; ++j)
                test(items_[i], items_[j]);
        for (const std::uint64_t f : found_)
            EmitPair(static_cast<ProxyId>(f >> 32), static_cast<ProxyId>(f));
        found_.clear();
        return;
    }
    // several layers: the items of meeting layers in runs of one layer, each run against the runs its layer
    // meets, so a crowd of one layer next to one shape of another costs the crowd's size, not its square
    runItems_.clear();
    for (std::uint32_t i = s; i < e; ++i)
        if (itemBits_[i] & meeting)
            runItems_.push_back((std::uint64_t(std::countr_zero(itemBits_[i])) << 32) | i);
    std::sort(runItems_.begin(), runItems_.end());
    const std::size_t m = runItems_.size();
    for (std::size_t ra = 0; ra < m;) {
        const std::uint32_t layerA = static_cast<std::uint32_t>(runItems_[ra] >> 32);
        std::size_t raEnd = ra + 1;
        while (raEnd < m && (runItems_[raEnd] >> 32) == layerA) ++raEnd;
        const std::uint32_t mask = matrix_.Row(static_cast<int>(layerA));
        for (std::size_t rb = ra; rb < m;) {
            const std::uint32_t layerB = static_cast<std::uint32_t>(runItems_[rb] >> 32);
            std::size_t rbEnd = rb + 1;
            while (rbEnd < m && (runItems_[rbEnd] >> 32) == layerB) ++rbEnd;
            if (mask & LayerBit(static_cast<int>(layerB))) {
                for (std::size_t i = ra; i < raEnd; ++i)
                    for (std::size_t j = layerA == layerB ? i + 1 : rb; j < rbEnd; ++j)
                        test(items_[static_cast<std::uint32_t>(runItems_[i])],
                             items_[static_cast<std::uint32_t>(runItems_[j])]);
            }
            rb = rbEnd;
        }
        ra = raEnd;
    }
    // in the order of shape ids, as one list of the cell gives them
    if (found_.size() > 1) std::sort(found_.begin(), found_.end());
    for (const std::uint64_t f : found_)
        EmitPair(static_cast<ProxyId>(f >> 32), static_cast<ProxyId>(f));
    found_.clear();
}

const std::vector<ContactEvent2D>& CollisionScene2D::FindContacts() {
    Rebuild();
    ++stepStamp_;
    events_.clear();
    pairCount_ = 0;
    for (int cy = 0; cy < ny_; ++cy)
        for (int cx = 0; cx < nx_; ++cx)
            CellPairs(cx, cy);
    LoosePairs();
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

void CollisionScene2D::LoosePairs() {
    if (loose_.empty()) return;
    // each loose shape reaching into the area against the cells under it
    for (const LooseEntry& l : looseNear_) {
        const ProxyId id = l.id;
        const Proxy& a = proxies_[id];
        const std::uint32_t mask = matrix_.Row(a.layer);
        if (mask == 0) continue;
        const std::uint32_t stamp = NextQueryStamp();
        std::int32_t x0, y0, x1, y1;
        CellRange(a.box, x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const std::size_t c = static_cast<std::size_t>(y) * nx_ + x;
                for (std::uint32_t i = cellStart_[c], e = cellStart_[c + 1]; i < e; ++i) {
                    if (!(mask & itemBits_[i])) continue;
                    const Item& b = items_[i];
                    if (queryStamp_[b.proxy] == stamp) continue;
                    queryStamp_[b.proxy] = stamp;
                    if ((a.group != 0 && a.group == b.group) || !a.box.Overlaps(b.box)) continue;
                    if (!Overlaps(a.shape, proxies_[b.proxy].shape)) continue;
                    EmitPair(id, b.proxy);
                }
            }
        }
    }
    // loose shapes against each other: a sweep along x
    for (std::size_t i = 0; i < loose_.size(); ++i) {
        const Proxy& a = proxies_[loose_[i]];
        const std::uint32_t mask = matrix_.Row(a.layer);
        for (std::size_t j = i + 1; j < loose_.size(); ++j) {
            const Proxy& b = proxies_[loose_[j]];
            if (b.box.min.x > a.box.max.x) break;
            if (!(mask & LayerBit(b.layer)) || (a.group != 0 && a.group == b.group) || !a.box.Overlaps(b.box))
                continue;
            if (!Overlaps(a.shape, b.shape)) continue;
            EmitPair(loose_[i], loose_[j]);
        }
    }
}

// ---- queries ----

template <class Fn>
void CollisionScene2D::VisitLoose(const Aabb2& bounds, std::uint32_t mask, std::uint32_t stamp, Fn&& fn) {
    auto visit = [&](const std::vector<LooseEntry>& list) {
        for (const LooseEntry& l : list) {
            // sorted by the left edge as it was then: shapes changed since are skipped (they were visited
            // with the pending ones), but must not end the walk early
            if (l.left > bounds.max.x) break;
            const ProxyId id = l.id;
            const Proxy& p = proxies_[id];
            if (!p.inGrid || !(mask & LayerBit(p.layer)) || queryStamp_[id] == stamp || !p.box.Overlaps(bounds))
                continue;
            queryStamp_[id] = stamp;
            fn(id);
        }
    };
    visit(looseNear_);
    const bool inside = bounds.min.x >= area_.min.x && bounds.min.y >= area_.min.y && bounds.max.x <= area_.max.x &&
                        bounds.max.y <= area_.max.y;
    if (!inside) visit(looseFar_);
}

template <class Fn> void CollisionScene2D::VisitPending(std::uint32_t mask, std::uint32_t stamp, Fn&& fn) {
    for (ProxyId id : pending_) {
        const Proxy& p = proxies_[id];
        if (!p.alive || !(mask & LayerBit(p.layer)) || queryStamp_[id] == stamp) continue;
        queryStamp_[id] = stamp;
        fn(id);
    }
}

template <class Fn>
void CollisionScene2D::VisitCell(std::size_t cell, const Aabb2& bounds, std::uint32_t mask,
                                 std::uint32_t stamp, Fn&& fn) {
    for (std::uint32_t i = cellStart_[cell], e = cellStart_[cell + 1]; i < e; ++i) {
        if (!(mask & itemBits_[i])) continue;
        const Item& it = items_[i];
        if (!it.box.Overlaps(bounds) || queryStamp_[it.proxy] == stamp || !proxies_[it.proxy].inGrid)
            continue;
        queryStamp_[it.proxy] = stamp;
        fn(it.proxy);
    }
}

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
        const float a0 = c == 0 ? -INFINITY : originA + static_cast<float>(c) * cell;
        const float a1 = c == na - 1 ? INFINITY : originA + static_cast<float>(c + 1) * cell;
        float tlo = 0, thi = len;
        if (std::fabs(da) > 1e-12f) {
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
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4) {
        WalkCells(o, d, len, r, fn);
        return;
    }
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (!fn(static_cast<std::size_t>(y) * nx_ + x, 0.0f)) return;
}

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
        if (!CastAgainst(p.shape, origin, d, best, r, h) || (filter_ && !filter_(p.user))) return;
        // Equal distances (several shapes around the start) resolve to the oldest shape.
        if (found && (h.distance > best || (h.distance == best && p.serial > bestSerial))) return;
        found = true;
        best = h.distance;
        bestSerial = p.serial;
        out = {id, p.user, h};
    };
    VisitPending(mask, stamp, test);
    const Aabb2 swept = SweptBounds(origin, d, len, r);
    VisitLoose(swept, mask, stamp, test);
    VisitCastCells(origin, d, len, r, swept, [&](std::size_t cell, float tEnter) {
        if (found && tEnter > best) return false;
        VisitCell(cell, swept, mask, stamp, test);
        return true;
    });
    return found;
}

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
        if (CastAgainst(p.shape, origin, d, len, r, h) && (!filter_ || filter_(p.user)))
            out.push_back({id, p.user, h});
    };
    VisitPending(mask, stamp, test);
    const Aabb2 swept = SweptBounds(origin, d, len, r);
    VisitLoose(swept, mask, stamp, test);
    VisitCastCells(origin, d, len, r, swept, [&](std::size_t cell, float) {
        VisitCell(cell, swept, mask, stamp, test);
        return true;
    });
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
        if (OverlapsCircle(p.shape, center, r) && (!filter_ || filter_(p.user))) out.push_back(id);
    };
    VisitPending(mask, stamp, test);
    const Aabb2 bounds = Aabb2{center, center}.Expanded(r);
    VisitLoose(bounds, mask, stamp, test);
    int x0, y0, x1, y1;
    CellRange(bounds, x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            VisitCell(static_cast<std::size_t>(y) * nx_ + x, bounds, mask, stamp, test);
}

} // namespace engine
