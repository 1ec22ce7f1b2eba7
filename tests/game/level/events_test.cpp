// The level's event volumes for one player alone: the dark room's ramps, the once-per-device
// place events, the roof's collision, the painting's joke, the drop point, and the sound volumes.
#include <gtest/gtest.h>

#include "engine/media/animator.h"
#include "engine/media/legacy_animation.h"
#include "engine/media/post_process.h"
#include "engine/physics/rigidbody.h"
#include "game/level/area_triggers.h"
#include "game/level/trigger_sounds.h"
#include "tests/game/level/level_fixture.h"

namespace {

// Standing here is how the tests leave the volume they have just entered. The corridor's register
// is the exception: its volume contains this point.
constexpr engine::Vector3 kCorridor{20, 0.05f, 0};

// A level for one player, whose tests move the character into and out of volumes, let time pass
// and read the effect from the profile, analytics, preferences, log or scene. Most effects depend
// on entering and leaving, so the order of the Stand calls is part of each test.
struct Events : ::testing::Test {
  // Returns the live profile by reference, so each call reads the values the ramps have reached by
  // then.
  engine::PostProcessProfile& profile() {
    return level.w().Find("DarkRoomVolume")->GetComponent<engine::PostProcessVolume>()->profile;
  }
  bool Logged(const std::string& text) {
    for (const auto& l : level.w().log().lines())
      if (l.text == text) return true;
    return false;
  }
  leveltest::Level level;
};

// The full values are 5 and 0.75, reached in about two seconds; after one second both stand near
// 52 percent, 2.6 and 0.39. Leaving then starts the falling ramp without stopping the rising one,
// so the values hold until the rise ends and the fall takes them to zero.
TEST_F(Events, LeavingTheDarkRoomAfterOneSecondRunsBothRampsTogetherAndEndsAtZero) {
  EXPECT_EQ(profile().ambientOcclusion.radius, 0.f);
  level.Stand({22.5f, 0.05f, -7});
  level.Seconds(1);
  EXPECT_NEAR(profile().ambientOcclusion.radius, 2.6f, 0.25f) << "halfway up after one second";
  EXPECT_NEAR(profile().vignette.intensity, 0.39f, 0.04f);
  level.Stand(kCorridor);
  level.Seconds(0.8f);  // rising and falling ramps cancel while both run
  EXPECT_NEAR(profile().ambientOcclusion.radius, 2.6f, 0.35f);
  level.Seconds(3);
  // Compared exactly: the ramps have to end on the value itself, not merely near it. The same goes
  // for the full values below.
  EXPECT_EQ(profile().ambientOcclusion.radius, 0.f);
  EXPECT_EQ(profile().vignette.intensity, 0.f);
  EXPECT_EQ(level.analytics().Count("darkroom_enter"), 1u);
  level.Stand({22.5f, 0.05f, -7});
  level.Seconds(2.2f);
  EXPECT_EQ(profile().ambientOcclusion.radius, 5.f);
  EXPECT_EQ(profile().vignette.intensity, 0.75f);
  EXPECT_EQ(level.analytics().Count("darkroom_enter"), 1u) << "once per device";
}

TEST_F(Events, PlaceEventsAreLoggedOnTheFirstVisitOnly) {
  struct Case {
    engine::Vector3 at;
    const char* event;
  };
  for (Case c : {Case{{50, 3.6f, 8.5f}, "lastroom_reached"}, Case{{64, 3.6f, 3.6f}, "roof_reached"},
                 Case{{37.5f, 0.05f, 7}, "ghost_met"}, Case{{37.5f, 0.05f, -7}, "rat_met"}}) {
    SCOPED_TRACE(c.event);
    // Also shows that the places visited by the earlier cases did not log this event.
    EXPECT_EQ(level.analytics().Count(c.event), 0u);
    level.Stand(c.at);
    level.Stand(kCorridor);
    // The second entry is what could log the event twice; the count must still be 1.
    level.Stand(c.at);
    EXPECT_EQ(level.analytics().Count(c.event), 1u);
    EXPECT_TRUE(level.w().prefs().HasKey(c.event));
    level.Stand(kCorridor);
  }
}

TEST_F(Events, TheRoofSwapsItsCollisionWhileAPlayerIsOnIt) {
  // Both children are looked up under their parent on each call, and exactly one of them should be
  // active at a time.
  auto original = [&] { return level.w().Find("RoofSlabs")->transform()->Find("Original")->gameObject()->activeSelf(); };
  auto handmade = [&] { return level.w().Find("RoofSlabs")->transform()->Find("Handmade")->gameObject()->activeSelf(); };
  EXPECT_TRUE(original());
  level.Stand({64, 3.6f, 3.6f});
  EXPECT_FALSE(original());
  EXPECT_TRUE(handmade());
  // Same height, but beside the roof: leaving sideways brings the first collision back.
  level.Stand({50, 3.6f, 3.5f});
  EXPECT_TRUE(original());
  EXPECT_FALSE(handmade());
}

TEST_F(Events, ThePaintingsJokeWaitsThirtySecondsAndLeavingCancelsIt) {
  auto fun = [&] {
    engine::GameObject* p = level.w().Find("Painting(Clone)");
    // A painting that isn't there reads as not fun, so it is the last check that proves it exists.
    return p && p->GetComponent<engine::Animator>()->GetBool("isFun");
  };
  level.Stand({52, 0.05f, 10});
  level.Seconds(20);
  // Leaves after 20 seconds and stays away for 15. A wait that had not been cancelled would have
  // ended 30 seconds after the first entry, within this stretch.
  level.Stand({52, 0.05f, 6});
  level.Seconds(15);
  EXPECT_FALSE(fun());
  level.Stand({52, 0.05f, 10});
  level.Seconds(29);
  EXPECT_FALSE(fun()) << "a new wait started at the second entry";
  // 29 + 1.5 = 30.5 seconds into the second stay, just past the wait.
  level.Seconds(1.5f);
  EXPECT_TRUE(fun());
}

TEST_F(Events, TheHoleDropsThePlayerSixSecondsLaterEvenAfterLeavingAndTheUnderRoomSendsThemBack) {
  level.Stand({58.5f, 0.05f, -11});
  // Steps out of the volume at once; the drop must come all the same. At 5.5 seconds the player is
  // still upstairs, at 6.1 it has been moved.
  level.Stand({57, 0.05f, -8});
  level.Seconds(5.5f);
  EXPECT_GT(level.me()->transform()->position().y, -1.f);
  level.Seconds(0.6f);
  engine::Vector3 p = level.me()->transform()->position();
  EXPECT_NEAR(p.x, 65, 0.5f);
  EXPECT_NEAR(p.z, -167, 0.5f);
  EXPECT_LT(p.y, -16.f);
  // A second of falling time: without a floor the player would drop well below -19 in it.
  level.Seconds(1);
  EXPECT_EQ(level.analytics().Count("downstairs_to_underroom"), 1u);
  EXPECT_GT(level.me()->transform()->position().y, -19.f) << "the under-room has a floor";
  level.Seconds(6);
  EXPECT_GT(level.me()->transform()->position().y, -1.f) << "back in the stairwell";
}

TEST_F(Events, SoundVolumesFireOnceForTheFirstPersonBodyOnly) {
  engine::World& w = level.w();
  // Something else walking through does not spend the volume.
  engine::GameObject* crate = w.CreateObject("Crate");
  // Without gravity the crate stays at the height it is put at, inside the volume, instead of
  // falling out of it.
  crate->AddComponent<engine::Rigidbody>()->useGravity = false;
  crate->AddComponent<engine::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  crate->transform()->set_position({37.5f, 1, 3});
  level.Frames(5);
  // The volume switches its collider off when it fires, so an enabled collider means it is still
  // unspent. The player then stands at the crate's x and z to fire the same one.
  EXPECT_TRUE(w.Find("Scream")->GetComponent<engine::Collider>()->enabled());

  level.Stand({37.5f, 0.05f, 3});
  EXPECT_FALSE(w.Find("Scream")->GetComponent<engine::Collider>()->enabled());
  level.Stand({45, 0.05f, -1});
  EXPECT_EQ(w.Find("SwingingLamp")->GetComponent<engine::Animation>()->clipsPlayed().total(), 1u);
  level.Stand(kCorridor);
  level.Stand({45, 0.05f, -1});
  // The total stays at 1 after leaving and coming back.
  EXPECT_EQ(w.Find("SwingingLamp")->GetComponent<engine::Animation>()->clipsPlayed().total(), 1u);
  EXPECT_FALSE(Logged("TriggerAnimSound: Sound not specified for - SwingingLamp"));
}

TEST_F(Events, ASoundVolumeWithoutItsSoundStillAnimatesAndSaysSo) {
  // Cleared before the player enters, since the volume fires only once.
  level.w().Find("SwingingLamp")->GetComponent<game::TriggerAnimSound>()->m_Sound = nullptr;
  level.Stand({45, 0.05f, -1});
  EXPECT_EQ(level.w().Find("SwingingLamp")->GetComponent<engine::Animation>()->clipsPlayed().total(), 1u);
  EXPECT_TRUE(Logged("TriggerAnimSound: Sound not specified for - SwingingLamp"));
}

TEST_F(Events, TheRegisterKeepsWhatIsInsideIt) {
  auto* reg = level.w().Find("CorridorRegister")->GetComponent<game::CollidersInVolume>();
  level.Stand(kCorridor);
  // Searched for the player rather than checked by size, as other objects may be in the register
  // too.
  bool inside = false;
  for (auto& h : reg->_check) inside |= h.get() == level.me();
  EXPECT_TRUE(inside);
  level.Stand({22.5f, 0.05f, 7});
  // Leaving has to take the player out of the register again, not just add it on entry.
  for (auto& h : reg->_check) EXPECT_NE(h.get(), level.me());
}

}  // namespace

namespace {

// The start room logs the first game's start once per install: offline for solo play, online in
// a shared room, each client for its own player only.
TEST(StartRoom, TheFirstStartIsLoggedOnceByEachClientForItsOwnPlayer) {
  {
    // The player begins in the start room, so the events are already logged when the level is
    // ready. Walking out and back in then tests the repeat.
    leveltest::Level solo;
    EXPECT_EQ(solo.analytics().Count("first_start_offline"), 1u);
    EXPECT_EQ(solo.analytics().Count("first_start_online"), 0u);
    EXPECT_EQ(solo.analytics().Count("spawned_in_startroom"), 1u);
    solo.Stand(kCorridor);
    solo.Stand({4, 0.05f, 0});
    EXPECT_EQ(solo.analytics().Count("first_start_offline"), 1u) << "a second visit logs nothing";
  }
  leveltest::Level two(2);
  for (int i = 0; i < 2; ++i) {
    // Each client also has a copy of the other player in its world. A count of 1 rather than 2
    // shows that the copy does not log.
    EXPECT_EQ(two.analytics(i).Count("first_start_online"), 1u) << "client " << i + 1;
    EXPECT_EQ(two.analytics(i).Count("first_start_offline"), 0u) << "client " << i + 1;
    EXPECT_EQ(two.analytics(i).Count("spawned_in_startroom"), 1u) << "client " << i + 1;
  }
}

}  // namespace
