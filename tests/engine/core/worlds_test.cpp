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

  // Asking whether a value exists does not create it; the first Shared call does, with the type's
  // default members, which is why b reads 0 below.
  EXPECT_FALSE(a.HasShared<CoinStatics>());
  a.Shared<CoinStatics>().coinsCount = 250;
  EXPECT_EQ(a.Shared<CoinStatics>().coinsCount, 250);
  EXPECT_EQ(b.Shared<CoinStatics>().coinsCount, 0);
  // Later calls hand back the same object, so a change made through one reference is seen by the
  // next.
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
  // All three have the same seed but different names, so the match between b and c also shows that
  // the name does not enter the stream.
  engine::World a({5, "a"}), b({5, "b"}), c({5, "c"});
  for (int i = 0; i < 100; ++i) a.random().value();  // a draws a lot; b and c must stay in step
  for (int i = 0; i < 100; ++i) EXPECT_EQ(b.random().Range(0, 1000000), c.random().Range(0, 1000000));
}

TEST(Worlds, TheSameSeedAndInputsGiveTheSameRun) {
  auto run = [](std::uint64_t seed) {
    engine::World w({seed, "run"});
    std::vector<int> out;
    // One number is drawn per Update, so the list records both the stream and how often the
    // callback ran.
    lanterns::test::AddRecorder(w, "r", [&out](lanterns::test::Recorder& r) {
      r.onUpdate = [&out](lanterns::test::Recorder& self) { out.push_back(self.world().random().Range(0, 100)); };
    });
    for (int i = 0; i < 50; ++i) w.Step(1.f / 60.f);
    return out;
  };
  EXPECT_EQ(run(3), run(3));
  EXPECT_NE(run(3), run(4));
}

// A busy scenario: spawns, random waits, repeating calls and destroys, hashed at the end.
std::uint64_t ScenarioHash(std::uint64_t seed) {
  engine::World w({seed, "run"});
  using lanterns::test::Recorder;
  // The function captures itself by reference so that spawned recorders can run it too. It must
  // outlive every step, which holds because all stepping happens inside this function.
  std::function<void(Recorder&)> act = [&act](Recorder& self) {
    engine::World& world = self.world();
    int roll = world.random().Range(0, 100);
    // With 200 objects or more, a roll under 5 falls through to the destroy branch, which keeps
    // the population bounded.
    if (roll < 5 && world.AllObjects().size() < 200) {
      Recorder* child = lanterns::test::AddRecorder(world, "spawn" + std::to_string(world.time().frameCount),
                                                    [&act](Recorder& r) {
                                                      r.quiet = true;
                                                      r.onUpdate = act;
                                                      r.InvokeRepeating("Tick", 0.1f, 0.3f);
                                                    });
      child->transform()->set_position(world.random().insideUnitSphere() * 10.f);
    } else if (roll < 8) {
      world.Destroy(self.gameObject(), world.random().Range(0.f, 0.5f));
    } else if (roll < 12) {
      // The recorder and the wait are parameters, not captures: parameters are copied into the
      // coroutine's frame, while the lambda object is gone before the wait ends.
      self.StartCoroutine([](Recorder* r, float wait) -> engine::Coroutine {
        co_await engine::WaitForSeconds(wait);
        r->transform()->Translate({0, 1, 0});
      }(&self, world.random().Range(0.f, 1.f)));
    }
  };
  for (int i = 0; i < 5; ++i)
    lanterns::test::AddRecorder(w, "root" + std::to_string(i), [&act](Recorder& r) {
      r.quiet = true;
      r.onUpdate = act;
    });
  // 300 steps of 1/60 s cover five seconds, enough for early waits of up to 1 s and destroy delays
  // of up to 0.5 s to run out.
  for (int i = 0; i < 300; ++i) w.Step(1.f / 60.f);
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* p, std::size_t n) {
    // Multiplying after each byte makes the order of the bytes count, not just their values.
    for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
  };
  for (engine::GameObject* go : w.AllObjects()) {
    mix(go->name().data(), go->name().size());
    engine::Vector3 p = go->transform()->position();
    // The raw float bytes go in, so a difference in the last bit of a position changes the hash.
    mix(&p, sizeof p);
    if (auto* r = go->GetComponent<Recorder>()) mix(&r->ticks, sizeof r->ticks);
  }
  std::size_t n = w.AllObjects().size();
  mix(&n, sizeof n);
  return h;
}

TEST(Worlds, ABusyScenarioEndsInTheSameStateOnEveryRun) {
  const std::uint64_t first = ScenarioHash(11);
  EXPECT_EQ(ScenarioHash(11), first);
  // Another world running alongside does not change the outcome.
  engine::World bystander({11, "bystander"});
  bystander.random().NextU64();
  EXPECT_EQ(ScenarioHash(11), first);
  // A different seed has to change the result, or equal hashes above would prove nothing.
  EXPECT_NE(ScenarioHash(12), first);
}

}  // namespace
