// Push-to-talk voice between clients of one room: Opus frames of the talker's microphone reach
// the others, who hear the tone that was sent, fainter the farther they stand; a switched-off
// recorder sends nothing and a broken frame is never played.
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/audio_source.h"
#include "net/network_view.h"
#include "net/protocol/codec.h"
#include "platform/voice/opus_codec.h"
#include "platform/voice/recorder.h"
#include "platform/voice/speaker.h"
#include "platform/voice/test_devices.h"
#include "tests/game/game_room.h"

namespace {

namespace voice = platform::voice;

TEST(VoiceCodec, AToneSurvivesEncodingAndGarbageIsRefused) {
  voice::ToneSource tone(1000, 0.5f);
  voice::VoiceEncoder enc;
  voice::VoiceDecoder dec;
  ASSERT_TRUE(enc.ok() && dec.ok());
  std::vector<float> frame(voice::kFrameSamples), heard, pcm;
  // The first read only fixes the start time and yields nothing. The loop then reads at 0.02 s,
  // 0.04 s and so on, and each 20 ms gap gives exactly one full frame, one second of tone in all.
  EXPECT_EQ(tone.Read(0, frame.data(), frame.size()), 0u) << "a source starts when first read";
  for (int k = 0; k < 50; ++k) {
    ASSERT_EQ(tone.Read((k + 1) * 0.02, frame.data(), frame.size()), frame.size());
    std::string packet = enc.Encode(frame.data());
    ASSERT_FALSE(packet.empty());
    EXPECT_LE(packet.size(), voice::kMaxFrameBytes);
    ASSERT_TRUE(dec.Decode(packet, pcm));
    heard.insert(heard.end(), pcm.begin(), pcm.end());
  }
  EXPECT_NEAR(voice::DominantFrequency(heard, 200, 4000, 50), 1000, 1);
  EXPECT_GT(voice::Rms(heard), 0.2f);

  // pcm still holds the last good frame when the loop begins, so finding it empty shows that a
  // failed Decode clears its output and cannot leave old sound to be played again.
  for (std::string bad : {std::string(), std::string(2000, 'x'), std::string("\xff\xff\xff", 3)}) {
    EXPECT_FALSE(dec.Decode(bad, pcm)) << bad.size();
    EXPECT_TRUE(pcm.empty());
  }
}

TEST(VoiceGain, FullNearFadingWithDistanceSilentFarAway) {
  EXPECT_EQ(voice::VoiceGain(0.5f, 1, 50), 1.f);
  EXPECT_FLOAT_EQ(voice::VoiceGain(2, 1, 50), 0.5f);
  // The gain is 0.5 at 2 m, so at 30 m it has to be below 0.05. Past the far limit of 50 it is
  // exactly zero, not just small.
  EXPECT_LT(voice::VoiceGain(30, 1, 50), voice::VoiceGain(2, 1, 50) / 10);
  EXPECT_EQ(voice::VoiceGain(60, 1, 50), 0.f);
}

// Three clients in one room; on each, a talker object with the room's scene view 60 (the
// host's, so client 1 talks) and a listener `distance` metres from it.
struct ThreeClients : ::testing::Test {
  void SetUp() override {
    r.Gather("40404");
    // Indexed by client: the talker's own ears are at its mouth, the others 2 m and 30 m away.
    float distance[3] = {0, 2, 30};
    for (int i = 0; i < 3; ++i) {
      engine::World& w = r.w(i);
      engine::GameObject* talker = w.CreateObject("Talker");
      // The object stays inactive while it is put together, so the view already has its id 60 when
      // the components come alive.
      talker->SetActive(false);
      auto* view = talker->AddComponent<net::NetworkView>();
      // Reading a plain number needs no references, so every lookup gives null and a reported
      // error fails the test.
      struct None : engine::ReferenceResolver {
        engine::GameObject* ObjectById(long) override { return nullptr; }
        engine::Component* ComponentById(long) override { return nullptr; }
        const engine::Template* TemplateByName(const std::string&) override { return nullptr; }
        const engine::Asset* AssetById(const std::string&) override { return nullptr; }
        void Error(const std::string& m) override { ADD_FAILURE() << m; }
      } none;
      engine::TypeRegistry::Global().Of(*view)->FindField("viewID")->read(*view, nlohmann::json(60), none);
      speakers[i] = talker->AddComponent<voice::Speaker>();
      talker->SetActive(true);
      engine::GameObject* ears = w.CreateObject("Ears");
      ears->AddComponent<engine::AudioListener>();
      // Raising the ears to mouth height leaves the difference along x alone, so the distance is
      // exactly the listed one.
      ears->transform()->set_position({distance[i], speakers[i]->mouthHeight, 0});
      sinks[i] = std::make_shared<voice::RecordingSink>();
      voice::VoiceDevices::Of(w).playback = sinks[i];
    }
    // Only client 0 gets a microphone, while each client gets a recording sink; that is how the
    // test can tell whether the talker hears itself.
    voice::VoiceDevices::Of(r.w(0)).capture = std::make_shared<voice::ToneSource>(1000, 0.5f);
    recorder = r.w(0).CreateObject("Recorder")->AddComponent<voice::Recorder>();
    // The recorder is still switched off during this half second, which the first test relies on
    // when it expects no frames sent.
    r.Seconds(0.5f);
  }
  std::vector<float>& Heard(int i) { return sinks[i]->heard[0]; }

  gametest::GameRoom r{3};
  voice::Speaker* speakers[3]{};
  std::shared_ptr<voice::RecordingSink> sinks[3];
  voice::Recorder* recorder = nullptr;
};

TEST_F(ThreeClients, OneSecondOfToneReachesTheOthersFainterFartherAndNothingWhileSwitchedOff) {
  EXPECT_EQ(recorder->framesSent, 0) << "switched off: nothing is sent";
  EXPECT_TRUE(sinks[1]->heard.empty());

  recorder->TransmitEnabled = true;
  r.Seconds(1);
  recorder->TransmitEnabled = false;
  // The extra half second lets frames still on their way arrive, so that played and sent counts
  // can be compared for equality.
  r.Seconds(0.5f);
  const int sent = recorder->framesSent;
  // One second of 20 ms frames makes 50; the margin of 2 covers where the switching on and off
  // falls between frames.
  EXPECT_NEAR(sent, 50, 2);
  for (int i : {1, 2}) {
    EXPECT_EQ(speakers[i]->framesPlayed, sent) << i;
    EXPECT_NEAR(static_cast<double>(Heard(i).size()) / voice::kSampleRate, 1.0, 0.05) << i;
    // The codec's first frames ramp up; judge the steady part.
    std::vector<float> steady(Heard(i).begin() + voice::kFrameSamples * 5, Heard(i).end());
    EXPECT_NEAR(voice::DominantFrequency(steady, 200, 4000, 50), 1000, 1) << i;
  }
  EXPECT_TRUE(sinks[0]->heard.empty()) << "the talker does not hear itself";
  // Gains of 0.5 at 2 m and under 0.05 at 30 m put the two more than ten times apart, so a factor
  // of five leaves room for codec loss.
  float near = voice::Rms(Heard(1)), far = voice::Rms(Heard(2));
  EXPECT_GT(near, 0.1f);
  EXPECT_LT(far, near / 5) << near << " " << far;

  // What one talking player costs the wire: the frames plus each call's message around them.
  net::proto::Rpc call{1, 60, "VoiceFrameRPC", net::proto::RpcTarget::Others, {std::string()}};
  // The call is encoded with an empty frame, so its size is the overhead alone: with 50 frames,
  // each byte of it adds 50 to the total. Talking lasted one second, which makes that total a rate
  // per second.
  std::vector<std::uint8_t> bytes;
  net::proto::Encode(call, bytes);
  double perSecond = recorder->bytesSent + static_cast<double>(sent) * bytes.size();
  std::cout << "[ voice   ] " << sent << " frames, " << recorder->bytesSent << " bytes of Opus, about "
            << std::lround(perSecond) << " bytes/s in messages for one talker\n";
  EXPECT_LT(perSecond, 8000);

  // Silence again: nothing more is sent or heard.
  std::size_t before = Heard(1).size();
  r.Seconds(1);
  EXPECT_EQ(recorder->framesSent, sent);
  EXPECT_EQ(Heard(1).size(), before);
}

TEST_F(ThreeClients, ABrokenFrameOrAFloodIsDroppedNeverPlayed) {
  // The handler is called directly, as if the frame had come from the room. Both the short garbage
  // and the oversized text must be counted as dropped without anything reaching the sink.
  speakers[1]->VoiceFrameRPC(std::string("\xff\xfe\xfd\xfc", 4));
  speakers[1]->VoiceFrameRPC(std::string(5000, 'a'));
  EXPECT_EQ(speakers[1]->framesDropped, 2);
  EXPECT_TRUE(sinks[1]->heard.empty());

  voice::VoiceEncoder enc;
  std::vector<float> frame(voice::kFrameSamples, 0.1f);
  std::string good = enc.Encode(frame.data());
  // No step is run between the calls, so all 100 arrive at the same moment. The frame itself is
  // valid, so only the flood limit can refuse it, and every call is either played or dropped: 8
  // played would mean 92 dropped.
  for (int k = 0; k < 100; ++k) speakers[2]->VoiceFrameRPC(good);
  EXPECT_LE(speakers[2]->framesPlayed, 8);
  EXPECT_EQ(speakers[2]->framesDropped, 100 - speakers[2]->framesPlayed);
}

}  // namespace
