// The pistol-and-torch script beside the demo runs to its end with every check holding: the
// guest shoots the host's rat dead, then lights a torch whose light the host sees until it
// burns out.
#include <gtest/gtest.h>

#include "apps/lanterns/lib/app.h"
#include "tests/apps/app_fixture.h"

namespace lanterns {
namespace {

using PistolAndTorchScript = test::RealContentRun;

TEST_F(PistolAndTorchScript, TheGuestShootsTheHostsRatAndTheHostSeesItsTorchBurnOut) {
  Make(2, 7);
  const std::string script = test::ReadDemoScript("pistol_and_torch.txt");
  ASSERT_NE(script.find("click EquipButton"), std::string::npos);
  EXPECT_EQ(Run(script, "pistol_and_torch.txt"), kExitOk) << err.str();
  EXPECT_EQ(err.str().find("expect failed"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace lanterns
