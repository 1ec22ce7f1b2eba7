/*
 * Wraps one libopus encoder and one decoder, each hidden in an Impl so that callers never see the
 * Opus types. A constructor that fails leaves the pointer null, and that null is the failure
 * state: ok() turns false, Encode returns an empty string and Decode returns false. Opus carries
 * state from one frame to the next, so each voice stream needs its own object, fed in order.
 */
#include "platform/voice/opus_codec.h"

#include <opus.h>

#include "platform/voice/voice_devices.h"

namespace platform::voice {

struct VoiceEncoder::Impl {
  OpusEncoder* enc = nullptr;
  ~Impl() {
    if (enc) opus_encoder_destroy(enc);
  }
};

VoiceEncoder::VoiceEncoder() : impl_(std::make_unique<Impl>()) {
  int error = 0;
  impl_->enc = opus_encoder_create(kSampleRate, 1, OPUS_APPLICATION_VOIP, &error);
  if (error != OPUS_OK) {
    impl_->enc = nullptr;
    return;
  }
  opus_encoder_ctl(impl_->enc, OPUS_SET_BITRATE(kVoiceBitrate));
}

// Defined here because unique_ptr can only delete Impl where its full type is known.
VoiceEncoder::~VoiceEncoder() = default;

bool VoiceEncoder::ok() const { return impl_->enc != nullptr; }

std::string VoiceEncoder::Encode(const float* frame) {
  if (!impl_->enc) return {};
  // Room for the largest packet; at 24000 bits per second a 20 ms frame averages only 60 bytes.
  unsigned char buf[kMaxFrameBytes];
  opus_int32 n = opus_encode_float(impl_->enc, frame, kFrameSamples, buf, static_cast<opus_int32>(sizeof buf));
  if (n <= 0) return {};
  return std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

struct VoiceDecoder::Impl {
  OpusDecoder* dec = nullptr;
  ~Impl() {
    if (dec) opus_decoder_destroy(dec);
  }
};

VoiceDecoder::VoiceDecoder() : impl_(std::make_unique<Impl>()) {
  int error = 0;
  impl_->dec = opus_decoder_create(kSampleRate, 1, &error);
  if (error != OPUS_OK) impl_->dec = nullptr;
}

VoiceDecoder::~VoiceDecoder() = default;

bool VoiceDecoder::ok() const { return impl_->dec != nullptr; }

bool VoiceDecoder::Decode(const std::string& packet, std::vector<float>& out) {
  out.clear();
  if (!impl_->dec || packet.empty() || packet.size() > kMaxFrameBytes) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(packet.data());
  // A packet that claims more than one frame's worth of audio is not ours: refuse it before
  // decoding, so a hostile sender cannot make us decode 120 ms at a time.
  int samples = opus_packet_get_nb_samples(data, static_cast<opus_int32>(packet.size()), kSampleRate);
  // A negative count is an Opus error code. A shorter frame passes: 10 ms gives 480 samples, under
  // the limit of 960.
  if (samples <= 0 || samples > kFrameSamples) return false;
  // Opus writes straight into this memory, so it must have full frame size before the call; the
  // second resize trims it to what was decoded.
  out.resize(static_cast<std::size_t>(kFrameSamples));
  int n = opus_decode_float(impl_->dec, data, static_cast<opus_int32>(packet.size()), out.data(), kFrameSamples, 0);
  if (n <= 0) {
    out.clear();
    return false;
  }
  out.resize(static_cast<std::size_t>(n));
  return true;
}

}  // namespace platform::voice
