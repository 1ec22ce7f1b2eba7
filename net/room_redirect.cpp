// Rooms on other servers: a server that does not hold the room asked for answers with where
// it is. The client connects there by itself, keeping its nickname and user id, and asks
// again once welcomed; the game sees only the join (or its failure), never the move.
#include "engine/core/world.h"
#include "net/client_transports.h"
#include "net/room_client.h"
#include "net/room_session.h"

namespace net {

namespace {
// Redirects followed without reaching a room: past it the servers disagree about the room.
constexpr int kMostRedirectsInARow = 3;
constexpr std::size_t kMostAddressBytes = 255;
}  // namespace

void RoomSession::OnRedirect(const proto::Redirect& m) {
  auto refuse = [&](const std::string& why) {
    world_.log().Warning("room service: not following the server to " + m.address.substr(0, kMostAddressBytes) +
                         ": " + why);
    client_.link().Post(proto::OpFailed{m.create ? proto::OpOf<proto::CreateRoom>() : proto::OpOf<proto::JoinRoom>(),
                         proto::kUnavailable, "the server holding room \"" + m.room + "\" cannot be reached"});
  };
  // Only an answer to a join or creation of ours moves this client.
  if (state_ != ClientState::Joining || offlineMode()) return;
  if (m.address.empty() || m.address.size() > kMostAddressBytes) return refuse("not an address");
  if (++redirectsInARow_ > kMostRedirectsInARow) {
    redirectsInARow_ = 0;
    return refuse("too many moves in a row");
  }
  // A client whose first link came from its own maker (a replay gives back the links a run
  // recorded) takes the next one from it too; others connect to the address.
  std::string error;
  Link& link = client_.link();
  std::unique_ptr<ClientTransport> next;
  if (link.embedded_ && !link.settings_.regionAddresses.count(link.settings_.fixedRegion)) next = link.embedded_(world_);
  else next = MakeEnetTransport(m.address, link.settings_.connectTimeout, error);
  if (!next) return refuse(error.empty() ? "no link" : error);
  // A recording taps this link as it taps the first.
  if (link.wrap_) next = link.wrap_(std::move(next));
  world_.log().Info("room service: room \"" + m.room + "\" is on " + m.address + "; moving there");
  if (client_.link().open()) client_.OnNetworkFlush();
  client_.link().MoveTo(std::move(next));
  redirect_ = m;
  state_ = ClientState::Connecting;
  connectStarted_ = world_.time().realtimeSinceStartup;
  SendHello();
}

bool RoomSession::ResumeAfterRedirect() {
  if (!redirect_) return false;
  proto::Redirect m = std::move(*redirect_);
  redirect_.reset();
  state_ = ClientState::Joining;
  pendingCreate_ = m.create;
  if (m.create) {
    client_.link().Send(proto::CreateRoom{m.room, m.options});
    return true;
  }
  // A player who was in the room before takes their place back with their own secret.
  std::string secret = m.token;
  for (auto& [room, s] : roomSecrets_)
    if (room == m.room) secret = s;
  client_.link().Send(proto::JoinRoom{m.room, secret});
  return true;
}

}  // namespace net
