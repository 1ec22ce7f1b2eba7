#pragma once
// Opus encoding and decoding of 20 ms mono voice frames (the codec stays inside this folder).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::voice {

/// Bits per second the encoder aims at: clear speech, a few kilobytes a second on the wire.
inline constexpr int kVoiceBitrate = 24000;
/// The largest Opus packet; anything bigger is not a voice frame.
inline constexpr std::size_t kMaxFrameBytes = 1275;

class VoiceEncoder {
 public:
  VoiceEncoder();
  ~VoiceEncoder();
  /// Whether the codec could be set up (it logs nothing; the recorder does).
  bool ok() const;
  /// Encodes one frame of kFrameSamples samples; empty on failure.
  std::string Encode(const float* frame);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class VoiceDecoder {
 public:
  VoiceDecoder();
  ~VoiceDecoder();
  bool ok() const;
  /// Decodes one packet into `out` (kFrameSamples samples for a 20 ms frame). False, with
  /// `out` empty, when the packet is empty, oversized or not Opus: such a frame is dropped.
  bool Decode(const std::string& packet, std::vector<float>& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::voice
