// The room host's item spawners: fixed items, the flashlight and the keys.
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "game/items/item_spawners.h"
#include "tests/game/items/item_fixture.h"

namespace {

using itemtest::ItemRoom;

// Keeps the path together with the template found under it, the pair that the spawners' fields
// take.
engine::TemplateRef Tpl(const std::string& name) { return {name, itemtest::Content()->FindTemplate(name)}; }

/// A container with `n` spot children at x = 0, 1, 2, ...; the listed spots are active (taken).
engine::Transform* Spots(engine::World& w, const std::string& name, int n, std::set<int> taken = {}) {
  engine::GameObject* c = w.CreateObject(name);
  for (int i = 0; i < n; ++i) {
    engine::GameObject* s = w.CreateObject(name + std::to_string(i), c->transform());
    // The x position doubles as the spot's index, which is what PlacedAt reads back from the items
    // placed there.
    s->transform()->set_position({static_cast<float>(i), 0, 0});
    // An active spot counts as taken, so with the default empty set every spot is switched off and
    // free.
    s->SetActive(taken.count(i) != 0);
  }
  return c->transform();
}

/// Spot index of every placed copy of a template, in creation order.
std::vector<int> PlacedAt(engine::World& w, const std::string& clone) {
  std::vector<int> out;
  // Matches the exact name of an instantiated copy, such as "Torch(Clone)", and leaves out objects
  // already waiting to be destroyed.
  for (engine::GameObject* go : w.AllObjects())
    if (go->name() == clone && !go->destroyPending()) out.push_back(static_cast<int>(go->transform()->position().x));
  return out;
}

TEST(ItemSpawners, FixedItemsGoToTheirSpotsCollectableAndOnlyTheHostPlacesThem) {
  ItemRoom room(2);
  // The spots are local objects, not networked ones, so each client needs its own set and its own
  // spawner, as if both had loaded the same level.
  for (int i = 0; i < 2; ++i) {
    engine::Transform* spots = Spots(room.w(i), "ItemSpots", 2);
    auto* s = spots->gameObject()->AddComponent<game::SpawnItems>();
    // The list order decides the spots: Torch goes to spot 0 and Pistol to spot 1.
    s->_items = {Tpl("Items/Torch"), Tpl("Items/Pistol")};
  }
  ASSERT_TRUE(room.Until([&] { return PlacedAt(room.w(1), "Pistol(Clone)").size() == 1; }));
  // Once the second item has reached client 1, a few more frames give any duplicate placed by that
  // client time to show up before the counts are checked.
  room.Frames(3);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(PlacedAt(room.w(i), "Torch(Clone)"), std::vector<int>{0});
    EXPECT_EQ(PlacedAt(room.w(i), "Pistol(Clone)"), std::vector<int>{1});
    for (auto* item : room.w(i).FindObjectsOfType<game::Item>()) EXPECT_TRUE(item->IsCollectable);
  }
  // Only the host's spawner keeps a list of what it placed; the other client has the items but an
  // empty list.
  EXPECT_EQ(room.w(0).FindObjectOfType<game::SpawnItems>()->_spawnedItems.size(), 2u);
  EXPECT_TRUE(room.w(1).FindObjectOfType<game::SpawnItems>()->_spawnedItems.empty());
}

TEST(ItemSpawners, TheFlashlightNeverLandsOnTheLastSpot) {
  std::set<int> seen;
  // With four spots, only 0, 1 and 2 may be drawn. Forty fixed seeds give every one of them a
  // chance to appear, and the outcome is the same on each run.
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    ItemRoom room;
    // Seeded after the room is built and before the spawner's first frame, so the draw depends on
    // this seed.
    room.w().random().InitState(seed);
    auto* s = Spots(room.w(), "LightSpots", 4)->gameObject()->AddComponent<game::SpawnFlashLight>();
    s->_flashlight = Tpl("Items/FlashLight");
    room.Frame();
    std::vector<int> at = PlacedAt(room.w(), "FlashLight(Clone)");
    ASSERT_EQ(at.size(), 1u);
    seen.insert(at[0]);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

struct Keys : ::testing::Test {
  /// A fresh client alone, drawing from `seed`.
  void Fresh(std::uint64_t seed = 1) {
    // Replaces the whole room, so pointers into the previous world, including a spawner returned
    // by Make, are no longer valid.
    room = std::make_unique<ItemRoom>();
    room->w().random().InitState(seed);
  }
  game::SpawnKeys* Make(int yellow, std::set<int> yellowTaken, int brown, std::set<int> brownTaken) {
    auto* k = room->w().CreateObject("Keys")->AddComponent<game::SpawnKeys>();
    k->_yellowKey = Tpl("Items/YellowKey");
    k->_brownKey = Tpl("Items/BrownKey");
    k->_grayKey = Tpl("Items/GrayKey");
    k->_yellowKeysContainer = Spots(room->w(), "Yellow", yellow, yellowTaken);
    k->_brownKeysContainer = Spots(room->w(), "Brown", brown, brownTaken);
    // Gray always gets three free spots, so a test that varies yellow or brown does not disturb
    // it.
    k->_grayKeysContainer = Spots(room->w(), "Gray", 3);
    return k;
  }
  // Built up front so that a test which does not care about the seed can call Make without Fresh.
  std::unique_ptr<ItemRoom> room = std::make_unique<ItemRoom>();
};

TEST_F(Keys, TwoYellowKeysOnDifferentFreeSpotsButNeverTheLast) {
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    Fresh(seed);
    // Of five yellow spots, 1 is taken and 4 is the last, which leaves 0, 2 and 3 for the two
    // keys.
    Make(5, {1}, 3, {});
    room->Frame();
    std::vector<int> at = PlacedAt(room->w(), "YellowKey(Clone)");
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NE(at[0], at[1]);
    for (int i : at) EXPECT_TRUE(i == 0 || i == 2 || i == 3) << i;
    EXPECT_EQ(PlacedAt(room->w(), "GrayKey(Clone)").size(), 1u);
    EXPECT_FALSE(room->w().log().Contains(engine::LogLevel::Error, "yellow"));
  }
}

TEST_F(Keys, ATakenBrownSpotMeansNoBrownKeyAtAll) {
  Make(4, {}, 2, {0});  // the only spot that can be drawn is taken
  room->Frame();
  EXPECT_TRUE(PlacedAt(room->w(), "BrownKey(Clone)").empty());
  // The missing brown key does not hold back the yellow ones.
  EXPECT_EQ(PlacedAt(room->w(), "YellowKey(Clone)").size(), 2u);
}

TEST_F(Keys, TooFewFreeYellowSpotsEndWithAnErrorInsteadOfHangingTheHost) {
  struct Case {
    int spots;
    std::set<int> taken;
    std::size_t placed;
  };
  // The last spot never counts. Two free spots leave only 0, so one key is placed; four with 0 and
  // 2 taken leave only 1, again one key; three with 0 and 1 taken leave none; and an empty
  // container has none to begin with. Each case must log the error and still finish its frame.
  for (Case c : {Case{2, {}, 1}, Case{4, {0, 2}, 1}, Case{3, {0, 1}, 0}, Case{0, {}, 0}}) {
    SCOPED_TRACE(c.spots);
    Fresh();
    Make(c.spots, c.taken, 3, {});
    room->Frame();
    EXPECT_EQ(PlacedAt(room->w(), "YellowKey(Clone)").size(), c.placed);
    EXPECT_TRUE(room->w().log().Contains(engine::LogLevel::Error, "free yellow key spots where two are needed"));
  }
}

}  // namespace
