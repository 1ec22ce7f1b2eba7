#pragma once
// The start screen's buttons: start fades out and opens the lobby a second later; exit quits.
#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

class MenuLoader : public engine::Component {
 public:
  /// The start screen's animator and audio source, taken from its own object.
  engine::Handle<engine::Animator> anim;
  /// A second animator faded with it (content).
  engine::Handle<engine::Animator> animtwo;
  /// The start sound (content).
  const engine::AudioClip* din = nullptr;
  /// The menu music, stopped on start (content).
  engine::Handle<engine::AudioSource> audio1;
  engine::Handle<engine::AudioSource> audio;

  void Start() override;
  /// Stops the music, plays the sound and the fades, and loads scene 1 one second later.
  void OnClickStart();
  /// Quits the application.
  void OnClickExit();

  static void Register(engine::TypeBuilder<MenuLoader>& t);

 private:
  engine::Coroutine LoadLobbySoon();
};

}  // namespace game
