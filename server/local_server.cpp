/*
 * Carries packets between clients and a room server in one process by giving each packet a due
 * time instead of using a socket. A link collects what its client sends, and Flush stamps it into
 * state shared with the hub. Polling a link pumps the hub: due packets of all links go to the
 * server, it ticks, and its answers are stamped for the way down. Time moves only through the
 * times callers pass in, so nothing reaches the server until a pump.
 */
#include "server/local_server.h"

#include <algorithm>

namespace server {

using net::Packet;
namespace proto = net::proto;

class LocalLink : public net::ClientTransport {
 public:
  LocalLink(std::shared_ptr<LocalServer> hub, std::shared_ptr<LocalServer::LinkState_> link)
      : hub_(std::move(hub)), link_(std::move(link)) {}
  ~LocalLink() override { Close(); }

  void Send(proto::Channel ch, std::vector<std::uint8_t> bytes) override {
    queued_.push_back(Packet{ch, std::move(bytes)});
  }
  void Flush(double now) override {
    now = OnHubClock(now);
    // Packets queued for a closed link are thrown away, so they do not pile up.
    if (!link_->open) {
      queued_.clear();
      return;
    }
    for (Packet& p : queued_) {
      bool lost = false;
      double due = hub_->Due(link_->up, now, p.channel, link_->lastReliableUp, lost);
      if (!lost) link_->toServer.push_back({due, hub_->order_++, std::move(p)});
    }
    queued_.clear();
  }
  void Poll(double now, std::vector<Packet>& in) override {
    now = OnHubClock(now);
    hub_->Pump(now);
    auto& q = link_->toClient;
    std::stable_sort(q.begin(), q.end(), [](auto& a, auto& b) { return a.due < b.due || (a.due == b.due && a.order < b.order); });
    std::size_t n = 0;
    while (n < q.size() && q[n].due <= now) in.push_back(std::move(q[n++].packet));
    q.erase(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(n));
    // A kicked link stays open until its client has polled everything still on the way down, so
    // the server's last packets are not cut off.
    if (link_->kicked && q.empty()) link_->open = false;
  }
  net::LinkState state() const override {
    return link_->open ? net::LinkState::Connected : net::LinkState::Disconnected;
  }
  std::string disconnectReason() const override { return link_->kicked ? "dropped by the server" : "closed"; }
  void Close() override {
    // The server has already dropped a kicked client, so only a close from this side is reported
    // to it.
    if (link_->open && !link_->kicked) hub_->Close(link_->id);
    link_->open = false;
  }

 private:
  /// A client that starts later than the others (a restarted game) has a clock that began later:
  /// its times are moved onto the hub's so what the server sends is due for it as for the rest.
  double OnHubClock(double now) {
    // The offset is fixed at the first call: with the hub at 100 and the client at 2 it is 98, and
    // a client time of 5 becomes 103. A client ahead of the hub gets 0.
    if (!clockSet_) {
      offset_ = std::max(0.0, hub_->now_ - now);
      clockSet_ = true;
    }
    return now + offset_;
  }

  std::shared_ptr<LocalServer> hub_;
  std::shared_ptr<LocalServer::LinkState_> link_;
  std::vector<Packet> queued_;
  double offset_ = 0;
  bool clockSet_ = false;
};

LocalServer::LocalServer(ServerOptions options, std::uint64_t seed) : server_(std::move(options)), rng_(seed) {}
LocalServer::~LocalServer() = default;

std::unique_ptr<net::ClientTransport> LocalServer::ConnectAt(double clientNow, LinkConditions up, LinkConditions down) {
  now_ = std::max(now_, clientNow);
  return Connect(up, down);
}

std::unique_ptr<net::ClientTransport> LocalServer::Connect(LinkConditions up, LinkConditions down) {
  auto link = std::make_shared<LinkState_>();
  link->id = nextId_++;
  // All-zero conditions count as not given and take the hub's defaults, each direction by itself.
  link->up = up.latency || up.jitter || up.loss ? up : defaultUp;
  link->down = down.latency || down.jitter || down.loss ? down : defaultDown;
  links_.push_back(link);
  server_.OnConnect(link->id, now_);
  // shared_from_this needs the hub to be owned by a shared_ptr; the link then keeps the hub alive.
  return std::make_unique<LocalLink>(shared_from_this(), link);
}

double LocalServer::Due(const LinkConditions& c, double now, proto::Channel ch, double& lastReliable, bool& lost) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  double delay = c.latency + (c.jitter > 0 ? (u(rng_) * 2 - 1) * c.jitter : 0);
  if (ch == proto::Channel::Unreliable) {
    lost = c.loss > 0 && u(rng_) < c.loss;
    return now + std::max(0.0, delay);
  }
  // A lost reliable packet is resent after a round trip, as many times as it takes.
  for (int tries = 0; c.loss > 0 && tries < 16 && u(rng_) < c.loss; ++tries) delay += 2 * c.latency + 0.05;
  // Never due before the previous reliable packet. With latency 0.1, a packet sent at 1.0 and lost
  // once is due at 1.35, so the next one, sent at 1.05, waits until 1.35 instead of 1.15; the
  // order number settles the tie.
  double due = std::max(now + std::max(0.0, delay), lastReliable);
  lastReliable = due;
  return due;
}

void LocalServer::Pump(double now) {
  now_ = std::max(now_, now);
  // Everything due, across links, in the order it was sent.
  std::vector<std::pair<LinkState_*, InFlight*>> due;
  for (auto& l : links_)
    for (auto& f : l->toServer)
      if (f.due <= now_) due.emplace_back(l.get(), &f);
  std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) {
    return a.second->due < b.second->due || (a.second->due == b.second->due && a.second->order < b.second->order);
  });
  // The pointers lead into the toServer queues, so those are erased only after the last packet is
  // handed over.
  for (auto& [l, f] : due)
    if (l->open) server_.OnPacket(l->id, f->packet.bytes.data(), f->packet.bytes.size(), now_);
  for (auto& l : links_)
    std::erase_if(l->toServer, [&](const InFlight& f) { return f.due <= now_; });
  server_.Tick(now_);
  server_.Flush([&](ClientId id, proto::Channel ch, std::vector<std::uint8_t>&& bytes) {
    for (auto& l : links_)
      if (l->id == id && l->open) {
        bool lost = false;
        double at = Due(l->down, now_, ch, l->lastReliableDown, lost);
        if (!lost) l->toClient.push_back({at, order_++, Packet{ch, std::move(bytes)}});
      }
  });
  for (ClientId id : server_.TakeDisconnects())
    for (auto& l : links_)
      if (l->id == id) l->kicked = true;
  std::erase_if(links_, [](const std::shared_ptr<LinkState_>& l) { return !l->open && l->toClient.empty(); });
}

void LocalServer::Close(ClientId id) { server_.OnDisconnect(id, now_); }

}  // namespace server
