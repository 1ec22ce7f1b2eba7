// What the bots do in the real level beyond its goals, each through a player's inputs: hiding in
// the locker or wardrobe when chased.
#include <gtest/gtest.h>

#include <sstream>

#include "bots/match.h"
#include "referee/referee.h"
#include "tests/apps/app_fixture.h"

namespace lanterns::bots {
namespace {

// Seed 10 has a hurt bot chased by the rat near the locker within its first half minute: it
// walks in front of it and taps (the hint says "Tap to hide in the locker"), and the locker's
// view takes over.
TEST(BotHiding, AHurtBotChasedHidesInTheLocker) {
  MatchOptions o;
  o.bots = 4;
  o.seed = 10;
  o.hide = true;
  o.minutes = 0.5f;
  std::ostringstream out, err;
  referee::Referee referee;
  MatchResult result = RunMatch(o, test::RealContent(), out, err, &referee);
  int hides = 0;
  for (const BotStats& s : result.perBot) hides += s.hides;
  EXPECT_GT(hides, 0) << out.str();
}

}  // namespace
}  // namespace lanterns::bots
