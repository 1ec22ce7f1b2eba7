// What another player in the room can do to the guest's held items and character with calls
// and objects an honest client never sends that way.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "net/network_view.h"
#include "net/room_client.h"
#include "tests/game/weapons/two_in_school.h"

namespace {

using weapontest::TwoInSchool;

struct HostileItems : TwoInSchool {
  /// The held object the pistol makes, created by `client` with the hand of view `holder`.
  engine::GameObject* HeldPistol(int client, int holder) {
    const auto* pistol = gametest::Content()->Find<game::ItemScriptable>("Pistol");
    if (!pistol || !pistol->ItemObjectTemplate) return nullptr;
    return r.rep(client).Instantiate(pistol->ItemObjectTemplate.name, {}, engine::Quaternion::identity(), 0,
                                    {engine::Value(static_cast<std::int32_t>(holder))});
  }
  int MyView() { return me->GetComponent<net::NetworkView>()->viewID(); }
};

TEST_F(HostileItems, AnObjectHungInTheGuestsHandByAnotherPlayerTakesOnlyItselfWhenDestroyed) {
  engine::GameObject* item = HeldPistol(0, MyView());
  ASSERT_NE(item, nullptr);
  const int id = item->GetComponent<net::NetworkView>()->viewID();
  ASSERT_TRUE(r.Until([&] { return r.rep(1).FindView(id) != nullptr; }, 2.f));
  engine::Transform* copy = r.rep(1).FindView(id)->transform();
  ASSERT_EQ(copy->root(), me->transform()->root()) << "it hangs in the guest's hand";
  ASSERT_TRUE(r.rep(0).Destroy(item));
  ASSERT_TRUE(r.Until([&] { return r.rep(1).FindView(id) == nullptr; }, 2.f));
  r.Seconds(0.3f);
  EXPECT_EQ(game::FindLocalPlayer(r.w(1)), me);
  EXPECT_FALSE(me->destroyPending()) << "the guest's own character stays";
  EXPECT_NE(gametest::CopyOf(r, 0, me), nullptr) << "and so does the host's copy of it";
}

TEST_F(HostileItems, OnlyTheHolderRemovesOrFreesTheItemInItsHand) {
  Stock(0, "Pistol", 1, 0, 3);
  game::Item* held = Equip<game::Item>(0);
  ASSERT_NE(held, nullptr);
  const int id = held->GetComponent<net::NetworkView>()->viewID();
  ASSERT_TRUE(r.Until([&] { return r.rep(0).FindView(id) != nullptr; }, 2.f));
  net::NetworkView* hostsCopy = r.rep(0).FindView(id);
  for (const char* call : {"DestroyItemRPC", "IsCollectableRPC"}) {
    SCOPED_TRACE(call);
    for (int i = 0; i < 20; ++i) hostsCopy->RPC(call, net::RemoteTarget::Others);
    r.Seconds(0.3f);
    EXPECT_EQ(panel->HeldItem(), held) << "still in the guest's hand";
    EXPECT_FALSE(held->IsCollectable);
  }
  int warnings = 0;
  for (const auto& l : r.w(1).log().lines()) warnings += l.text.find("in another player's hand: dropped") != std::string::npos;
  EXPECT_EQ(warnings, 1) << "one line for the lot";
  // The holder itself still puts it away, on every client.
  panel->UnequipSlot();
  EXPECT_TRUE(r.Until([&] { return r.rep(0).FindView(id) == nullptr; }, 2.f));
}

}  // namespace
