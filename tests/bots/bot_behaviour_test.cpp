// What the bots do beyond the level's goals, each through a player's inputs: coming in as a team
// by a room's code, fighting with the pistol, fleeing, hiding in the locker or wardrobe when chased,
// finding new light when its own runs low.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bots/match.h"
#include "engine/core/preferences.h"
#include "referee/referee.h"
#include "tests/apps/app_fixture.h"

namespace lanterns::bots {
namespace {

/// The room each client joined last, as the match's log tells it.
std::string LastRoomJoined(const std::string& log, int client) {
  std::regex joined("client " + std::to_string(client) + ": joined the room \"([0-9]+)\"");
  std::string room;
  for (std::sregex_iterator it(log.begin(), log.end(), joined), end; it != end; ++it) room = (*it)[1];
  return room;
}

// A new player's first lobby visit quick-plays by itself; the team's bots leave that level, go
// back to the lobby, and the host makes a room for friends while the others type its code. All
// four end in the host's room, and clear the level from there.
TEST(BotTeam, FriendsMeetInTheRoomTheHostMadeAndClearTheLevel) {
  MatchOptions o;
  o.bots = 4;
  o.seed = 1;
  o.team = true;
  std::ostringstream out, err;
  referee::Referee referee;
  MatchResult result = RunMatch(o, test::RealContent(), out, err, &referee);
  EXPECT_TRUE(result.cleared) << out.str();
  const std::string code = LastRoomJoined(out.str(), 1);
  ASSERT_EQ(code.size(), 5u) << out.str();
  for (int k = 2; k <= 4; ++k) EXPECT_EQ(LastRoomJoined(out.str(), k), code) << "client " << k << "\n" << out.str();
}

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

/// One slot of a returning player's saved bag: item id, amount, rounds in the gun, seconds left.
struct SavedSlot {
  int id, amount, ammo, timeLeft;
};

/// A bot alone in the level for a minute and a half, starting from a saved bag.
struct Alone {
  BotStats stats;
  std::string log;
};
Alone PlayAlone(std::uint64_t seed, std::vector<SavedSlot> bag) {
  MatchOptions o;
  o.bots = 1;
  o.seed = seed;
  o.minutes = 1.5f;
  o.prepareProfile = [bag](int, engine::Preferences& prefs) {
    for (std::size_t i = 0; i < bag.size(); ++i) {
      const std::string n = std::to_string(i);
      prefs.SetInt("SlotItemID" + n, bag[i].id);
      prefs.SetInt("SlotAmount" + n, bag[i].amount);
      prefs.SetInt("SlotAmmo" + n, bag[i].ammo);
      prefs.SetInt("SlotTimeLeft" + n, bag[i].timeLeft);
    }
  };
  std::ostringstream out, err;
  referee::Referee referee;
  MatchResult result = RunMatch(o, test::RealContent(), out, err, &referee);
  return {result.perBot.empty() ? BotStats{} : result.perBot[0], out.str()};
}

constexpr int kPistol = 1, kAmmo = 4, kFlashLight = 5;

// A new player alone in seed 1's level, unarmed: it sets off away from what comes for it (the
// slime and the ghost it walks from; the rat, once it has been bitten to half its health, it runs
// from with the run button held).
TEST(BotFlight, AnUnarmedBotGetsAwayFromWhatComesForIt) {
  Alone run = PlayAlone(1, {});
  EXPECT_GE(run.stats.flights, 1) << run.log;
}

// A returning player whose saved flashlight has 40 of its 300 seconds left and no battery: the
// bot takes it in hand, sees the time bar low and goes upstairs for the level's battery, which
// the flashlight burns on when it goes out.
TEST(BotLight, ALowFlashlightSendsTheBotForABattery) {
  Alone run = PlayAlone(3, {{kFlashLight, 1, 0, 40}});
  EXPECT_EQ(run.stats.refuels, 1) << run.log;
}

// A returning player with the pistol and a stack of rounds in its saved bag, alone in seed 1's
// level: the rat and the slime come for it, and it turns on each with look drags, keeping out of
// their bite, until the pistol (which fires by itself at what the middle of the view rests on)
// has killed it. The ghosts that come it meets with the torch it picked up, held up to them until
// they burn.
TEST(BotFight, AnArmedBotShootsTheMonstersThatComeForItAndBurnsTheGhosts) {
  Alone run = PlayAlone(1, {{kPistol, 1, 5, 0}, {kAmmo, 10, 0, 0}});
  EXPECT_GE(run.stats.kills, 1) << run.log;
  EXPECT_GE(run.stats.ghostsBurnt, 1) << run.log;
}

}  // namespace
}  // namespace lanterns::bots
