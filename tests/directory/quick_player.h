#pragma once
// A lobby player of the directory tests: plays quick play as the lobby does (a random room,
// else a new one of four), keeps the lobby's room list and the failures it was told.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "net/room_callbacks.h"
#include "net/room_client.h"
#include "net/net_types.h"
#include "net/room_types.h"
#include "tests/support/harness.h"

namespace lanterns::test {

class QuickPlayer : public engine::Component, public net::RoomCallbacks {
 public:
  bool quickPlay = false;
  std::string newRoomName;
  std::map<std::string, net::RoomInfo> listed;
  std::vector<std::string> failures;
  void OnJoinRandomFailed(int, const std::string&) override {
    net::RoomOptions o;
    o.maxPlayers = 4;
    net::RoomSession::Of(world()).CreateRoom(newRoomName, o);
  }
  void OnJoinedLobby() override { listed.clear(); }
  void OnRoomListUpdate(const std::vector<net::RoomInfo>& list) override {
    for (auto& r : list)
      if (r.removedFromList) listed.erase(r.name);
      else listed[r.name] = r;
  }
  void OnCreateRoomFailed(int code, const std::string& m) override { failures.push_back(std::to_string(code) + " " + m); }
  void OnJoinRoomFailed(int code, const std::string& m) override { failures.push_back(std::to_string(code) + " " + m); }
};

/// `n` clients stepping on the wall clock (ENet runs on it), each with a lobby player: client
/// k is "player<k>", makes "room<k>" when quick play finds none and talks to 127.0.0.1:portOf(k).
inline std::unique_ptr<Harness> MakeLobbyClients(int n, std::uint64_t seed, const std::function<int(int)>& portOf,
                                                 std::vector<QuickPlayer*>& players) {
  if (!engine::TypeRegistry::Global().Find("DirectoryQuickPlayer")) {
    net::RegisterNetTypes();
    engine::TypeRegistry::Global().Add<QuickPlayer>("DirectoryQuickPlayer");
  }
  auto h = std::make_unique<Harness>(n, seed);
  h->beforeFrame = [] { std::this_thread::sleep_for(std::chrono::milliseconds(16)); };
  for (int k = 0; k < n; ++k) {
    engine::World& w = h->world(k);
    w.LoadScene(0);
    auto* go = w.CreateObject("player");
    w.DontDestroyOnLoad(go);
    players.push_back(go->AddComponent<QuickPlayer>());
    players.back()->newRoomName = "room" + std::to_string(k);
    auto& rc = net::RoomSession::Of(w);
    rc.SetNickName("player" + std::to_string(k));
    net::Link::Of(w).settings().regionAddresses["eu"] = "127.0.0.1:" + std::to_string(portOf(k));
  }
  h->Step();
  return h;
}

}  // namespace lanterns::test
