// Four clients over a bad network: 10 % loss, 150 ± 50 ms each way. Everyone must end with
// the same network objects and the same effects of buffered calls.
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "tests/net/net_fixture.h"

namespace nettest {
namespace {

// Runs a whole room session over bad links and boils each client's view of it down to one string,
// so that agreement between clients is plain string equality. The run plays buffered calls, a
// destroy and a late join against a seeded server, and the test repeats it with the same seed to
// compare results. In the string the map sorts by view id, while calls keep their order of
// arrival; objects without calls leave no entry.
std::string RoomState(NetRoom& r, int i) {
  std::map<int, std::string> byId;
  for (engine::Component* c : r.w(i).AllComponents())
    if (auto* v = dynamic_cast<net::NetworkView*>(c); v && !v->destroyPending() && v->viewID() >= 1000)
      for (auto& call : v->gameObject()->GetComponent<Probe>()->calls) byId[v->viewID()] += call + ",";
  std::string s;
  for (auto& [id, calls] : byId) s += std::to_string(id) + ":" + calls + ";";
  return s;
}

std::string RunLossyRoom(std::uint64_t seed) {
  server::LinkConditions bad{0.150, 0.050, 0.10};
  NetRoom r(4, Mode::InProcess, {}, bad, bad, seed);
  r.ConnectAll();
  r.Create(0, "L", {.maxPlayers = 4, .playerTtl = 15000});
  for (int i = 1; i < 3; ++i) r.Join(i, "L");
  std::vector<engine::GameObject*> mine;
  for (int i = 0; i < 3; ++i) mine.push_back(r.rep(i).Instantiate("PlayerManager", {}, engine::Quaternion::identity()));
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 3; ++i) mine[i]->GetComponent<net::NetworkView>()->RPC("Hit", net::RemoteTarget::AllBuffered, round);
    r.h.Frames(7);
  }
  // Destroyed before client 3 joins, so the newcomer must not end up with this object's calls.
  // Three creators, less one, plus the late one leave the three entries counted below.
  r.rep(1).Destroy(mine[1]);
  r.Join(3, "L");  // the late joiner gets everything from the server's record
  auto* late = r.rep(3).Instantiate("PlayerManager", {}, engine::Quaternion::identity());
  late->GetComponent<net::NetworkView>()->RPC("Hit", net::RemoteTarget::AllBuffered, 9);
  r.h.Seconds(4.f);
  std::string s0 = RoomState(r, 0);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(RoomState(r, i), s0) << "client " << i;
  EXPECT_EQ(std::count(s0.begin(), s0.end(), ';'), 3) << s0;
  EXPECT_NE(s0.find("Hit 4 from 3"), std::string::npos);
  // Two trips of 150 ms make 300 ms, and jitter moves that between 200 and 400.
  EXPECT_GT(r.link(0).GetPing(), 200);
  EXPECT_LT(r.link(0).GetPing(), 500);
  return s0;
}

TEST(LossyRoom, FourClientsAgreeOnViewsAndBufferedEffects) {
  std::string a = RunLossyRoom(11);
  EXPECT_EQ(RunLossyRoom(11), a) << "the same seed gives the same run";
}

}  // namespace
}  // namespace nettest
