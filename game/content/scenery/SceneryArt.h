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
engine::ShapeRef RingedPlanet(engine::Color body, engine::Color light, engine::Color ring);
engine::ShapeRef Moon(engine::Color body, engine::Color light);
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
