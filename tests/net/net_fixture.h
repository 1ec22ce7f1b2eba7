#pragma once
// A room in one process: a server (in-process or ENet on loopback), N worlds with room
// clients, test components that record what the room service delivered, and a raw client
// that speaks the wire protocol directly (for what a well-behaved client never sends).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "net/network_view.h"
#include "net/room_client.h"
#include "net/stream.h"
#include "server/enet_host.h"
#include "server/local_server.h"
#include "tests/support/harness.h"

namespace nettest {

enum class Mode { InProcess, Enet };
inline std::string ModeName(const testing::TestParamInfo<Mode>& i) { return i.param == Mode::Enet ? "Enet" : "InProcess"; }

/// Records room callbacks as short lines ("joined A", "entered 2", ...).
class Listener : public engine::Component, public net::RoomCallbacks {
 public:
  std::vector<std::string> events;
  bool Saw(const std::string& e) const;
  void OnConnectedToMaster() override { events.push_back("connected"); }
  void OnJoinedLobby() override { events.push_back("lobby"); }
  void OnRoomListUpdate(const std::vector<net::RoomInfo>& list) override;
  void OnCreatedRoom() override { events.push_back("created"); }
  void OnJoinedRoom() override;
  void OnCreateRoomFailed(int code, const std::string&) override { events.push_back("createFailed " + std::to_string(code)); }
  void OnJoinRoomFailed(int code, const std::string&) override { events.push_back("joinFailed " + std::to_string(code)); }
  void OnJoinRandomFailed(int code, const std::string&) override { events.push_back("randomFailed " + std::to_string(code)); }
  void OnPlayerEnteredRoom(const net::Player& p) override { events.push_back("entered " + std::to_string(p.actorNumber)); }
  void OnPlayerLeftRoom(const net::Player& p) override { events.push_back("left " + std::to_string(p.actorNumber)); }
  void OnMasterClientSwitched(const net::Player& p) override { events.push_back("host " + std::to_string(p.actorNumber)); }
  void OnLeftRoom() override { events.push_back("leftRoom"); }
  void OnDisconnected(net::DisconnectCause c) override { events.push_back("disconnected " + std::to_string(int(c))); }
};

/// On networked test objects: remote calls, instantiation callback and a two-value stream.
class Probe : public engine::Component, public net::InstantiateCallback, public net::StreamCallback {
 public:
  static void Register(engine::TypeBuilder<Probe>& t);
  std::vector<std::string> calls;
  std::vector<engine::Value> instData;
  int instSender = -1;
  bool mineAtInstantiate = false;
  float value = 0;     // streamed by the owner
  int written = 0;     // stream sequence the owner writes
  std::vector<int> received;

  void Hit(int n, const engine::RpcInfo& info) { calls.push_back("Hit " + std::to_string(n) + " from " + std::to_string(info.senderActor)); }
  void OwnerHit(int n) { calls.push_back("OwnerHit " + std::to_string(n)); }
  void HostHit(int n) { calls.push_back("HostHit " + std::to_string(n)); }
  void Mix(bool b, int i, float f, std::string s, engine::Vector3 v, engine::Quaternion q, std::vector<int> ia,
           std::vector<float> fa);
  void OnNetworkInstantiate(const net::InstantiateInfo& info) override;
  void OnSerializeView(net::StreamWriter& w) override {
    w.Send(value);
    w.Send(++written);
  }
  void OnSerializeView(net::StreamReader& r) override {
    value = r.Next<float>(value);
    int n = 0;
    if (r.Read(n)) received.push_back(n);
  }
};

/// Test content: "NetTemplates/PlayerManager" (view + probe), "Pair" (two views, one on an
/// inactive child), "Twin" (two, both active), "DerivedPair" (Pair as its base), "Plain"
/// (no view), scene 0 "Lobby" (empty) and scene 1 "Level" with scene view 5.
std::shared_ptr<engine::ContentLibrary> MakeContent();

class NetRoom {
 public:
  NetRoom(int n, Mode mode, server::ServerOptions options = {}, server::LinkConditions up = {},
          server::LinkConditions down = {}, std::uint64_t seed = 7);
  ~NetRoom();
  engine::World& w(int i) { return h.world(i); }
  net::RoomSession& rc(int i) { return net::RoomSession::Of(h.world(i)); }
  net::Replication& rep(int i) { return net::Replication::Of(h.world(i)); }
  net::LevelSync& levels(int i) { return net::LevelSync::Of(h.world(i)); }
  net::Link& link(int i) { return net::Link::Of(h.world(i)); }
  net::ChatChannels& chat(int i) { return net::ChatChannels::Of(h.world(i)); }
  Listener& ev(int i) { return *listeners_.at(static_cast<std::size_t>(i)); }
  server::RoomServer& logic();
  /// Connects client i and waits until it is ready.
  void Connect(int i);
  void ConnectAll();
  /// Client i creates (or joins) the room and waits until it is in.
  void Create(int i, const std::string& name, net::RoomOptions o = {});
  void Join(int i, const std::string& name);
  bool Until(const std::function<bool()>& f, float seconds = 10) { return h.Until(f, seconds); }
  /// The object holding view `id` on client i, or null.
  engine::GameObject* ObjectOf(int i, int id);
  Probe* ProbeOf(int i, int id);
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  std::shared_ptr<server::LocalServer> local;
  std::unique_ptr<server::EnetServerHost> enet;
  lanterns::test::Harness h;
  Mode mode;

 private:
  std::vector<Listener*> listeners_;
  int port_ = 0;
};

/// Speaks the protocol directly through a transport of its own.
class RawClient {
 public:
  explicit RawClient(NetRoom& room);
  void Send(const net::proto::Message& m);
  void SendBytes(std::vector<std::uint8_t> bytes, net::proto::Channel ch = net::proto::Channel::Reliable);
  /// Pumps and collects messages that arrived.
  std::vector<net::proto::Message>& Poll();
  template <class T> const T* Last() {
    for (auto it = inbox.rbegin(); it != inbox.rend(); ++it)
      if (auto* m = std::get_if<T>(&*it)) return m;
    return nullptr;
  }
  bool disconnected() { return link_->state() == net::LinkState::Disconnected; }
  /// Hello, create or join `room`, wait for JoinedRoom; returns the actor number.
  int Enter(const std::string& room);
  std::vector<net::proto::Message> inbox;

 private:
  NetRoom& room_;
  std::unique_ptr<net::ClientTransport> link_;
};

/// One room client in room "R" and a raw client that entered it beside it: the raw one plays
/// a modified client whose messages reach the room client.
class RoomWithRawPeer : public testing::Test {
 protected:
  void SetUp() override {
    room = std::make_unique<NetRoom>(1, Mode::InProcess);
    room->ConnectAll();
    room->Create(0, "R");
    raw = std::make_unique<RawClient>(*room);
    actor = raw->Enter("R");
  }
  std::unique_ptr<NetRoom> room;
  std::unique_ptr<RawClient> raw;
  int actor = 0;
};

}  // namespace nettest
