// What a player hears and sees as the game answers them, in the real level with two clients: a
// hit stings and flashes red on the hurt player's own screen only, a low health beats like a
// heart, the health bar drains after a hit; taking an item chimes where it lay, a door opening and
// a claim are heard by everyone from where they happen, and each shows its cue to the one who
// did it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/transform.h"
#include "engine/media/audio_source.h"
#include "engine/render/scene_frame.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/items/character_items.h"
#include "game/items/item.h"
#include "game/level/open_door.h"
#include "game/player/action_cue.h"
#include "game/player/hurt_feedback.h"
#include "platform/npc/player_health.h"
#include "tests/game/level/level_fixture.h"

namespace {

// Each test acts on one client, steps the level so the effect can play out and reach the other
// client, then reads what each world recorded. Sounds are read from a world's AudioLog, the red
// flash from the tint of a freshly built scene frame, and messages from the ActionCue. The log is
// counted from its start, so the expected counts are totals for the whole test rather than for the
// last action. Checking both worlds is what separates feedback for one player from feedback for
// everyone.
struct FeedbackSounds : ::testing::Test {
  /// Plays of `clip` in client i's world from objects named `source`.
  static int Plays(engine::World& w, const std::string& clip, const std::string& source) {
    int n = 0;
    // Each comparison adds 0 or 1, so n ends as the number of matching plays.
    for (const auto& p : w.Shared<engine::AudioLog>().plays.items()) n += p.clip == clip && p.source == source;
    return n;
  }

  /// Plays of `clip` in world `w` heard from within half a metre of `at`.
  static int PlaysNear(engine::World& w, const std::string& clip, engine::Vector3 at) {
    int n = 0;
    // The distance ties a sound to the place it came from, so the same clip played elsewhere in
    // the level is not counted.
    for (const auto& p : w.Shared<engine::AudioLog>().plays.items()) n += p.clip == clip && (p.position - at).magnitude() < 0.5f;
    return n;
  }
  /// What client i's cue says now ("" while none shows).
  std::string Cue(int i) {
    auto* cue = level.w(i).FindObjectOfType<game::ActionCue>();
    // A missing cue, a missing group and a fully faded one all read as "", so a test can compare
    // the text without checking visibility first.
    if (!cue || !cue->group || cue->group->alpha <= 0.f) return "";
    return cue->icon->text + " " + cue->caption->text;
  }

  // The test framework builds a new fixture for each test, so no log, health or key carries over
  // from the one before.
  leveltest::Level level{2};
};

TEST_F(FeedbackSounds, AHitStingsAndFlashesRedOnTheHurtPlayersScreenOnlyAndLowHealthBeats) {
  auto* health = level.me(0)->GetComponent<npc::PlayerHealth>();
  ASSERT_NE(health, nullptr);
  engine::SceneFrame calm = engine::BuildSceneFrame(level.w(0), 1280, 720);
  EXPECT_EQ(calm.tint.a, 0.f) << "unhurt, the view is clear";

  health->TakeDamage(20, "Rat");
  // The flash fades within about a second, so it has to be read only a few frames after the hit.
  level.Frames(3);
  EXPECT_EQ(Plays(level.w(0), "HitSting", "HurtFeedback"), 1) << "the hit is heard by the one hit";
  engine::SceneFrame hit = engine::BuildSceneFrame(level.w(0), 1280, 720);
  EXPECT_GT(hit.tint.a, 0.3f) << "a red flash";
  EXPECT_GT(hit.tint.r, 0.5f);
  EXPECT_LT(hit.tint.g, 0.1f);
  // Ten more frames give anything sent to the other client time to arrive; without them the zero
  // below would prove little.
  level.Frames(10);
  EXPECT_EQ(Plays(level.w(1), "HitSting", "HurtFeedback"), 0) << "the other player hears nothing of it";
  EXPECT_EQ(engine::BuildSceneFrame(level.w(1), 1280, 720).tint.a, 0.f) << "nor sees it";

  level.Seconds(1.f);
  EXPECT_EQ(engine::BuildSceneFrame(level.w(0), 1280, 720).tint.a, 0.f) << "the flash has faded";
  EXPECT_EQ(Plays(level.w(0), "Heartbeat", "HurtFeedback"), 0) << "80 of 100 is not low";

  // The second hit takes health from 80 to 20, which is low enough for the heartbeat.
  health->TakeDamage(60, "Rat");
  level.Seconds(3.f);
  EXPECT_GE(Plays(level.w(0), "Heartbeat", "HurtFeedback"), 3) << "at 20 the heart beats, quicker than once a second";
  EXPECT_GT(engine::BuildSceneFrame(level.w(0), 1280, 720).tint.a, 0.f) << "and the view stays a little red";
}

TEST_F(FeedbackSounds, TheHealthBarDropsAtOnceWhileAPaleTrailHoldsAndDrainsDownToIt) {
  auto* health = level.me(0)->GetComponent<npc::PlayerHealth>();
  auto* bar = level.w(0).Find("MonsterCanvas/HealthBar")->GetComponent<engine::Image>();
  auto* trail = level.w(0).Find("MonsterCanvas/HealthLag")->GetComponent<engine::Image>();
  ASSERT_NE(trail, nullptr);
  level.Frames(3);
  EXPECT_FLOAT_EQ(trail->fillAmount(), 1.f);
  health->TakeDamage(40, "Rat");
  // Health is now 60 of 100, so the bar reads 0.6 while the trail is still in its hold at 1.
  level.Seconds(0.2f);
  EXPECT_NEAR(bar->fillAmount(), 0.6f, 1e-5f) << "the bar shows the health as it is";
  EXPECT_FLOAT_EQ(trail->fillAmount(), 1.f) << "what was lost shows a moment longer";
  float before = trail->fillAmount();
  // This is about 0.55 s after the hit, when the trail must lie strictly between 1 and 0.6: the
  // hold is over but the drain is not.
  level.Seconds(0.35f);
  EXPECT_LT(trail->fillAmount(), before) << "then drains";
  EXPECT_GT(trail->fillAmount(), 0.6f) << "smoothly, not at once";
  level.Seconds(1.f);
  EXPECT_NEAR(trail->fillAmount(), 0.6f, 1e-5f) << "down to the bar, no further";
  // Health goes from 60 to 90, so the trail has to jump up from 0.6 to 0.9 with the bar instead of
  // lagging behind it.
  health->Heal(30);
  level.Seconds(0.1f);
  EXPECT_NEAR(trail->fillAmount(), bar->fillAmount(), 1e-5f) << "a heal fills both at once";
  EXPECT_NEAR(bar->fillAmount(), 0.9f, 1e-5f);
}

TEST_F(FeedbackSounds, ADoorOpenedWithAKeyIsHeardByEveryoneAndTheOpenerSeesIt) {
  // The cue is compared with English words, so the language is set before the door is tapped.
  level.w(1).prefs().SetString("Language", "Eng");
  level.GiveKey(game::KeyType::Yellow, 1);
  level.Stand({7.5f, 0.05f, -1.2f}, 1);
  // Taken before the tap, so the sound is compared with where the shut door stood.
  engine::Vector3 door = level.w(1).Find("YellowDoor")->transform()->position();
  level.Tap(level.At("YellowDoor", 1), 1);
  level.Frames(5);
  for (int i : {0, 1}) EXPECT_EQ(PlaysNear(level.w(i), "Door", door), 1) << "client " << i << " hears the door";
  EXPECT_EQ(Cue(1), "\uF084 Door opened") << "the opener sees the key it used";
  EXPECT_EQ(Cue(0), "") << "the other player is told nothing";
  level.Seconds(2.5f);
  EXPECT_EQ(Cue(1), "") << "the cue goes";
  // The log keeps the first opening, so a total that is still 1 means this second tap added no
  // sound.
  level.Tap(level.At("YellowDoor", 1), 1);
  level.Frames(5);
  EXPECT_EQ(PlaysNear(level.w(0), "Door", door), 1) << "an open door opens no more";
}

TEST_F(FeedbackSounds, AClaimChimesWhereTheMissionStoodAndTheClaimerSeesItsReward) {
  // Saved now because the mission object is gone once it has been claimed.
  engine::Vector3 mission = level.At("Mission1(Clone)", 1);
  level.Stand({20, 0.05f, 6.6f}, 1);
  level.Tap(mission, 1);
  // Waiting on client 0, which did not tap, shows that the claim has crossed to the other client
  // before its log is read.
  ASSERT_TRUE(level.r.Until([&] { return !level.w(0).Find("Mission1(Clone)"); }));
  level.Frames(3);
  for (int i : {0, 1}) EXPECT_EQ(PlaysNear(level.w(i), "Claim", mission), 1) << "client " << i << " hears the claim";
  EXPECT_EQ(Cue(1), "\uF005 +30 exp");
  EXPECT_EQ(Cue(0), "");
}

TEST_F(FeedbackSounds, TakingAnItemShowsItsIconAndName) {
  engine::GameObject* torch = level.w(1).Find("Torch(Clone)");
  ASSERT_NE(torch, nullptr);
  // The item is added only once the store has loaded; the assertion ends the test otherwise.
  ASSERT_TRUE(level.store(1)->loaded());
  level.store(1)->AddItem(torch->GetComponent<game::Item>());
  level.Frames(2);
  EXPECT_EQ(Cue(1), "\uF06D Torch");
  EXPECT_EQ(Cue(0), "");
}

TEST_F(FeedbackSounds, TakingAnItemChimesWhereItLayForTheTaker) {
  engine::GameObject* torch = level.w(1).Find("Torch(Clone)");
  ASSERT_NE(torch, nullptr);
  // The position is copied first, so the checks after the pickup need nothing from the torch
  // object.
  engine::Vector3 at = torch->transform()->position();
  auto* store = level.store(1);
  ASSERT_TRUE(store->loaded());
  store->AddItem(torch->GetComponent<game::Item>());
  level.Frames(5);
  int chimes = 0;
  for (const auto& p : level.w(1).Shared<engine::AudioLog>().plays.items())
    if (p.clip == "Pickup") {
      ++chimes;
      EXPECT_LT((p.position - at).magnitude(), 0.5f) << "heard from where the torch lay";
    }
  EXPECT_EQ(chimes, 1);
  for (const auto& p : level.w(0).Shared<engine::AudioLog>().plays.items()) EXPECT_NE(p.clip, "Pickup");
}

}  // namespace
