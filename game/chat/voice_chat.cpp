#include "game/chat/voice_chat.h"

#include "engine/core/game_object.h"
#include "engine/media/animator.h"
#include "net/network_view.h"
#include "platform/voice/recorder.h"

namespace game {

void voiceChat::Start() {
  view = gameObject()->GetComponent<net::NetworkView>();
  if (Recorder) Recorder->TransmitEnabled = false;
  pushToCall = false;
}

void voiceChat::Update() {
  if (Recorder) Recorder->TransmitEnabled = pushToCall;
  // Held rather than restarted every frame: the button shows the same state either way, and
  // the animator's record of plays stays short.
  const char* state = pushToCall ? "voicechat2" : "voicechat";
  if (AnimButton && !AnimButton->IsInState(state)) AnimButton->Play(state);
}

void voiceChat::_Call() { pushToCall = !pushToCall; }

void voiceChat::Register(engine::TypeBuilder<voiceChat>& t) {
  t.field<&voiceChat::view>("view", engine::kDump)
      .field<&voiceChat::Recorder>("Recorder")
      .field<&voiceChat::pushToCall>("pushToCall", engine::kState)
      .field<&voiceChat::AnimButton>("AnimButton")
      .method<&voiceChat::_Call>("_Call");
}

}  // namespace game
