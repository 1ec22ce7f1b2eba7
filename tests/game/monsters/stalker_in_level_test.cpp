// The school's stalker as the level runs it: the level loads first and the characters arrive
// over the network a moment later; it must take one of them, see it, chase it and kill it, and
// be heard doing so.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/media/audio_source.h"
#include "game/monsters/monster.h"
#include "game/player/player.h"
#include "tests/game/monsters/monster_room.h"
#include "tests/game/player/torch_in_bag.h"

namespace {

using engine::Vector3;
using gametest::GameRoom;
using gametest::Named;

game::monster* Stalker(engine::World& w) {
  engine::GameObject* go = Named(w, "Stalker");
  return go ? go->GetComponent<game::monster>() : nullptr;
}

std::size_t PlaysOf(engine::World& w, const std::string& clip, const std::string& source) {
  std::size_t n = 0;
  for (const auto& p : w.Shared<engine::AudioLog>().plays.items()) n += p.clip == clip && p.source == source;
  return n;
}

/// One player alone in the level, the way solo play gets there; the level's stalker.
game::monster* SoloWithTheStalker(GameRoom& r) {
  r.Solo();
  EXPECT_TRUE(r.InLevelWith(0, 1));
  return Stalker(r.w(0));
}

TEST(StalkerInLevel, TakesTheCharacterThatArrivesAfterTheLevelSeesItChasesItAndCatchesIt) {
  GameRoom r(1, 5);
  game::monster* m = SoloWithTheStalker(r);
  ASSERT_TRUE(m);
  engine::World& w = r.w(0);
  r.Seconds(0.2f);
  engine::GameObject* me = w.FindWithTag("Player");
  ASSERT_EQ(m->player.get(), me) << "the character came after the level";
  // It wanders, and its feet are heard.
  ASSERT_TRUE(r.Until([&] { return PlaysOf(w, "MonsterStep", "Stalker") > 0; }, 20.f));
  // The player steps into its view, two metres ahead of it.
  engine::Transform* s = m->transform();
  me->transform()->set_position(s->position() + s->forward() * 2.f);
  ASSERT_TRUE(r.Until([&] { return m->state == "hunt" || m->state == "kill"; }, 2.f)) << m->state;
  EXPECT_GT(PlaysOf(w, "Growl", "Stalker"), 0u);
  ASSERT_TRUE(r.Until([&] { return !me->activeSelf(); }, 10.f)) << m->state;
  EXPECT_FALSE(me->GetComponentInChildren<game::player>(true)->alive);
  EXPECT_TRUE(Named(w, "DeathCam")) << "the victim looks through the stalker's camera";
}

// A player six metres ahead with a torch in hand: the sight line crosses the torch's reach (a
// trigger volume round the flame) before the body, and the reach hides nothing.
TEST(StalkerInLevel, SeesAPlayerWithATorchInHandFarAhead) {
  GameRoom r(1, 5);
  gametest::PutTorchInBag(r.w(0));
  game::monster* m = SoloWithTheStalker(r);
  ASSERT_TRUE(m);
  engine::World& w = r.w(0);
  r.Seconds(0.5f);
  for (const char* button : {"BagButton", "Slot0", "EquipButton", "CloseButton"}) {
    const engine::Vector2 at = gametest::Centre(w, button);
    w.input().TouchDown(1, at);
    r.h.Step(gametest::kFrame);
    w.input().TouchUp(1);
    r.Seconds(0.1f);
  }
  ASSERT_NE(w.Find("TorchHeld(Clone)"), nullptr);
  engine::GameObject* me = w.FindWithTag("Player");
  engine::Transform* s = m->transform();
  for (int i = 0; i < 5; ++i) {
    me->transform()->set_position(s->position() + s->forward() * 6.f);
    r.h.Frames(1, gametest::kFrame);
  }
  EXPECT_TRUE(r.Until([&] { return m->state == "hunt" || m->state == "chase"; }, 2.f)) << m->state;
}

}  // namespace

namespace {

engine::GameObject* Own(GameRoom& r, int i) {
  for (auto* c : r.w(i).FindGameObjectsWithTag("Player"))
    if (c->GetComponent<net::NetworkView>()->IsMine()) return c;
  return nullptr;
}

TEST(StalkerInLevel, TurnsToTheNearestPlayerAndToTheOtherWhenThatOneLeaves) {
  GameRoom r(2, 5);
  r.Gather("40404");
  r.levels(0).LoadLevel(3);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(r.InLevelWith(i, 2));
  game::monster* m = Stalker(r.w(0));
  engine::GameObject* host = Own(r, 0);
  // The host walks off to the far east end: the guest is the nearer one now.
  host->transform()->set_position({56, 0.05f, 0});
  ASSERT_TRUE(r.Until([&] { return m->player.get() && m->player.get() != host; }, 10.f));
  r.rc(1).LeaveRoom(false);
  ASSERT_TRUE(r.Until([&] { return m->player.get() == host; }, 10.f)) << "the guest left";
}

}  // namespace

namespace {

// The nearest player is out of its sight (on the floor below) while another walks into its
// view: it takes the one it sees.
TEST(StalkerInLevel, ChasesThePlayerItSeesThoughAnotherIsNearer) {
  GameRoom r(2, 5);
  r.Gather("40405");
  r.levels(0).LoadLevel(3);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(r.InLevelWith(i, 2));
  r.Seconds(0.2f);
  game::monster* m = Stalker(r.w(0));
  ASSERT_TRUE(m);
  engine::Transform* s = m->transform();
  ASSERT_GT(s->position().y, 3.f) << "it starts upstairs";
  engine::GameObject* below = Own(r, 0);
  engine::GameObject* seen = Own(r, 1);
  for (int i = 0; i < 10; ++i) {
    Vector3 at = s->position(), ahead = s->position() + s->forward() * 6.f;
    below->transform()->set_position({at.x, 0.05f, at.z});
    seen->transform()->set_position({ahead.x, at.y, ahead.z});
    r.h.Frames(1, gametest::kFrame);
  }
  ASSERT_TRUE(r.Until([&] { return m->state == "chase" || m->state == "hunt"; }, 2.f)) << m->state;
  ASSERT_TRUE(m->player.get());
  EXPECT_NE(m->player.get()->GetComponent<net::NetworkView>()->viewID(),
            below->GetComponent<net::NetworkView>()->viewID());
}

}  // namespace
