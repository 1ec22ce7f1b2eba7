/*
 * Plays the two-player demo script against the repository's content, first through the fixture's
 * session and interpreter, then through the command line. The fixture run can inspect each
 * client's final report as well as the printed timeline; the command-line runs check the exit
 * status, the profile files and that a seed fixes the output.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "apps/lanterns/lib/app.h"
#include "tests/apps/app_fixture.h"
#include "tests/engine/temp_dir.h"

namespace lanterns {
namespace {

std::string DemoPath() { return test::SourceDir() + "/content/demo/two_players.txt"; }

std::string ReadDemo() {
  std::ifstream in(DemoPath());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

using DemoTest = test::RealContentRun;

TEST_F(DemoTest, BothPlayersSpawnWalkAndSeeEachOtherWhereTheOwnerIs) {
  Make(2);
  // The script's file name is passed along for its parse errors. The reports are only taken once
  // the script has run to its end.
  ASSERT_EQ(Run(ReadDemo(), "two_players.txt"), kExitOk) << err.str();
  std::vector<ClientReport> r = session->Finish();
  ASSERT_EQ(r.size(), 2u);
  for (int k = 1; k <= 2; ++k) {
    // Clients are numbered from 1 but the reports are indexed from 0.
    const ClientReport& c = r[static_cast<std::size_t>(k - 1)];
    SCOPED_TRACE("client " + std::to_string(k));
    EXPECT_TRUE(c.inRoom);
    EXPECT_TRUE(c.levelLoaded);
    EXPECT_TRUE(c.ownSpawned);
    EXPECT_GT(c.walked, 3.0) << "the joystick walked the character";
    // Fatal on a mismatch, because the lines below read the first remote.
    ASSERT_EQ(c.remotes.size(), 1u) << "exactly one copy of the other player";
    // 3 - k names the other client: 1 gives 2 and 2 gives 1.
    EXPECT_EQ(c.remotes[0].ownerClient, 3 - k);
    EXPECT_GE(c.remotes[0].offset, 0.0);
    EXPECT_LT(c.remotes[0].offset, 0.3) << "the copy stands where its owner has it";
  }
  const std::string t = out.str();
  for (const char* line : {"client 1: joined the room", "client 2: joined the room", "client 1: level loaded",
                           "client 2: level loaded", "client 1: own character", "client 2: own character",
                           "client 1: client 2's character", "client 2: client 1's character",
                           "client 1: sees client 2's character", "client 2: sees client 1's character",
                           "client 1: walked", "client 2: walked"})
    EXPECT_NE(t.find(line), std::string::npos) << line << "\n" << t;
  // The level must load once per client, so the repeat message may not appear at all.
  EXPECT_EQ(t.find("level loaded again"), std::string::npos) << t;
}

TEST(DemoCommand, RunsFromTheCommandLineAndExitsZero) {
  test::TempDir profile;
  std::ostringstream out, err;
  int status = RunCommandLine({"--headless", "--profile", profile.path().string(), "--script", DemoPath()}, out, err);
  EXPECT_EQ(status, 0) << err.str();
  EXPECT_NE(out.str().find("client 2: sees client 1's character"), std::string::npos) << out.str();
  EXPECT_TRUE(std::filesystem::exists(profile.path() / "client1" / "prefs.sqlite"));
  EXPECT_TRUE(std::filesystem::exists(profile.path() / "client2" / "prefs.sqlite"))
      << "two clients from the script's @2, each its own profile";
}

TEST(DemoCommand, SameSeedSameRun) {
  // Separate profiles keep anything the first run stored from influencing the second.
  test::TempDir a, b;
  std::ostringstream outA, outB, err;
  RunCommandLine({"--headless", "--seed", "7", "--profile", a.path().string(), "--script", DemoPath()}, outA, err);
  RunCommandLine({"--headless", "--seed", "7", "--profile", b.path().string(), "--script", DemoPath()}, outB, err);
  // The whole output is compared, so one differing time or position fails the test.
  EXPECT_EQ(outA.str(), outB.str());
}

}  // namespace
}  // namespace lanterns
