#pragma once
// A room client whose server is the test itself: what the test serves arrives as the server's
// packets, past every check a real server makes (a hostile or broken peer on the line), and
// what the client sends is kept for the test to read.
#include <deque>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "net/protocol/codec.h"
#include "net/room_client.h"
#include "tests/net/net_fixture.h"

namespace nettest {

class ScriptedServer : public net::ClientTransport {
 public:
  struct Line {
    std::deque<net::Packet> toClient;
    std::vector<net::proto::Message> fromClient;
    bool closed = false;
  };
  explicit ScriptedServer(std::shared_ptr<Line> line) : line_(std::move(line)) {}
  void Send(net::proto::Channel, std::vector<std::uint8_t> bytes) override {
    for (auto& m : net::proto::DecodePacket(bytes.data(), bytes.size()).messages) line_->fromClient.push_back(std::move(m));
  }
  void Flush(double) override {}
  void Poll(double, std::vector<net::Packet>& in) override {
    for (auto& p : line_->toClient) in.push_back(std::move(p));
    line_->toClient.clear();
  }
  net::LinkState state() const override {
    return line_->closed ? net::LinkState::Disconnected : net::LinkState::Connected;
  }
  void Close() override { line_->closed = true; }

 private:
  std::shared_ptr<Line> line_;
};

/// One room client connected to a ScriptedServer and welcomed.
class ClientOnAScriptedLine : public testing::Test {
 protected:
  void SetUp() override {
    listener = h.world().CreateObject("listener")->AddComponent<Listener>();
    net::Link::Of(h.world()).UseTransport(std::make_unique<ScriptedServer>(line));
    ASSERT_TRUE(session().ConnectUsingSettings());
    Serve(net::proto::Welcome{0});
    ASSERT_TRUE(session().IsConnectedAndReady());
  }
  net::RoomSession& session() { return net::RoomSession::Of(h.world()); }
  /// Sends `m` as the server would and runs a frame.
  void Serve(const net::proto::Message& m) {
    line->toClient.push_back({net::proto::ChannelOf(m), net::proto::EncodePacket(m)});
    h.Step();
  }
  /// In room "R" as actor `actor`, actor 1 hosting, actors 3 and 4 beside.
  void EnterRoom(int actor = 2) {
    Serve(net::proto::JoinedRoom{"R", {}, actor, 1, -1, false, {{1, "a", true}, {actor, "b", true}, {3, "c", true}, {4, "d", true}}, {}});
    ASSERT_TRUE(session().InRoom());
  }

  lanterns::test::Harness h{1, 3, MakeContent()};
  std::shared_ptr<ScriptedServer::Line> line = std::make_shared<ScriptedServer::Line>();
  Listener* listener = nullptr;
};

}  // namespace nettest
