// What the bots do beyond the level's goals, each through a player's inputs: coming in as a team
// by a room's code, hiding in the locker or wardrobe when chased, finding new light when its own
// runs low.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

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

}  // namespace
}  // namespace lanterns::bots

namespace lanterns::bots {
namespace {

// A returning player whose saved flashlight has 40 of its 300 seconds left and no battery: the
// bot takes it in hand, sees the time bar low and goes upstairs for the level's battery, which
// the flashlight burns on when it goes out.
TEST(BotLight, ALowFlashlightSendsTheBotForABattery) {
  MatchOptions o;
  o.bots = 1;
  o.seed = 3;
  o.minutes = 1.5f;
  o.prepareProfile = [](int, engine::Preferences& prefs) {
    prefs.SetInt("SlotItemID0", 5);  // FlashLight
    prefs.SetInt("SlotAmount0", 1);
    prefs.SetInt("SlotTimeLeft0", 40);
  };
  std::ostringstream out, err;
  referee::Referee referee;
  MatchResult result = RunMatch(o, test::RealContent(), out, err, &referee);
  ASSERT_EQ(result.perBot.size(), 1u);
  EXPECT_EQ(result.perBot[0].refuels, 1) << out.str();
}

}  // namespace
}  // namespace lanterns::bots
