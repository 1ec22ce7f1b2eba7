// The pause menu's settings panel opens over the pause panel and its back button closes it,
// pressed where they are drawn in the real level.
#include <gtest/gtest.h>

#include "apps/lanterns/lib/app.h"
#include "tests/apps/app_fixture.h"

namespace lanterns {
namespace {

using PauseSettings = test::RealContentRun;

TEST_F(PauseSettings, BackClosesTheSettingsPanelAndThePausePanelIsInReachAgain) {
  Make(1, 7);
  const std::string script = R"(
pref set ChooseLanguage int 1
solo
seconds 1
click PauseCanvas/PauseButton
frames 3
click PauseCanvas/PausePanel/SettingsButton
frames 3
dump PauseCanvas/SettingsPanel
expect /objects/0/active == true
click PauseCanvas/SettingsPanel/BackButton
frames 3
dump PauseCanvas/SettingsPanel
expect /objects/0/active == false
click PauseCanvas/PausePanel/ContinueButton
frames 3
dump PauseCanvas/PausePanel
expect /objects/0/active == false
)";
  EXPECT_EQ(Run(script, "pause_settings_back.txt"), kExitOk) << err.str();
  EXPECT_EQ(err.str().find("expect failed"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace lanterns
