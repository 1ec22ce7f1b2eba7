// A side that destroys itself in its own trigger enter (a pickup that vanishes on touch): the
// other side's enter must not depend on which of them was made first.
#include <gtest/gtest.h>

#include "tests/physics/physics_fixture.h"
#include "tests/support/harness.h"

using namespace engine;
using lanterns::test::AddBox;
using lanterns::test::Harness;
using lanterns::test::TriggerLog;

namespace {

/// Destroys its own object on the first touch, like a coin.
class VanishOnTouch : public Component {
 public:
  int* touched = nullptr;  // outlives the coin, which is gone at the end of the frame
  void OnTriggerEnter(Collider&) override {
    ++*touched;
    world().Destroy(gameObject());
  }
};

struct Order {
  const char* name;
  bool pickupFirst;
};

class VanishingPickup : public ::testing::TestWithParam<Order> {};

TEST_P(VanishingPickup, BothSidesGetTheEnterWhicheverWasMadeFirst) {
  Harness h;
  World& w = h.world();
  BoxCollider* pickup = nullptr;
  int touched = 0;
  auto makePickup = [&] {
    pickup = AddBox(w, "Coin", {0, 0, 0}, {1, 1, 1}, true);
    pickup->gameObject()->AddComponent<VanishOnTouch>()->touched = &touched;
  };
  Rigidbody* player = nullptr;
  auto makePlayer = [&] {
    auto* go = w.CreateObject("Player");
    go->transform()->set_position({0, 0, 0});
    go->AddComponent<SphereCollider>()->radius = 0.3f;
    player = go->AddComponent<Rigidbody>();
    player->useGravity = false;
    go->AddComponent<TriggerLog>();
  };
  if (GetParam().pickupFirst) {
    makePickup();
    makePlayer();
  } else {
    makePlayer();
    makePickup();
  }
  Handle<GameObject> coin = pickup->gameObject();
  h.Step(0.02f);
  EXPECT_EQ(touched, 1);
  EXPECT_EQ(player->gameObject()->GetComponent<TriggerLog>()->events, (std::vector<std::string>{"Enter:Coin"}));
  h.Step(0.02f);
  EXPECT_FALSE(coin);
}

const Order kOrders[] = {{"pickup_made_first", true}, {"player_made_first", false}};
INSTANTIATE_TEST_SUITE_P(Orders, VanishingPickup, ::testing::ValuesIn(kOrders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
