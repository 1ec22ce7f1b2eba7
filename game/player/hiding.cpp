/*
 * Swaps a character for a fixed camera and back by taps. Hiding_System is armed while the local
 * player's body is in its trigger; a tap then shows the camera, hides the character and disarms
 * the spot. From there Hiding_cam waits for the next tap and undoes the swap. Where the level
 * names no character, the one found at the tap is handed to Hiding_cam before its camera is shown,
 * so both act on the same object.
 */
#include "game/player/hiding.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/physics/collider.h"
#include "game/common/local_player.h"
#include "game/player/player_visability.h"

namespace game {

namespace {
void Show(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

// A body with PlayerVisability goes through SetHidden, which does nothing on a copy this client
// does not own.
void ShowHidden(const engine::Handle<engine::GameObject>& go, bool on) {
  if (!go) return;
  if (auto* body = go->GetComponent<PlayerVisability>()) body->SetHidden(!on);
  else go->SetActive(on);
}

// Of the touches only the first is looked at, so a second finger landing while the first is held
// down does not count through this path.
bool PrimaryPointerDown(const engine::World& w) {
  const engine::Input& in = w.input();
  if (in.GetMouseButtonDown(0)) return true;
  return in.touchCount() > 0 && in.GetTouch(0).phase == engine::TouchPhase::Began;
}

void Hiding_System::Start() {
  // Must be noted before Update can fill Player in; a character found at a tap would otherwise
  // pass for one the level named.
  authoredPlayer_ = Player.get() != nullptr;
  Show(text, false);
  Show(text2, false);
  Show(HidingCamera, false);
  ShowHidden(Player, true);
  activateTrigger = false;
}

namespace {
/// Only the local player hides here: another player's body in the spot must not let this
/// client's tap hide its own player elsewhere.
bool LocalBody(const engine::Collider& other) { return other.CompareTag("Player") && IsOwnedHere(other); }
}  // namespace

void Hiding_System::OnTriggerEnter(engine::Collider& other) {
  if (!LocalBody(other)) return;
  activateTrigger = true;
  Show(text, true);
  if (PrimaryPointerDown(world())) Show(text, false);
}

void Hiding_System::OnTriggerExit(engine::Collider& other) {
  if (!LocalBody(other)) return;
  activateTrigger = false;
  Show(text, false);
}

void Hiding_System::Update() {
  if (!activateTrigger || !PrimaryPointerDown(world())) return;
  if (!authoredPlayer_) {
    Player = engine::Handle<engine::GameObject>(FindLocalPlayer(world()));
    // The camera brings back what went in here.
    if (auto* cam = HidingCamera ? HidingCamera->GetComponent<Hiding_cam>() : nullptr) cam->Player = Player;
  }
  Show(HidingCamera, true);
  ShowHidden(Player, false);
  Show(_controls, false);
  // Disarmed here because the character is now hidden; only OnTriggerEnter arms the spot again, so
  // the tap that ends the hiding is not taken for a new one.
  activateTrigger = false;
  Show(text, false);
  Show(text2, true);
  engine::AudioSource::PlayClipAtPoint(world(), Sound, transform()->position());
}

// Hiding a character that is already hidden is harmless: SetHidden returns early and sends
// nothing.
void Hiding_cam::Start() {
  Show(HidingCamera, true);
  ShowHidden(Player, false);
}

void Hiding_cam::OnEnable() { shownFrame_ = world().time().frameCount; }

void Hiding_cam::Update() {
  // Shown in frame 100, this may still run in frame 100 with the same press down; it answers taps
  // from frame 101 on.
  if (shownFrame_ == world().time().frameCount || !PrimaryPointerDown(world())) return;
  Show(text2, false);
  ShowHidden(Player, true);
  Show(_controls, true);
  Show(HidingCamera, false);
  engine::AudioSource::PlayClipAtPoint(world(), Sound, transform()->position());
}

void Hiding_cam::OnPlayerEnteredRoom(const net::Player&) {
  engine::GameObject* hidden = Player.get();
  auto* body = hidden ? hidden->GetComponent<PlayerVisability>() : nullptr;
  // The explicit Others target gets past SetHidden's early return, which drops a repeated state
  // only when it is meant for All.
  if (body && body->hidden()) body->SetHidden(true, net::RemoteTarget::Others);
}

void Hiding_System::Register(engine::TypeBuilder<Hiding_System>& t) {
  t.field<&Hiding_System::Player>("Player")
      .field<&Hiding_System::HidingCamera>("HidingCamera")
      .field<&Hiding_System::Sound>("Sound")
      .field<&Hiding_System::text>("text")
      .field<&Hiding_System::text2>("text2")
      .field<&Hiding_System::activateTrigger>("activateTrigger", engine::kDump)
      .field<&Hiding_System::_controls>("_controls");
}

void Hiding_cam::Register(engine::TypeBuilder<Hiding_cam>& t) {
  t.field<&Hiding_cam::Player>("Player")
      .field<&Hiding_cam::HidingCamera>("HidingCamera")
      .field<&Hiding_cam::Sound>("Sound")
      .field<&Hiding_cam::text2>("text2")
      .field<&Hiding_cam::_controls>("_controls");
}

}  // namespace game
