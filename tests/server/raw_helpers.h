#pragma once
// Small helpers for tests that speak the wire protocol through raw clients.
#include <memory>
#include <string>

#include "tests/net/net_fixture.h"

namespace nettest {

namespace proto = net::proto;

/// A raw client that said hello as `user` with the game's build, and got its welcome.
inline std::unique_ptr<RawClient> Greeted(NetRoom& room, const std::string& user, const std::string& nick = "raw") {
  auto c = std::make_unique<RawClient>(room);
  c->Send(proto::Hello{proto::kProtocolVersion, "eu", user, nick, net::Link::BuildName(), {}, {}});
  EXPECT_TRUE(room.Until([&] { return c->Poll(), c->Last<proto::Welcome>() != nullptr; }, 5)) << user;
  return c;
}

/// How many messages of type T the client received.
template <class T> int Count(RawClient& c) {
  int n = 0;
  for (auto& m : c.inbox) n += std::holds_alternative<T>(m);
  return n;
}

/// The codes of every OpFailed the client received for operation `op`, in order.
inline std::vector<int> Failures(RawClient& c, int op) {
  std::vector<int> codes;
  for (auto& m : c.inbox)
    if (auto* f = std::get_if<proto::OpFailed>(&m); f && f->op == op) codes.push_back(f->code);
  return codes;
}

/// Waits until the client received `n` messages of type T (answers and refusals alike).
template <class T> bool AwaitCount(NetRoom& room, RawClient& c, int n, float seconds = 5) {
  return room.Until([&] { return c.Poll(), Count<T>(c) >= n; }, seconds);
}

}  // namespace nettest
