#pragma once
// Vector art of the gallery: the interceptor, currency icons, the lock, the check mark, gauges and the
// background tiles. Built once and shared.
#include "engine/render/Shape.h"

namespace gallery::art {

engine::ShapeRef Interceptor();
engine::ShapeRef Drone();
engine::ShapeRef EnemyBullet();
engine::ShapeRef Coin();
engine::ShapeRef Gem();
engine::ShapeRef Bolt();
engine::ShapeRef Lock();
engine::ShapeRef Check();
engine::ShapeRef Ring(float width);
engine::ShapeRef Planet();
engine::ShapeRef Halo();
engine::ShapeRef NebulaTile();
engine::ShapeRef StarTile(unsigned seed, int count, float maxSize);

} // namespace gallery::art
