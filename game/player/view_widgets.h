#pragma once
// Small interface helpers: drag-to-rotate a shown model, a one-off layout refresh, the
// per-language choice among four versions of a button, and the frame-rate setting.
#include <string>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Camera;
}

namespace game {

/// The frame-rate wish of a client, read by the window that paces frames.
struct FrameRate {
  /// 0 = vertical sync off.
  int vSyncCount = 1;
  /// Frames per second to aim at; -1 = the platform's default.
  int targetFrameRate = -1;
};

/// Sets vertical sync off and the target to 60 frames per second.
void UnlockFrameRate(engine::World& w);

class rotationObject : public engine::Component {
 public:
  /// Ray length of the test that a drag starts on the object.
  static constexpr float kRayLength = 10000.f;
  int targetLayer = 0;
  float rotationRate = 3.f;
  bool xRotation = false, yRotation = false, invertX = false, invertY = false, touchAnywhere = false;
  /// The pointer position at the last frame.
  float m_previousX = 0.f, m_previousY = 0.f;
  engine::Handle<engine::Camera> m_camera;
  /// A drag is under way.
  bool m_rotating = false;

  void Awake() override;
  void Update() override;
  static void Register(engine::TypeBuilder<rotationObject>& t);
};

/// Hides and shows `BUTTONLIST` once, 0.06 s after start, so its layout is rebuilt.
class fixedposition : public engine::Component {
 public:
  engine::Handle<engine::GameObject> BUTTONLIST;
  void Start() override;
  static void Register(engine::TypeBuilder<fixedposition>& t);

 private:
  engine::Coroutine Refresh();
};

/// Shows the version of a button for the stored language, every frame.
/// (Scenes know it as "Filtringbutton".)
class LanguageButtonSwitch : public engine::Component {
 public:
  std::string language;
  engine::Handle<engine::GameObject> dropEu, dropRu, dropPor, dropUkr;
  void Update() override;
  static void Register(engine::TypeBuilder<LanguageButtonSwitch>& t);
};
/// The design's name for it, which scenes and templates also use.
using Filtringbutton = LanguageButtonSwitch;

class FPSUnlock : public engine::Component {
 public:
  void Awake() override;
};

class fpslock : public engine::Component {
 public:
  void Start() override;
};

}  // namespace game
