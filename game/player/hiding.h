#pragma once
// Hiding spots: inside the volume a tap swaps the character for a fixed hiding camera; on the
// camera a tap swaps back.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class AudioClip;
}

namespace game {

/// The primary pointer went down this frame (a tap on the phone, a click on the desktop).
bool PrimaryPointerDown(const engine::World& w);

class Hiding_System : public engine::Component {
 public:
  /// What hides while hiding, the hiding camera, the sound, the hint near the spot and the
  /// hint while hiding.
  engine::Handle<engine::GameObject> Player, HidingCamera;
  const engine::AudioClip* Sound = nullptr;
  engine::Handle<engine::GameObject> text, text2;
  /// A player is in the volume and may hide.
  bool activateTrigger = false;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  static void Register(engine::TypeBuilder<Hiding_System>& t);
};

class Hiding_cam : public engine::Component {
 public:
  engine::Handle<engine::GameObject> Player, HidingCamera;
  const engine::AudioClip* Sound = nullptr;
  engine::Handle<engine::GameObject> text2;

  void OnEnable() override;
  void Start() override;
  void Update() override;
  static void Register(engine::TypeBuilder<Hiding_cam>& t);

 private:
  /// The frame the camera was shown in: the tap that hid the player does not also end it.
  long shownFrame_ = -1;
};

}  // namespace game
