// The client's link over ENet: acknowledgements of what it reads ride with its next data, or
// leave together after a short wait, instead of a datagram of their own for every datagram the
// server sent.
#include <gtest/gtest.h>

#include <thread>

#include "net/client_transports.h"
#include "tests/server/udp_peers.h"

namespace {

using namespace udptest;

TEST(ClientLink, AcknowledgementsWaitForDataInsteadOfAnsweringEachDatagram) {
  server::ServerOptions o;
  UdpServer s(o);
  ASSERT_TRUE(s.host);
  UdpClient sender(s.host->port());
  std::string error;
  auto link = net::MakeEnetTransport("127.0.0.1:" + std::to_string(s.host->port()), 5, error);
  ASSERT_TRUE(link) << error;
  std::vector<net::Packet> in;
  auto frame = [&](bool withData) {
    link->Poll(Seconds(), in);
    if (withData) link->Send(proto::Channel::Unreliable, proto::EncodePacket(proto::Ping{Seconds()}));
    link->Flush(Seconds());
  };
  ASSERT_TRUE(s.Until({&sender}, [&] { return frame(false), sender.connected && link->state() == net::LinkState::Connected; }, 3));
  sender.Send(HelloAs("sender"));
  link->Send(proto::Channel::Reliable, proto::EncodePacket(HelloAs("reader")));
  sender.Send(proto::CreateRoom{"acks", {4, true, true, 0}});
  ASSERT_TRUE(s.Until({&sender}, [&] { return frame(false), sender.Last<proto::JoinedRoom>() != nullptr; }, 3));
  link->Send(proto::Channel::Reliable, proto::EncodePacket(proto::JoinRoom{"acks", ""}));
  in.clear();
  auto joined = [&] {
    for (auto& p : in)
      for (auto& m : proto::DecodePacket(p.bytes.data(), p.bytes.size()).messages)
        if (std::holds_alternative<proto::JoinedRoom>(m)) return true;
    return false;
  };
  ASSERT_TRUE(s.Until({&sender}, [&] { return frame(false), joined(); }, 3));
  s.Until({&sender}, [&] { return frame(false), false; }, 0.3);  // what the join brought is acknowledged

  // 60 reliable calls, one every 10 ms, each its own datagram to the reader; the reader runs
  // frames of 10 ms, with data in every tenth.
  std::uint64_t before = s.host->traffic().datagramsIn, sentBefore = sender.host->totalSentPackets;
  const double start = Seconds();
  for (int i = 0; i < 60; ++i) {
    sender.Send(proto::Rpc{0, 1, "Say", proto::RpcTarget::Others, {engine::Value(i)}});
    double end = Seconds() + 0.01;
    while (Seconds() < end) s.host->Service(1, Seconds());
    sender.Poll();
    frame(i % 10 == 9);
  }
  s.Until({&sender}, [&] { return frame(false), false; }, 0.2);
  const double elapsed = Seconds() - start;
  std::uint64_t fromReader = s.host->traffic().datagramsIn - before - (sender.host->totalSentPackets - sentBefore);
  // Answering each would be 60 and more. Held, they leave with the 6 frames of data or when
  // one has waited 100 ms: on a busy machine the frames run long and the second comes more often,
  // and ENet's own keep-alive pings (one each half second) go out beside them.
  const auto held = static_cast<std::uint64_t>(6 + elapsed / 0.1 + elapsed / 0.5 + 4);
  EXPECT_LE(fromReader, held) << "over " << elapsed << " s";
  EXPECT_LT(fromReader, 50u) << "over " << elapsed << " s";
  EXPECT_GE(fromReader, 6u) << "the acknowledgements must still leave";
  EXPECT_EQ(link->state(), net::LinkState::Connected);
}

}  // namespace
