// The session's view of the server ending the link: the cause the game hears comes from the
// kick's reason code, whatever its text says.
#include <string>

#include <gtest/gtest.h>

#include "tests/net/scripted_server.h"

namespace nettest {
namespace {

namespace proto = net::proto;
using net::DisconnectCause;

struct KickCase {
  proto::KickReason reason;
  const char* text;
  DisconnectCause cause;
};

class SessionKicked : public ClientOnAScriptedLine, public testing::WithParamInterface<KickCase> {};

TEST_P(SessionKicked, TheCauseFollowsTheReasonCodeNotTheText) {
  const KickCase& c = GetParam();
  EnterRoom();
  Serve(proto::Kick{c.reason, c.text});
  EXPECT_EQ(session().state(), net::ClientState::Disconnected);
  EXPECT_TRUE(listener->Saw("leftRoom"));
  EXPECT_TRUE(listener->Saw("disconnected " + std::to_string(int(c.cause)))) << testing::PrintToString(listener->events);
  EXPECT_EQ(net::Link::Of(h.world()).lastKick(), c.reason);
  EXPECT_TRUE(line->closed);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, SessionKicked,
    testing::Values(KickCase{proto::KickReason::Version, "", DisconnectCause::ProtocolMismatch},
                    KickCase{proto::KickReason::Version, "bye", DisconnectCause::ProtocolMismatch},
                    // Texts that once decided the cause decide nothing now.
                    KickCase{proto::KickReason::Protocol, "protocol version 9 is not 6", DisconnectCause::DisconnectByServer},
                    KickCase{proto::KickReason::Limit, "connect failed", DisconnectCause::DisconnectByServer},
                    KickCase{proto::KickReason::Flooding, "over the message rate", DisconnectCause::DisconnectByServer},
                    KickCase{proto::KickReason::ServerStopping, "", DisconnectCause::DisconnectByServer}));

TEST_F(ClientOnAScriptedLine, AnUnknownReasonCodeIsAnUnreadableMessageNotAKick) {
  std::vector<std::uint8_t> packet = proto::EncodePacket(proto::Kick{proto::KickReason::Version, "x"});
  // The reason is the kick's first field, right after its message tag and array header.
  auto at = std::find(packet.begin() + 1, packet.end(), static_cast<std::uint8_t>(proto::KickReason::Version));
  ASSERT_NE(at, packet.end());
  *at = 0x7f;
  line->toClient.push_back({proto::Channel::Reliable, packet});
  h.Step();
  EXPECT_TRUE(session().IsConnectedAndReady());
  EXPECT_EQ(net::Link::Of(h.world()).stats().malformed, 1u);
}

TEST_F(ClientOnAScriptedLine, ALinkThatDropsWithoutAKickLeavesNoReason) {
  line->closed = true;
  h.Step();
  EXPECT_TRUE(listener->Saw("disconnected " + std::to_string(int(DisconnectCause::ServerTimeout))));
  EXPECT_FALSE(net::Link::Of(h.world()).lastKick().has_value());
}

}  // namespace
}  // namespace nettest
