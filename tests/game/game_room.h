#pragma once
// Game tests' room: the repository's content, N worlds on one in-process room server, and the
// ways into the level the game itself uses (solo: an offline room "test" and scene 3; a shared
// room: the host loads scene 3 for everybody).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/lanterns/lib/embedded_server.h"
#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "apps/lanterns/lib/gestures.h"
#include "engine/input/input.h"
#include "engine/ui/joystick.h"
#include "game/game_types.h"
#include "net/room_client.h"
#include "server/local_server.h"
#include "tests/support/harness.h"

namespace gametest {

/// The content folder, loaded once per process (it is read-only).
inline std::shared_ptr<const engine::ContentLibrary> Content() {
  static std::shared_ptr<const engine::ContentLibrary> lib = [] {
    game::RegisterGameTypes();
    std::vector<std::string> errors;
    auto l = engine::ContentLibrary::LoadDirectory(lanterns::test::SourceDir() + "/content", errors);
    for (auto& e : errors) ADD_FAILURE() << e;
    return l;
  }();
  return lib;
}

inline constexpr float kFrame = 1.f / 60.f;

class GameRoom {
 public:
  explicit GameRoom(int n = 1, std::uint64_t seed = 1, server::LinkConditions link = {},
                    std::shared_ptr<const engine::ContentLibrary> content = Content())
      : h(n, seed, content) {
    local = std::make_shared<server::LocalServer>(lanterns::EmbeddedServerOptions(*content), seed);
    local->defaultUp = link;
    local->defaultDown = link;
    for (int i = 0; i < n; ++i) {
      lanterns::UseEmbeddedServer(net::Link::Of(h.world(i)), local);
      levels(i).automaticallySyncScene = true;
    }
  }
  ~GameRoom() {
    for (int i = 0; i < h.size(); ++i) rc(i).Disconnect();
  }

  engine::World& w(int i = 0) { return h.world(i); }
  net::RoomSession& rc(int i = 0) { return net::RoomSession::Of(h.world(i)); }
  net::Replication& rep(int i = 0) { return net::Replication::Of(h.world(i)); }
  net::LevelSync& levels(int i = 0) { return net::LevelSync::Of(h.world(i)); }
  net::Link& link(int i = 0) { return net::Link::Of(h.world(i)); }
  bool Until(const std::function<bool()>& f, float seconds = 10) { return h.Until(f, seconds, kFrame); }
  void Seconds(float s) { h.Seconds(s, kFrame); }

  /// Client i plays alone the way the pause menu's restart does: offline room "test", scene 3.
  void Solo(int i = 0) {
    rc(i).SetOfflineMode(true);
    ASSERT_TRUE(rc(i).CreateRoom("test"));
    ASSERT_TRUE(Until([&] { return rc(i).InRoom(); }));
    levels(i).LoadLevel(3);
  }
  /// The first `count` clients (all when negative) in room `name`; client 0 creates it and is
  /// the host.
  void Gather(const std::string& name, int count = -1) {
    const int n = count < 0 ? h.size() : count;
    for (int i = 0; i < n; ++i) rc(i).ConnectUsingSettings();
    ASSERT_TRUE(Until([&] {
      for (int i = 0; i < n; ++i)
        if (!rc(i).IsConnectedAndReady()) return false;
      return true;
    }));
    ASSERT_TRUE(rc(0).CreateRoom(name, {.maxPlayers = 4, .playerTtl = 15000}));
    ASSERT_TRUE(Until([&] { return rc(0).InRoom(); }));
    for (int i = 1; i < n; ++i) Join(name, i);
  }
  /// Client i connects (if it has not) and joins room `name`.
  void Join(const std::string& name, int i) {
    if (!rc(i).IsConnectedAndReady()) {
      rc(i).ConnectUsingSettings();
      ASSERT_TRUE(Until([&] { return rc(i).IsConnectedAndReady(); }));
    }
    ASSERT_TRUE(rc(i).JoinRoom(name));
    ASSERT_TRUE(Until([&] { return rc(i).InRoom(); }));
  }
  /// Client i comes from the lobby into room `name` after its level has started, and waits
  /// until it is in the level with `characters` characters.
  bool JoinLate(const std::string& name, int i, std::size_t characters) {
    w(i).LoadScene(1);
    h.Frames(2, kFrame);
    Join(name, i);
    return InLevelWith(i, characters, 20);
  }
  /// Waits until client i is in the school level with `characters` characters.
  bool InLevelWith(int i, std::size_t characters, float seconds = 10) {
    return Until([&, i] {
      return w(i).activeScene().buildIndex == 2 && w(i).FindGameObjectsWithTag("Player").size() == characters;
    }, seconds);
  }

  std::shared_ptr<server::LocalServer> local;
  lanterns::test::Harness h;
};

/// The centre of the named UI element on `w`'s screen, found the way a script's click finds it;
/// fails the test (and returns the origin) when there is no such element.
inline engine::Vector2 Centre(engine::World& w, const std::string& name) {
  engine::Vector2 p{};
  std::string error = lanterns::Gestures(w).ClickPoint(name, p);
  EXPECT_EQ(error, "") << name;
  return p;
}

/// A finger on a named UI element: down on its centre, moved by offsets from there, lifted.
struct Finger {
  engine::World& w;
  int id;
  engine::Vector2 at;
  Finger(engine::World& world, const std::string& element, int finger) : w(world), id(finger), at(Centre(world, element)) {}
  void Down() { w.input().TouchDown(id, at); }
  void MoveBy(engine::Vector2 d) { w.input().TouchMove(id, at + d); }
  void Up() { w.input().TouchUp(id); }
};

/// A touch on the scene's on-screen joystick: down at its centre, then held at a deflection
/// (each -1..1, clamped to the unit circle) of the stick's own range.
struct StickDriver {
  engine::World& w;
  int finger = 7;
  engine::Vector2 centre() const { return Centre(w, "FixedJoystick"); }
  float range() const {
    auto* stick = w.FindObjectOfType<engine::FixedJoystick>();
    EXPECT_NE(stick, nullptr);
    if (!stick) return 0.f;
    return stick->handleRange > 0 ? stick->handleRange : stick->screenRect().size().x * 0.5f;
  }
  void Press() { w.input().TouchDown(finger, centre()); }
  void Hold(float h, float v) { w.input().TouchMove(finger, centre() + engine::Vector2{h, v} * range()); }
  void Release() { w.input().TouchUp(finger); }
};

}  // namespace gametest
