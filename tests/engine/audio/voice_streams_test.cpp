// Players' voices in the mixer: played at the output's rate with their gain and pan, under the
// listener's volume, bounded while waiting, and gone when the talker is.
#include "engine/audio/voice_streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/sound_mixer.h"

namespace {

using engine::VoiceStreams;

std::vector<float> Mix(VoiceStreams& v, int frames, float master = 1.f) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2, 0.f);
  v.MixInto(out.data(), frames, master);
  return out;
}

TEST(VoiceStreams, PlaysAtTheOutputRateWithGainAndPan) {
  struct Case {
    int outputRate;
    float pan;
    int framesForOneInputFrame;  // 960 samples at 48 kHz = 20 ms
  };
  for (Case c : {Case{48000, 0.f, 960}, Case{44100, 0.f, 882}, Case{48000, 1.f, 960}}) {
    VoiceStreams v(c.outputRate);
    std::vector<float> in(960, 0.5f);
    v.Push(7, in.data(), in.size(), 48000, 0.5f, c.pan);
    auto out = Mix(v, 2000);
    int sounding = 0;
    for (int f = 0; f < 2000; ++f) sounding += std::fabs(out[f * 2]) + std::fabs(out[f * 2 + 1]) > 1e-4f;
    EXPECT_NEAR(sounding, c.framesForOneInputFrame, 2) << c.outputRate;
    float l = out[200], r = out[201];
    if (c.pan == 0) {
      EXPECT_NEAR(l, 0.5f * 0.5f, 1e-3f) << "equal power in the middle: each side at the gain";
      EXPECT_NEAR(r, l, 1e-5f);
    } else {
      EXPECT_NEAR(l, 0.f, 1e-4f) << "hard right";
      EXPECT_NEAR(r, 0.5f * 0.5f * 1.41421f, 1e-3f);
    }
    EXPECT_EQ(v.buffered(7), 0u);
  }
}

TEST(VoiceStreams, AWaitingVoiceIsBoundedAndAStoppedOneFallsSilent) {
  VoiceStreams v(48000);
  std::vector<float> second(48000, 0.2f);
  v.Push(1, second.data(), second.size(), 48000, 1, 0);
  EXPECT_EQ(v.buffered(1), static_cast<std::size_t>(VoiceStreams::kMaxBufferedSeconds * 48000));
  EXPECT_GT(v.dropped(), 0u);
  v.Stop(1);
  EXPECT_EQ(v.buffered(1), 0u);
  for (float s : Mix(v, 100)) ASSERT_EQ(s, 0.f);

  // Nonsense from a decoder never reaches the speakers as noise.
  std::vector<float> bad{NAN, INFINITY, 0.5f};
  v.Push(2, bad.data(), bad.size(), 48000, NAN, 9.f);
  for (float s : Mix(v, 3)) EXPECT_TRUE(std::isfinite(s));
  // Talkers beyond the cap are not played.
  std::vector<float> frame(10, 0.1f);
  for (int id = 100; id < 100 + static_cast<int>(VoiceStreams::kMaxStreams) + 3; ++id)
    v.Push(id, frame.data(), frame.size(), 48000, 1, 0);
  EXPECT_EQ(v.buffered(100 + static_cast<int>(VoiceStreams::kMaxStreams) + 2), 0u);
}

TEST(VoiceStreams, TheMixerPlaysThemUnderTheListenersVolume) {
  VoiceStreams v(48000);
  engine::SoundMixer mixer(48000);
  mixer.AttachVoices(&v);
  std::vector<float> in(480, 0.3f);
  v.Push(3, in.data(), in.size(), 48000, 1, 0);
  engine::SoundCommand mute;
  mute.kind = engine::SoundCommand::Kind::SetMaster;
  mute.gain = 0;
  mixer.queue().Push(mute);  // an ad is open: the whole game is silent
  std::vector<float> out(200 * 2);
  mixer.Mix(out.data(), 200);
  for (float s : out) ASSERT_EQ(s, 0.f);
  mute.gain = 1;
  mixer.queue().Push(mute);
  mixer.Mix(out.data(), 200);
  EXPECT_GT(out[0], 0.2f);
}

}  // namespace
