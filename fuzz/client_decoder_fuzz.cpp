// Feeds arbitrary packets to a room client in a room, as if they came from the server:
// joins, instantiations, calls and streams for views that may or may not exist.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "net/net_types.h"
#include "net/protocol/codec.h"
#include "net/room_client.h"

namespace proto = net::proto;

namespace {
// Stands in for the network: Poll hands the client whatever the fuzz loop has queued, and what the
// client sends is dropped.
class FeedTransport : public net::ClientTransport {
 public:
  // Borrowed from the fuzz function, which must set it before the first Poll, since Poll does not
  // test for null.
  std::vector<net::Packet>* feed = nullptr;
  void Send(proto::Channel, std::vector<std::uint8_t>) override {}
  void Flush(double) override {}
  void Poll(double, std::vector<net::Packet>& in) override {
    for (auto& p : *feed) in.push_back(std::move(p));
    feed->clear();
  }
  net::LinkState state() const override { return net::LinkState::Connected; }
  void Close() override {}
};

std::shared_ptr<engine::ContentLibrary> Content() {
  auto lib = std::make_shared<engine::ContentLibrary>();
  lib->AddTemplate("NetTemplates/PlayerManager",
                   {{"name", "PlayerManager"}, {"components", nlohmann::json::array({{{"type", "NetworkView"}}})}});
  lib->AddScene(0, "A", {{"objects", nlohmann::json::array()}});
  lib->AddScene(1, "B", {{"objects", nlohmann::json::array({{{"name", "S"},
                                                             {"components", nlohmann::json::array({{{"type", "NetworkView"},
                                                                                                     {"fields", {{"viewID", 5}}}}})}}})}});
  return lib;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The comma operator registers the net types before the content is built, and the static makes
  // both happen once, shared by all inputs.
  static auto content = (net::RegisterNetTypes(), Content());
  engine::World w;
  w.SetContent(content);
  std::vector<net::Packet> feed;
  auto t = std::make_unique<FeedTransport>();
  t->feed = &feed;
  auto& rc = net::RoomSession::Of(w);
  net::LevelSync::Of(w).automaticallySyncScene = true;
  net::Link::Of(w).UseTransport(std::move(t));
  rc.ConnectUsingSettings();
  // The handshake is queued and stepped through first, so the input reaches a client that has
  // already been told it joined.
  feed.push_back({proto::Channel::Reliable, proto::EncodePacket(proto::Welcome{0})});
  feed.push_back({proto::Channel::Reliable,
                  proto::EncodePacket(proto::JoinedRoom{"r", {}, 2, 1, -1, false, {{1, "a", true}, {2, "b", true}}})});
  w.Step(1.f / 60);
  std::size_t start = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // A pair of 0xA7 bytes ends a packet and belongs to neither side. For 01 A7 A7 02 03 the cut
    // at i = 1 feeds {01} and sets start to 3, then the last byte feeds {02 03}. Adjacent pairs
    // feed empty packets.
    bool cut = i + 1 < size && data[i] == 0xA7 && data[i + 1] == 0xA7;
    if (cut || i + 1 == size) {
      std::size_t end = cut ? i : size;
      // The length picks the channel, odd for Unreliable and even for Reliable, so both are
      // reachable without spending an input byte.
      feed.push_back({(end - start) % 2 ? proto::Channel::Unreliable : proto::Channel::Reliable,
                      std::vector<std::uint8_t>(data + start, data + end)});
      w.Step(1.f / 60);
      start = i + 2;
      if (cut) ++i;
    }
  }
  for (int f = 0; f < 6; ++f) w.Step(1.f / 60);
  return 0;
}
