// The death-and-revival script beside the demo runs to its end with every check holding.
#include <gtest/gtest.h>

#include "apps/lanterns/lib/app.h"
#include "tests/apps/app_fixture.h"

namespace lanterns {
namespace {

using DeathScript = test::RealContentRun;

TEST_F(DeathScript, TheRatKillsClientTwoWhoRevivesWhereItDied) {
  Make(2, 7);
  const std::string script = test::ReadDemoScript("death_and_revival.txt");
  ASSERT_NE(script.find("click ReviveButton"), std::string::npos);
  EXPECT_EQ(Run(script, "death_and_revival.txt"), kExitOk) << err.str();
  EXPECT_EQ(err.str().find("expect failed"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace lanterns
