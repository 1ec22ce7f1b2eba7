// The lobby of the real game reached the way a player reaches it: late, after the start screen,
// with a stored nickname; quick play with and without a link to the room service.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "net/room_client.h"
#include "tests/apps/app_fixture.h"
#include "tests/game/lobby/lobby_fixture.h"

namespace lanterns {
namespace {

// Tests drive the clients with script text, and one Run continues where the previous one stopped,
// so C++ checks and actions can sit between two pieces of script. Clients are numbered from 1,
// both in the script's @ prefix and in w().
class LobbyConnection : public test::RealContentRun {
 protected:
  engine::World& w(int client) { return session->world(client); }
  /// Client k is a returning player who already chose a language.
  std::string Returning(int k, const std::string& nick) {
    std::string at = "@" + std::to_string(k) + " ";
    // Every line carries the client prefix and ends with a newline, so the result can be joined
    // directly to further commands. It has to come before the scene change, so that the lobby
    // opens with these values stored.
    return at + "pref set IsNewPlayer int 1\n" + at + "pref set ChooseLanguage int 1\n" + at +
           "pref set Language string Eng\n" + at + "pref set username string " + nick + "\n";
  }
};

TEST_F(LobbyConnection, APlayerWhoOpensTheLobbyLateIsServedAndQuickPlayReachesTheLevel) {
  Make(1);
  ASSERT_EQ(Run(Returning(1, "Late") + "seconds 8\nscene Lobby\nseconds 2\n"), kExitOk) << err.str();
  EXPECT_FALSE(w(1).log().Contains("no hello")) << "the server's hello timer runs on the client's time";
  EXPECT_EQ(lobbytest::OpenPanel(w(1)), "findroom");
  ASSERT_EQ(Run("click QuickPlayButton\nseconds 4\n"), kExitOk) << err.str();
  EXPECT_EQ(w(1).activeScene().buildIndex, 2) << "quick play made a room and started the level";
}

TEST_F(LobbyConnection, QuickPlayWithoutALinkGivesUpWithAMessageAndRetryConnectsAgain) {
  Make(1);
  ASSERT_EQ(Run(Returning(1, "Lost") + "scene Lobby\nseconds 1\n"), kExitOk) << err.str();
  ASSERT_EQ(lobbytest::OpenPanel(w(1)), "findroom");
  // The link is cut only after the lobby has opened normally, so the failure belongs to quick play
  // and not to the first connection.
  net::RoomSession::Of(w(1)).Disconnect();
  ASSERT_EQ(Run("click QuickPlayButton\nseconds 2\n"), kExitOk) << err.str();
  EXPECT_EQ(lobbytest::OpenPanel(w(1)), "error") << "no endless search";
  EXPECT_EQ(lobbytest::TextAt(w(1), "Canvas/error/ErrorText"), "No connection to the server");
  // Clearing the log drops what the search wrote before it gave up; a join attempt logged in the
  // next three seconds would mean it is still running.
  w(1).log().Clear();
  ASSERT_EQ(Run("seconds 3\n"), kExitOk);
  EXPECT_FALSE(w(1).log().Contains("cannot join a random room")) << "the search stopped";
  ASSERT_EQ(Run("click RetryButton\nseconds 1\n"), kExitOk) << err.str();
  EXPECT_EQ(lobbytest::OpenPanel(w(1)), "findroom");
  // The panel alone would not prove that the link is back, so the session is asked as well.
  EXPECT_TRUE(net::RoomSession::Of(w(1)).InLobby());
}

TEST_F(LobbyConnection, ANicknameStoredBeforeTheLobbyConnectsReachesTheOtherPlayers) {
  Make(2);
  // Client 1 gets three seconds to make a room before client 2 searches, so both meet in one room
  // with Alice first in the list.
  ASSERT_EQ(Run(Returning(1, "Alice") + Returning(2, "Bob") + "@1 scene Lobby\n@2 scene Lobby\nseconds 1\n" +
                "@1 click QuickPlayButton\nseconds 3\n@2 click QuickPlayButton\nseconds 3\n"),
            kExitOk)
      << err.str();
  auto names = [&](int k) {
    std::vector<std::string> out;
    for (const net::Player& p : net::RoomSession::Of(w(k)).PlayerList()) out.push_back(p.nickName);
    return out;
  };
  EXPECT_EQ(names(1), (std::vector<std::string>{"Alice", "Bob"}));
  EXPECT_EQ(names(2), (std::vector<std::string>{"Alice", "Bob"}));
}

}  // namespace
}  // namespace lanterns
