// Footsteps and door pushes in the school level with two players: the body's clips run their
// sound events on every copy of a character; steps sound on the owner's client only, a door
// push on every client, from where the pushing body stands.
#include <string>

#include <gtest/gtest.h>

#include "engine/media/animator.h"
#include "engine/media/audio_source.h"
#include "net/network_view.h"
#include "tests/game/level/level_fixture.h"

namespace {

using gametest::kFrame;

struct Footsteps : ::testing::Test {
  /// Client i's copy of client 0's character.
  engine::GameObject* Walker(int i) { return level.copyOf(0, i); }
  /// Plays of `clip` from the walker's own sound source on client i since `from`, and their volume.
  std::size_t Plays(int i, const std::string& clip, std::size_t from = 0, float* volume = nullptr) {
    auto* steps = Walker(i)->GetComponent<engine::AudioSource>();
    std::size_t n = 0, k = 0;
    for (const engine::AudioPlay& p : steps->played().items())
      if (k++ >= from && p.clip == clip) {
        ++n;
        if (volume) *volume = p.volume;
      }
    return n;
  }
  std::size_t Events(int i, const std::string& function) {
    std::size_t n = 0;
    for (const std::string& e : Walker(i)->GetComponent<engine::Animator>()->eventsRun().items()) n += e == function;
    return n;
  }
  void TapCrawl() {
    gametest::Finger tap(level.w(0), "CrawlButton", 12);
    tap.Down();
    level.Frame();
    tap.Up();
    level.Frame();
  }
  /// Client 0 holds the joystick forward for `seconds`.
  void Walk(float seconds) {
    gametest::StickDriver stick{level.w(0)};
    stick.Press();
    level.Frame();
    for (int f = 0; f < static_cast<int>(seconds / kFrame); ++f) {
      stick.Hold(0, 1);
      level.Frame();
    }
    stick.Release();
    level.Seconds(0.3f);  // the last snapshots reach the other client
  }

  leveltest::Level level{2};
};

TEST_F(Footsteps, WalkingRunningAndCrawlingStepOnTheOwnersClientAndRunTheirEventsOnEveryCopy) {
  struct Mode {
    const char* name;
    const char* event;
    float volume;
    const char* clip;  // each gait its own sound: boards walked, boards run, a crawl on the floor
  };
  for (const Mode& m : {Mode{"walk", "Step", 0.5f, "Footstep"}, Mode{"run", "RunStep", 0.25f, "FootstepRun"},
                        Mode{"crawl", "CrawlStep", 0.6f, "CrawlStep"}}) {
    SCOPED_TRACE(m.name);
    const std::string mode = m.name;
    gametest::Finger run(level.w(0), "RunButton", 11);
    if (mode == "run") run.Down();
    if (mode == "crawl") TapCrawl();
    level.Stand({4, 0.05f, -1});
    level.Look({20, 1.6f, -1});
    const std::size_t before = Walker(0)->GetComponent<engine::AudioSource>()->played().items().size();
    const std::size_t eventsBefore = Events(1, m.event);
    Walk(2.f);
    float volume = 0.f;
    EXPECT_GE(Plays(0, m.clip, before, &volume), 3u);
    EXPECT_FLOAT_EQ(volume, m.volume);
    EXPECT_GE(Events(1, m.event) - eventsBefore, 3u) << "the other client's copy runs the same events";
    EXPECT_EQ(Plays(1, m.clip), 0u) << "another player's steps are silent here";
    if (mode == "run") run.Up();
    if (mode == "crawl") TapCrawl();
    level.Frames(2);
  }
  // Standing still, no step at all.
  const std::size_t still = Walker(0)->GetComponent<engine::AudioSource>()->played().items().size();
  level.Seconds(1.f);
  for (const char* clip : {"Footstep", "FootstepRun", "CrawlStep"}) EXPECT_EQ(Plays(0, clip, still), 0u) << clip;
}

TEST_F(Footsteps, PushingAShutDoorIsHeardOnBothClientsFromThePushersBody) {
  level.Stand({1.5f, 0.05f, 0});
  level.Tap(level.At("ShutDoorWest"));
  level.Seconds(1.5f);
  EXPECT_EQ(Plays(0, "Door"), 1u);
  EXPECT_EQ(Plays(1, "Door"), 1u) << "the other client hears the push";
  const engine::AudioPlay& heard = Walker(1)->GetComponent<engine::AudioSource>()->played().back();
  EXPECT_LT((heard.position - level.w(0).Find("ShutDoorWest/Handle")->transform()->position()).magnitude(), 1.5f);
  EXPECT_EQ(Walker(1)->GetComponent<engine::AudioSource>()->spatialBlend, 1.f) << "heard at its distance";
}

}  // namespace
