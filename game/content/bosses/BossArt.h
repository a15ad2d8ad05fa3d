#pragma once
// Vector art of the bosses: armoured hulls in the area's colours, glowing cores as weak points, turrets,
// ring panels, the drill, and the bosses' shots. Sizes are in world units.
#include <cstdint>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Shape.h"

namespace bosses::art {

struct Palette {
    engine::Color dark, hull, light, trim, glow;
};
Palette Azure();
Palette Crimson();
Palette Ember();

// A hull from its right half (mirrored), shaded top to bottom with a bright rim and panel lines.
engine::ShapeRef Hull(const char* name, const std::vector<engine::Vec2>& rightHalf, const Palette& p);
// A wing or armour plate (not mirrored).
engine::ShapeRef Plate(const char* name, const std::vector<engine::Vec2>& outline, const Palette& p);
// A weak point: a glowing core in an armoured socket.
engine::ShapeRef Core(const char* name, float radius, const Palette& p);
engine::ShapeRef Turret(const char* name, float size, const Palette& p);
engine::ShapeRef Cannon(const char* name, float length, float width, const Palette& p);
engine::ShapeRef Pod(const char* name, float radius, const Palette& p);
engine::ShapeRef Wreckage(const char* name, float size, const Palette& p);
engine::ShapeRef RingPanel(const char* name, const Palette& p);
engine::ShapeRef RingPanelWreck(const char* name, const Palette& p);
engine::ShapeRef Drill(const char* name, const Palette& p);
engine::ShapeRef Ring(const char* name, float radius, float width, engine::Color c);

// Shots: round orbs (the common shot), long bolts, the beam and its warning line.
engine::ShapeRef Orb(const char* name, float radius, engine::Color body, engine::Color core);
engine::ShapeRef Bolt(const char* name, float length, engine::Color body);
engine::ShapeRef Beam(const char* name, float length, float width, engine::Color body);
engine::ShapeRef WarningLine(const char* name, float length, engine::Color c);

} // namespace bosses::art
