// The chance triggers' odds over many seeded draws, and the revival choice that makes every
// later entry show the death screen.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/ui/canvas.h"
#include "game/common/preference_keys.h"
#include "game/game_types.h"
#include "game/monsters/chance_triggers.h"
#include "tests/support/harness.h"

namespace {

// Runs the two chance triggers by handing colliders straight to OnTriggerEnter, with no physics
// overlap involved, and reads each outcome from two preference flags and the death canvas. The
// fixture builds the canvas, a player body and an untagged crate before each test, and Volume then
// adds the trigger under test. Flags and canvas persist from one entry to the next, so the odds
// tests reset them before every draw.
struct Chance : ::testing::Test {
  Chance() { game::RegisterGameTypes(); }
  void SetUp() override {
    auto* die = w().CreateObject("CanvasDie");
    canvas = die->AddComponent<engine::Canvas>();
    auto* body = w().CreateObject("Character1");
    body->set_tag("Player");
    player = body->AddComponent<engine::CapsuleCollider>();
    auto* crate = w().CreateObject("Crate");
    crate_ = crate->AddComponent<engine::BoxCollider>();
  }
  // The step lets the trigger's start-up run, which deletes both flags and hides the canvas.
  // Anything a test wants set for an entry must therefore be set after this call.
  template <class T> T* Volume() {
    auto* v = w().CreateObject("ChanceVolume")->AddComponent<T>();
    h.Step();
    return v;
  }
  engine::World& w() { return h.world(0); }
  // Both flags must be 1; either one alone does not count as a revival.
  bool revival() { return game::prefs::DIEE.Get(w().prefs()) == 1 && game::prefs::Vozrd.Get(w().prefs()) == 1; }
  // A DIEE left at 1 would force the death screen on the next entry, so draws are independent only
  // when this runs between them.
  void Clear() {
    game::prefs::DIEE.Delete(w().prefs());
    game::prefs::Vozrd.Delete(w().prefs());
    canvas->set_enabled(false);
  }

  lanterns::test::Harness h{1, 77};
  engine::Canvas* canvas = nullptr;
  engine::Collider* player = nullptr;
  engine::Collider* crate_ = nullptr;
};

constexpr int kDraws = 4000;

TEST_F(Chance, StartClearsBothFlagsAndHidesTheDeathScreen) {
  game::prefs::DIEE.Set(w().prefs(), 1);
  game::prefs::Vozrd.Set(w().prefs(), 1);
  auto* t = Volume<game::RevivalLeaningTrigger>();
  EXPECT_FALSE(game::prefs::DIEE.Has(w().prefs()));
  EXPECT_FALSE(game::prefs::Vozrd.Has(w().prefs()));
  EXPECT_FALSE(canvas->enabled());
  EXPECT_EQ(t->canvas.get(), canvas->gameObject());
}

TEST_F(Chance, TriggerDie1RevivesFiftyOneInAHundredForTheCharactersBodyOnly) {
  auto* t = Volume<game::RevivalLeaningTrigger>();
  // A crate, or a character's trigger volumes (its presence, its tip range), throw nothing.
  auto* range = player->gameObject()->AddComponent<engine::SphereCollider>();
  range->isTrigger = true;
  for (engine::Collider* c : {crate_, static_cast<engine::Collider*>(range)}) {
    t->OnTriggerEnter(*c);
    EXPECT_FALSE(canvas->enabled());
    EXPECT_FALSE(revival());
  }
  int revived = 0, shown = 0;
  for (int k = 0; k < kDraws; ++k) {
    Clear();
    t->OnTriggerEnter(*player);
    revived += revival();
    shown += canvas->enabled();
    // Exactly one of the two outcomes must follow each entry: both together or neither fails here.
    EXPECT_NE(revival(), canvas->enabled());
  }
  EXPECT_NEAR(revived / double(kDraws), 0.51, 0.025);
  EXPECT_EQ(revived + shown, kDraws);
  EXPECT_NE(w().log().lines().back().text.find("Random: "), std::string::npos);
}

TEST_F(Chance, Triggerr1ShowsHalfRevivesAQuarterAndCountsOnlyPlayers) {
  auto* t = Volume<game::DeathLeaningTrigger>();
  int revived = 0, shown = 0, nothing = 0;
  for (int k = 0; k < kDraws; ++k) {
    Clear();
    t->OnTriggerEnter(*player);
    revived += revival();
    shown += canvas->enabled();
    // This trigger has a third outcome, where an entry changes neither the flags nor the canvas.
    nothing += !revival() && !canvas->enabled();
  }
  EXPECT_NEAR(shown / double(kDraws), 0.5, 0.025);
  EXPECT_NEAR(revived / double(kDraws), 0.25, 0.025);
  EXPECT_NEAR(nothing / double(kDraws), 0.25, 0.025);
  Clear();
  // If the crate counted, all 50 entries would have to land in the quarter that does nothing for
  // the checks below to pass.
  for (int k = 0; k < 50; ++k) t->OnTriggerEnter(*crate_);
  EXPECT_FALSE(canvas->enabled());
  EXPECT_FALSE(revival());
}

TEST_F(Chance, AnEarlierRevivalChoiceShowsTheDeathScreenWhateverTheDraw) {
  auto* a = Volume<game::RevivalLeaningTrigger>();
  auto* b = Volume<game::DeathLeaningTrigger>();
  for (int k = 0; k < 200; ++k) {
    // Hidden again on each pass, so a screen left by the previous entry cannot satisfy the check.
    canvas->set_enabled(false);
    game::prefs::DIEE.Set(w().prefs(), 1);
    // Odd passes enter one trigger and even passes the other, 100 entries each.
    if (k % 2) a->OnTriggerEnter(*player);
    else b->OnTriggerEnter(*player);
    EXPECT_TRUE(canvas->enabled()) << k;
  }
}

}  // namespace
