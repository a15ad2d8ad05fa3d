#pragma once
// Which picture the enemy shots wear: their normal warm look or the high-contrast one the player can choose.
// Every shot template is given both; a change of the option swaps the templates and every copy in the world
// (flying or pooled) at once, so no shot keeps the old look.
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/Drawables.h"
#include "engine/render/Shape.h"
#include "engine/render/Sprites.h"

namespace combat::content {

class ShotLooks {
public:
    explicit ShotLooks(engine::World& world);
    ~ShotLooks();
    ShotLooks(const ShotLooks&) = delete;
    ShotLooks& operator=(const ShotLooks&) = delete;
    static ShotLooks& Of(engine::World& world) { return world.Service<ShotLooks>(); }

    // Gives a shot template's renderer the picture for the current option and remembers the pair.
    void Dress(engine::SpriteRenderer& r, engine::ShapeRef normal, engine::ShapeRef contrast);
    void Dress(engine::ShapeRenderer& r, engine::ShapeRef normal, engine::ShapeRef contrast);
    // Puts every shot of the world in the normal or the high-contrast look.
    void Apply(bool highContrast);
    bool HighContrast() const { return contrast_; }

private:
    struct Pair {
        engine::ShapeRef normal, contrast;
    };
    const engine::ShapeRef* Twin(const engine::ShapeRef& shape) const;
    template <class R>
    void Swap(R& r) const;

    engine::World& world_;
    std::vector<Pair> pairs_;
    std::vector<engine::Ref<engine::SpriteRenderer>> sprites_;
    std::vector<engine::Ref<engine::ShapeRenderer>> shapes_;
    bool contrast_ = false;
    engine::Event<>::Id subscription_ = 0;
};

} // namespace combat::content
