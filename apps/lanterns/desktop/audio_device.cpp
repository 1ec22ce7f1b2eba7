/*
 * Opens an SDL output and lets its callback pull sound from the mixer. Open builds the voices and
 * the mixer for the rate the card really took, and only then starts the callback.
 */
#include "apps/lanterns/desktop/audio_device.h"

#include <SDL2/SDL.h>

namespace lanterns {

std::unique_ptr<AudioDevice> AudioDevice::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<AudioDevice> d(new AudioDevice());
  SDL_AudioSpec want{}, got{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 10 ms a block
  want.callback = &AudioDevice::Callback;
  want.userdata = d.get();
  // The mixer is made for the rate the card takes; SDL converts the format if it must.
  d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (d->device_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  d->voices_ = std::make_unique<engine::VoiceStreams>(got.freq);
  d->mixer_ = std::make_unique<engine::SoundMixer>(got.freq);
  d->mixer_->AttachVoices(d->voices_.get());
  // SDL opens a device paused, and the callback uses mixer_ unchecked, so this must come last.
  SDL_PauseAudioDevice(d->device_, 0);
  return d;
}

AudioDevice::~AudioDevice() {
  // Closing stops the callback before the mixer and voices are destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
  auto* d = static_cast<AudioDevice*>(self);
  // A stereo frame is 8 bytes, so 4096 bytes ask for 512 frames.
  d->mixer_->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace lanterns
