// A monster gives itself away: the host's rat is heard coming on both clients (steps, a growl
// as it hunts), and its bite snaps on both, flashes the victim's screen and brings up the
// rat's tip although another monster's tip was on the panel.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/media/audio_source.h"
#include "engine/ui/graphic.h"
#include "game/monsters/enemy_tips.h"
#include "game/player/hurt_feedback.h"
#include "platform/npc/player_health.h"
#include "tests/game/death/death_room.h"
#include "tests/game/monsters/monster_room.h"

namespace {

using engine::Vector3;
using gametest::MonstersInLevel;
using gametest::Named;

std::size_t Plays(engine::World& w, const std::string& clip, const std::string& source) {
  std::size_t n = 0;
  for (const auto& p : w.Shared<engine::AudioLog>().plays.items()) n += p.clip == clip && p.source == source;
  return n;
}

// The red flash over client `i`'s own view.
float Cue(gametest::GameRoom& r, int i) { return gametest::Own(r, i)->GetComponentInChildren<game::HurtFeedback>(true)->flash(); }

TEST_F(MonstersInLevel, TheRatIsHeardComingAndItsBiteIsSeenAndHeard) {
  engine::GameObject* guest = gametest::Own(r, 1);
  auto* tips = guest->GetComponentInChildren<game::EnemyTips>(true);
  ASSERT_TRUE(tips && tips->_text);
  // The guest met the rat long ago; the ghost's tip is the one on the panel now.
  tips->_showedTip[1] = true;
  tips->_text->text = tips->_ghostPhrases[0];
  // The guest walks into the rat's room; the rat hunts it down.
  guest->transform()->set_position(Rat(0)->transform()->position() + Vector3{0, 0, -3.f});
  auto* health = guest->GetComponent<npc::PlayerHealth>();
  ASSERT_TRUE(r.Until([&] { return health->CurrentHealth < 100; }, 8.f));
  r.h.Step();
  EXPECT_GT(Cue(r, 1), 0.3f) << "the victim's screen flashes";
  EXPECT_EQ(Cue(r, 0), 0.f) << "the host was not bitten";
  EXPECT_EQ(tips->_text->text, tips->_ratPhrases[0]) << "the biter's tip";
  for (int i = 0; i < 2; ++i) {
    EXPECT_GT(Plays(r.w(i), "Bite", "Rat(Clone)"), 0u) << "client " << i;
    EXPECT_GT(Plays(r.w(i), "MonsterStep", "Rat(Clone)"), 0u) << "client " << i;
    EXPECT_GT(Plays(r.w(i), "Growl", "Rat(Clone)"), 0u) << "client " << i;
  }
  // The flash fades between bites.
  ASSERT_TRUE(r.Until([&] { return Cue(r, 1) < 0.05f; }, 1.f));
}

}  // namespace
