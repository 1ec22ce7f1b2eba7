// A dead player's way out of the level: the pause menu stays within reach on the death screen.
#include <gtest/gtest.h>

#include "apps/lanterns/lib/app.h"
#include "tests/apps/app_fixture.h"

namespace lanterns {
namespace {

using DeathScreenPause = test::RealContentRun;

// The demo's rat kills client 2; instead of reviving, the player presses the pause button
// where it is drawn, then Leave, and is back in the menu while client 1 plays on.
TEST_F(DeathScreenPause, ADeadPlayerLeavesThroughThePauseMenu) {
  Make(2, 7);
  std::string script = test::ReadDemoScript("death_and_revival.txt");
  std::size_t revive = script.find("# Client 2 presses revive");
  ASSERT_NE(revive, std::string::npos);
  script.resize(revive);
  script += R"(
@2 click PauseButton
frames 3
@2 dump PausePanel
@2 expect /objects/0/active == true
@2 click LeaveButton
seconds 2
@2 dump CanvasDie
@2 expect /scene/name == "Menu"
@1 dump
@1 expect /scene/name == "SchoolScene"
)";
  EXPECT_EQ(Run(script, "death_then_leave.txt"), kExitOk) << err.str();
  EXPECT_EQ(err.str().find("expect failed"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace lanterns
