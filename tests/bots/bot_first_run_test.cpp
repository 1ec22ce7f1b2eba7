// One bot on a fresh profile gets itself from the first run into the level and lights a torch,
// all through taps, drags and the joystick.
#include <gtest/gtest.h>

#include <sstream>

#include "apps/lanterns/lib/session.h"
#include "bots/bot.h"
#include "engine/core/world.h"
#include "game/common/local_player.h"
#include "tests/apps/app_fixture.h"

namespace lanterns::bots {
namespace {

TEST(BotFirstRun, FromTheLanguageWindowToALitTorchInTheLevel) {
  SessionOptions so;
  so.seed = 11;
  so.memoryPrefs = true;  // a fresh profile
  std::ostringstream out, err;
  Session session(so, test::RealContent(), out, err);
  Bot bot(session.world(1), session.gestures(1));
  int clicks = 0;
  bot.SetClickListener([&](engine::Vector2, const std::string&) { ++clicks; });
  for (int frame = 0; frame < 60 * 45; ++frame) {
    bot.BeforeFrame();
    session.Step();
  }
  engine::World& w = session.world(1);
  EXPECT_EQ(w.prefs().GetString("Language", ""), "Eng") << "the language window was answered";
  ASSERT_TRUE(bot.inLevel()) << out.str() << err.str();
  ASSERT_NE(game::FindLocalPlayer(w), nullptr);
  EXPECT_GT(clicks, 3) << "language, OK and the bag's buttons were pressed";
  EXPECT_GT(bot.stats().metres, 10.0);
  EXPECT_NE(bot.ProgressLine().find("(in hand: Torch)"), std::string::npos) << bot.ProgressLine();
  EXPECT_NE(bot.ProgressLine().find("Lighter"), std::string::npos) << bot.ProgressLine();
}

}  // namespace
}  // namespace lanterns::bots
