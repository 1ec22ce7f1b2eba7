/*
 * Checks how long sounds count as playing and what is recorded of them, by stepping a test world
 * frame by frame. Each source has its own play record and the world shares an AudioLog, so a test
 * can look at a play from either side. Mixer parameters and listener volume are kept per world,
 * which the last test shows by changing one world and reading the other.
 */
#include <gtest/gtest.h>

#include "engine/media/audio_mixer.h"
#include "engine/media/audio_source.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

struct DurationCase {
  const char* name;
  float timeScale, pitch;
  bool loop;
  int frames;  // of 0.1 s real time after the play
  bool playing;
};

TEST(AudioSourceTest, PlaysForTheClipLengthInGameTime) {
  // Game time played is frames * 0.1 * timeScale, and the clip lasts 1 s / pitch. At half scale 15
  // frames give 0.75 s, still playing, and 21 give 1.05 s, over; at pitch 2 the clip ends after
  // 0.5 s, before the sixth frame.
  const DurationCase cases[] = {
      {"normal, just before the end", 1.f, 1.f, false, 9, true},
      {"normal, after the end", 1.f, 1.f, false, 11, false},
      {"half time scale, real second passed", 0.5f, 1.f, false, 15, true},
      {"half time scale, two real seconds", 0.5f, 1.f, false, 21, false},
      {"frozen time", 0.f, 1.f, false, 100, true},
      {"double pitch halves it", 1.f, 2.f, false, 6, false},
      {"looping never ends", 1.f, 1.f, true, 100, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lanterns::test::Harness h;
    World& w = h.world();
    AudioClip clip;
    clip.length = 1.f;
    auto* src = w.CreateObject("Speaker")->AddComponent<AudioSource>();
    src->clip = &clip;
    src->pitch = c.pitch;
    src->loop = c.loop;
    h.Step(0.1f);
    w.time().timeScale = c.timeScale;
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    h.Frames(c.frames, 0.1f);
    EXPECT_EQ(src->isPlaying(), c.playing);
  }
}

TEST(AudioSourceTest, OneShotsKeepTheClipAndAreRecordedWithTheirVolume) {
  lanterns::test::Harness h;
  World& w = h.world();
  AudioClip music, step;
  music.length = 10.f;
  step.length = 0.3f;
  auto* src = w.CreateObject("Steps")->AddComponent<AudioSource>();
  src->clip = &music;
  src->volume = 0.5f;
  src->PlayOneShot(&step, 0.4f);
  EXPECT_EQ(src->clip, &music);
  EXPECT_TRUE(src->isPlaying());
  ASSERT_EQ(src->played().total(), 1u);
  EXPECT_TRUE(src->played().back().oneShot);
  // The recorded volume is the source's times the call's: 0.5 * 0.4 = 0.2.
  EXPECT_FLOAT_EQ(src->played().back().volume, 0.2f);
  h.Frames(20, 0.02f);
  EXPECT_FALSE(src->isPlaying()) << "the one-shot is over and the clip itself never played";
  src->PlayOneShot(nullptr);
  // A null clip leaves no entry in the record.
  EXPECT_EQ(src->played().total(), 1u);
  EXPECT_EQ(w.Shared<AudioLog>().plays.total(), 1u);
}

TEST(AudioSourceTest, ClipAtPointPlaysThereAndRemovesItsObjectWhenDone) {
  lanterns::test::Harness h;
  World& w = h.world();
  AudioClip door;
  door.length = 0.5f;
  AudioSource* src = AudioSource::PlayClipAtPoint(w, &door, {1, 2, 3}, 0.8f);
  ASSERT_NE(src, nullptr);
  // The handle tests false once its object is gone, so it can be checked after the removal; at 0.4
  // s the 0.5 s clip still runs, at 0.6 s it is done.
  Handle<GameObject> go = src->gameObject();
  EXPECT_EQ(go->name(), "One shot audio");
  EXPECT_EQ(w.Shared<AudioLog>().plays.back().position, (Vector3{1, 2, 3}));
  EXPECT_FLOAT_EQ(w.Shared<AudioLog>().plays.back().volume, 0.8f);
  h.Frames(20, 0.02f);
  EXPECT_TRUE(go);
  h.Frames(10, 0.02f);
  EXPECT_FALSE(go);
}

TEST(AudioMixerTest, ExposedParametersArePerWorld) {
  lanterns::test::Harness h(2);
  AudioMixer mixer;
  mixer.parameters = {"volume", "music"};
  // Fewer defaults than parameters: "music" has none and reads as 0.
  mixer.defaults = {0.f};
  float v = -1;
  EXPECT_TRUE(mixer.GetFloat(h.world(0), "music", v));
  EXPECT_FLOAT_EQ(v, 0.f);
  EXPECT_TRUE(mixer.SetFloat(h.world(0), "volume", -20.f));
  EXPECT_FALSE(mixer.SetFloat(h.world(0), "Volume", 1.f));
  EXPECT_TRUE(mixer.GetFloat(h.world(0), "volume", v));
  EXPECT_FLOAT_EQ(v, -20.f);
  EXPECT_TRUE(mixer.GetFloat(h.world(1), "volume", v));
  EXPECT_FLOAT_EQ(v, 0.f);
  AudioListener::set_volume(h.world(1), 0.f);
  EXPECT_FLOAT_EQ(AudioListener::volume(h.world(0)), 1.f);
  EXPECT_FLOAT_EQ(AudioListener::volume(h.world(1)), 0.f);
}

}  // namespace
