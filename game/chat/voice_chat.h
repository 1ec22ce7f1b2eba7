#pragma once
// The talk button's push-to-talk: each press flips the switch, and every frame the recorder's
// transmission and the button's look follow it ("voicechat2" while talking, "voicechat" not).
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Animator;
}
namespace net {
class NetworkView;
}
namespace platform::voice {
class Recorder;
}

namespace game {

class voiceChat : public engine::Component {
 public:
  /// This component's network view, taken before the first frame.
  engine::Handle<net::NetworkView> view;
  /// The voice recorder whose transmission follows the switch (content).
  engine::Handle<platform::voice::Recorder> Recorder;
  /// Whether the player is talking.
  bool pushToCall = false;
  /// The talk button's animator (content).
  engine::Handle<engine::Animator> AnimButton;

  /// The talk button: flips pushToCall.
  void _Call();

  void Start() override;
  void Update() override;
  static void Register(engine::TypeBuilder<voiceChat>& t);
};

}  // namespace game
