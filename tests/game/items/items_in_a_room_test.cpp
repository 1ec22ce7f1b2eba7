// Items shared by a room: one taker for an item two players reach for, taken items gone
// everywhere, other players' stores left alone, and the held item in its holder's hand on
// every client. Client 0 is the room host.
#include <gtest/gtest.h>

#include "engine/media/ik_rig.h"
#include "game/items/hand_rig.h"
#include "tests/game/items/item_fixture.h"

namespace {

using itemtest::ItemRoom;

// Enters three clients and waits until each client's world holds three player objects, so a test
// body starts with every character present everywhere. The tests then act through one client's
// store or panel, run frames until copies appear or vanish, and compare the clients. Copies of one
// networked object share a view id, which is how a test gets from one client's object to
// another's.
struct InARoom : ::testing::Test {
  void SetUp() override {
    for (int i = 0; i < 3; ++i) room.Enter(i);
    ASSERT_TRUE(room.Until([&] {
      for (int i = 0; i < 3; ++i)
        if (room.w(i).FindGameObjectsWithTag("Player").size() != 3) return false;
      return true;
    }));
  }
  /// The host places an item; true once every client has its copy.
  engine::Handle<game::Item> HostPlaces(const std::string& name) {
    engine::Handle<game::Item> item = room.Place(name, 0);
    // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function returning
    // void. On a timeout the failure is recorded, the host's copy is still returned and the test
    // goes on.
    EXPECT_TRUE(room.Until([&] { return room.CopyOn(1, *item) && room.CopyOn(2, *item); }));
    return item;
  }
  // Returned by reference so that a test can clear the counts just before the step it measures.
  std::map<std::string, int>& Runs(int client) { return room.w(client).Shared<itemtest::CallLog>().runs; }
  ItemRoom room{3};
};

TEST_F(InARoom, TwoPlayersReachingForOneItemInOneFrameGiveItToOneOfThem) {
  struct Case {
    int a, b;
  };
  // Two guests first, then the host against a guest in both calling orders, so neither being the
  // host nor asking first is left untested.
  for (Case c : {Case{1, 2}, Case{0, 2}, Case{2, 0}}) {
    SCOPED_TRACE(std::to_string(c.a) + " and " + std::to_string(c.b));
    engine::Handle<game::Item> item = HostPlaces("Torch");
    // The id is read while the item still exists; after the pickup it is the only way left to ask
    // for copies.
    int view = ItemRoom::ViewOf(*item);
    engine::Handle<game::Item> onA = room.CopyOn(c.a, view), onB = room.CopyOn(c.b, view);
    room.c(c.a).store->AddItem(onA.get());
    room.c(c.b).store->AddItem(onB.get());
    ASSERT_TRUE(room.Until([&] { return !room.CopyOn(0, view) && !onA && !onB; }));
    // A second grant, if there were one, would get ten more frames to land in a store before the
    // count.
    room.Frames(10);
    // The sum runs over every slot of all three clients: 0 would mean the torch was lost, 2 that
    // both players got it. Which of the two wins is left open.
    int torches = 0;
    for (int i = 0; i < 3; ++i)
      for (int s = 0; s < itemtest::kSlots; ++s) torches += room.StoreSlot(s, i).Item == ItemRoom::Def("Torch");
    EXPECT_EQ(torches, 1);
    // Empties the first slots so that the next case counts from zero again; otherwise its sum
    // would include this case's torch.
    for (int i = 0; i < 3; ++i) room.StoreSlot(0, i).Empty();
  }
}

TEST_F(InARoom, APickupIsThreeRemoteCallsAndTheItemVanishesEverywhere) {
  engine::Handle<game::Item> item = HostPlaces("GrayKey");
  engine::Handle<game::Item> mine = room.CopyOn(1, *item), theirs = room.CopyOn(2, *item);
  for (int i = 0; i < 3; ++i) Runs(i).clear();  // the host's collectable call is not part of it
  room.c(1).store->AddItem(mine.get());
  // On a guest, AddItem only starts the request: the item is marked as pending and the slot stays
  // empty until the answer comes back.
  EXPECT_TRUE(mine->pickupPending());
  EXPECT_TRUE(room.StoreSlot(0, 1).empty()) << "nothing is taken before the host answers";
  ASSERT_TRUE(room.Until([&] { return !item && !mine && !theirs; }));
  room.Frames(10);
  EXPECT_EQ(room.StoreSlot(0, 1).Item, ItemRoom::Def("GrayKey"));
  // One request to the host, its answer to everybody, and the taker's destroy to everybody.
  using Calls = std::map<std::string, int>;
  // Whole maps are compared, so an additional kind of call fails the test just as a repeated one
  // does. Only the host runs the request; the answer and the destroy run once on each client.
  EXPECT_EQ(Runs(0), (Calls{{"TakeItemRPC", 1}, {"GiveItemRPC", 1}, {"DestroyItemRPC", 1}}));
  EXPECT_EQ(Runs(1), (Calls{{"GiveItemRPC", 1}, {"DestroyItemRPC", 1}}));
  EXPECT_EQ(Runs(2), (Calls{{"GiveItemRPC", 1}, {"DestroyItemRPC", 1}}));
  // The other players' copies of the taker's character keep empty stores.
  for (int i : {0, 2}) {
    engine::GameObject* copy = room.rep(i).FindView(room.c(1).player->GetComponent<net::NetworkView>()->viewID())->gameObject();
    auto* store = copy->GetComponent<game::CharacterItems>();
    EXPECT_FALSE(store->loaded());
    for (int s = 0; s < itemtest::kSlots; ++s) EXPECT_TRUE(store->GetItemSlot(s)->empty());
  }
}

// The host calls AddItem on its own copy of client 1's character, not on its own player. After 20
// frames the item must still exist and have been given to nobody.
TEST_F(InARoom, AStoreOnAnotherPlayersCharacterTakesNothing) {
  engine::Handle<game::Item> item = HostPlaces("Pistol");
  engine::GameObject* hostsCopyOfClient1 =
      room.rep(0).FindView(room.c(1).player->GetComponent<net::NetworkView>()->viewID())->gameObject();
  hostsCopyOfClient1->GetComponent<game::CharacterItems>()->AddItem(item.get());
  room.Frames(20);
  EXPECT_TRUE(item);
  EXPECT_EQ(item->givenTo(), 0);
}

TEST_F(InARoom, AHeldItemHangsFromItsHoldersHandOnEveryClient) {
  // The last argument is the client whose store is filled, here client 1.
  room.Stock(0, "Torch", 1, 1);
  game::Inventory* panel = room.c(1).panel;
  panel->SelectSlot(panel->_slots[0].get());
  panel->EquipSlot();
  game::Item* held = panel->HeldItem();
  ASSERT_NE(held, nullptr);
  int holderView = room.c(1).player->GetComponent<net::NetworkView>()->viewID();
  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    // The held object reaches the other clients over the network, so its copy has to be waited for
    // before it can be inspected.
    ASSERT_TRUE(room.Until([&] { return room.rep(i).FindView(held->GetComponent<net::NetworkView>()->viewID()); }));
    auto* copy = room.rep(i).FindView(held->GetComponent<net::NetworkView>()->viewID())->GetComponent<game::Item>();
    game::HandRig rig;
    ASSERT_TRUE(game::FindHandRigOfView(room.w(i), holderView, rig));
    EXPECT_EQ(copy->transform()->parent(), rig.hand());
    // The parent alone would not show an item hanging at an offset, so the distance is checked as
    // well.
    EXPECT_LT((copy->transform()->position() - rig.hand()->position()).magnitude(), 0.1f);
    EXPECT_FALSE(copy->IsCollectable);
    EXPECT_EQ(rig.rig->weight, 0.f) << "only the holder's own client poses the arm";
  }
  // Taken before the unequip, after which the id is all the test uses to see that the copies are
  // gone.
  int heldView = held->GetComponent<net::NetworkView>()->viewID();
  panel->UnequipSlot();
  EXPECT_TRUE(room.Until([&] { return !room.rep(0).FindView(heldView) && !room.rep(2).FindView(heldView); }));
}

TEST_F(InARoom, EveryoneHoldingSomethingForSecondsIsCarriedWithoutFloodingOrLogSpam) {
  const char* kinds[] = {"Torch", "Pistol", "Knife"};
  for (int i = 0; i < 3; ++i) {
    room.Stock(0, kinds[i], 1, i);
    room.c(i).panel->SelectSlot(room.c(i).panel->_slots[0].get());
    room.c(i).panel->EquipSlot();
    ASSERT_NE(room.c(i).panel->HeldItem(), nullptr);
  }
  engine::Handle<game::Item> lying = HostPlaces("Lighter");
  lying->IsNotCollectable();  // then seconds of frames in which nothing is repeated
  room.r.Seconds(3);
  // Three carried items and their holders are synchronised for three seconds; neither counter of
  // the server may move.
  EXPECT_EQ(room.r.local->logic().stats().flooded, 0u);
  EXPECT_EQ(room.r.local->logic().stats().kicked, 0u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Counts over the client's whole log, so a line repeated at any time since the start would
    // show up here.
    std::size_t said = 0;
    for (const auto& l : room.w(i).log().lines()) said += l.text == "I am not collectable";
    EXPECT_EQ(said, 1u) << "one line when the lighter stopped being collectable, not one per frame";
    EXPECT_FALSE(room.CopyOn(i, *lying)->IsCollectable);
    for (int j = 0; j < 3; ++j) {
      // Runs over all nine pairs of viewer and holder, the holder's own copy included: a held item
      // can't be collected on any client.
      game::Item* copy = room.CopyOn(i, *room.c(j).panel->HeldItem());
      ASSERT_NE(copy, nullptr);
      EXPECT_FALSE(copy->IsCollectable);
    }
  }
}

}  // namespace
