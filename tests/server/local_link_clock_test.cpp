// The in-process links: a client whose clock starts later than the others' (a game closed and
// opened again while the rest play on) still gets the server's answers at once.
#include <gtest/gtest.h>

#include <vector>

#include "net/protocol/codec.h"
#include "net/room_client.h"
#include "server/local_server.h"

namespace {

namespace proto = net::proto;

/// Says hello on `link` at time `now` and polls it at that time `frames` times, a frame apart.
bool WelcomedWithin(net::ClientTransport& link, double now, int frames) {
  proto::Message hello = proto::Hello{proto::kProtocolVersion, "eu", "late", "late", net::Link::BuildName(), {}, {}};
  link.Send(proto::ChannelOf(hello), proto::EncodePacket(hello));
  link.Flush(now);
  for (int i = 0; i < frames; ++i, now += 1.0 / 60) {
    std::vector<net::Packet> in;
    link.Poll(now, in);
    for (auto& p : in)
      for (auto& m : proto::DecodePacket(p.bytes.data(), p.bytes.size()).messages)
        if (std::holds_alternative<proto::Welcome>(m)) return true;
  }
  return false;
}

TEST(LocalLinkClock, ALinkWhoseClockStartedLaterIsAnsweredAtOnce) {
  struct Case {
    const char* what;
    double lateStart;  // how far the first client's clock is ahead when the second connects
  };
  for (const Case c : {Case{"same clock", 0.0}, Case{"ten seconds behind", 10.0}, Case{"an hour behind", 3600.0}}) {
    auto hub = std::make_shared<server::LocalServer>();
    auto first = hub->Connect();
    ASSERT_TRUE(WelcomedWithin(*first, c.lateStart, 5)) << c.what;
    auto second = hub->Connect();
    EXPECT_TRUE(WelcomedWithin(*second, 0.0, 5)) << c.what;
  }
}

}  // namespace
