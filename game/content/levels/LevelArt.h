#pragma once
// Vector art of the level scenes: the sample enemies (noses point down, the way they fly in), rocks,
// pickups, the stand-in ship and the background tiles. Built once and shared.
#include "engine/render/Shape.h"

namespace levelart {

engine::ShapeRef Dart(std::uint32_t trim);    // small arrowhead diver
engine::ShapeRef Hornet(std::uint32_t trim);  // broad gunship with gun ports
engine::ShapeRef Warden(std::uint32_t trim);  // heavy hexagonal carrier
engine::ShapeRef Rock(int variant, bool big); // three shapes per size
engine::ShapeRef Credit();
engine::ShapeRef PowerUp();
engine::ShapeRef MaxPowerUp();
engine::ShapeRef Bolt(); // the stand-in ship's shot
engine::ShapeRef Frame(float w, float h, float line);
engine::ShapeRef Disc(float radius);
engine::ShapeRef WireCircle(float radius, float line);
engine::ShapeRef Skull();
engine::ShapeRef StandInShip();

} // namespace levelart
