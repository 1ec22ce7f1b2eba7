#pragma once
// The view camera: a perspective projection from its object's pose, used to turn screen
// points into rays (taps) and world points into screen points. The screen size comes from the
// world's input; screen pixels start at the bottom-left corner.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class World;

/// A half-line: origin and unit direction.
struct Ray {
  Vector3 origin;
  Vector3 direction;
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  /// Vertical field of view in degrees.
  float fieldOfView = 60.f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;

  /// Width over height of the world's screen.
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  /// A ray from the near plane through the screen pixel (x, y); z is ignored.
  Ray ScreenPointToRay(Vector2 screen) const;
  Ray ScreenPointToRay(Vector3 screen) const { return ScreenPointToRay(Vector2{screen.x, screen.y}); }
  /// The same with viewport coordinates: (0, 0) bottom-left, (1, 1) top-right.
  Ray ViewportPointToRay(Vector2 viewport) const;
  Ray ViewportPointToRay(Vector3 viewport) const { return ViewportPointToRay(Vector2{viewport.x, viewport.y}); }
  /// Screen pixel of a world point; z is its depth in front of the camera (negative behind).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// Viewport position of a world point; z is its depth in front of the camera.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  /// The world point at screen pixel (x, y) and depth z in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;

  /// The first active, enabled camera on an object tagged "MainCamera"; null when none.
  static Camera* main(World& world);
  /// Every active, enabled camera, in creation order.
  static std::vector<Camera*> allCameras(World& world);

  static void Register(TypeBuilder<Camera>& t);
};

}  // namespace engine
