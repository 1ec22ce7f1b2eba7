/*
 * Turns the bytes of a WAV or Ogg Vorbis file into interleaved floats with at most two channels.
 * LoadClipFile reads the whole file into memory and hands it to DecodeClip, which picks a decoder
 * by the leading bytes, so the file's extension plays no part. Both decoders finish their checks
 * before they write to the output, so a refused file leaves the caller's clip as it was. The
 * reason for a refusal travels back in the error string, and LoadClipFile puts the path in front
 * of it.
 */
#include "engine/audio/clip_data.h"

#include <cstring>
#include <fstream>
#include <iterator>

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>

namespace engine {

namespace {

// Reads little-endian whatever the machine's byte order. The top byte is widened to unsigned
// first, because shifting a value of 128 or more by 24 would not fit a signed int.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Walks the chunks once, noting the format and where the samples lie, and converts only
// afterwards, so the two chunks may come in either order. The caller must have checked the 12-byte
// RIFF header, which the walk skips.
bool DecodeWav(const std::vector<std::uint8_t>& b, ClipData& out, std::string& error) {
  std::size_t pos = 12;
  int format = 0, channels = 0, rate = 0, bits = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  while (pos + 8 <= b.size()) {
    std::uint32_t size = U32(&b[pos + 4]);
    const std::uint8_t* body = &b[pos + 8];
    std::size_t avail = b.size() - pos - 8;
    if (size > avail) size = static_cast<std::uint32_t>(avail);  // a cut-off file plays what it has
    if (std::memcmp(&b[pos], "fmt ", 4) == 0 && size >= 16) {
      format = U16(body);
      channels = U16(body + 2);
      rate = static_cast<int>(U32(body + 4));
      bits = U16(body + 14);
      if (format == 0xFFFE && size >= 26) format = U16(body + 24);  // extensible: the sub-format's code
    } else if (std::memcmp(&b[pos], "data", 4) == 0) {
      data = body;
      dataSize = size;
    }
    // Chunks are padded to an even length: a body of 5 bytes is followed by one filler byte, so
    // the next header starts 8 + 5 + 1 = 14 bytes on.
    pos += 8 + size + (size & 1);
  }
  // A rate above the int range turned negative in the cast and is refused here as too low.
  if (!data || channels < 1 || rate < 1000 || rate > 384000) {
    error = "not a playable WAV file";
    return false;
  }
  bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool flt = format == 3 && bits == 32;
  if (!pcm && !flt) {
    error = "unsupported WAV encoding (format " + std::to_string(format) + ", " + std::to_string(bits) + " bits)";
    return false;
  }
  std::size_t bytes = static_cast<std::size_t>(bits / 8);
  // The division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame,
  // give 2 frames.
  std::size_t frames = dataSize / (bytes * static_cast<std::size_t>(channels));
  if (frames > static_cast<std::size_t>(kMaxClipSeconds * rate)) {
    error = "longer than " + std::to_string(static_cast<int>(kMaxClipSeconds)) + " s";
    return false;
  }
  int keep = std::min(channels, 2);  // more channels than stereo: the first two
  out.sampleRate = rate;
  out.channels = keep;
  out.samples.resize(frames * static_cast<std::size_t>(keep));
  for (std::size_t f = 0; f < frames; ++f)
    for (int c = 0; c < keep; ++c) {
      // Steps by the file's channel count, not the kept one, so extra channels are skipped. 8-bit
      // samples are unsigned around 128; 24-bit ones are placed in the top of a 32-bit word and
      // shifted back down to carry the sign, so FF FF FF becomes -1 and not 16777215.
      const std::uint8_t* s = data + (f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)) * bytes;
      float v = 0;
      if (flt) std::memcpy(&v, s, 4);
      else if (bits == 8) v = (s[0] - 128) / 128.f;
      else if (bits == 16) v = static_cast<std::int16_t>(U16(s)) / 32768.f;
      else if (bits == 24) v = static_cast<float>(static_cast<std::int32_t>((s[0] << 8) | (s[1] << 16) | (static_cast<std::uint32_t>(s[2]) << 24)) >> 8) / 8388608.f;
      else v = static_cast<float>(static_cast<std::int32_t>(U32(s))) / 2147483648.f;
      out.samples[f * static_cast<std::size_t>(keep) + static_cast<std::size_t>(c)] = v;
    }
  return true;
}

bool DecodeOgg(const std::vector<std::uint8_t>& b, ClipData& out, std::string& error) {
  int err = 0;
  stb_vorbis* v = stb_vorbis_open_memory(b.data(), static_cast<int>(b.size()), &err, nullptr);
  if (!v) {
    error = "damaged Ogg Vorbis file";
    return false;
  }
  stb_vorbis_info info = stb_vorbis_get_info(v);
  unsigned total = stb_vorbis_stream_length_in_samples(v);
  // The length counts samples per channel, so it compares directly with seconds times rate. From
  // here on each way out has to close the decoder.
  if (info.channels < 1 || info.sample_rate < 1000 || total > kMaxClipSeconds * info.sample_rate) {
    stb_vorbis_close(v);
    error = "unplayable or too long Ogg Vorbis file";
    return false;
  }
  int keep = std::min(info.channels, 2);
  out.sampleRate = static_cast<int>(info.sample_rate);
  out.channels = keep;
  out.samples.assign(static_cast<std::size_t>(total) * static_cast<std::size_t>(keep), 0.f);
  int got = stb_vorbis_get_samples_float_interleaved(v, keep, out.samples.data(), static_cast<int>(out.samples.size()));
  // The decoder returns the frames it really produced, which may be fewer than the stream
  // announced; the unused zeros are cut off.
  out.samples.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(keep));
  stb_vorbis_close(v);
  return true;
}

}  // namespace

bool DecodeClip(const std::vector<std::uint8_t>& b, ClipData& out, std::string& error) {
  if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0)
    return DecodeWav(b, out, error);
  if (b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0) return DecodeOgg(b, out, error);
  error = "neither a WAV nor an Ogg Vorbis file";
  return false;
}

bool LoadClipFile(const std::string& path, ClipData& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "no file " + path;
    return false;
  }
  in.seekg(0, std::ios::end);
  // A failed open was caught above; a failed seek shows here as -1, which the size check refuses.
  auto size = in.tellg();
  // Even ten minutes of uncompressed stereo fit in well under 256 MB.
  if (size < 0 || size > (256 << 20)) {
    error = path + " is too large for a clip";
    return false;
  }
  in.seekg(0);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  if (!DecodeClip(bytes, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace engine
