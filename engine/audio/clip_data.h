#pragma once
// A sound clip's samples, decoded from a WAV or Ogg Vorbis file into floats.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ClipData {
  int sampleRate = 48000;
  int channels = 1;  // 1 or 2, interleaved
  std::vector<float> samples;
  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

/// The longest clip loaded, in seconds: a file claiming more is refused rather than filling memory.
inline constexpr double kMaxClipSeconds = 600;

/// Decodes a file by its contents (RIFF WAVE with 8/16/24/32-bit PCM or 32-bit float, or Ogg
/// Vorbis); false with `error` set for a missing, damaged, oversized or unsupported file.
bool LoadClipFile(const std::string& path, ClipData& out, std::string& error);
/// The same from bytes in memory.
bool DecodeClip(const std::vector<std::uint8_t>& bytes, ClipData& out, std::string& error);

}  // namespace engine
