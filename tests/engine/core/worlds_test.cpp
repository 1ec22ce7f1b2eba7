// Worlds side by side in one process share nothing a client owns.
#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"
#include "tests/support/harness.h"

namespace {

// What the game calls a static: one per world.
struct CoinStatics {
  int coinsCount = 0;
};

TEST(Worlds, SharedValuesRandomStreamsPreferencesAndLogsAreTheirOwn) {
  lanterns::test::Harness h(2, 7);
  engine::World& a = h.world(0);
  engine::World& b = h.world(1);

  EXPECT_FALSE(a.HasShared<CoinStatics>());
  a.Shared<CoinStatics>().coinsCount = 250;
  EXPECT_EQ(a.Shared<CoinStatics>().coinsCount, 250);
  EXPECT_EQ(b.Shared<CoinStatics>().coinsCount, 0);
  EXPECT_EQ(&a.Shared<CoinStatics>(), &a.Shared<CoinStatics>());

  a.prefs().SetInt("coinsFinal", 250);
  EXPECT_FALSE(b.prefs().HasKey("coinsFinal"));

  a.log().Error("only in a");
  EXPECT_EQ(b.log().lines().size(), 0u);

  lanterns::test::AddRecorder(a, "Player")->gameObject()->set_tag("Player");
  EXPECT_EQ(b.FindWithTag("Player"), nullptr);
  EXPECT_EQ(b.Find("Player"), nullptr);
}

TEST(Worlds, DrawingInOneWorldDoesNotMoveAnothersStream) {
  engine::World a({5, "a"}), b({5, "b"}), c({5, "c"});
  for (int i = 0; i < 100; ++i) a.random().value();  // a draws a lot; b and c must stay in step
  for (int i = 0; i < 100; ++i) EXPECT_EQ(b.random().Range(0, 1000000), c.random().Range(0, 1000000));
}

TEST(Worlds, TheSameSeedAndInputsGiveTheSameRun) {
  auto run = [](std::uint64_t seed) {
    engine::World w({seed, "run"});
    std::vector<int> out;
    lanterns::test::AddRecorder(w, "r", [&out](lanterns::test::Recorder& r) {
      r.onUpdate = [&out](lanterns::test::Recorder& self) { out.push_back(self.world().random().Range(0, 100)); };
    });
    for (int i = 0; i < 50; ++i) w.Step(1.f / 60.f);
    return out;
  };
  EXPECT_EQ(run(3), run(3));
  EXPECT_NE(run(3), run(4));
}

}  // namespace
