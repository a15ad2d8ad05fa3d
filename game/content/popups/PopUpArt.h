#pragma once
// Vector icons of the dialogs: token gem, rating star, play (advertisement), close cross, privacy shield,
// the warning sign of the notices and the emblems of our other games.
#include "engine/render/Shape.h"

namespace popup_art {

engine::ShapeRef Gem();
// A rating star, lit or empty.
engine::ShapeRef Star(bool lit);
engine::ShapeRef Play();
engine::ShapeRef Cross();
engine::ShapeRef Shield();
engine::ShapeRef Warning();
// A ring of dots fading round, for the wait overlay's spinner.
engine::ShapeRef Spinner();
// One emblem per slot of the other-games row (0..3).
engine::ShapeRef GameEmblem(int slot);

} // namespace popup_art
