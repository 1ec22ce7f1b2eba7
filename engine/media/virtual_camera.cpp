/*
 * LateUpdate turns axis input into yaw and pitch on this object, takes the followed position, then
 * copies the pose to a real camera if this one is live. Output chooses that camera and IsLive
 * settles competition for it by priority. The object's own pose is updated even when not live, so
 * a takeover starts from a current pose.
 */
#include "engine/media/virtual_camera.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/media/camera.h"

namespace engine {

void AimAxis::Update(float dt) {
  // Bad input counts as 0, and a non-finite result below leaves the last angle untouched.
  if (!std::isfinite(inputValue)) inputValue = 0.f;
  float v = value + (invert ? -inputValue : inputValue) * maxSpeed * dt;
  if (!std::isfinite(v)) return;
  float range = maxValue - minValue;
  if (wrap && range > 0) {
    // fmod keeps the sign, hence the correction. With -180..180, 190 gives 370, then 10, then
    // -170; exactly 180 becomes -180.
    v = std::fmod(v - minValue, range);
    if (v < 0) v += range;
    v += minValue;
  } else {
    // A wrapping axis whose range is zero or negative also ends up here.
    v = v < minValue ? minValue : (v > maxValue ? maxValue : v);
  }
  value = v;
}

Transform* VirtualCamera::Output() const {
  if (Transform* t = camera.get()) return t;
  if (Transform* t = found_.get()) return t;
  Camera* main = Camera::main(world());
  return main ? main->transform() : nullptr;
}

// Only a strictly higher priority on the same output displaces this camera. Two at priority 10 are
// both live, and the later LateUpdate wins.
bool VirtualCamera::IsLive() const {
  Transform* out = Output();
  if (!out || !isActiveAndEnabled()) return false;
  for (VirtualCamera* v : world().FindObjectsOfType<VirtualCamera>())
    if (v != this && v->priority > priority && v->Output() == out) return false;
  return true;
}

void VirtualCamera::LateUpdate() {
  const Input& in = world().input();
  const float dt = world().time().deltaTime;
  if (useAim) {
    for (AimAxis* a : {&aim.horizontal, &aim.vertical}) {
      // With no axis name, inputValue is never reset here, so a value the game wrote keeps turning
      // the axis until it is changed.
      if (!a->inputAxisName.empty()) a->inputValue = in.GetAxis(a->inputAxisName);
      a->Update(dt);
    }
    transform()->set_rotation(Quaternion::Euler(aim.vertical.value, aim.horizontal.value, 0.f));
  }
  if (Transform* f = Follow.get()) transform()->set_position(f->position());
  if (!IsLive()) return;
  Transform* out = Output();
  // Remembered only once live; otherwise Output would switch whenever another camera became main.
  if (!camera && !found_) found_ = out;
  // When it drives its own object, the pose is already in place.
  if (out == transform()) return;
  out->SetPositionAndRotation(transform()->position(), transform()->rotation());
}

void VirtualCamera::Register(TypeBuilder<VirtualCamera>& t) {
  using V = VirtualCamera;
  t.field<&V::Follow>("Follow").field<&V::camera>("camera").field<&V::priority>("priority").field<&V::useAim>("useAim");
  // The aim axes' settings, flattened: "horizontalMaxSpeed", "verticalInputAxisName", ...
  auto axis = [&t](const char* prefix, AimAxis PovAim::*which) {
    std::string p = prefix;
    auto name = [p](const char* s) { return p + s; };  // the registry copies the name
    // The accessors capture which by value because they are called after this lambda has returned.
    // inputValue is not registered.
    t.template property<float>(name("MaxSpeed").c_str(), [which](const V& v) { return (v.aim.*which).maxSpeed; },
                               [which](V& v, float x) { (v.aim.*which).maxSpeed = x; })
        .template property<std::string>(
            name("InputAxisName").c_str(), [which](const V& v) { return (v.aim.*which).inputAxisName; },
            [which](V& v, const std::string& x) { (v.aim.*which).inputAxisName = x; })
        .template property<float>(name("Value").c_str(), [which](const V& v) { return (v.aim.*which).value; },
                                  [which](V& v, float x) { (v.aim.*which).value = x; })
        .template property<float>(name("MinValue").c_str(), [which](const V& v) { return (v.aim.*which).minValue; },
                                  [which](V& v, float x) { (v.aim.*which).minValue = x; })
        .template property<float>(name("MaxValue").c_str(), [which](const V& v) { return (v.aim.*which).maxValue; },
                                  [which](V& v, float x) { (v.aim.*which).maxValue = x; })
        .template property<bool>(name("Wrap").c_str(), [which](const V& v) { return (v.aim.*which).wrap; },
                                 [which](V& v, bool x) { (v.aim.*which).wrap = x; })
        .template property<bool>(name("Invert").c_str(), [which](const V& v) { return (v.aim.*which).invert; },
                                 [which](V& v, bool x) { (v.aim.*which).invert = x; });
  };
  axis("horizontal", &PovAim::horizontal);
  axis("vertical", &PovAim::vertical);
}

}  // namespace engine
