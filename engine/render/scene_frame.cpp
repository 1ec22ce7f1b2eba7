#include "engine/render/scene_frame.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "engine/media/post_process.h"
#include "engine/physics/collider.h"
#include "engine/render/look.h"

namespace engine {

namespace {

/// Translation * rotation * scale, column-major.
Matrix4 Trs(Vector3 t, Quaternion q, Vector3 s) {
  // Each local axis is scaled, then rotated, to form one column; with s = (2, 1, 1) and no
  // rotation the first column is (2, 0, 0).
  Vector3 cx = q * Vector3{s.x, 0, 0}, cy = q * Vector3{0, s.y, 0}, cz = q * Vector3{0, 0, s.z};
  return {cx.x, cx.y, cx.z, 0, cy.x, cy.y, cy.z, 0, cz.x, cz.y, cz.z, 0, t.x, t.y, t.z, 1};
}

Vector3 Axis(int direction) {
  return direction == 0 ? Vector3{1, 0, 0} : direction == 2 ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
}

/// Turns the unit cylinder's y axis onto a capsule's axis.
Quaternion AxisRotation(int direction) {
  if (direction == 0) return Quaternion::AngleAxis(90, {0, 0, 1});
  if (direction == 2) return Quaternion::AngleAxis(90, {1, 0, 0});
  return Quaternion::identity();
}

void AddShape(const WorldShape& s, const Look& look, Color color, int texture, std::vector<DrawInstance>& out) {
  auto add = [&](MeshKind m, Matrix4 model) { out.push_back({m, model, color, look.emissive, texture}); };
  switch (s.kind) {
    case ColliderShapeKind::Box:
      add(MeshKind::Box, Trs(s.position, s.rotation, s.halfExtents * 2.f));
      break;
    case ColliderShapeKind::Sphere:
      add(MeshKind::Sphere, Trs(s.position, s.rotation, Vector3{1, 1, 1} * (s.radius * 2.f)));
      break;
    case ColliderShapeKind::Capsule: {
      float d = s.radius * 2.f;
      Vector3 axis = s.rotation * Axis(s.direction);
      add(MeshKind::Cylinder,
          Trs(s.position, s.rotation * AxisRotation(s.direction), {d, std::max(s.halfHeight * 2.f, 0.f), d}));
      Vector3 top = s.position + axis * s.halfHeight, bottom = s.position - axis * s.halfHeight;
      add(MeshKind::Sphere, Trs(top, s.rotation, {d, d, d}));
      add(MeshKind::Sphere, Trs(bottom, s.rotation, {d, d, d}));
      if (look.head) {
        // A head that sits on the body's upper cap and stands out of it a little.
        float hd = d * 0.8f;
        add(MeshKind::Sphere, Trs(top + axis * (s.radius * 0.45f), s.rotation, {hd, hd, hd}));
      }
      break;
    }
  }
}

/// 0..1, a flame's waver at `t` seconds: a few unrelated slow and quick sines, so it never
/// repeats visibly; `seed` keeps two flames out of step.
float Flame(double t, float seed) {
  double a = std::sin(t * 7.3 + seed) * 0.5 + std::sin(t * 13.1 + seed * 2.7) * 0.3 + std::sin(t * 23.7 + seed * 5.1) * 0.2;
  return static_cast<float>(a * 0.5 + 0.5);
}

// Inverts the camera's pose directly: a rotation's inverse is its transpose, and the translation
// is the position projected on each axis and negated. The camera's scale is left out.
Matrix4 ViewOf(const Transform& cam) {
  Quaternion q = cam.rotation();
  Vector3 p = cam.position();
  Vector3 r = q * Vector3{1, 0, 0}, u = q * Vector3{0, 1, 0}, fw = q * Vector3{0, 0, 1};
  // Rows: the camera's right, up and backward (GL looks down -z), then the translation.
  return {r.x, u.x, -fw.x, 0, r.y, u.y, -fw.y, 0, r.z, u.z, -fw.z, 0,
          -Vector3::Dot(r, p), -Vector3::Dot(u, p), Vector3::Dot(fw, p), 1};
}

Matrix4 Perspective(float fovDeg, float aspect, float nearZ, float farZ) {
  // A field of view of 90 degrees gives f = 1. The clamp keeps the half angle off 0 and 90
  // degrees, where f would be infinite or zero.
  float f = 1.f / std::tan(std::clamp(fovDeg, 1.f, 179.f) * 0.5f * Mathf::Deg2Rad);
  nearZ = std::max(nearZ, 0.001f);
  // Far must stay beyond near, as their difference is the divisor below.
  farZ = std::max(farZ, nearZ * 1.01f);
  Matrix4 m{};
  m[0] = f / aspect;
  m[5] = f;
  m[10] = (farZ + nearZ) / (nearZ - farZ);
  m[11] = -1;
  m[14] = 2 * farZ * nearZ / (nearZ - farZ);
  return m;
}

}  // namespace

SceneFrame BuildSceneFrame(World& world, int width, int height) {
  SceneFrame f;
  RenderSettings defaults;
  const RenderSettings* rs = world.FindObjectOfType<RenderSettings>();
  if (!rs) rs = &defaults;
  f.ambient = rs->ambientLight;
  f.fogColor = rs->fogColor;
  f.fogStart = rs->fogStart;
  f.fogEnd = std::max(rs->fogEnd, rs->fogStart + 0.01f);

  Camera* cam = Camera::main(world);
  if (!cam) return f;
  f.hasCamera = true;
  f.cameraPosition = cam->transform()->position();
  f.view = ViewOf(*cam->transform());
  float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.f;
  f.projection = Perspective(cam->fieldOfView, aspect, cam->nearClipPlane, cam->farClipPlane);

  // First person: the body the camera sits in (the camera's object and its ancestors) is not
  // drawn, or the view would be the inside of one's own head.
  auto carriesCamera = [&](const GameObject* go) {
    for (const Transform* t = cam->transform(); t; t = t->parent())
      if (t->gameObject() == go) return true;
    return false;
  };
  // One's own body parts are hidden from the camera of the character they belong to.
  const Transform* camRoot = cam->transform();
  while (camRoot->parent()) camRoot = camRoot->parent();
  auto rootOf = [](const Transform* t) {
    while (t->parent()) t = t->parent();
    return t;
  };
  std::map<std::string, int> textureIndex;
  for (Look* look : world.FindObjectsOfType<Look>()) {
    if (carriesCamera(look->gameObject())) continue;
    if (look->firstPersonHidden && rootOf(look->transform()) == camRoot) continue;
    Color color = look->color;
    if (look->inheritColor && look->transform()->parent())
      if (const Look* above = look->transform()->parent()->gameObject()->GetComponentInParent<Look>())
        color = {look->color.r * above->color.r, look->color.g * above->color.g, look->color.b * above->color.b,
                       look->color.a * above->color.a};
    int texture = -1;
    if (!look->texture.empty()) {
      auto it = textureIndex.try_emplace(look->texture, static_cast<int>(f.textures.size())).first;
      if (it->second == static_cast<int>(f.textures.size())) f.textures.push_back(look->texture);
      texture = it->second;
    }
    // The solid colliders give the shape; with all of them switched off (an item in a hand
    // collides with nothing) their shapes still do. Beside a solid body, triggers are reach
    // (a torch's warmth, a monster's hearing) and not drawn; an object of triggers alone (a
    // hiding spot) shows them.
    std::vector<Collider*> solid, triggers;
    for (Collider* c : look->gameObject()->GetComponents<Collider>()) (c->isTrigger ? triggers : solid).push_back(c);
    if (solid.empty()) solid = triggers;
    bool anyEnabled = std::any_of(solid.begin(), solid.end(), [](const Collider* c) { return c->enabled(); });
    if (look->drawShape)
      for (Collider* c : solid)
        if (c->enabled() || !anyEnabled) AddShape(c->worldShape(), *look, color, texture, f.instances);
    if (solid.empty() && look->drawShape) {
      const Transform& t = *look->transform();
      Vector3 sc = t.lossyScale();
      f.instances.push_back({look->mesh, Trs(t.position(), t.rotation(), {sc.x * look->size.x, sc.y * look->size.y,
                                                                         sc.z * look->size.z}),
                             color, look->emissive, texture});
    }
  }

  for (Light* l : world.FindObjectsOfType<Light>()) {
    DrawLight d;
    d.position = l->transform()->position();
    d.direction = l->transform()->forward();
    float intensity = std::max(l->intensity, 0.f);
    if (l->flicker > 0) {
      auto seed = static_cast<float>(l->gameObject()->GetInstanceID() % 997);
      intensity *= 1.f - std::clamp(l->flicker, 0.f, 1.f) * Flame(world.time().time, seed);
    }
    d.color = Vector3{l->color.r, l->color.g, l->color.b} * intensity;
    d.range = l->type == LightType::Directional ? 0.f : std::max(l->range, 0.01f);
    d.spotCos = l->type == LightType::Spot ? std::cos(std::clamp(l->spotAngle, 1.f, 179.f) * 0.5f * Mathf::Deg2Rad) : -1.f;
    f.lights.push_back(d);
  }
  // Keep the lights that reach nearest the camera.
  auto reach = [&](const DrawLight& d) {
    return d.range == 0 ? -1e9f : Vector3::Distance(d.position, f.cameraPosition) - d.range;
  };
  std::stable_sort(f.lights.begin(), f.lights.end(),
                   [&](const DrawLight& a, const DrawLight& b) { return reach(a) < reach(b); });
  if (f.lights.size() > static_cast<std::size_t>(kMaxDrawLights)) f.lights.resize(kMaxDrawLights);

  for (PostProcessVolume* v : world.FindObjectsOfType<PostProcessVolume>()) {
    if (!v->isGlobal) continue;
    float w = std::clamp(v->weight, 0.f, 1.f);
    if (v->profile.vignette.enabled) f.vignette += w * std::max(v->profile.vignette.intensity, 0.f);
    if (v->profile.ambientOcclusion.enabled) f.darken += w * std::max(v->profile.ambientOcclusion.intensity, 0.f) * 0.5f;
    float tint = w * std::clamp(v->profile.screenTint.intensity, 0.f, 1.f);
    if (tint > f.tint.a) f.tint = {v->profile.screenTint.color.r, v->profile.screenTint.color.g, v->profile.screenTint.color.b, tint};
  }
  f.vignette = std::clamp(f.vignette, 0.f, 1.f);
  f.darken = std::clamp(f.darken, 0.f, 0.9f);
  return f;
}

}  // namespace engine
