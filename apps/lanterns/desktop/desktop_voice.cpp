/*
 * Carries voice between the sound hardware and the game in both directions. SDL calls Callback on
 * its audio thread, which appends to a bounded buffer; the recorder takes the samples out on the
 * main thread, and the buffer's mutex guards what the two share. Decoded voices go the other way,
 * pushed per actor into the mixer's streams.
 */
#include "apps/lanterns/desktop/desktop_voice.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/audio/voice_streams.h"

namespace lanterns {

namespace voice = platform::voice;

std::shared_ptr<SdlMicrophone> SdlMicrophone::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::shared_ptr<SdlMicrophone> mic(new SdlMicrophone());
  SDL_AudioSpec want{}, got{};
  want.freq = voice::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(voice::kFrameSamples);
  want.callback = &SdlMicrophone::Callback;
  // SDL keeps this bare pointer, so the object has to outlive the device; the destructor closes
  // the device before buffer_ is destroyed.
  want.userdata = mic.get();
  // No changes allowed: SDL converts whatever the device records to the voice's own format.
  mic->device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &got, 0);
  if (mic->device_ == 0) {
    error = SDL_GetError();
    // device_ is 0 here, which makes the destructor return early, so the init above has to be
    // balanced at this point.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens a device paused; the callback starts running from here.
  SDL_PauseAudioDevice(mic->device_, 0);
  return mic;
}

SdlMicrophone::~SdlMicrophone() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);  // the callback has stopped when this returns
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMicrophone::Callback(void* self, unsigned char* stream, int bytes) {
  static_cast<SdlMicrophone*>(self)->buffer_.Write(reinterpret_cast<const float*>(stream),
                                                   static_cast<std::size_t>(bytes) / sizeof(float));
}

void CaptureBuffer::Write(const float* samples, std::size_t count) {
  std::lock_guard<std::mutex> lock(mutex_);
  samples_.insert(samples_.end(), samples, samples + count);
  // With a capacity of 10, 8 samples waiting and 5 arriving, the 3 oldest are dropped.
  if (samples_.size() > capacity_)
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(samples_.size() - capacity_));
}

std::size_t CaptureBuffer::Read(float* out, std::size_t max) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t n = std::min(max, samples_.size());
  std::copy_n(samples_.begin(), n, out);
  samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

std::size_t CaptureBuffer::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return samples_.size();
}

void MixerVoiceSink::Play(int actor, const float* samples, std::size_t count, float gain, float pan) {
  streams_.Push(actor, samples, count, voice::kSampleRate, gain, pan);
}

void MixerVoiceSink::Stop(int actor) { streams_.Stop(actor); }

}  // namespace lanterns
