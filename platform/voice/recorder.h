#pragma once
// The voice recorder: while its transmit switch is on and the client is in a room, it takes
// the microphone's samples in 20 ms frames, encodes them and sends each to the room through
// the local player's speaker. With the switch off nothing is sent and what the microphone
// picked up meanwhile is thrown away, so switching on never sends old sound.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace platform::voice {

class VoiceEncoder;

class Recorder : public engine::Component {
 public:
  Recorder();
  ~Recorder() override;

  /// The transmit switch (the game's push-to-talk sets it).
  bool TransmitEnabled = false;
  /// Frames sent and their encoded bytes (what the voice adds to the wire, before headers).
  int framesSent = 0, bytesSent = 0;

  void Update() override;
  static void Register(engine::TypeBuilder<Recorder>& t);

 private:
  std::unique_ptr<VoiceEncoder> encoder_;
  std::vector<float> pending_;
  bool warned_ = false;
};

}  // namespace platform::voice
