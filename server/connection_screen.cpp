/*
 * Decides for each received datagram whether ENet may process it, and keeps its own per-slot and
 * per-address records for that choice. BeginPass refills the connect budget and hands back waiting
 * connects; Drop then parses the header of each datagram read and sends it down one of two paths.
 * A connect goes through ScreenConnect, which may queue it, refuse it or free a slot for it, while
 * data for an ungreeted slot goes through ScreenUngreeted. Both paths read the host's current
 * receivedData and receivedAddress, so Drop must run before the next datagram is read.
 */
#include "server/connection_screen.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>

#include "server/room_server.h"

namespace server {

namespace {
// Copies a T out of the datagram, or returns false when it would run past the end. The memcpy
// matters because commands start at arbitrary offsets, where a direct cast could be misaligned.
template <class T> bool ReadAt(const enet_uint8* data, std::size_t size, std::size_t at, T& out) {
  if (at + sizeof out > size) return false;
  std::memcpy(&out, data + at, sizeof out);
  return true;
}
std::string IpOf(const ENetAddress& a) {
  char ip[64] = {0};
  enet_address_get_host_ip(&a, ip, sizeof ip);
  return ip;
}
}  // namespace

// The per-slot vectors are sized once from peerCount and indexed by a peer's offset in
// host->peers. The greeted, displace, refused and now hooks are called without a check and must be
// set; the other four may be empty.
ConnectionScreen::ConnectionScreen(ENetHost* host, std::size_t perAddress, std::size_t ungreetedBytes, double grace,
                                   Hooks hooks)
    : host_(host), perAddress_(perAddress), ungreetedBytes_(ungreetedBytes), grace_(grace), hooks_(std::move(hooks)),
      since_(host->peerCount, 0), greeted_(host->peerCount, false) {}

bool ConnectionScreen::Drop() {
  const enet_uint8* data = host_->receivedData;
  std::size_t size = host_->receivedDataLength;
  enet_uint16 rawId = 0;
  if (!ReadAt(data, size, 0, rawId)) return false;  // ENet drops it itself
  enet_uint16 flags = ENET_NET_TO_HOST_16(rawId);
  std::size_t peerId = flags & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
  // Where the first command starts: 4 with a send time, otherwise 2, and 4 more when the host uses
  // checksums, so 8 with both.
  std::size_t commandsAt = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : 2;
  if (host_->checksum) commandsAt += sizeof(enet_uint32);
  // The maximum peer id marks a sender that has no slot yet, which is how a connect arrives.
  if (peerId == ENET_PROTOCOL_MAXIMUM_PEER_ID) {
    ENetProtocolConnect connect;
    if (!ReadAt(data, size, commandsAt, connect) ||
        (connect.header.command & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT)
      return false;
    // The connect id stays in wire byte order, as ENet stores it in the peer, so ScreenConnect can
    // compare the two directly.
    return ScreenConnect(connect.connectID);
  }
  // The id comes from the datagram, so it is bounded before it indexes peers and greeted_.
  if (peerId >= host_->peerCount) return false;
  ENetPeer* peer = &host_->peers[peerId];
  if (peer->state == ENET_PEER_STATE_DISCONNECTED || greeted_[peerId]) return false;
  if (hooks_.greeted(peer)) {
    // Remembered so that later datagrams skip the hook; ScreenConnect clears it when the slot is
    // given to a new connection.
    greeted_[peerId] = true;
    return false;
  }
  if (!ScreenUngreeted(peer, commandsAt)) return false;
  ++ungreetedDropped_;
  return true;
}

namespace {
// BeginPass must rebuild the same key from the stored fields that ConnectTurn inserted, or the
// entry would stay and a later identical connect would be taken for a repeat.
std::uint64_t WaitingKey(std::uint32_t host, std::uint16_t port, std::uint32_t connectId) {
  std::uint64_t k = (std::uint64_t{host} << 16 | port) * 0x9E3779B97F4A7C15ull;
  return k ^ connectId;
}
}  // namespace

void ConnectionScreen::Refill(double now) {
  double rate = hooks_.connectRate ? hooks_.connectRate() : 0;
  // A hundredth of a second's worth at once: a long pass does not bring a burst after it.
  double burst = std::max(1.0, rate / 100);
  // No rate means a budget too large to run out, and the first call starts with a full burst. At
  // 500 a second the burst is 5 and a pass 4 ms after the last adds 2 tokens; at 50 a second the
  // burst is 1, so a token takes 20 ms.
  tokens_ = rate <= 0 ? 1e18 : tokensAt_ < 0 ? burst : std::min(burst, tokens_ + (now - tokensAt_) * rate);
  tokensAt_ = now;
  inThisPass_ = 0;
}

void ConnectionScreen::BeginPass(double now) {
  Refill(now);
  // Those waiting go first, in the order they came; each takes its turn now.
  while (!waiting_.empty() && tokens_ >= 1) {
    Waiting w = std::move(waiting_.front());
    waiting_.pop_front();
    waitingKeys_.erase(WaitingKey(w.host, w.port, w.connectId));
    // The count leaves with the entry, so the map holds only addresses that still have a connect
    // waiting.
    if (auto it = waitingByAddress_.find(w.host); it != waitingByAddress_.end() && --it->second == 0)
      waitingByAddress_.erase(it);
    tokens_ -= 1;
    mostInAPass_ = std::max(mostInAPass_, ++inThisPass_);
    hooks_.inject(w.host, w.port, std::move(w.bytes));
  }
}

bool ConnectionScreen::ConnectTurn(std::uint32_t connectId) {
  const ENetAddress& from = host_->receivedAddress;
  // A token alone is not enough: while others wait, a newcomer queues behind them, which keeps the
  // order of arrival.
  if (waiting_.empty() && tokens_ >= 1) {
    tokens_ -= 1;
    mostInAPass_ = std::max(mostInAPass_, ++inThisPass_);
    return true;
  }
  std::uint64_t key = WaitingKey(from.host, from.port, connectId);
  if (waitingKeys_.count(key)) return false;  // the client sent it again while it waits
  // This lookup creates a zero count for an unknown address; if the connect is not queued, the
  // zero entry is erased again below.
  std::size_t& byAddress = waitingByAddress_[from.host];
  if ((perAddress_ == 0 || byAddress < perAddress_) && waiting_.size() < host_->peerCount && hooks_.inject) {
    ++byAddress;
    waitingKeys_.insert(key);
    auto* data = static_cast<const std::uint8_t*>(host_->receivedData);
    // The bytes are copied because the host's receive buffer is reused by the next read.
    waiting_.push_back(Waiting{from.host, from.port, connectId, {data, data + host_->receivedDataLength}});
    ++connectsDeferred_;
    return false;
  }
  if (byAddress == 0) waitingByAddress_.erase(from.host);
  hooks_.refused(kRefusedWaiting, IpOf(from));
  return false;
}

// Returns true to drop the datagram. A connect put in the queue is dropped too, since its copy
// comes back through inject later.
bool ConnectionScreen::ScreenConnect(std::uint32_t connectId) {
  const ENetAddress& from = host_->receivedAddress;
  // A connect handed back had its turn when it was.
  bool hadTurn = hooks_.wasInjected && hooks_.wasInjected();
  // An address that holds its limit of connections is refused before its connect takes a
  // turn: a storm from it never holds up the others' connects.
  if (perAddress_ > 0 && hooks_.connectionsFrom) {
    std::string ip = IpOf(from);
    if (hooks_.connectionsFrom(ip) >= perAddress_) {
      hooks_.refused(kRefusedPerAddress, ip);
      return true;
    }
  }
  if (!hadTurn && !ConnectTurn(connectId)) return true;
  // The same walk ENet makes to place a connect: its first free slot, the address's count.
  ENetPeer* free = nullptr;
  // Counts slots, including those still in the handshake, which connectionsFrom leaves out; the
  // limit is therefore tested a second time below.
  std::size_t sameAddress = 0;
  for (ENetPeer* p = host_->peers; p < host_->peers + host_->peerCount; ++p) {
    if (p->state == ENET_PEER_STATE_DISCONNECTED) {
      if (!free) free = p;
    } else if (p->state != ENET_PEER_STATE_CONNECTING && p->address.host == from.host) {
      // Returning before since_ is written means a repeated connect does not restart its grace
      // time.
      if (p->address.port == from.port && p->connectID == connectId) return false;  // a repeat: ENet ignores it
      ++sameAddress;
    }
  }
  if (perAddress_ > 0 && sameAddress >= perAddress_) {
    hooks_.refused(kRefusedPerAddress, IpOf(from));
    return true;
  }
  double now = hooks_.now();
  if (!free) {
    ENetPeer* victim = SilentToDisplace(from.host, now);
    if (!victim) {
      hooks_.refused(kRefusedFull, IpOf(from));
      return true;
    }
    hooks_.refused(kDisplacedSilent, IpOf(victim->address));
    ++displaced_;
    hooks_.displace(victim);  // the slot is free again, and the only free one
    free = victim;
  }
  std::size_t slot = static_cast<std::size_t>(free - host_->peers);
  // Recorded before ENet fills the slot, relying on ENet to pick this same first free one. Without
  // the reset, a greeted predecessor would exempt the new connection from screening and
  // displacement.
  since_[slot] = now;
  greeted_[slot] = false;
  return false;
}

// Returns null when no address qualifies, and the newcomer is then refused. If the newcomer's
// address holds 2 silent slots and two others hold 5 each, the one whose oldest dates from second
// 7 is picked over the one from second 10.
ENetPeer* ConnectionScreen::SilentToDisplace(std::uint32_t newcomer, double now) {
  // Only when every slot is taken: a walk like ENet's own for each connect.
  silentByAddress_.clear();
  for (ENetPeer* p = host_->peers; p < host_->peers + host_->peerCount; ++p) {
    std::size_t slot = static_cast<std::size_t>(p - host_->peers);
    // The assignment inside the condition asks the hook only for slots not yet known as greeted
    // and stores the answer.
    if (p->state == ENET_PEER_STATE_DISCONNECTED || greeted_[slot] || (greeted_[slot] = hooks_.greeted(p))) continue;
    Silent& s = silentByAddress_[p->address.host];
    ++s.count;
    // Slots within the grace time still count towards the address's total but cannot become its
    // oldest, so an address with only young ones is never picked.
    if (now - since_[slot] >= grace_ && (!s.oldest || since_[slot] < since_[s.oldest - host_->peers])) s.oldest = p;
  }
  auto mine = silentByAddress_.find(newcomer);
  std::size_t held = mine == silentByAddress_.end() ? 0 : mine->second.count;
  const Silent* pick = nullptr;
  for (auto& [address, s] : silentByAddress_)
    if (s.oldest && s.count > held &&
        (!pick || s.count > pick->count ||
         (s.count == pick->count && since_[s.oldest - host_->peers] < since_[pick->oldest - host_->peers])))
      pick = &s;
  return pick ? pick->oldest : nullptr;
}

// Walks the datagram's commands from offset `at` and returns true to drop all of it. A truncated
// or unknown command ends the walk with false, leaving the datagram to ENet.
bool ConnectionScreen::ScreenUngreeted(ENetPeer* peer, std::size_t at) {
  // ENet counts what a peer's unfinished and undelivered packets hold; before hello that is
  // a hello at most, and a fragmented packet claims its whole length with its first piece.
  if (peer->totalWaitingData > ungreetedBytes_) return true;
  const enet_uint8* data = host_->receivedData;
  std::size_t size = host_->receivedDataLength;
  while (at + sizeof(ENetProtocolCommandHeader) <= size) {
    ENetProtocolCommandHeader header;
    ReadAt(data, size, at, header);
    enet_uint16 dataLength = 0;
    std::size_t commandSize = 0;
    switch (header.command & ENET_PROTOCOL_COMMAND_MASK) {
      case ENET_PROTOCOL_COMMAND_ACKNOWLEDGE: commandSize = sizeof(ENetProtocolAcknowledge); break;
      case ENET_PROTOCOL_COMMAND_CONNECT: commandSize = sizeof(ENetProtocolConnect); break;
      case ENET_PROTOCOL_COMMAND_VERIFY_CONNECT: commandSize = sizeof(ENetProtocolVerifyConnect); break;
      case ENET_PROTOCOL_COMMAND_DISCONNECT: commandSize = sizeof(ENetProtocolDisconnect); break;
      case ENET_PROTOCOL_COMMAND_PING: commandSize = sizeof(ENetProtocolPing); break;
      case ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT: commandSize = sizeof(ENetProtocolBandwidthLimit); break;
      case ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE: commandSize = sizeof(ENetProtocolThrottleConfigure); break;
      case ENET_PROTOCOL_COMMAND_SEND_RELIABLE: {
        ENetProtocolSendReliable c;
        if (!ReadAt(data, size, at, c)) return false;
        commandSize = sizeof c, dataLength = ENET_NET_TO_HOST_16(c.dataLength);
        break;
      }
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE: {
        ENetProtocolSendUnreliable c;
        if (!ReadAt(data, size, at, c)) return false;
        commandSize = sizeof c, dataLength = ENET_NET_TO_HOST_16(c.dataLength);
        break;
      }
      case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED: {
        ENetProtocolSendUnsequenced c;
        if (!ReadAt(data, size, at, c)) return false;
        commandSize = sizeof c, dataLength = ENET_NET_TO_HOST_16(c.dataLength);
        break;
      }
      case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: {
        ENetProtocolSendFragment c;
        if (!ReadAt(data, size, at, c)) return false;
        // Judged on the claimed total, not on this piece's size, because ENet reserves the whole
        // packet when the first fragment arrives.
        if (ENET_NET_TO_HOST_32(c.totalLength) > ungreetedBytes_) return true;
        commandSize = sizeof c, dataLength = ENET_NET_TO_HOST_16(c.dataLength);
        break;
      }
      default:
        return false;  // ENet stops reading there
    }
    // Steps over the command and its payload: a reliable send at 4 with 20 bytes of data has a
    // 6-byte command, so the next one is at 30. Each case sets a nonzero commandSize, so the walk
    // moves forward even when there is no data.
    at += commandSize + dataLength;
  }
  return false;
}

}  // namespace server
