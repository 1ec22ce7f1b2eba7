// The shared room fixture (net_fixture.h); lives in a _test.cpp so the test program builds it.
#include <algorithm>

#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "net/client_transports.h"
#include "net/net_types.h"
#include "net/protocol/codec.h"
#include "tests/net/net_fixture.h"

namespace nettest {

using nlohmann::json;

// Builds rooms that tests drive from outside: content with networked templates, a server of either
// kind, one world per client, and a raw client with its own transport. Listeners and probes turn
// callbacks and remote calls into text lines that tests compare. Waiting helpers run frames until
// a condition holds, which also moves the server and the raw client's messages along. World 0's
// clock serves the ENet host and the raw transport, so time passes only as frames run.
bool Listener::Saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }

void Listener::OnRoomListUpdate(const std::vector<net::RoomInfo>& list) {
  // A room "R" with two players gives "list R 2", and "list R 2 removed" once it has left the
  // list.
  for (auto& r : list)
    events.push_back("list " + r.name + " " + std::to_string(r.playerCount) + (r.removedFromList ? " removed" : ""));
}

void Listener::OnJoinedRoom() {
  // The name and the actor number are read from the session, so it must already hold the room and
  // the local player when this callback runs.
  auto& rc = net::RoomSession::Of(world());
  events.push_back("joined " + rc.currentRoom()->name + " as " + std::to_string(rc.LocalPlayer().actorNumber));
}

void Probe::Register(engine::TypeBuilder<Probe>& t) {
  // The strings are the names that callers pass to RPC, so they must match the tests' spelling.
  // The second argument sets who may call: anyone, the owner or the host.
  t.rpc<&Probe::Hit>("Hit", engine::RpcCaller::Anyone)
      .rpc<&Probe::OwnerHit>("OwnerHit", engine::RpcCaller::Owner)
      .rpc<&Probe::HostHit>("HostHit", engine::RpcCaller::Host)
      .rpc<&Probe::Mix>("Mix", engine::RpcCaller::Anyone);
}

void Probe::Mix(bool b, int i, float f, std::string s, engine::Vector3 v, engine::Quaternion q, std::vector<int> ia,
                std::vector<float> fa) {
  // One line carries a sample of each argument: y stands for the vector, w for the quaternion, the
  // size for the ints and the last element for the floats. An empty float list prints as 0, since
  // back() on an empty vector is undefined. Floats print with six decimals, so 0.5 becomes
  // 0.500000.
  calls.push_back("Mix " + std::to_string(b) + " " + std::to_string(i) + " " + std::to_string(f) + " " + s + " " +
                  std::to_string(v.y) + " " + std::to_string(q.w) + " " + std::to_string(ia.size()) + " " +
                  std::to_string(fa.empty() ? 0.f : fa.back()));
}

void Probe::OnNetworkInstantiate(const net::InstantiateInfo& info) {
  instData = info.data;
  instSender = info.senderActor;
  // Whether the view is ours is noted during the callback itself, so a test can tell that
  // ownership was already set at that moment and not only later.
  mineAtInstantiate = info.view && info.view->IsMine();
}

std::shared_ptr<engine::ContentLibrary> MakeContent() {
  net::RegisterNetTypes();
  // The type registry is global to the process while content is built anew for each room, so the
  // two test types are added only the first time. One lookup stands for both, which is why they
  // are added together.
  if (!engine::TypeRegistry::Global().Find("NetProbe")) {
    engine::TypeRegistry::Global().Add<Probe>("NetProbe");
    engine::TypeRegistry::Global().Add<Listener>("NetListener");
  }
  auto lib = std::make_shared<engine::ContentLibrary>();
  json viewAndProbe = json::array({{{"type", "NetworkView"}}, {{"type", "NetProbe"}}});
  lib->AddTemplate("NetTemplates/PlayerManager", {{"name", "PlayerManager"}, {"components", viewAndProbe}});
  lib->AddTemplate("Pair", {{"name", "Pair"},
                            {"components", viewAndProbe},
                            {"children", json::array({{{"name", "Hidden"}, {"active", false}, {"components", viewAndProbe}}})}});
  lib->AddTemplate("Plain", {{"name", "Plain"}});
  lib->AddTemplate("Twin", {{"name", "Twin"},
                            {"components", viewAndProbe},
                            {"children", json::array({{{"name", "Child"}, {"components", viewAndProbe}}})}});
  // Names no components or children of its own, so both of its views can come only from the base.
  lib->AddTemplate("DerivedPair", {{"base", "Pair"}, {"name", "DerivedPair"}});
  lib->AddScene(0, "Lobby", {{"objects", json::array()}});
  lib->AddScene(1, "Level",
                {{"objects", json::array({{{"id", 1},
                                           {"name", "Door"},
                                           {"components", json::array({{{"type", "NetworkView"}, {"fields", {{"viewID", 5}}}},
                                                                       {{"type", "NetProbe"}}})}}})}});
  return lib;
}

// Only one server is made, which is how other code tells the modes apart: local is null with ENet,
// and enet is null in process. The link conditions reach only the in-process server; with ENet the
// seed goes to the harness alone. Members are destroyed in reverse order, so the worlds in h go
// before the servers declared above it.
NetRoom::NetRoom(int n, Mode m, server::ServerOptions options, server::LinkConditions up, server::LinkConditions down,
                 std::uint64_t seed)
    : h(n, seed, MakeContent()), mode(m) {
  if (mode == Mode::InProcess) {
    local = std::make_shared<server::LocalServer>(std::move(options), seed);
    local->defaultUp = up;
    local->defaultDown = down;
  } else {
    std::string error;
    // Port 0 lets the system pick a free port, which is read back for address(), so rooms in
    // parallel runs do not collide.
    enet = server::EnetServerHost::Create("127.0.0.1", 0, std::move(options), error);
    // A constructor cannot use the ASSERT macros, which return, so a failed start throws instead.
    if (!enet) throw std::runtime_error(error);
    port_ = enet->port();
    // The ENet host has no thread here; it works when a frame is run, so a wait that runs no
    // frames would never see an answer.
    h.beforeFrame = [this] { enet->Service(1, w(0).time().realtimeSinceStartup); };
  }
  for (int i = 0; i < n; ++i) {
    w(i).LoadScene(0);
    listeners_.push_back(w(i).CreateObject("listener")->AddComponent<Listener>());
    // The room keeps a raw pointer to the listener, so the object has to outlive scene changes
    // such as loading "Level".
    w(i).DontDestroyOnLoad(listeners_.back()->gameObject());
    // The lambda holds its own shared pointer, so the server lives as long as a link can still ask
    // it for a connection.
    if (local) link(i).UseEmbeddedServer([s = local](engine::World&) { return s->Connect(); });
    else link(i).settings().regionAddresses["eu"] = address();
  }
  h.Step();
}

NetRoom::~NetRoom() {
  // Clients disconnect while their server still exists, and the ENet host is served once more
  // before it shuts down.
  for (int i = 0; i < h.size(); ++i) rc(i).Disconnect();
  if (enet) {
    enet->Service(0, 0);
    enet->Shutdown();
  }
}

server::RoomServer& NetRoom::logic() { return local ? local->logic() : enet->logic(); }

void NetRoom::Connect(int i) {
  rc(i).ConnectUsingSettings();
  // A failed ASSERT returns from this helper only; the calling test records the failure and
  // carries on. The same holds for the helpers below.
  ASSERT_TRUE(Until([&] { return rc(i).IsConnectedAndReady(); })) << "client " << i << " did not connect";
}

void NetRoom::ConnectAll() {
  // All clients start before any wait, so their handshakes share the same frames.
  for (int i = 0; i < h.size(); ++i) rc(i).ConnectUsingSettings();
  ASSERT_TRUE(Until([&] {
    for (int i = 0; i < h.size(); ++i)
      if (!rc(i).IsConnectedAndReady()) return false;
    return true;
  }));
}

void NetRoom::Create(int i, const std::string& name, net::RoomOptions o) {
  ASSERT_TRUE(rc(i).CreateRoom(name, o));
  ASSERT_TRUE(Until([&] { return rc(i).InRoom(); })) << "client " << i << " did not create " << name;
}

void NetRoom::Join(int i, const std::string& name) {
  ASSERT_TRUE(rc(i).JoinRoom(name));
  ASSERT_TRUE(Until([&] { return rc(i).InRoom(); })) << "client " << i << " did not join " << name;
}

engine::GameObject* NetRoom::ObjectOf(int i, int id) {
  net::NetworkView* v = rep(i).FindView(id);
  return v ? v->gameObject() : nullptr;
}

Probe* NetRoom::ProbeOf(int i, int id) {
  engine::GameObject* go = ObjectOf(i, id);
  return go ? go->GetComponent<Probe>() : nullptr;
}

RawClient::RawClient(NetRoom& room) : room_(room) {
  if (room.local) {
    link_ = room.local->Connect();
  } else {
    std::string error;
    link_ = net::MakeEnetTransport(room.address(), 5, error);
  }
}

// The channel follows from the message type; SendBytes lets a test choose it and send bytes that
// are no valid message.
void RawClient::Send(const net::proto::Message& m) { SendBytes(net::proto::EncodePacket(m), net::proto::ChannelOf(m)); }

void RawClient::SendBytes(std::vector<std::uint8_t> bytes, net::proto::Channel ch) {
  link_->Send(ch, std::move(bytes));
  // Flushed at once, because no world's frame drives this transport.
  link_->Flush(room_.w(0).time().realtimeSinceStartup);
}

std::vector<net::proto::Message>& RawClient::Poll() {
  std::vector<net::Packet> in;
  link_->Poll(room_.w(0).time().realtimeSinceStartup, in);
  // One packet can decode to several messages. They are appended and nothing here clears the
  // inbox, so Last searches from the newest end.
  for (auto& p : in)
    for (auto& m : net::proto::DecodePacket(p.bytes.data(), p.bytes.size()).messages) inbox.push_back(std::move(m));
  return inbox;
}

// Sends Hello, waits for Welcome, then asks for the room and waits for JoinedRoom. Each wait polls
// through the comma operator before it looks. Without a JoinedRoom in time the result is 0. Meant
// for one entry per client, as an earlier Welcome still in the inbox would end the first wait
// immediately.
int RawClient::Enter(const std::string& room) {
  Send(net::proto::Hello{net::proto::kProtocolVersion, "eu", "raw", "raw", net::Link::BuildName(), {}, {}});
  room_.Until([&] { return Poll(), Last<net::proto::Welcome>() != nullptr; });
  Send(net::proto::JoinRoom{room, ""});
  room_.Until([&] { return Poll(), Last<net::proto::JoinedRoom>() != nullptr; });
  auto* j = Last<net::proto::JoinedRoom>();
  return j ? j->actor : 0;
}

}  // namespace nettest
