#pragma once
// What animation clips can drive on drawables and interface elements: colours, alpha, emission, fills, glow
// intensity, line widths, rect positions and sizes. Registered once at start-up (a second call does nothing).
//   kinds: ShapeRenderer, ScrollingLayer, LineRenderer, TrailRenderer, ParticleSystem, Glow, Camera,
//          CanvasGroup, Image, Text, RectTransform
namespace engine::ui {

void RegisterAnimProperties();

} // namespace engine::ui
