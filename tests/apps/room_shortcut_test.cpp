/*
 * Runs short scripts through clients on the real content and checks that solo, host, join and
 * quick end in the right room and scene. Each test first calls Make with a number of clients, then
 * hands a script to Run. The results are read back from expect lines inside the script, from the
 * JSON that Dump gives for a client, or from the text gathered in out and err. Clients and their
 * worlds are numbered from 1.
 */
#include <gtest/gtest.h>

#include "net/room_client.h"
#include "tests/apps/app_fixture.h"

namespace lanterns {
namespace {

using test::RealContentRun;
using RoomShortcutTest = RealContentRun;

TEST_F(RoomShortcutTest, SoloPlaysTheLevelInTheOfflineRoomTest) {
  Make(1);
  // The first dump comes straight after solo, so the room checks must hold with no waiting. The
  // scene and object checks read a second dump, taken after two seconds.
  ASSERT_EQ(Run("solo\n"
                "dump none\n"
                "expect /room/name == test\n"
                "expect /room/offline == true\n"
                "expect /room/isHost == true\n"
                "seconds 2\n"
                "dump Character*\n"
                "expect /scene/index == 2\n"
                "expect /objects/0/tag == Player\n"
                "expect /objects/0/components/NetworkView/isMine == true\n"),
            kExitOk)
      << err.str() << out.str();
  EXPECT_NE(out.str().find("client 1: scene 3 \"Loading\" loaded"), std::string::npos) << "solo goes through scene 3";
  EXPECT_EQ(Dump(1)["objects"].size(), 1u);
}

TEST_F(RoomShortcutTest, SoloWhileOnlineLeavesTheServiceForTheOfflineRoom) {
  Make(1);
  net::RoomSession& rc = net::RoomSession::Of(session->world(1));
  ASSERT_TRUE(rc.ConnectUsingSettings());
  // The connection needs frames to complete. Without them, solo would start from a client that is
  // not yet online and the test would miss its case.
  ASSERT_EQ(Run("frames 30\n"), kExitOk) << err.str();
  ASSERT_TRUE(rc.IsConnectedAndReady());
  ASSERT_EQ(Run("solo\n"
                "seconds 2\n"
                "dump none\n"
                "expect /room/name == test\n"
                "expect /scene/index == 2\n"),
            kExitOk)
      << err.str();
  EXPECT_EQ(err.str().find("expect failed"), std::string::npos) << err.str();
}

TEST_F(RoomShortcutTest, HostThenJoinPutsBothInOneRoomOnTheLevel) {
  Make(2);
  ASSERT_EQ(Run("@1 host\n"
                "@2 join @1\n"
                "seconds 2\n"
                "@1 dump Character*\n"
                "@2 dump Character*\n"),
            kExitOk)
      << err.str();
  const Json& a = Dump(1);
  const Json& b = Dump(2);
  std::string name = a["room"]["name"];
  EXPECT_EQ(name.size(), 5u);
  // With the length check above, this pins the name to 10000 through 99999. stoi throws if the
  // name does not start with a number.
  EXPECT_GE(std::stoi(name), 10000);
  EXPECT_EQ(b["room"]["name"], name);
  EXPECT_EQ(a["room"]["players"], 2);
  EXPECT_EQ(a["room"]["maxPlayers"], 4);
  EXPECT_EQ(a["room"]["isHost"], true);
  EXPECT_EQ(b["room"]["isHost"], false);
  // Both clients must agree on who hosts: the joiner's host value equals the actor that client 1
  // reports as its own.
  EXPECT_EQ(b["room"]["host"], a["room"]["myActor"]);
  for (const Json* d : {&a, &b}) {
    EXPECT_EQ((*d)["scene"]["index"], 2) << "the joiner followed the host to the level";
    EXPECT_EQ((*d)["objects"].size(), 2u) << "one own character and one remote copy";
  }
}

TEST_F(RoomShortcutTest, QuickMakesARoomThenJoinsIt) {
  Make(3);
  ASSERT_EQ(Run("@1 quick\n@2 quick\n@3 quick\nseconds 2\n@1 dump none\n@2 dump none\n@3 dump none\n"), kExitOk)
      << err.str();
  EXPECT_EQ(Dump(1)["room"]["isHost"], true) << "nothing was open, so client 1 made the room";
  for (int k = 2; k <= 3; ++k) {
    EXPECT_EQ(Dump(k)["room"]["name"], Dump(1)["room"]["name"]);
    EXPECT_EQ(Dump(k)["room"]["isHost"], false);
    EXPECT_EQ(Dump(k)["scene"]["index"], 2);
  }
  EXPECT_EQ(Dump(3)["room"]["players"], 3);
}

TEST_F(RoomShortcutTest, FailuresStopTheScriptAtTheirLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"frames 1\n@1 join 55555\nframes 10\n", "t.txt:2: join: joining \"55555\" failed"},
      {"@1 solo\n@1 host\n", "t.txt:2: host: already in the room \"test\""},
  };
  for (const Case& c : cases) {
    // The text in err is cleared for each case, or a message left by the case before could satisfy
    // the search below.
    err.str("");
    Make(1);
    EXPECT_EQ(Run(c.script), kExitScriptError) << c.script;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

TEST_F(RoomShortcutTest, QuittingTheGameEndsTheScriptQuietly) {
  Make(1);
  ASSERT_EQ(Run("pref set ChooseLanguage int 1\n"), kExitOk) << "no first-run window over the start screen";
  // At least one frame has run by then, so the last expect would fail if it were reached. An Ok
  // status therefore shows that the script stopped at the quit.
  EXPECT_EQ(Run("click ExitButton\nframes 5\ndump none\nexpect /frame == 0\n"), kExitOk) << err.str();
  EXPECT_TRUE(session->world(1).quitRequested());
  EXPECT_EQ(interp->lastDump(), nullptr) << "nothing ran after the quit";
}

}  // namespace
}  // namespace lanterns
