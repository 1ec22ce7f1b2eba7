#pragma once
// A light source: kind, intensity, range, colour (switched with the component's enabled flag).
#include "engine/core/reflection.h"
#include "engine/math/color.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
 public:
  LightType type = LightType::Point;
  float intensity = 1.f;
  /// Metres (point and spot lights).
  float range = 10.f;
  /// Degrees (spot lights).
  float spotAngle = 30.f;
  Color color = Color::white();
  /// 0..1: how far a flame's brightness wavers below `intensity` when drawn (0: steady).
  float flicker = 0.f;
  static void Register(TypeBuilder<Light>& t);
};

}  // namespace engine

LANTERNS_ENUM(engine::LightType, "Directional", "Point", "Spot");
