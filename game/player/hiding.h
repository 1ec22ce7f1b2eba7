#pragma once
// Hiding spots: inside the volume a tap swaps the character for a fixed hiding camera; on the
// camera a tap swaps back. The character goes from every client while it hides, so no monster
// sees or reaches it.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "net/room_callbacks.h"

namespace engine {
class AudioClip;
}

namespace game {

/// The primary pointer went down this frame (a tap on the phone, a click on the desktop).
bool PrimaryPointerDown(const engine::World& w);

/// Shows or hides what a hiding spot hides: a character through its own client, on every
/// client; any other object here alone.
void ShowHidden(const engine::Handle<engine::GameObject>& go, bool on);

class Hiding_System : public engine::Component {
 public:
  /// What hides while hiding (when the level names nothing, the character of the player who
  /// taps, found at the tap: characters arrive after the level), the hiding camera, the sound,
  /// the hint near the spot and the hint while hiding.
  engine::Handle<engine::GameObject> Player, HidingCamera;
  const engine::AudioClip* Sound = nullptr;
  engine::Handle<engine::GameObject> text, text2;
  /// A player is in the volume and may hide.
  bool activateTrigger = false;
  /// The level's touch controls: they go with the character, as there is nobody to steer.
  engine::Handle<engine::GameObject> _controls;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  static void Register(engine::TypeBuilder<Hiding_System>& t);

 private:
  /// The level named what hides here; otherwise it is the local character, taken at each tap.
  bool authoredPlayer_ = false;
};

class Hiding_cam : public engine::Component, public net::RoomCallbacks {
 public:
  engine::Handle<engine::GameObject> Player, HidingCamera;
  const engine::AudioClip* Sound = nullptr;
  engine::Handle<engine::GameObject> text2;
  /// The level's touch controls, shown again with the character.
  engine::Handle<engine::GameObject> _controls;

  void OnEnable() override;
  void Start() override;
  void Update() override;
  /// A player who comes in while this spot is in use must not see the hidden character either.
  void OnPlayerEnteredRoom(const net::Player& newPlayer) override;
  static void Register(engine::TypeBuilder<Hiding_cam>& t);

 private:
  /// The frame the camera was shown in: the tap that hid the player does not also end it.
  long shownFrame_ = -1;
};

}  // namespace game
