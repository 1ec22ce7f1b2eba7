#pragma once
// Sound events the character's animations call: footsteps and crawl movements (heard on the
// owner's client only) and door pushes (heard everywhere).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace net {
class NetworkView;
}

namespace game {

class CustomCharacterController;

class stepsound : public engine::Component {
 public:
  /// 0: running step, 1: walking step.
  std::vector<const engine::AudioClip*> clips;
  /// 0: crawling inside a vent, 1: crawling elsewhere.
  std::vector<const engine::AudioClip*> crawlClips;
  const engine::AudioClip* doorClip = nullptr;
  engine::Handle<engine::AudioSource> audioSource;
  engine::Handle<CustomCharacterController> _player;
  engine::Handle<net::NetworkView> _netView;

  void Awake() override;
  void Step();
  void RunStep();
  void CrawlStep();
  void OpenDoor();
  /// An entry of `clips`, uniformly; null when there are none.
  const engine::AudioClip* GetRandomClip();

  static void Register(engine::TypeBuilder<stepsound>& t);

 private:
  bool Owner() const;
  void Play(const engine::AudioClip* clip, float volume);
};

}  // namespace game
