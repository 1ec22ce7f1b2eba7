// A rat the guest's pistol kills lies dead on both clients: sunk into the floor and still,
// although the host's copy was walking on its navigation agent when it died.
#include <gtest/gtest.h>

#include "engine/nav/nav_mesh_agent.h"
#include "game/player/custom_character_controller.h"
#include "game/weapons/weapon.h"
#include "platform/npc/monster_brain.h"
#include "tests/game/weapons/two_in_school.h"

namespace {

using engine::Vector3;
using gametest::AgentOf;
using weapontest::TwoInSchool;

TEST_F(TwoInSchool, ARatShotDeadSinksAndLiesStillOnEveryClient) {
  // The host's rat, in plain view of the guest, goes about its business again (the fixture
  // stopped it): it comes for the guest on its navigation agent.
  engine::Transform* cam = me->GetComponent<game::CustomCharacterController>()->mainCamera.get();
  Vector3 at = cam->position() + cam->forward() * 3.f;
  at.y = me->transform()->position().y;
  Rat(0)->transform()->set_position(at);
  ASSERT_TRUE(r.Until([&] { return (Rat(1)->transform()->position() - at).magnitude() < 0.05f; }, 5.f));
  for (auto* b : r.w(0).FindObjectsOfType<npc::MonsterBrain>(true)) b->set_enabled(true);
  Rat(0)->GetComponent<engine::NavMeshAgent>()->set_enabled(true);
  r.Seconds(0.5f);
  const float floorY = Rat(0)->transform()->position().y;
  Stock(0, "Pistol", 1, 0, 5);
  auto* gun = Equip<game::Weapon>(0);
  ASSERT_NE(gun, nullptr);
  for (int shot = 0; shot < 5; ++shot) {
    gun->UseItem(Rat(1)->transform());
    r.Seconds(1.f);  // the pistol fires once a second
  }
  ASSERT_TRUE(AgentOf(Rat(0))->dead()) << AgentOf(Rat(0))->CurrentHealth << " " << AgentOf(Rat(1))->CurrentHealth << " ammo " << gun->Ammo;
  r.Seconds(0.5f);  // the owner's still body reaches the guest
  const Vector3 lies[] = {Rat(0)->transform()->position(), Rat(1)->transform()->position()};
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(lies[i].y, floorY - 0.3f, 0.02f) << "client " << i << ": sunk by 0.3";
    EXPECT_FALSE(Rat(i)->GetComponent<engine::NavMeshAgent>()->enabled()) << "client " << i;
  }
  EXPECT_LT(Vector3::Distance(lies[0], lies[1]), 0.05f) << "both show the body at one place";
  r.Seconds(1.f);
  for (int i = 0; i < 2; ++i)
    EXPECT_LT(Vector3::Distance(Rat(i)->transform()->position(), lies[i]), 0.01f) << "client " << i << ": still";
}

}  // namespace
