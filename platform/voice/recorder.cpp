/*
 * Turns microphone samples into encoded voice packets and hands them to the local player's
 * Speaker. Each Update first drains the capture source into pending_, then either throws the
 * samples away, when there is nobody to speak through, or encodes the whole frames and keeps the
 * remainder for the next Update.
 */
#include "platform/voice/recorder.h"

#include "engine/core/world.h"
#include "net/room_client.h"
#include "platform/voice/opus_codec.h"
#include "platform/voice/speaker.h"
#include "platform/voice/voice_devices.h"

namespace platform::voice {

namespace {
// Microphone samples read in one frame at most: a long stall must not turn into a burst of
// queued seconds of voice.
constexpr std::size_t kMaxBacklog = static_cast<std::size_t>(kFrameSamples) * 10;
}  // namespace

Recorder::Recorder() = default;
// Defined here because encoder_ points to a type the header only declares.
Recorder::~Recorder() = default;

void Recorder::Update() {
  engine::World& w = world();
  auto source = VoiceDevices::Of(w).capture;
  if (!source) return;
  std::size_t have = pending_.size();
  pending_.resize(have + kMaxBacklog);
  // The buffer grows by the most a read may return, then shrinks to what was really read.
  pending_.resize(have + source->Read(w.time().unscaledTime, pending_.data() + have, kMaxBacklog));
  // Half a frame left over plus a full read of ten makes 10.5 frames; the oldest half is cut.
  if (pending_.size() > kMaxBacklog) pending_.erase(pending_.begin(), pending_.end() - kMaxBacklog);

  Speaker* mouth = TransmitEnabled && net::RoomSession::Of(w).InRoom() ? Speaker::Local(w) : nullptr;
  if (!mouth) {
    pending_.clear();
    return;
  }
  if (!encoder_) encoder_ = std::make_unique<VoiceEncoder>();
  // A failed encoder is kept, so setup is not tried again and the warning appears once.
  if (!encoder_->ok()) {
    if (!warned_) w.log().Warning("Recorder: the voice encoder could not be set up; nothing is sent");
    warned_ = true;
    pending_.clear();
    return;
  }
  std::size_t used = 0;
  // With 2.5 frames pending, two are encoded and half a frame waits. A frame that fails to encode
  // is still used up, so it cannot block those behind it.
  for (; pending_.size() - used >= static_cast<std::size_t>(kFrameSamples); used += kFrameSamples) {
    std::string packet = encoder_->Encode(pending_.data() + used);
    if (packet.empty()) continue;
    mouth->Send(packet);
    ++framesSent;
    bytesSent += static_cast<int>(packet.size());
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
}

void Recorder::Register(engine::TypeBuilder<Recorder>& t) {
  t.field<&Recorder::TransmitEnabled>("TransmitEnabled")
      .field<&Recorder::framesSent>("framesSent", engine::kState)
      .field<&Recorder::bytesSent>("bytesSent", engine::kState);
}

}  // namespace platform::voice
