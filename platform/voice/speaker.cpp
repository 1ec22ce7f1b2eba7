/*
 * Sends the local player's voice packets to the other clients and plays those that arrive from
 * other players. Send goes out through the character's network view, and VoiceFrameRPC on each
 * receiving copy decodes the packet, works out gain and pan from the listener's position and
 * passes the samples to the playback sink. Update restarts the count that limits how many packets
 * are decoded between two updates.
 */
#include "platform/voice/speaker.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "net/network_view.h"
#include "platform/voice/opus_codec.h"
#include "platform/voice/voice_devices.h"

namespace platform::voice {

namespace {

// Frames one speaker plays between two updates at most: a talker sends about one a frame,
// a flood of them is dropped rather than decoded.
constexpr int kMaxFramesPerUpdate = 8;

// The listener of this client: an active listener on its own character, else any active one.
engine::Transform* Listener(engine::World& w) {
  engine::Transform* any = nullptr;
  for (engine::AudioListener* l : w.FindObjectsOfType<engine::AudioListener>()) {
    if (!any) any = l->transform();
    // Climbs from the listener to the root, so a camera nested anywhere under the own character is
    // found.
    for (engine::Transform* t = l->transform(); t; t = t->parent())
      if (auto* v = t->gameObject()->GetComponent<net::NetworkView>(); v && v->IsMine()) return l->transform();
  }
  return any;
}

}  // namespace

// With minDistance 1 and maxDistance 50, a voice 4 metres away plays at 0.25 and one at 50 is
// silent. The far limit is tested first, so it wins if the two limits overlap.
float VoiceGain(float distance, float minDistance, float maxDistance) {
  if (distance >= maxDistance) return 0.f;
  if (distance <= minDistance) return 1.f;
  return minDistance / distance;
}

Speaker::Speaker() = default;
// Defined here because decoder_ points to a type the header only declares.
Speaker::~Speaker() = default;

Speaker* Speaker::Local(engine::World& w) {
  for (Speaker* s : w.FindObjectsOfType<Speaker>())
    if (s->Mine()) return s;
  return nullptr;
}

bool Speaker::Mine() const { return view_ && view_->IsMine(); }

void Speaker::Awake() { view_ = gameObject()->GetComponent<net::NetworkView>(); }

void Speaker::Update() { framesThisUpdate_ = 0; }

void Speaker::Send(const std::string& packet) {
  if (!Mine()) return;
  view_->Call<&Speaker::VoiceFrameRPC>(net::RemoteTarget::Others, packet);
}

void Speaker::VoiceFrameRPC(std::string packet) {
  ++framesReceived;
  engine::World& w = world();
  // Our own frames are dropped before the counter moves, so they use up none of the allowance; of
  // the others, the ninth since the last Update is the first to go.
  if (Mine() || ++framesThisUpdate_ > kMaxFramesPerUpdate) {
    ++framesDropped;
    return;
  }
  // Created on the first accepted frame and then kept, since Opus decoding carries state from one
  // packet to the next.
  if (!decoder_) decoder_ = std::make_unique<VoiceDecoder>();
  std::vector<float> pcm;
  if (!decoder_->Decode(packet, pcm)) {
    // A broken frame is silence, never noise.
    ++framesDropped;
    return;
  }
  ++framesPlayed;
  auto sink = VoiceDevices::Of(w).playback;
  if (!sink || !view_) return;
  engine::Vector3 mouth = transform()->position() + engine::Vector3{0, mouthHeight, 0};
  // Without a listener the voice plays at full gain, centred.
  float gain = 1.f, pan = 0.f;
  if (engine::Transform* ears = Listener(w)) {
    engine::Vector3 d = mouth - ears->position();
    float dist = d.magnitude();
    gain = VoiceGain(dist, minDistance, maxDistance);
    // Pan is the part of the direction to the mouth that lies along the listener's right: 1 fully
    // right, -1 fully left, 0 ahead or behind. Within a millimetre there is no usable direction to
    // divide out, so it stays centred.
    if (dist > 1e-3f) pan = std::clamp(engine::Vector3::Dot(d / dist, ears->right()), -1.f, 1.f);
  }
  sink->Play(view_->ownerActorNr(), pcm.data(), pcm.size(), gain, pan);
  played_ = true;
}

void Speaker::OnDestroy() {
  // A speaker that never reached the sink has nothing to stop there.
  if (!played_) return;
  if (auto sink = VoiceDevices::Of(world()).playback; sink && view_) sink->Stop(view_->ownerActorNr());
}

void Speaker::Register(engine::TypeBuilder<Speaker>& t) {
  t.field<&Speaker::minDistance>("minDistance")
      .field<&Speaker::maxDistance>("maxDistance")
      .field<&Speaker::mouthHeight>("mouthHeight")
      .field<&Speaker::framesReceived>("framesReceived", engine::kState)
      .field<&Speaker::framesDropped>("framesDropped", engine::kState)
      .field<&Speaker::framesPlayed>("framesPlayed", engine::kState)
      .rpc<&Speaker::VoiceFrameRPC>("VoiceFrameRPC", engine::RpcCaller::Owner);
}

}  // namespace platform::voice
