// The yellow-door script beside the demo runs to its end with every check holding.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "apps/lanterns/lib/app.h"
#include "tests/apps/app_fixture.h"

namespace lanterns {
namespace {

std::string ReadScript() {
  std::ifstream in(test::SourceDir() + "/content/demo/yellow_door.txt");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

using DoorScript = test::RealContentRun;

TEST_F(DoorScript, ClientTwoOpensTheYellowDoorWithItsKeyForBothClients) {
  Make(2, 7);
  const std::string script = ReadScript();
  ASSERT_NE(script.find("tap YellowDoor"), std::string::npos);
  EXPECT_EQ(Run(script, "yellow_door.txt"), kExitOk) << err.str();
  EXPECT_EQ(err.str().find("expect failed"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace lanterns
