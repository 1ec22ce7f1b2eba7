// The client's embedded room server: what a client with no server address plays against.
#include <gtest/gtest.h>

#include "apps/lanterns/lib/embedded_server.h"
#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "game/game_types.h"
#include "net/room_client.h"
#include "server/local_server.h"
#include "tests/support/harness.h"

namespace {

using json = nlohmann::json;

// Each call builds a new library of equal contents, so the shared-server test takes its server
// options from one object and its worlds' content from another. Scene 0 is empty, but it must
// exist for the LoadScene(0) in both tests.
std::shared_ptr<engine::ContentLibrary> NetContent() {
  game::RegisterGameTypes();
  auto lib = std::make_shared<engine::ContentLibrary>();
  lib->AddTemplate("NetTemplates/PlayerManager", {{"name", "PlayerManager"}, {"components", json::array({{{"type", "NetworkView"}}})}});
  lib->AddScene(0, "Lobby", {{"objects", json::array()}});
  return lib;
}

// Stops at the first step that fails: the room is asked for once the session is ready, with a
// limit of 2 on each wait. It creates and never joins, so a client meant to meet another in its
// room has to call JoinRoom instead.
bool JoinSolo(lanterns::test::Harness& h, net::RoomSession& rc, const std::string& room) {
  if (!rc.ConnectUsingSettings() || !h.Until([&] { return rc.IsConnectedAndReady(); }, 2)) return false;
  return rc.CreateRoom(room, {.maxPlayers = 4}) && h.Until([&] { return rc.InRoom(); }, 2);
}

TEST(EmbeddedServer, WithNoAddressAClientGetsARoomOfItsOwnThatKnowsTheContentsTemplates) {
  lanterns::test::Harness h(2, 3, NetContent());
  for (int i = 0; i < 2; ++i) {
    h.world(i).LoadScene(0);
    lanterns::UseOwnEmbeddedServer(net::Link::Of(h.world(i)));
  }
  h.Step();
  auto& a = net::RoomSession::Of(h.world(0));
  auto& b = net::RoomSession::Of(h.world(1));
  ASSERT_TRUE(JoinSolo(h, a, "solo"));
  // Each has a server of its own, so the same room name is free for the second.
  ASSERT_TRUE(JoinSolo(h, b, "solo"));
  EXPECT_EQ(a.PlayerList().size(), 1u);
  // A non-null object shows just that the client could build it; the 1.5 seconds after it give a
  // complaint from the server time to reach the log.
  EXPECT_NE(net::Replication::Of(h.world(0)).Instantiate("NetTemplates/PlayerManager", {}, engine::Quaternion::identity()), nullptr);
  h.Seconds(1.5f);
  EXPECT_FALSE(h.world(0).log().Contains("unknown template")) << "the embedded server knows the content's templates";
  EXPECT_FALSE(h.world(0).log().Contains("disconnected"));
}

TEST(EmbeddedServer, ClientsSharingOneServerMeetInOneRoom) {
  lanterns::test::Harness h(2, 3, NetContent());
  // The test keeps its own pointer to the server so that it can count the rooms at the end.
  auto shared = std::make_shared<server::LocalServer>(lanterns::EmbeddedServerOptions(*NetContent()), 3);
  for (int i = 0; i < 2; ++i) {
    h.world(i).LoadScene(0);
    lanterns::UseEmbeddedServer(net::Link::Of(h.world(i)), shared);
  }
  h.Step();
  auto& a = net::RoomSession::Of(h.world(0));
  auto& b = net::RoomSession::Of(h.world(1));
  ASSERT_TRUE(JoinSolo(h, a, "together"));
  ASSERT_TRUE(b.ConnectUsingSettings());
  ASSERT_TRUE(h.Until([&] { return b.IsConnectedAndReady(); }, 2));
  ASSERT_TRUE(b.JoinRoom("together"));
  // Both sides have to agree: b is in, and a's own list has grown from one player to two.
  ASSERT_TRUE(h.Until([&] { return b.InRoom() && a.PlayerList().size() == 2; }, 2));
  EXPECT_EQ(shared->logic().roomCount(), 1u);
}

}  // namespace
