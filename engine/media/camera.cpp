/*
 * Converts between screen pixels, viewport coordinates and world space using the object's pose,
 * the vertical field of view and the screen size. Both directions go through camera space, where z
 * is the depth along the view axis and the half-angle tangent gives the visible half-height at
 * depth 1. Nothing is cached, so results follow a moved camera or resized screen at once.
 */
#include "engine/media/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"

namespace engine {

namespace {
// A field of view outside (0, 180) has no projection; keep it usable.
float TanHalfFov(float fov) { return std::tan(std::clamp(fov, 1.f, 179.f) * 0.5f * Mathf::Deg2Rad); }
}  // namespace

int Camera::pixelWidth() const { return world().input().screenWidth(); }
int Camera::pixelHeight() const { return world().input().screenHeight(); }

float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.f;
}

Ray Camera::ViewportPointToRay(Vector2 v) const {
  float tanHalf = TanHalfFov(fieldOfView);
  // A point on the plane at depth 1, with the viewport's 0..1 range mapped to -1..1. With a 90
  // degree field of view and aspect 2, (1, 0.5) becomes (2, 0, 1).
  Vector3 local{(v.x * 2.f - 1.f) * tanHalf * aspect(), (v.y * 2.f - 1.f) * tanHalf, 1.f};
  Quaternion rot = transform()->rotation();
  Ray r;
  // The offset uses the unnormalised vector, whose z is 1, so the origin lies exactly on the near
  // plane even for rays near the screen's edge.
  r.origin = transform()->position() + rot * (local * nearClipPlane);
  r.direction = (rot * local).normalized();
  return r;
}

Ray Camera::ScreenPointToRay(Vector2 s) const {
  // A screen without a size counts as one pixel, which avoids dividing by zero.
  float w = static_cast<float>(pixelWidth() > 0 ? pixelWidth() : 1);
  float h = static_cast<float>(pixelHeight() > 0 ? pixelHeight() : 1);
  return ViewportPointToRay(Vector2{s.x / w, s.y / h});
}

Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
  Vector3 l = Quaternion::Inverse(transform()->rotation()) * (p - transform()->position());
  float tanHalf = TanHalfFov(fieldOfView);
  // Points on the camera plane have no projection; report them at the centre.
  if (std::fabs(l.z) < 1e-6f) return {0.5f, 0.5f, l.z};
  // Behind the camera l.z is negative, which mirrors x and y, so such a point can still land
  // within 0..1; callers must check the returned z.
  float nx = l.x / (l.z * tanHalf * aspect());
  float ny = l.y / (l.z * tanHalf);
  return {(nx + 1.f) * 0.5f, (ny + 1.f) * 0.5f, l.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
  Vector3 v = WorldToViewportPoint(p);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  float w = static_cast<float>(pixelWidth() > 0 ? pixelWidth() : 1);
  float h = static_cast<float>(pixelHeight() > 0 ? pixelHeight() : 1);
  float tanHalf = TanHalfFov(fieldOfView);
  // Undoes the perspective divide by scaling x and y with the depth. On a 1920 pixel wide screen x
  // = 960 gives 0, the view axis, at any depth.
  Vector3 local{(s.x / w * 2.f - 1.f) * tanHalf * aspect() * s.z, (s.y / h * 2.f - 1.f) * tanHalf * s.z, s.z};
  return transform()->position() + transform()->rotation() * local;
}

// Disabled or inactive cameras are passed over, so a later tagged one can take their place.
Camera* Camera::main(World& world) {
  for (GameObject* go : world.FindGameObjectsWithTag("MainCamera"))
    for (Camera* c : go->GetComponents<Camera>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras(World& world) { return world.FindObjectsOfType<Camera>(); }

void Camera::Register(TypeBuilder<Camera>& t) {
  t.field<&Camera::fieldOfView>("fieldOfView")
      .field<&Camera::nearClipPlane>("nearClipPlane")
      .field<&Camera::farClipPlane>("farClipPlane");
}

}  // namespace engine
