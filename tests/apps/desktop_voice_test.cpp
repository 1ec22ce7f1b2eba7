// Voice on the desktop without hardware: the microphone's hand-over buffer stays bounded and in
// order, and the sink puts each talker's frames into the mixer's voice streams.
#include "apps/lanterns/desktop/desktop_voice.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/audio/voice_streams.h"

namespace {

TEST(DesktopVoice, TheMicrophoneBufferKeepsTheNewestSecondInOrder) {
  lanterns::CaptureBuffer buffer(100);
  std::vector<float> block(60);
  std::iota(block.begin(), block.end(), 0.f);
  buffer.Write(block.data(), block.size());
  buffer.Write(block.data(), block.size());  // nobody read: the oldest 20 go
  EXPECT_EQ(buffer.size(), 100u);
  std::vector<float> out(150, -1.f);
  ASSERT_EQ(buffer.Read(out.data(), 30), 30u);
  EXPECT_EQ(out[0], 20.f);
  EXPECT_EQ(out[29], 49.f);
  ASSERT_EQ(buffer.Read(out.data(), 150), 70u);
  EXPECT_EQ(out[69], 59.f);
  EXPECT_EQ(buffer.Read(out.data(), 150), 0u);
}

TEST(DesktopVoice, TheSinkFeedsEachTalkerToTheMixerAndStopsThem) {
  engine::VoiceStreams streams(48000);
  lanterns::MixerVoiceSink sink(streams);
  std::vector<float> frame(platform::voice::kFrameSamples, 0.25f);
  sink.Play(2, frame.data(), frame.size(), 0.5f, -0.3f);
  sink.Play(3, frame.data(), frame.size(), 1.f, 0.f);
  EXPECT_EQ(streams.buffered(2), frame.size());
  sink.Stop(2);
  EXPECT_EQ(streams.buffered(2), 0u);
  EXPECT_EQ(streams.buffered(3), frame.size());
}

}  // namespace
