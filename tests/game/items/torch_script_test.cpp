// The torch script beside the demo runs to its end with every check holding, on preference
// files, so the restart reads the inventory back from disk; and the pickup costs the calls it
// should.
#include <gtest/gtest.h>

#include <map>

#include "apps/lanterns/lib/app.h"
#include "engine/core/world.h"
#include "net/protocol/codec.h"
#include "net/room_client.h"
#include "server/local_server.h"
#include "tests/apps/app_fixture.h"
#include "tests/engine/temp_dir.h"

namespace lanterns {
namespace {

/// A link to the shared server that counts the remote calls its client sends, by name.
class CountingLink : public net::ClientTransport {
 public:
  CountingLink(std::unique_ptr<net::ClientTransport> inner, std::map<std::string, int>& calls)
      : inner_(std::move(inner)), calls_(calls) {}
  void Send(net::proto::Channel ch, std::vector<std::uint8_t> bytes) override {
    for (auto& m : net::proto::DecodePacket(bytes.data(), bytes.size()).messages)
      if (auto* rpc = std::get_if<net::proto::Rpc>(&m)) ++calls_[rpc->method];
    inner_->Send(ch, std::move(bytes));
  }
  void Flush(double now) override { inner_->Flush(now); }
  void Poll(double now, std::vector<net::Packet>& in) override { inner_->Poll(now, in); }
  net::LinkState state() const override { return inner_->state(); }
  std::string disconnectReason() const override { return inner_->disconnectReason(); }
  void Close() override { inner_->Close(); }

 private:
  std::unique_ptr<net::ClientTransport> inner_;
  std::map<std::string, int>& calls_;
};

class TorchScript : public test::RealContentRun {
 protected:
  void SetUp() override {
    SessionOptions o;
    o.clients = 2;
    o.seed = 7;
    o.profileDir = profiles.path().string();
    session = std::make_unique<Session>(o, test::RealContent(), out, err);
    auto hub = std::make_shared<server::LocalServer>();
    for (int k = 1; k <= 2; ++k)
      net::Link::Of(session->world(k)).UseEmbeddedServer([hub, this, k](engine::World&) {
        return std::make_unique<CountingLink>(hub->Connect(), calls[k]);
      });
    session->Step();
    interp = std::make_unique<Interpreter>(*session, out, err);
  }
  test::TempDir profiles;
  std::map<int, std::map<std::string, int>> calls;  // by client
};

TEST_F(TorchScript, TheTorchMovesFromTheFloorToClientOnesHandOnBothAndStaysInItsBagAfterARestart) {
  const std::string script = test::ReadDemoScript("torch_pickup.txt");
  ASSERT_NE(script.find("tap Torch(Clone)"), std::string::npos);
  ASSERT_NE(script.find("restart"), std::string::npos);
  EXPECT_EQ(Run(script, "torch_pickup.txt"), kExitOk) << err.str();
  EXPECT_EQ(err.str().find("expect failed"), std::string::npos) << err.str();

  // One pickup: the taker asks the host, the host gives it, the taker has every copy destroyed.
  EXPECT_EQ(calls[1]["TakeItemRPC"], 1);
  EXPECT_EQ(calls[2]["GiveItemRPC"], 1);
  EXPECT_EQ(calls[1]["DestroyItemRPC"], 1);
  EXPECT_EQ(calls[1]["ReleaseItemRPC"] + calls[2]["TakeItemRPC"] + calls[2]["DestroyItemRPC"], 0);
}

}  // namespace
}  // namespace lanterns
