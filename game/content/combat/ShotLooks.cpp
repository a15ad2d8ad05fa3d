/*
 * Dresses shot renderers for the current option and re-dresses them when it changes. Dress records
 * each pair of shapes; the option's event calls Apply, which flips contrast_ and trades shapes
 * through Twin. Copies are recognised by their shape alone, so renderers with other shapes stay as
 * they are.
 */
#include "game/content/combat/ShotLooks.h"

#include "game/shell/AccessOptions.h"

namespace combat::content {

using namespace engine;

ShotLooks::ShotLooks(World& world)
    : world_(world), contrast_(AccessOptions::HighContrastBullets()) {
    subscription_ = AccessOptions::Changed().Add([this] { Apply(AccessOptions::HighContrastBullets()); });
}

ShotLooks::~ShotLooks() {
    // The handler holds a bare this, so it must go before the object does.
    AccessOptions::Changed().Remove(subscription_);
}

void ShotLooks::Dress(SpriteRenderer& r, ShapeRef normal, ShapeRef contrast) {
    r.shape = contrast_ ? contrast : normal;
    pairs_.push_back({std::move(normal), std::move(contrast)});
    sprites_.emplace_back(&r);
}

void ShotLooks::Dress(ShapeRenderer& r, ShapeRef normal, ShapeRef contrast) {
    r.shape = contrast_ ? contrast : normal;
    pairs_.push_back({std::move(normal), std::move(contrast)});
    shapes_.emplace_back(&r);
}

const ShapeRef* ShotLooks::Twin(const ShapeRef& shape) const {
    for (const Pair& p : pairs_) {
        if (contrast_ && shape == p.normal) return &p.contrast;
        if (!contrast_ && shape == p.contrast) return &p.normal;
    }
    return nullptr;
}

template <class R>
void ShotLooks::Swap(R& r) const {
    if (!r.shape) return;
    if (const ShapeRef* t = Twin(r.shape)) r.shape = *t;
}

void ShotLooks::Apply(bool highContrast) {
    if (highContrast == contrast_) return;
    // Set before the swaps, because Twin reads it to know which way to trade.
    contrast_ = highContrast;
    for (const auto& s : sprites_)
        if (SpriteRenderer* r = s.Get()) Swap(*r);
    for (const auto& s : shapes_)
        if (ShapeRenderer* r = s.Get()) Swap(*r);
    // A template met again here already wears the new shape, which Twin does not trade back.
    world_.ForEach<SpriteRenderer>([this](SpriteRenderer& r) { Swap(r); }, true);
    world_.ForEach<ShapeRenderer>([this](ShapeRenderer& r) { Swap(r); }, true);
}

} // namespace combat::content
