#pragma once
// Procedural art of the level backgrounds: nebula and star tiles, planets, stations, wreckage and the small
// drifting decorations. Every piece is built from a few parameters, so each area can have its own hue.
#include <cstdint>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Shape.h"

namespace scenery::art {

struct Cloud {
    engine::Vec2 centre; // tile space, [0, 1]
    engine::Vec2 radius; // tile space
    engine::Color color; // alpha: brightness at the core
};

// Soft clouds in a tile that wraps vertically; `aspect` = tile width / height keeps round shapes round.
engine::ShapeRef NebulaTile(const char* name, const std::vector<Cloud>& clouds, float aspect);
// `count` random clouds of the given colours around the tile, drawn from `seed`.
std::vector<Cloud> RandomClouds(std::uint32_t seed, int count, const std::vector<engine::Color>& colors,
                                float minRadius, float maxRadius, float alpha);
// Stars in a tile that wraps vertically; sizes are fractions of the tile height.
engine::ShapeRef StarTile(const char* name, std::uint32_t seed, int count, float maxSize, float aspect,
                          engine::Color tint, const engine::ShapeRef& under = nullptr);

// Scenery spawned with a background (local units, about 1 = radius).
struct PlanetLook {
    engine::Color body{0.2f, 0.4f, 0.7f, 1};
    engine::Color light{0.7f, 0.9f, 1, 1}; // the lit rim and the atmosphere
    engine::Color ring{0, 0, 0, 0};        // transparent: no ring
    float ringTilt = -0.32f;               // radians
    int bands = 0;                         // cloud bands of a gas giant
    int craters = 0;
    int clouds = 0; // white weather swirls of a living world
    int cracks = 0; // glowing fissures of a molten world
    engine::Color glowColor{1, 0.5f, 0.15f, 1};
    int cities = 0; // clusters of lights on the night side
    engine::Color cityColor{1, 0.85f, 0.5f, 1};
    float citySize = 1; // bigger for a small planet, so its towns still read
    float night = 0.7f; // darkness of the night side, up to about 1.2 for a thin crescent
    float glow = 0.25f; // the atmosphere's halo
    std::uint32_t seed = 1;
};
engine::ShapeRef Planet(const PlanetLook& look);

// Many small pieces along a gently curved band: an asteroid belt, or a field of wreckage.
struct FieldLook {
    std::uint32_t seed = 1;
    int count = 40;
    float length = 4, width = 0.35f, curve = 0.3f;
    engine::Color dark{0.2f, 0.22f, 0.3f, 1}, light{0.6f, 0.7f, 0.9f, 1};
    engine::Color dust{0.3f, 0.4f, 0.8f, 0.08f};
    bool wreckage = false;
};
engine::ShapeRef Field(const FieldLook& look);
// A long glowing band of gas with dark dust lanes and a sprinkle of young stars, along x.
engine::ShapeRef NebulaBand(std::uint32_t seed, engine::Color a, engine::Color b, float length, float width);
// A big comet: head at the origin, tails up along +y.
engine::ShapeRef GreatComet(engine::Color head, engine::Color tail);
// A ring gate with its glowing field.
engine::ShapeRef Gate(engine::Color hull, engine::Color trim, engine::Color field);
// A black hole with its accretion disc.
engine::ShapeRef BlackHole(engine::Color hot, engine::Color cool);
// Two trusses with a ship being built between them.
engine::ShapeRef Shipyard(std::uint32_t seed, engine::Color hull, engine::Color trim, engine::Color lights);
engine::ShapeRef Station(engine::Color hull, engine::Color trim, engine::Color lights);
engine::ShapeRef Wreck(std::uint32_t seed, engine::Color hull, engine::Color trim);
engine::ShapeRef Star(engine::Color core, engine::Color corona);

// Drifting decorations (about 0.1-0.4 units across).
engine::ShapeRef Rock(std::uint32_t seed, engine::Color dark, engine::Color light);
engine::ShapeRef Shard(std::uint32_t seed, engine::Color color);
engine::ShapeRef Plate(std::uint32_t seed, engine::Color hull, engine::Color trim);
engine::ShapeRef Girder(engine::Color color);
engine::ShapeRef Comet(engine::Color head, engine::Color tail);

} // namespace scenery::art
