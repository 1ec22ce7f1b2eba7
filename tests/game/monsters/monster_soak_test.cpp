// A soak of the school with four monsters of each kind hunting four bot players: no monster
// stuck, no error line, and every copy where its owner has it once the stream settles. The
// default run is short; LANTERNS_SOAK_SECONDS=600 runs the full ten minutes.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nav/nav_mesh_agent.h"
#include "platform/npc/monster_brain.h"
#include "tests/game/monsters/monster_room.h"

namespace {

using engine::Vector3;

float SoakSeconds() {
  const char* s = std::getenv("LANTERNS_SOAK_SECONDS");
  return s ? std::strtof(s, nullptr) : 20.f;
}

struct Soak : gametest::MonstersInLevel {
  Soak() : MonstersInLevel(4) {}
};

TEST_F(Soak, MonstersHuntFourBotsWithoutStallingOrDrifting) {
  const char* kinds[] = {"Rat", "Slime", "Crawler", "Weeper"};
  const Vector3 spots[] = {{22.5f, 0, 7}, {37.5f, 0, -7}, {52.5f, 0, 7}, {30, 0, 0}};
  for (const char* kind : kinds)
    for (const Vector3& at : spots) ASSERT_TRUE(r.rep(0).Instantiate(kind, at, engine::Quaternion::identity()));
  std::vector<gametest::StickDriver> bots;
  for (int i = 0; i < 4; ++i) bots.push_back(gametest::StickDriver{r.w(i), 7});
  for (auto& b : bots) b.Press();

  const float seconds = SoakSeconds();
  float worstStuck = 0.f;
  for (int k = 0; k * 0.5f < seconds; ++k) {
    // Each bot walks a new way every two seconds, now and then running (full deflection).
    if (k % 4 == 0)
      for (int i = 0; i < 4; ++i) {
        engine::Random& rnd = r.w(i).random();
        bots[static_cast<std::size_t>(i)].Hold(rnd.Range(-1.f, 1.f), rnd.Range(-1.f, 1.f));
      }
    r.Seconds(0.5f);
    for (auto* b : r.w(0).FindObjectsOfType<npc::MonsterBrain>())
      worstStuck = std::max(worstStuck, b->secondsWithoutProgress());
  }
  EXPECT_LE(worstStuck, 5.f);

  // Stand every monster still and let the stream settle.
  for (int i = 0; i < 4; ++i)
    for (auto* b : r.w(i).FindObjectsOfType<npc::MonsterBrain>()) {
      if (!b->GetComponent<net::NetworkView>()->IsMine()) continue;
      b->set_enabled(false);
      if (auto* nav = b->GetComponent<engine::NavMeshAgent>()) nav->set_isStopped(true);
    }
  r.Seconds(1.5f);
  int compared = 0;
  for (auto* owner : r.w(0).FindObjectsOfType<npc::MonsterAgent>()) {
    for (int i = 1; i < 4; ++i) {
      engine::GameObject* copy = gametest::CopyOf(r, i, owner->gameObject());
      ASSERT_TRUE(copy) << owner->name() << " on client " << i;
      EXPECT_LT(Vector3::Distance(copy->transform()->position(), owner->transform()->position()), 0.5f)
          << owner->name() << " on client " << i;
      ++compared;
    }
  }
  // Ghosts come and go with the safe zones; the rat, the slime and the twelve others stay.
  EXPECT_GE(compared, 3 * 14);
  for (int i = 0; i < 4; ++i)
    for (const auto& line : r.w(i).log().lines())
      EXPECT_NE(line.level, engine::LogLevel::Error) << "client " << i << ": " << line.text;
}

}  // namespace
