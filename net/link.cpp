// The transport, the message queues, the ping and the server's clock.
#include "net/link.h"

#include <cstdio>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "net/client_transports.h"
#include "net/protocol/codec.h"

namespace net {

namespace {
constexpr double kPingInterval = 1.0;
// A batch past this goes out as a packet of its own; the next one starts.
constexpr std::size_t kPacketFlushBytes = 48 * 1024;
}  // namespace

Link::Link(engine::World& world) : world_(world) {}
Link::~Link() = default;

// Formats the digest of the registered remote calls as 16 hex digits, so builds with different
// digests get different names.
std::string Link::BuildName() {
  char build[24];
  std::snprintf(build, sizeof build, "%016llx", static_cast<unsigned long long>(engine::TypeRegistry::Global().RpcDigest()));
  return build;
}

double Link::serverTime() const { return world_.time().realtimeSinceStartup + serverTimeOffset_; }

bool Link::Open(std::string& error) {
  lastKick_.reset();
  // A transport set beforehand wins and is used up by the move, so it serves one opening only.
  // Next comes the region's configured address, then the embedded server.
  if (nextTransport_) {
    transport_ = std::move(nextTransport_);
  } else if (auto it = settings_.regionAddresses.find(settings_.fixedRegion); it != settings_.regionAddresses.end()) {
    std::string why;
    transport_ = MakeEnetTransport(it->second, settings_.connectTimeout, why);
    if (!transport_) {
      error = "cannot connect to " + it->second + ": " + why;
      return false;
    }
  } else if (embedded_) {
    transport_ = embedded_(world_);
  }
  if (transport_ && wrap_) transport_ = wrap_(std::move(transport_));
  if (!transport_) {
    error = "region \"" + settings_.fixedRegion + "\" has no address and there is no embedded server";
    return false;
  }
  return true;
}

void Link::MoveTo(std::unique_ptr<ClientTransport> next) {
  if (transport_) transport_->Close();
  transport_ = std::move(next);
  // Messages still queued were meant for the old connection and must not reach the new one; those
  // already received stay readable.
  outbox_.clear();
}

void Link::Close() {
  if (!transport_) return;
  transport_->Close();
  transport_.reset();
}

// Unlike Close, this also discards messages received but not yet handled.
void Link::Drop() {
  transport_.reset();
  inbox_.clear();
  outbox_.clear();
}

void Link::Send(proto::Message m) {
  if (offline_) return;
  outbox_.push_back(std::move(m));
}

void Link::Poll(double now) {
  if (!transport_) return;
  std::vector<Packet> in;
  transport_->Poll(now, in);
  for (Packet& p : in) {
    proto::DecodeResult r = proto::DecodePacket(p.bytes.data(), p.bytes.size());
    stats_.malformed += static_cast<std::uint64_t>(r.malformed);
    if (r.malformed) world_.log().Warning("room service: " + std::to_string(r.malformed) + " unreadable message(s) dropped");
    for (auto& m : r.messages) inbox_.push_back(std::move(m));
    stats_.received += r.messages.size();
  }
}

void Link::Flush(double now, bool ping) {
  if (!transport_) return;
  // Pings only when the transport has no round trip of its own. The ping is queued before the
  // outbox is tested, so it leaves in this same flush.
  if (ping && !transport_->RoundTripMs() && now - lastPing_ >= kPingInterval) {
    lastPing_ = now;
    Send(proto::Ping{now});
  }
  if (!outbox_.empty()) {
    std::vector<std::uint8_t> packets[2];
    for (auto& p : packets) proto::BeginPacket(p);
    for (auto& m : outbox_) {
      auto& p = packets[static_cast<int>(proto::ChannelOf(m))];
      proto::Encode(m, p);
      // Tested after encoding, so a packet can pass the limit by part of its last message. Order
      // holds only within a channel, since each has its own batch.
      if (p.size() > kPacketFlushBytes) {
        transport_->Send(proto::ChannelOf(m), std::move(p));
        proto::BeginPacket(p);
      }
    }
    stats_.sent += outbox_.size();
    outbox_.clear();
    for (int ch = 0; ch < 2; ++ch)
      if (packets[ch].size() > 1) transport_->Send(static_cast<proto::Channel>(ch), std::move(packets[ch]));
  }
  // Needed even with nothing queued: the ENet transport sends its delayed acknowledgements here.
  transport_->Flush(now);
  if (auto rtt = transport_->RoundTripMs()) ping_ = *rtt;
}

// A first estimate that ignores the travel time of the welcome; a later pong replaces it.
void Link::OnWelcome(const proto::Welcome& m) { serverTimeOffset_ = m.serverTime - world_.time().realtimeSinceStartup; }

void Link::OnPong(const proto::Pong& m) {
  double now = world_.time().realtimeSinceStartup, rtt = now - m.clientTime;
  if (rtt < 0 || rtt > 60) return;  // not an answer to a ping of ours
  ping_ = static_cast<int>(rtt * 1000.0 + 0.5);
  // Assumes the answer took half the round trip. Sent at 10.0 and back at 10.2 with server time
  // 50.0, the server's clock now reads 50.1, so the offset is 39.9 and the ping 200 ms.
  serverTimeOffset_ = m.serverTime + rtt / 2 - now;
}

}  // namespace net
