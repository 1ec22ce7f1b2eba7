// Feeds arbitrary packets to the room server's logic from a client that is already in a room
// with another player, so the room handlers (relay, caches, validation) see the input too.
#include <cstddef>
#include <cstdint>

#include "net/protocol/codec.h"
#include "server/room_server.h"

namespace proto = net::proto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  server::ServerOptions o;
  o.templateNames = {"NetTemplates/PlayerManager"};
  server::RoomServer s(o);
  auto send = [&](server::ClientId id, const proto::Message& m) {
    auto b = proto::EncodePacket(m);
    s.OnPacket(id, b.data(), b.size(), 0);
  };
  s.OnConnect(1, 0);
  s.OnConnect(2, 0);
  send(1, proto::Hello{proto::kProtocolVersion, "eu", "a", "a", "fuzz", {}, {}});
  send(2, proto::Hello{proto::kProtocolVersion, "eu", "b", "b", "fuzz", {}, {}});
  send(1, proto::CreateRoom{"r", {4, true, true, 1000}});
  send(2, proto::JoinRoom{"r", ""});
  send(1, proto::Instantiate{0, "PlayerManager", {}, {0, 0, 0, 1}, 0, 1001, 1, {}});
  // The input may hold several packets separated by a 0xA7 0xA7 pair, so sequences of
  // messages (create, then call, then leave) are reachable.
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 <= size; ++i) {
    bool cut = i + 1 < size && data[i] == 0xA7 && data[i + 1] == 0xA7;
    if (cut || i + 1 == size) {
      std::size_t end = cut ? i : size;
      s.OnPacket(2, data + start, end - start, 0.1 * static_cast<double>(start));
      start = i + 2;
      if (cut) ++i;
    }
  }
  s.Tick(100);
  s.Flush([](server::ClientId, proto::Channel, std::vector<std::uint8_t>&& bytes) {
    // What the server sends must always decode.
    auto r = proto::DecodePacket(bytes.data(), bytes.size());
    if (r.malformed) __builtin_trap();
  });
  s.TakeDisconnects();
  return 0;
}
