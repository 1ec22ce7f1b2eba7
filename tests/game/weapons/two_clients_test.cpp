// Two clients in the school level: the guest shoots the host's rat, both see each hit take 20
// and the rat die; the guest's lit torch shows its light on the host's copy until it burns out.
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/light.h"
#include "game/player/custom_character_controller.h"
#include "game/weapons/item_light.h"
#include "game/weapons/weapon.h"
#include "tests/game/weapons/two_in_school.h"

namespace {

using gametest::AgentOf;
using gametest::CopyOf;
using weapontest::TwoInSchool;

TEST_F(TwoInSchool, TheGuestShootsTheHostsRatBothSeeTwentyAHitAndItsTorchLightsOnTheHost) {
  // The host's rat stands in plain view of the guest, a little off its aim (towards the middle
  // of the corridor, where the guest stands south of it).
  engine::Transform* cam = me->GetComponent<game::CustomCharacterController>()->mainCamera.get();
  engine::Vector3 at = cam->position() + cam->forward() * 2.5f - cam->right() * 0.9f;
  at.y = me->transform()->position().y;
  Rat(0)->transform()->set_position(at);
  ASSERT_TRUE(r.Until([&] { return (Rat(1)->transform()->position() - at).magnitude() < 0.05f; }, 5.f));

  Stock(0, "Pistol", 1, 0, 5);
  auto* gun = Equip<game::Weapon>(0);
  ASSERT_NE(gun, nullptr);
  std::vector<int> host, guest;
  for (int shot = 0; shot < 5; ++shot) {
    gun->UseItem(Rat(1)->transform());
    guest.push_back(AgentOf(Rat(1))->CurrentHealth);  // the shooter's copy at once
    r.Seconds(1.f);
    host.push_back(AgentOf(Rat(0))->CurrentHealth);
  }
  EXPECT_EQ(guest, (std::vector<int>{80, 60, 40, 20, 0}));
  EXPECT_EQ(host, (std::vector<int>{80, 60, 40, 20, 0}));
  EXPECT_TRUE(AgentOf(Rat(0))->dead());
  EXPECT_TRUE(AgentOf(Rat(1))->dead());
  ASSERT_TRUE(r.Until([&] { return !Rat(0) && !gametest::Named(r.w(1), "Rat(Clone)"); }, 6.f)) << "the body goes";

  // The torch: lit on the guest, its light on on the host's copy until it burns out.
  Stock(1, "Torch", 1, 4, 0);
  Stock(2, "Lighter", 1, 180, 0);
  auto* torch = Equip<game::ItemLight>(1);
  ASSERT_TRUE(torch && torch->IsFiring());
  const int view = torch->GetComponent<net::NetworkView>()->viewID();
  auto hostLight = [&]() -> engine::Light* {
    net::NetworkView* v = r.rep(0).FindView(view);
    auto* copy = v ? v->GetComponent<game::ItemLight>() : nullptr;
    return copy ? copy->LightObject.get() : nullptr;
  };
  ASSERT_TRUE(r.Until([&] { return hostLight() && hostLight()->isActiveAndEnabled(); }, 1.f));
  EXPECT_FALSE(r.rep(0).FindView(view)->GetComponent<game::ItemLight>()->IsFiring()) << "burning is the holder's";
  r.Seconds(3.f);
  ASSERT_NE(hostLight(), nullptr);
  EXPECT_TRUE(hostLight()->isActiveAndEnabled());
  ASSERT_TRUE(r.Until([&] { return !r.rep(0).FindView(view); }, 2.f)) << "burnt out, gone on the host too";
  EXPECT_EQ(store->GetItemSlot(1)->Item, nullptr);
}

}  // namespace
