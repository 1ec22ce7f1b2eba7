/*
 * Tests the currency count in two parts: the count itself, which is saved under "coinsFinal"
 * whenever it changes, and the on-screen counter that follows it. The static calls work on a world
 * with or without a counter object, while the label moves only as frames run, by up to 50 each. A
 * test first writes a stored count if it needs one, then makes the counter and steps one frame to
 * start it. From there it changes the count and compares the label, the live count and the saved
 * value.
 */
#include "game/meta/money_manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "tests/support/harness.h"

namespace {

using game::MoneyManager;

// One world with a counter object ("MoneyManager") and its label.
struct CounterFixture {
  lanterns::test::Harness h{1, 1};
  engine::World& w = h.world();
  MoneyManager* manager = nullptr;
  engine::Text* label = nullptr;

  // No frame is run here, so the counter starts only at the caller's next step. A test can still
  // inspect the preference store before that, or write to it before calling this.
  void MakeCounter() {
    auto* label_object = w.CreateObject("Coins");
    label = label_object->AddComponent<engine::Text>();
    manager = w.CreateObject("MoneyManager")->AddComponent<MoneyManager>();
    manager->coins = label;
  }
  // The label after each of `n` frames.
  std::vector<std::string> Shown(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      // The frame runs before the label is read, so the first entry is the text after one further
      // frame, not the text at the time of the call.
      h.Step();
      out.push_back(label->text);
    }
    return out;
  }
  // The -1 stands for a missing key, so an unsaved count is not mistaken for a saved 0.
  std::int32_t stored() { return w.prefs().GetInt("coinsFinal", -1); }
};

// The last step is shortened to land on the count: 275 goes 50, 100, 150, 200, 250 and then only
// 25 more. Repeating the final value in a list checks that the label stays there and does not
// swing past.
TEST(Currency, TheCounterRunsTowardsTheCountByFiftyAFrameAndStopsOnIt) {
  struct Case {
    const char* what;
    int stored;  // < 0: no stored count
    int change;  // applied after the counter's first frame
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"30 shows at once", -1, 30, {"30", "30"}},
      {"275 in six frames", -1, 275, {"50", "100", "150", "200", "250", "275", "275"}},
      {"a 200 spend runs down in four frames", 500, -200, {"450", "400", "350", "300", "300"}},
  };
  for (const auto& c : cases) {
    CounterFixture f;
    if (c.stored >= 0) f.w.prefs().SetInt("coinsFinal", c.stored);
    f.MakeCounter();
    // The starting frame shows the stored count at once, without running up to it. The change is
    // made only afterwards, so the lists above begin one step away from that value.
    f.h.Step();
    EXPECT_EQ(f.label->text, std::to_string(c.stored < 0 ? 0 : c.stored)) << c.what;
    MoneyManager::AddCoins(f.w, c.change);
    EXPECT_EQ(f.Shown(static_cast<int>(c.shown.size())), c.shown) << c.what;
    EXPECT_EQ(f.stored(), MoneyManager::coinsCount(f.w)) << c.what;
  }
}

TEST(Currency, AFreshInstallShowsAndStoresZeroOnTheFirstFrame) {
  CounterFixture f;
  f.MakeCounter();
  EXPECT_FALSE(f.w.prefs().HasKey("coinsFinal"));
  f.h.Step();
  EXPECT_EQ(f.label->text, "0");
  EXPECT_TRUE(f.w.prefs().HasKey("coinsFinal"));
  EXPECT_EQ(f.stored(), 0);
}

TEST(Currency, ACounterStartTakesTheStoredCountAndShowsItAtOnce) {
  CounterFixture f;
  f.w.prefs().SetInt("coinsFinal", 1234);
  f.MakeCounter();
  f.h.Step();
  EXPECT_EQ(MoneyManager::coinsCount(f.w), 1234);
  EXPECT_EQ(f.manager->cos, 1234);
  EXPECT_EQ(f.label->text, "1234");
}

// A decimal is rounded, so 150.6 reads as 151, and one too large for 32 bits is held at the
// maximum. Text is read as a number where it is one; words and not-a-number give 0. The first
// frame then saves the result as an integer, replacing the odd type.
TEST(Currency, ACountStoredAsAnotherTypeIsKeptAsTheNearestWholeCount) {
  struct Case {
    const char* name;
    engine::PrefValue stored;
    std::int32_t read;
  };
  const Case cases[] = {
      {"decimal", 150.6f, 151},
      {"text", std::string("275"), 275},
      {"huge decimal", 1e20f, std::numeric_limits<std::int32_t>::max()},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), 0},
      {"words", std::string("lots"), 0},
  };
  for (const Case& c : cases) {
    CounterFixture f;
    if (const auto* v = std::get_if<float>(&c.stored)) f.w.prefs().SetFloat("coinsFinal", *v);
    if (const auto* v = std::get_if<std::string>(&c.stored)) f.w.prefs().SetString("coinsFinal", *v);
    f.MakeCounter();
    f.h.Step();
    EXPECT_EQ(MoneyManager::coinsCount(f.w), c.read) << c.name;
    EXPECT_EQ(f.stored(), c.read) << c.name << ": saved back as a whole number";
  }
  // A change before any counter starts adds to the damaged count too.
  CounterFixture f;
  f.w.prefs().SetFloat("coinsFinal", 80.f);
  // No counter exists in this world, so the call itself has to read the stored decimal: 80 + 20
  // gives 100, saved as an integer.
  MoneyManager::AddCoins(f.w, 20);
  EXPECT_EQ(f.stored(), 100);
}

// The count does not need a counter to be kept. 100 + 65 is saved as 165 within the call, and the
// counter made later starts from whatever was saved last, here 240.
TEST(Currency, AChangeMadeWhereNoCounterRunsSurvivesTheNextCounterStart) {
  CounterFixture f;
  f.w.prefs().SetInt("coinsFinal", 100);
  MoneyManager::AddCoins(f.w, 65);  // a claim in a scene without a counter
  EXPECT_EQ(f.stored(), 165) << "the count adds to the stored one and is stored as soon as it changes";
  MoneyManager::SetCoins(f.w, 240);
  EXPECT_EQ(f.stored(), 240);
  f.MakeCounter();
  f.h.Step();
  EXPECT_EQ(MoneyManager::coinsCount(f.w), 240);
  EXPECT_EQ(f.label->text, "240");
}

// Adding 1000 to a count 10 below the 32-bit maximum would wrap to a negative number in plain
// arithmetic, so the sum has to stop at the limit. The lower end is tested the same way.
TEST(Currency, TheCountSaturatesInsteadOfWrappingAndTheCounterFollowsItToTheLimit) {
  CounterFixture f;
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  f.w.prefs().SetInt("coinsFinal", kMax - 10);
  f.MakeCounter();
  f.h.Step();
  MoneyManager::AddCoins(f.w, 1000);
  EXPECT_EQ(MoneyManager::coinsCount(f.w), kMax);
  // Only 10 are left to the limit, less than one step of 50, so a single frame has to land on the
  // maximum. A full step from here would itself overflow.
  f.h.Step();
  EXPECT_EQ(f.label->text, std::to_string(kMax));
  MoneyManager::SetCoins(f.w, kMin + 10);
  MoneyManager::AddCoins(f.w, -1000);
  EXPECT_EQ(MoneyManager::coinsCount(f.w), kMin);
  EXPECT_EQ(f.stored(), kMin);
}

TEST(Currency, TheControlBoundInContentAddsToTheCount) {
  CounterFixture f;
  f.MakeCounter();
  f.h.Step();
  // This goes through the counter object and not the static call, yet it has to change the same
  // count and save it. The label then needs two frames for 75: 50 and the remaining 25.
  f.manager->IncrementPoint2AfterAds(75);
  EXPECT_EQ(MoneyManager::coinsCount(f.w), 75);
  EXPECT_EQ(f.stored(), 75);
  EXPECT_EQ(f.Shown(2), (std::vector<std::string>{"50", "75"}));
}

}  // namespace
