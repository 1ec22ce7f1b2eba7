// Sound: clip files decoded, voices mixed, and what the world plays sent to the mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>

#include "engine/audio/clip_data.h"
#include "engine/audio/sound_bridge.h"
#include "engine/audio/sound_mixer.h"
#include "engine/content/content_library.h"
#include "engine/core/transform.h"
#include "engine/engine_types.h"
#include "engine/media/audio_mixer.h"
#include "engine/media/audio_source.h"
#include "tests/engine/temp_dir.h"
#include "tests/support/harness.h"

namespace {

using namespace engine;

// Follows a sound from file to speaker, one stage at a time: bytes decoded into a ClipData, a
// position or decibel value turned into a level, commands passed through a SoundQueue, voices
// summed by SoundMixer, and AudioSource state turned into commands by SoundBridge. The mixer tests
// push their commands by hand, and the bridge tests drain the queue instead of running a mixer, so
// a failure points at one side of the queue. Test WAV files are built in memory here; the last
// test decodes the real content instead.
void Put16(std::vector<std::uint8_t>& b, int v) { b.push_back(v & 0xFF), b.push_back((v >> 8) & 0xFF); }
// Low byte first, as WAV wants: 0x01020304 is written as 04 03 02 01.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}

/// A 16-bit PCM WAV file of the given samples; `claim` overrides the data chunk's size.
std::vector<std::uint8_t> Wav(const std::vector<int>& samples, int channels, int rate = 8000, long claim = -1) {
  std::vector<std::uint8_t> b;
  auto tag = [&](const char* t) {  // byte by byte: a range insert here draws a false GCC 12 overflow warning
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
  };
  tag("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header make 36, plus two bytes a sample.
  Put32(b, 36 + static_cast<std::uint32_t>(samples.size() * 2));
  tag("WAVE");
  tag("fmt ");
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, channels);
  Put32(b, static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per frame: 22050 Hz stereo gives 88200 and 4.
  Put32(b, static_cast<std::uint32_t>(rate * channels * 2));
  Put16(b, channels * 2);
  Put16(b, 16);
  tag("data");
  // Only this size follows `claim`; the RIFF size above stays true to the samples. Any negative
  // claim means the real size, so 0 can be claimed too.
  Put32(b, claim >= 0 ? static_cast<std::uint32_t>(claim) : static_cast<std::uint32_t>(samples.size() * 2));
  // Put16's masks keep the two's complement bytes of a negative sample: -32768 becomes 00 80.
  for (int s : samples) Put16(b, s);
  return b;
}

TEST(ClipFiles, WavFilesDecodeToFloatsAndBadOnesSayWhy) {
  ClipData c;
  std::string error;
  ASSERT_TRUE(DecodeClip(Wav({16384, -32768, 0, 32767}, 2, 22050), c, error)) << error;
  EXPECT_EQ(c.channels, 2);
  EXPECT_EQ(c.sampleRate, 22050);
  // Four interleaved samples in two channels are two frames. Samples are scaled by 1/32768, so
  // 16384 gives 0.5 and -32768 gives exactly -1.
  ASSERT_EQ(c.frames(), 2u);
  EXPECT_FLOAT_EQ(c.samples[0], 0.5f);
  EXPECT_FLOAT_EQ(c.samples[1], -1.f);

  // A data chunk that claims more than the file holds plays what is there.
  ASSERT_TRUE(DecodeClip(Wav({1000, 2000, 3000}, 1, 8000, 1'000'000), c, error)) << error;
  // The claimed million bytes would be 500000 mono frames; only three are there.
  EXPECT_EQ(c.frames(), 3u);

  struct Bad { const char* name; std::vector<std::uint8_t> bytes; };
  std::vector<std::uint8_t> noData = Wav({}, 1);
  // The header is 44 bytes long; cutting it to 36 drops the "data" tag and its size but keeps the
  // whole fmt chunk.
  noData.resize(36);
  std::vector<std::uint8_t> eightChannelsOfNothing = Wav({1, 2}, 1);
  // Byte 22 is the low byte of the channel count: 12 bytes of RIFF header, 8 of chunk header, 2 of
  // format tag. The high byte is already 0.
  eightChannelsOfNothing[22] = 0;  // zero channels
  for (const Bad& b : {Bad{"empty", {}}, Bad{"not a sound", {'h', 'e', 'l', 'l', 'o'}}, Bad{"no data chunk", noData},
                       Bad{"no channels", eightChannelsOfNothing}, Bad{"broken ogg", {'O', 'g', 'g', 'S', 0, 0, 0}}}) {
    // Cleared so that a message from the case before cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(DecodeClip(b.bytes, c, error)) << b.name;
    EXPECT_FALSE(error.empty()) << b.name;
  }
}

/// A mono clip holding `value` for `frames` frames.
ClipData Constant(float value, std::size_t frames, int rate = 48000) {
  ClipData c;
  c.sampleRate = rate;
  // With every sample equal, the expected output does not depend on where in the clip a voice has
  // got to.
  c.samples.assign(frames, value);
  return c;
}

TEST(Mixer, PanGainLoopAndStop) {
  ClipData clip = Constant(0.5f, 480);
  SoundMixer m(48000);
  std::vector<float> out(2 * 400);
  // The clip has 480 frames at the mixer's own rate. Two blocks of 100 leave 280, so the block of
  // 400 further down runs off its end.
  m.queue().Push({SoundCommand::Kind::Play, 1, &clip, 1.f, 0.f});
  m.Mix(out.data(), 100);
  EXPECT_NEAR(out[0], std::tanh(0.5f), 1e-4) << "centre: both sides at full level";
  EXPECT_NEAR(out[1], std::tanh(0.5f), 1e-4);

  // An update needs no clip: the voice goes on with the one it was started with.
  m.queue().Push({SoundCommand::Kind::Update, 1, nullptr, 0.5f, 1.f});
  m.Mix(out.data(), 100);
  EXPECT_NEAR(out[0], 0.f, 1e-4) << "panned right: nothing on the left";
  // Hard right is √2 where centre is 1 on each side, so the power stays the same: 1 + 1 = 2. Here
  // 0.5 * 0.5 * √2 is about 0.354, and tanh brings it to about 0.340.
  EXPECT_NEAR(out[1], std::tanh(0.5f * 0.5f * std::sqrt(2.f)), 1e-4);

  m.Mix(out.data(), 400);  // past the clip's end
  EXPECT_EQ(m.activeVoices(), 0);

  m.queue().Push({SoundCommand::Kind::Play, 2, &clip, 1.f, 0.f, 1.f, true});
  m.Mix(out.data(), 100);
  m.Mix(out.data(), 100);
  std::vector<float> more(2 * 1000);
  // From frame 200 this runs to 1200 and wraps at 480 and 960. Index 1999 is the right side of the
  // last frame.
  m.Mix(more.data(), 1000);
  EXPECT_EQ(m.activeVoices(), 1) << "a loop keeps playing";
  EXPECT_NEAR(more[1999], std::tanh(0.5f), 1e-4);
  m.queue().Push({SoundCommand::Kind::Stop, 2});
  m.Mix(out.data(), 10);
  EXPECT_EQ(m.activeVoices(), 0);
  EXPECT_EQ(out[0], 0.f);
}

TEST(Mixer, ABusyMixReplacesTheOldestVoice) {
  ClipData clip = Constant(0.01f, 48000);
  SoundMixer m(48000);
  std::vector<float> out(2 * 10);
  // All plays wait in the queue for a single Mix, and the clip is far longer than the 10 frames
  // mixed, so no voice ends by itself. The five extra plays push out voices 1 to 5.
  for (std::uint32_t v = 1; v <= SoundMixer::kMaxVoices + 5; ++v) m.queue().Push({SoundCommand::Kind::Play, v, &clip});
  m.Mix(out.data(), 10);
  EXPECT_EQ(m.activeVoices(), SoundMixer::kMaxVoices);
  m.queue().Push({SoundCommand::Kind::Stop, 1});  // long replaced: nothing to stop
  m.queue().Push({SoundCommand::Kind::Stop, SoundMixer::kMaxVoices + 5});
  m.Mix(out.data(), 10);
  EXPECT_EQ(m.activeVoices(), SoundMixer::kMaxVoices - 1);
}

TEST(SoundQueueTest, OneWriterOneReaderKeepOrderAndAFullRingDrops) {
  SoundQueue q;
  for (std::uint32_t i = 0; i < 1024; ++i) ASSERT_TRUE(q.Push({SoundCommand::Kind::Stop, i}));
  // The ring holds 1024 commands; the next one is refused and counted, and overwrites nothing.
  EXPECT_FALSE(q.Push({SoundCommand::Kind::Stop, 9999}));
  EXPECT_EQ(q.dropped(), 1u);
  SoundCommand c;
  // Emptied first, or the reader below would meet these leftovers before number 0.
  while (q.Pop(c)) {
  }

  constexpr std::uint32_t kCount = 200000;
  std::uint32_t expected = 0;
  bool ordered = true;
  std::thread reader([&] {
    SoundCommand got;
    while (expected < kCount)
      if (q.Pop(got)) ordered = ordered && got.voice == expected++;
  });
  // `i` moves on only after a successful push, so a number refused by a full ring is tried again
  // and none is skipped.
  for (std::uint32_t i = 0; i < kCount;)
    if (q.Push({SoundCommand::Kind::Stop, i})) ++i;
  // The reader alone touches `expected` and `ordered` while it runs; joining it makes `ordered`
  // ready to read here.
  reader.join();
  EXPECT_TRUE(ordered);
}

TEST(Placement, DistanceFadesAndSidePans) {
  struct Case { const char* name; Vector3 at; float blend; float gain, pan; };
  // Beyond the ear itself, the fully positioned gains fit 1/d * (1 - d/40): at 10 metres 0.1 *
  // 0.75, and nothing past 40. Blend moves gain and pan from flat (1 and 0) towards those values,
  // so half of 0.075 and 1 gives 0.5375 and 0.5.
  const Case cases[] = {
      {"at the ear", {0, 0, 0}, 1, 1, 0},
      {"ten metres right", {10, 0, 0}, 1, 0.1f * 0.75f, 1},
      {"four metres left", {-4, 0, 0}, 1, 0.25f * 0.9f, -1},
      {"straight ahead", {0, 0, 5}, 1, 0.2f * 0.875f, 0},
      {"flat source far away", {30, 0, 0}, 0, 1, 0},
      {"half positioned", {10, 0, 0}, 0.5f, 1 + (0.075f - 1) * 0.5f, 0.5f},
      {"beyond hearing", {50, 0, 0}, 1, 0, 1},
  };
  for (const Case& c : cases) {
    Placement p = PlaceSound(c.at, {0, 0, 0}, {1, 0, 0}, c.blend);
    EXPECT_NEAR(p.gain, c.gain, 1e-4) << c.name;
    EXPECT_NEAR(p.pan, c.pan, 1e-4) << c.name;
  }
  EXPECT_EQ(MixerGain(0), 1.f);
  // Decibels to a factor: 10^(-6/20) is about 0.501. At -80 the formula would still give 0.0001,
  // but exact silence is expected; so it is for NaN, which would otherwise spread through the mix.
  EXPECT_NEAR(MixerGain(-6), 0.501f, 1e-3);
  EXPECT_EQ(MixerGain(-80), 0.f);
  EXPECT_EQ(MixerGain(NAN), 0.f);
}

// A small content directory in which "Door" has a sound file and "Scream" is an asset without one.
class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "assets");
    std::filesystem::create_directories(dir.path() / "audio");
    std::ofstream(dir.path() / "assets" / "audio.json")
        << R"({"assets": [{"type": "AudioClip", "id": "Door", "fields": {"length": 0.5}},
                          {"type": "AudioClip", "id": "Scream", "fields": {"length": 1}},
                          {"type": "AudioMixer", "id": "Main", "fields": {"parameters": ["volume"]}}]})";
    // 4000 samples at 8000 Hz last the 0.5 seconds the Door asset gives as its length.
    std::vector<std::uint8_t> wav = Wav(std::vector<int>(4000, 8000), 1);
    std::ofstream(dir.path() / "audio" / "Door.wav", std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                                                             static_cast<std::streamsize>(wav.size()));
    std::ofstream(dir.path() / "scenes.json") << R"({"scenes": []})";
    RegisterEngineTypes();
    std::vector<std::string> errors;
    content = ContentLibrary::LoadDirectory(dir.path().string(), errors);
    ASSERT_TRUE(content);
    for (const auto& e : errors) ADD_FAILURE() << e;
    h = std::make_unique<lanterns::test::Harness>(1, 1, content);
    bridge = std::make_unique<SoundBridge>(h->world(), queue, dir.path().string());
    source = h->world().CreateObject("Door")->AddComponent<AudioSource>();
  }
  // Empties the queue, so each call returns only what was sent since the last. Other kinds of
  // command may be among them, which is why the tests count by kind.
  std::vector<SoundCommand> Drain() {
    std::vector<SoundCommand> out;
    SoundCommand c;
    while (queue.Pop(c)) out.push_back(c);
    return out;
  }
  static int Count(const std::vector<SoundCommand>& cs, SoundCommand::Kind k) {
    return static_cast<int>(std::count_if(cs.begin(), cs.end(), [&](const SoundCommand& c) { return c.kind == k; }));
  }

  lanterns::test::TempDir dir;
  std::shared_ptr<ContentLibrary> content;
  std::unique_ptr<lanterns::test::Harness> h;
  SoundQueue queue;
  // Declared after the world and the queue it was built on, so it is destroyed before them.
  std::unique_ptr<SoundBridge> bridge;
  AudioSource* source = nullptr;
};

TEST_F(BridgeTest, APlayReachesTheMixerAndAStopEndsIt) {
  source->clip = content->Find<AudioClip>("Door");
  source->Play();
  bridge->Update();
  auto sent = Drain();
  ASSERT_EQ(Count(sent, SoundCommand::Kind::Play), 1);
  auto play = *std::find_if(sent.begin(), sent.end(), [](auto& c) { return c.kind == SoundCommand::Kind::Play; });
  ASSERT_NE(play.clip, nullptr);
  EXPECT_EQ(play.clip->frames(), 4000u);
  bridge->Update();
  EXPECT_EQ(Count(Drain(), SoundCommand::Kind::Play), 0) << "each play is sent once";
  source->Stop();
  bridge->Update();
  EXPECT_EQ(Count(Drain(), SoundCommand::Kind::Stop), 1);
}

TEST_F(BridgeTest, AMissingClipFileIsOneWarningAndSilence) {
  source->clip = content->Find<AudioClip>("Scream");
  // Three plays, so a warning given at each play would show up as three.
  for (int i = 0; i < 3; ++i) {
    source->Play();
    bridge->Update();
  }
  EXPECT_EQ(Count(Drain(), SoundCommand::Kind::Play), 0);
  EXPECT_EQ(h->world().log().Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(h->world().log().Contains(LogLevel::Warning, "\"Scream\""));
}

TEST_F(BridgeTest, ListenerVolumeAndTheMixersVolumeSetTheMasterLevel) {
  AudioListener::set_volume(h->world(), 0.5f);
  content->Find<AudioMixer>("Main")->SetFloat(h->world(), "volume", -6.f);
  bridge->Update();
  auto sent = Drain();
  ASSERT_EQ(Count(sent, SoundCommand::Kind::SetMaster), 1);
  // The two volumes multiply: 0.5 * 0.501 is about 0.25. Reading sent[0] relies on the master
  // level being the first command of the update.
  EXPECT_NEAR(sent[0].gain, 0.5f * 0.501f, 1e-3);
  AudioListener::set_pause(h->world(), true);
  bridge->Update();
  sent = Drain();
  ASSERT_EQ(Count(sent, SoundCommand::Kind::SetMaster), 1);
  EXPECT_EQ(sent[0].gain, 0.f);
}

TEST_F(BridgeTest, ADestroyedSourceFallsSilent) {
  source->clip = content->Find<AudioClip>("Door");
  // Looping keeps the sound from ending by itself, so the stop can only come from the source being
  // gone. After the Step `source` must not be used.
  source->loop = true;
  source->Play();
  bridge->Update();
  Drain();
  h->world().Destroy(source->gameObject());
  h->Step();
  bridge->Update();
  EXPECT_EQ(Count(Drain(), SoundCommand::Kind::Stop), 1);
}

}  // namespace

namespace {

TEST(ContentClips, EveryClipFileInTheContentDecodes) {
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(lanterns::test::SourceDir() + "/content/audio")) {
    engine::ClipData c;
    std::string error;
    EXPECT_TRUE(engine::LoadClipFile(e.path().string(), c, error)) << error;
    EXPECT_GT(c.frames(), 0u) << e.path();
    ++files;
  }
  // Without this an empty directory would pass, as the loop would check nothing.
  EXPECT_GT(files, 0);
}

}  // namespace
