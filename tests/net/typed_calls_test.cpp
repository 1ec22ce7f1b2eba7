// Remote calls that name the method itself: the registration gives the wire name and who may
// make it, the compiler checks the arguments, and outside a room the call runs here.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/net/net_fixture.h"

namespace nettest {
namespace {

namespace proto = net::proto;
using net::RemoteTarget;

// Arguments are checked against the method's parameters when the call compiles.
static_assert(net::detail::ArgumentsFit<&Probe::Hit, int>());
static_assert(net::detail::ArgumentsFit<&Probe::Hit, const int&>(), "the trailing RpcInfo is not an argument");
static_assert(!net::detail::ArgumentsFit<&Probe::Hit, std::string>());
static_assert(!net::detail::ArgumentsFit<&Probe::Hit, double>(), "no narrowing");
static_assert(net::detail::ArgumentsFit<&Probe::Mix, bool, int, float, const char*, engine::Vector3, engine::Quaternion,
                                        std::vector<int>, std::vector<float>>());

TEST_F(RoomWithRawPeer, ATypedCallTravelsUnderItsRegisteredNameWithItsArguments) {
  engine::GameObject* go = room->rep(0).Instantiate("PlayerManager", {}, {0, 0, 0, 1});
  ASSERT_NE(go, nullptr);
  auto* view = go->GetComponent<net::NetworkView>();
  EXPECT_TRUE(view->Call<&Probe::Hit>(RemoteTarget::All, 7));
  EXPECT_EQ(go->GetComponent<Probe>()->calls, std::vector<std::string>{"Hit 7 from 1"}) << "the sender at once";
  ASSERT_TRUE(room->Until([&] {
    raw->Poll();
    return raw->Last<proto::Rpc>() != nullptr;
  }, 2));
  const proto::Rpc* m = raw->Last<proto::Rpc>();
  EXPECT_EQ(m->method, "Hit");
  EXPECT_EQ(m->viewId, view->viewID());
  ASSERT_EQ(m->args.size(), 1u);
  EXPECT_EQ(std::get<std::int32_t>(m->args[0]), 7);
}

TEST(TypedCall, OutsideARoomItRunsHereForEveryTargetThatIncludesThisClient) {
  lanterns::test::Harness h(1, 3, MakeContent());
  engine::World& w = h.world();
  engine::GameObject* go = w.CreateObject("local");
  auto* view = go->AddComponent<net::NetworkView>();
  auto* probe = go->AddComponent<Probe>();
  struct Case {
    RemoteTarget target;
    bool runsHere;
  };
  for (Case c : {Case{RemoteTarget::All, true}, Case{RemoteTarget::AllBuffered, true}, Case{RemoteTarget::Host, true},
                 Case{RemoteTarget::Others, false}, Case{RemoteTarget::OthersBuffered, false}}) {
    SCOPED_TRACE(static_cast<int>(c.target));
    probe->calls.clear();
    EXPECT_TRUE(view->Call<&Probe::OwnerHit>(c.target, 2)) << "alone, this client owns everything";
    EXPECT_EQ(probe->calls.size(), c.runsHere ? 1u : 0u);
  }
  // An object without a view runs it here the same way.
  engine::GameObject* bare = w.CreateObject("bare");
  auto* alone = bare->AddComponent<Probe>();
  EXPECT_TRUE(net::Call<&Probe::Hit>(*alone, RemoteTarget::All, 4));
  EXPECT_EQ(alone->calls, std::vector<std::string>{"Hit 4 from 0"});
  EXPECT_EQ(w.log().Count(engine::LogLevel::Error), 0u) << "no error for a call made alone";
}

TEST(TypedCall, InARoomTheRegistrationDecidesWhoMayMakeIt) {
  NetRoom room(2, Mode::InProcess);
  room.ConnectAll();
  room.Create(0, "R");
  room.Join(1, "R");
  engine::GameObject* go = room.rep(0).Instantiate("PlayerManager", {}, {0, 0, 0, 1});
  const int id = go->GetComponent<net::NetworkView>()->viewID();
  ASSERT_TRUE(room.Until([&] { return room.ProbeOf(1, id) != nullptr; }));
  net::NetworkView* theirs = room.rep(1).FindView(id);
  // Client 1 neither owns the object nor hosts the room.
  EXPECT_FALSE(theirs->Call<&Probe::OwnerHit>(RemoteTarget::All, 1));
  EXPECT_FALSE(theirs->Call<&Probe::HostHit>(RemoteTarget::All, 2));
  EXPECT_TRUE(theirs->Call<&Probe::Hit>(RemoteTarget::Others, 3));
  // A method the object does not register as a remote call is refused, not sent.
  EXPECT_FALSE(theirs->Call<&Listener::OnLeftRoom>(RemoteTarget::All));
  room.h.Frames(5);
  EXPECT_EQ(room.ProbeOf(0, id)->calls, std::vector<std::string>{"Hit 3 from 2"});
  EXPECT_TRUE(room.ProbeOf(1, id)->calls.empty());
  EXPECT_TRUE(room.w(1).log().Contains(engine::LogLevel::Error, "this client may not make it"));
  EXPECT_TRUE(room.w(1).log().Contains(engine::LogLevel::Error, "no registered remote call"));
}

}  // namespace
}  // namespace nettest
