// Rune placement on the room host: the ring of the last three games' spots, the templates by
// spot name, the top-up, and a level with too few spots, which must not hang the host.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "game/common/preference_keys.h"
#include "game/level/spawn_runes.h"
#include "tests/game/level/level_fixture.h"

namespace {

// Each test builds a small spawner of its own inside a running solo level, lets it place runes for
// one frame, then reads back which spots were taken and what was stored. The tests share the
// level's preferences as the spawner's memory between games, so several spawners made in a row
// stand for several games on one device. Spot counts are mostly chosen so that the outcome is
// fixed even though the draw is random.
struct Runes : ::testing::Test {
  void SetUp() override {
    // A fresh device: the level's own first pass is forgotten.
    for (int i = 0; i < game::prefs::kPosRuneCount; ++i) game::prefs::PosRune[i].Delete(level.w().prefs());
    game::prefs::RunePosIndex.Delete(level.w().prefs());
  }
  /// A spawner over `names.size()` spots (inactive, in a row); it places its runes at the next frame.
  game::SpawnRunes* Spawner(const std::vector<std::string>& names) {
    engine::World& w = level.w();
    engine::GameObject* root = w.CreateObject("TestRunes" + std::to_string(made++));
    for (std::size_t k = 0; k < names.size(); ++k) {
      engine::GameObject* spot = w.CreateObject(names[k], root->transform());
      // made has already been increased here, so the first row lies at z 110 and the next at 120.
      // Rows never overlap, and a rune can match only a spot of its own spawner.
      spot->transform()->set_position({2.f + static_cast<float>(k), 1, 100.f + 10.f * static_cast<float>(made)});
      spot->SetActive(false);
    }
    auto* s = root->AddComponent<game::SpawnRunes>();
    // The templates are borrowed from the level's own spawner and must be set before the frame
    // below, in which the runes are placed.
    s->_runeTemplates = w.Find("RuneSpots")->GetComponent<game::SpawnRunes>()->_runeTemplates;
    level.Frame();
    return s;
  }
  static std::vector<std::string> Numbered(int n) {
    std::vector<std::string> v;
    for (int k = 0; k < n; ++k) v.push_back("Spot" + std::to_string(k));
    return v;
  }
  /// The spot numbers a spawner's runes stand on, sorted.
  static std::vector<int> SpotsOf(game::SpawnRunes& s) {
    // A rune standing on no spot adds nothing and two runes on one spot add its number twice, so
    // comparing the whole list catches both.
    std::vector<int> out;
    for (auto& rune : s._spawnedRunes)
      for (std::size_t k = 0; k < s._runes.size(); ++k)
        if ((s._runes[k]->transform()->position() - rune->transform()->position()).magnitude() < 0.01f)
          out.push_back(static_cast<int>(k));
    std::sort(out.begin(), out.end());
    return out;
  }
  int StoredIndex() { return game::prefs::RunePosIndex.Get(level.w().prefs()); }
  leveltest::Level level;
  int made = 0;
};

// Of seven spots, 6 is never drawn and 0 is avoided, which leaves exactly 1 to 5 for the five
// runes.
TEST_F(Runes, AFreshDeviceAvoidsSpotZeroAndTheLastSpotIsNeverDrawn) {
  game::SpawnRunes* s = Spawner(Numbered(7));
  EXPECT_EQ(SpotsOf(*s), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(s->count, 5);
}

// Seventeen spots leave 0 to 15 drawable. Three games of five use up 1 to 15, so only spot 0 is
// unused when the fourth begins.
TEST_F(Runes, ThreeGamesUseDifferentSpotsTheFourthMayReuseTheFirstsAndTheBlockCycles) {
  std::vector<std::vector<int>> games;
  std::vector<int> indices;
  for (int g = 0; g < 4; ++g) {
    game::SpawnRunes* s = Spawner(Numbered(17));
    games.push_back(SpotsOf(*s));
    indices.push_back(StoredIndex());
    ASSERT_EQ(games.back().size(), 5u) << g;
  }
  std::set<int> firstThree;
  for (int g = 0; g < 3; ++g) firstThree.insert(games[g].begin(), games[g].end());
  EXPECT_EQ(firstThree.size(), 15u) << "no spot twice within or across the first three games";
  // The index moves on by one after each game and wraps after the third, so the fourth game writes
  // over the first one's block.
  EXPECT_EQ(indices, (std::vector<int>{1, 2, 0, 1}));
  // Only spot 0 is still free for the fourth; the rest comes from the oldest game.
  std::set<int> fourth(games[3].begin(), games[3].end());
  EXPECT_TRUE(fourth.count(0));
  for (int spot : games[3]) {
    if (spot != 0) {
      EXPECT_TRUE(std::count(games[0].begin(), games[0].end(), spot)) << spot;
    }
  }
}

// With seven spots on a fresh device, spots 1 to 5 all get a rune, so each kind of name is covered
// on every run. xDool5 has the word in the wrong place and must get the ordinary rune.
TEST_F(Runes, DoolSpotsGetTheFirstTemplateWhereverTheyStand) {
  game::SpawnRunes* s = Spawner({"Spot0", "Dool1", "Spot2", "DoolX", "Spot4", "xDool5", "Spot6"});
  ASSERT_EQ(s->_spawnedRunes.size(), 5u);
  for (auto& rune : s->_spawnedRunes) {
    bool onDool = false;
    for (auto& spot : s->_runes)
      if ((spot->transform()->position() - rune->transform()->position()).magnitude() < 0.01f)
        onDool = spot->name().rfind("Dool", 0) == 0;
    EXPECT_EQ(rune->name(), onDool ? "RuneDool(Clone)" : "Rune(Clone)");
    EXPECT_EQ(rune->tag(), "Mission5");
  }
}

TEST_F(Runes, ATopUpComesOnlyWhenTwoOrFewerAreLeft) {
  game::SpawnRunes* s = Spawner(Numbered(20));
  s->RespawnRunes();
  EXPECT_EQ(s->count, 0) << "the count is reset even when nothing is placed";
  EXPECT_EQ(s->_spawnedRunes.size(), 5u);
  for (int k = 0; k < 3; ++k) level.w().Destroy(s->_spawnedRunes[static_cast<std::size_t>(k)].get());
  // The spawner needs frames to run before the destroyed runes leave its list.
  level.Frames(3);
  EXPECT_EQ(s->_spawnedRunes.size(), 2u) << "destroyed runes are forgotten";
  s->RespawnRunes();
  EXPECT_EQ(s->_spawnedRunes.size(), 5u);
  EXPECT_EQ(s->count, 3);
}

TEST_F(Runes, TooFewSpotsPlaceWhatFitsWithAWarningInsteadOfHanging) {
  game::SpawnRunes* s = Spawner(Numbered(4));  // three drawable spots for five runes
  // Spot 0 is used here although a fresh device avoids it: keeping to that rule would leave only
  // spots 1 and 2. No spot is used twice to make up five.
  EXPECT_EQ(SpotsOf(*s), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(StoredIndex(), 1);
  bool warned = false;
  for (const auto& l : level.w().log().lines()) warned |= l.text.find("too few free rune spots") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST_F(Runes, AStoredBlockOutsideTheRingStartsItOver) {
  game::prefs::RunePosIndex.Set(level.w().prefs(), 7);
  // Nine drawable spots are plenty, so only the bad index is under test. The game counts as the
  // first block and leaves 1 behind.
  Spawner(Numbered(10));
  EXPECT_EQ(StoredIndex(), 1);
}

TEST_F(Runes, TheLevelHasEnoughSpotsAndTheHostPlacedFiveRunes) {
  auto* s = level.w().Find("RuneSpots")->GetComponent<game::SpawnRunes>();
  EXPECT_GE(s->_runes.size(), 20u);
  EXPECT_EQ(s->_spawnedRunes.size(), 5u);
  // This counts tagged runes in the whole world, so it also shows that nothing but the level's
  // spawner placed any.
  EXPECT_EQ(level.w().FindGameObjectsWithTag("Mission5").size(), 5u);
}

}  // namespace
