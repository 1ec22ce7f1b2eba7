// The school level's wardrobe with the host's rat on the guest's heels: the guest walks up with
// the stick, taps to hide and the rat loses it on every client; no bite lands inside, and a tap
// brings the character back where it went in.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/common/local_player.h"
#include "game/player/hiding.h"
#include "game/player/player_visability.h"
#include "platform/npc/monster_brain.h"
#include "platform/npc/player_health.h"
#include "tests/game/monsters/monster_room.h"

namespace {

using engine::Vector3;
using gametest::CopyOf;
using gametest::MonstersInLevel;

game::Hiding_System* Spot(engine::World& w, const std::string& name) {
  engine::GameObject* go = gametest::Named(w, name);
  return go ? go->GetComponent<game::Hiding_System>() : nullptr;
}

// A tap on the right half of the screen, where only the look panel lies.
void Tap(gametest::GameRoom& r, int i) {
  engine::World& w = r.w(i);
  const engine::Vector2 at{w.input().screenWidth() * 0.75f, w.input().screenHeight() * 0.5f};
  w.input().TouchDown(3, at);
  r.h.Frames(1, gametest::kFrame);
  w.input().TouchUp(3);
  r.h.Frames(1, gametest::kFrame);
}

TEST_F(MonstersInLevel, AGuestHidingInTheWardrobeIsLostByTheRatAndComesOutWhereItWentIn) {
  engine::GameObject* guest = game::FindLocalPlayer(r.w(1));
  ASSERT_TRUE(guest);
  const int guestView = guest->GetComponent<net::NetworkView>()->viewID();
  engine::GameObject* hostCopy = r.rep(0).FindView(guestView)->gameObject();
  game::Hiding_System* wardrobe = Spot(r.w(1), "Wardrobe");
  ASSERT_TRUE(wardrobe);
  // In the east hall, south of the wardrobe (spawned facing east: north is to the left), the
  // rat a few metres behind.
  guest->transform()->set_position({64, 0.05f, 7});
  r.Seconds(0.3f);
  auto* brain = Rat(0)->GetComponent<npc::MonsterBrain>();
  ASSERT_TRUE(Rat(0)->GetComponent<engine::NavMeshAgent>()->Warp({63, 0, 3}));
  ASSERT_TRUE(r.Until([&] { return brain->target() == hostCopy; }, 3.f)) << "the rat takes up the chase";
  // Up to the wardrobe with the stick until its hint shows.
  gametest::StickDriver stick{r.w(1)};
  stick.Press();
  stick.Hold(-1, 0);
  ASSERT_TRUE(r.Until([&] { return wardrobe->text && wardrobe->text->activeInHierarchy(); }, 4.f))
      << guest->transform()->position().z;
  stick.Release();
  r.h.Frames(2, gametest::kFrame);
  Tap(r, 1);
  ASSERT_TRUE(wardrobe->HidingCamera->activeInHierarchy()) << "the view is the wardrobe's own";
  const Vector3 wentIn = guest->transform()->position();
  // Gone on both clients: the rat loses it, and bites nothing for as long as it stays in.
  EXPECT_TRUE(r.Until([&] { return !hostCopy->activeInHierarchy(); }, 0.5f)) << "the host's copy hides too";
  EXPECT_FALSE(guest->activeInHierarchy());
  auto* health = guest->GetComponent<npc::PlayerHealth>();
  auto* hostHealth = hostCopy->GetComponent<npc::PlayerHealth>();
  const int before = health->CurrentHealth;
  ASSERT_GT(before, 0);
  r.Seconds(0.3f);
  EXPECT_NE(brain->target(), hostCopy) << "the rat has lost it";
  const int attacks = brain->attacksMade();
  r.Seconds(6.f);
  EXPECT_EQ(health->CurrentHealth, before) << "bitten inside the wardrobe";
  EXPECT_EQ(hostHealth->CurrentHealth, before);
  EXPECT_EQ(brain->attacksMade(), attacks);
  EXPECT_NE(brain->target(), hostCopy);
  // A tap comes out: the character is back on both clients, where it went in.
  Tap(r, 1);
  EXPECT_FALSE(wardrobe->HidingCamera->activeInHierarchy());
  EXPECT_TRUE(guest->activeInHierarchy());
  ASSERT_TRUE(r.Until([&] { return hostCopy->activeInHierarchy(); }, 0.5f));
  r.Seconds(1.f);
  EXPECT_LT(Vector3::Distance(guest->transform()->position(), wentIn), 0.05f);
  EXPECT_LT(Vector3::Distance(hostCopy->transform()->position(), wentIn), 0.3f);
  EXPECT_EQ(game::FindLocalPlayer(r.w(1)), guest);
}

}  // namespace

namespace {

// A player who comes into the room while another hides finds no body of it, until it comes out.
TEST(HidingLateJoiner, APlayerComingInWhileSomeoneHidesSeesNoBodyUntilItComesOut) {
  gametest::GameRoom r(3, 21);
  r.Gather("86420", 2);
  r.levels(0).LoadLevel(3);
  ASSERT_TRUE(r.InLevelWith(0, 2));
  ASSERT_TRUE(r.InLevelWith(1, 2));
  engine::GameObject* guest = game::FindLocalPlayer(r.w(1));
  ASSERT_TRUE(guest);
  const int view = guest->GetComponent<net::NetworkView>()->viewID();
  guest->transform()->set_position({64, 0.05f, 9.7f});
  game::Hiding_System* wardrobe = Spot(r.w(1), "Wardrobe");
  ASSERT_TRUE(r.Until([&] { return wardrobe->text && wardrobe->text->activeInHierarchy(); }, 2.f));
  Tap(r, 1);
  ASSERT_FALSE(guest->activeInHierarchy());
  // Only the host and the newcomer's own character are to be seen there.
  ASSERT_TRUE(r.JoinLate("86420", 2, 2));
  r.Seconds(0.5f);
  net::NetworkView* copy = r.rep(2).FindView(view);
  ASSERT_TRUE(copy) << "the newcomer has the hidden character";
  EXPECT_FALSE(copy->gameObject()->activeInHierarchy());
  Tap(r, 1);
  EXPECT_TRUE(r.Until([&] { return copy->gameObject()->activeInHierarchy(); }, 1.f));
}

}  // namespace
