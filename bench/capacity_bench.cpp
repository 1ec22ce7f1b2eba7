// lanterns capacity: how many rooms of four bots one server core carries at the game's own
// traffic. Each bot is a connection of a raw ENet client host (each bot thread one host
// carrying its share); every frame (60 Hz, staggered across the frame) a bot sends a reliable
// item call carrying its send time, and three state streams at 10 Hz, in one datagram.
// Receivers measure the relay latency of every call.
//
//   capacity_bench --rooms 25,100,400,1000 --repeat 5 --mode both
//   capacity_bench --server-core 14 --bot-cores 10,11,12,13     (the default on 15 cores)
//   capacity_bench --connect 127.0.0.1:5055 --rooms 100      (bots only, at a running server;
//                                                            they follow its workers' redirects)
//
// Modes: "server" runs the room server's ENet host, "relay" a raw ENet relay with the same
// tick batching (the floor: no decoding, no checks); both in one thread pinned to a core.
#include <enet/enet.h>
#include <pthread.h>
#include <sched.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "bench/netns.h"
#include "bench/thread_clock.h"
#include "net/protocol/codec.h"
#include "server/datagram_hold.h"
#include "server/enet_host.h"

namespace {

using bench::PinTo;
using bench::RunQueueWait;
using bench::ThreadCpu;

namespace proto = net::proto;
using Clock = std::chrono::steady_clock;
const Clock::time_point kStart = Clock::now();
double Now() { return std::chrono::duration<double>(Clock::now() - kStart).count(); }
std::int32_t Micros() { return static_cast<std::int32_t>(Now() * 1e6); }
std::atomic<int> g_serverTid{0};

// A bot's frame (it sends once a frame) and how many frames apart its streams go: by default
// the game's 60 Hz with streams every sixth; --send-hz / --stream-every shape it like a match.
double kFrame = 1.0 / 60;
int kStreamEvery = 6;
bench::NetnsPlan g_netns;
int g_connectWindow = 0;  // per bot thread
// The server's admission threshold: off by default, so a run measures how far a core goes.
double g_admitBusy = 1;
double g_connectsPerSecond = server::ServerOptions{}.connectsPerSecond;
// Rooms whose bots first connect when the measured window opens, to see the server refuse new
// rooms past saturation while the others' latency is measured.
int g_lateRooms = 0;
std::atomic<bool> g_lateGo{false};
// The measured rooms are all in: admission is judged from the warm-up on.
std::atomic<bool> g_admitGo{false};
// The server thread's work in each pass of the measured window (thread CPU time, so a pass the
// kernel held off the core counts only what it worked): where a run's latency comes from.
std::atomic<bool> g_serverMeasuring{false};
constexpr int kBuckets = 20000;  // latency histogram: 10 µs buckets up to 200 ms

// What one bot thread measured; only its thread writes it, read after the thread ends.
struct Counters {
  std::uint64_t calls = 0, streams = 0;
  std::vector<std::uint32_t> histogram = std::vector<std::uint32_t>(kBuckets + 1);
  void Add(const Counters& o) {
    calls += o.calls;
    streams += o.streams;
    for (int i = 0; i <= kBuckets; ++i) histogram[i] += o.histogram[i];
  }
  double Percentile(double p) const {
    std::uint64_t total = 0;
    for (auto h : histogram) total += h;
    if (total == 0) return -1;
    std::uint64_t want = static_cast<std::uint64_t>(p * static_cast<double>(total)), seen = 0;
    for (int i = 0; i <= kBuckets; ++i)
      if ((seen += histogram[i]) > want) return i * 0.01;
    return kBuckets * 0.01;
  }
};

struct Bot {
  ENetPeer* peer = nullptr;
  int room = 0;
  bool connected = false, rawRelay = false, late = false;
  std::atomic<bool> ready{false};
  int actor = 0, frame = 0, lastFailure = 0, welcomes = 0, redirects = 0;
  double phase = 0, nextSend = 0;
  std::optional<proto::Redirect> redirect;  // followed: asked again once the next server welcomes
};

// One bot thread: a single ENet client host carries all its bots' connections (one socket and
// one service call for all of them, as thousands of hosts would not let a few threads keep up).
struct BotThread {
  ENetHost* host = nullptr;
  std::vector<Bot*> bots;
  int core = -1;
  Counters counted;
  Counters countedLate;  // what the late rooms' bots receive, apart: the table is the others'
  std::atomic<double> cpu{0};
  std::atomic<std::uint64_t> datagrams{0};  // datagrams the bots sent, after merging
  std::vector<std::uint8_t> out;            // reused encoding buffer
  // Bots still to connect, and how many may be on their way at once (0: all from the start):
  // players arrive over time, and a server's first port has a bounded number of slots.
  ENetAddress target{};
  std::size_t nextToConnect = 0, connectWindow = 0;
  bool lateOpened = false;
};

// Starts the connections the window allows: bots neither in a room nor waiting to connect
// count against it only while on their way.
void ConnectMore(BotThread& t) {
  std::size_t onTheWay = 0;
  for (std::size_t i = 0; i < t.nextToConnect; ++i) onTheWay += !t.bots[i]->ready;
  while (t.nextToConnect < t.bots.size() && (t.connectWindow == 0 || onTheWay < t.connectWindow)) {
    Bot* b = t.bots[t.nextToConnect++];
    if (b->late) continue;  // these come when the measured window opens
    b->peer = enet_host_connect(t.host, &t.target, 2, static_cast<enet_uint32>(b->room));
    if (b->peer) b->peer->data = b;
    ++onTheWay;
  }
}

void SendMessage(BotThread& t, Bot& b, const proto::Message& m) {
  proto::BeginPacket(t.out);
  proto::Encode(m, t.out);
  proto::Channel ch = proto::ChannelOf(m);
  enet_peer_send(b.peer, static_cast<enet_uint8>(ch),
                 enet_packet_create(t.out.data(), t.out.size(), ch == proto::Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0));
}

// Each run's rooms have names of their own: against a running server, a room of the last run
// may still hold players whose leaving it has not heard of yet.
int g_runNumber = 0;
std::string RoomName(int room) { return "r" + std::to_string(g_runNumber) + "-" + std::to_string(room); }

void OnMessage(BotThread& t, Bot& b, proto::Message& m, bool measuring) {
  Counters& k = b.late ? t.countedLate : t.counted;
  if (auto* rpc = std::get_if<proto::Rpc>(&m)) {
    if (!measuring || rpc->args.empty()) return;
    if (auto* sent = std::get_if<std::int32_t>(&rpc->args[0])) {
      std::int64_t us = Micros() - *sent;
      k.histogram[static_cast<std::size_t>(std::clamp<std::int64_t>(us / 10, 0, kBuckets))]++;
      k.calls++;
    }
  } else if (std::holds_alternative<proto::Stream>(m)) {
    if (measuring) k.streams++;
  } else if (auto* kick = std::get_if<proto::Kick>(&m)) {
    std::fprintf(stderr, "bot of room %d kicked: %s\n", b.room, kick->text.c_str());
  } else if (std::holds_alternative<proto::Welcome>(m)) {
    ++b.welcomes;
    if (b.redirect) {
      // Sent on by a server whose directory places the room elsewhere: asked again there.
      proto::Redirect r = std::move(*b.redirect);
      b.redirect.reset();
      if (r.create) SendMessage(t, b, proto::CreateRoom{r.room, r.options});
      else SendMessage(t, b, proto::JoinRoom{r.room, r.token});
      return;
    }
    SendMessage(t, b, proto::JoinRoom{RoomName(b.room), ""});
  } else if (auto* r = std::get_if<proto::Redirect>(&m)) {
    auto colon = r->address.rfind(':');
    ENetAddress to;
    if (colon == std::string::npos || enet_address_set_host(&to, r->address.substr(0, colon).c_str()) != 0) return;
    to.port = static_cast<enet_uint16>(std::atoi(r->address.c_str() + colon + 1));
    ++b.redirects;
    b.redirect = *r;
    b.peer->data = nullptr;
    enet_peer_disconnect_now(b.peer, 0);
    b.peer = enet_host_connect(t.host, &to, 2, static_cast<enet_uint32>(b.room));
    if (b.peer) b.peer->data = &b;
  } else if (auto* f = std::get_if<proto::OpFailed>(&m)) {
    // The room is not there yet: make it; someone made it first: join it.
    b.lastFailure = f->code;
    if (f->code == proto::kGameNotFound) SendMessage(t, b, proto::CreateRoom{RoomName(b.room), {4, false, true, 0}});
    else if (f->code == proto::kNameTaken) SendMessage(t, b, proto::JoinRoom{RoomName(b.room), ""});
  } else if (auto* j = std::get_if<proto::JoinedRoom>(&m)) {
    b.actor = j->actor;
    SendMessage(t, b, proto::Instantiate{0, "PlayerManager", {}, {0, 0, 0, 1}, 0, b.actor * proto::kViewsPerActor + 1, 3, {}});
    b.ready = true;
  }
}

// A frame of one player: its item call, and on every sixth frame its three streams; queued
// together they leave in one datagram, as the game's client sends a frame.
void SendFrame(BotThread& t, Bot& b) {
  int view = b.actor * proto::kViewsPerActor + 1;
  proto::BeginPacket(t.out);
  proto::Encode(proto::Rpc{0, view, "ItemRPC", proto::RpcTarget::Others,
                           {engine::Value(Micros()), engine::Value(std::int32_t{b.frame})}}, t.out);
  enet_peer_send(b.peer, 0, enet_packet_create(t.out.data(), t.out.size(), ENET_PACKET_FLAG_RELIABLE));
  if (b.frame % kStreamEvery == 0) {
    proto::BeginPacket(t.out);
    for (int s = 0; s < 3; ++s)
      proto::Encode(proto::Stream{0, view + s, static_cast<std::uint32_t>(b.frame),
                                  {engine::Value(Micros()), engine::Value(engine::Vector3{1, 2, 3}),
                                   engine::Value(engine::Quaternion::identity()), engine::Value(0.5f)}}, t.out);
    enet_peer_send(b.peer, 1, enet_packet_create(t.out.data(), t.out.size(), 0));
  }
  ++b.frame;
}

// One thread's bots: wakes when the socket is readable or a bot's frame is due; reads all that
// waits, sends the due frames, and lets each bot's acknowledgements ride with its frame when
// both fall in the same wake.
void RunBots(BotThread& t, const std::atomic<bool>& measuring, const std::atomic<bool>& stop) {
  pthread_setname_np(pthread_self(), "bots");
  PinTo(t.core);
  server::DatagramHold hold(t.host->socket);
  auto handle = [&](ENetEvent& ev) {
    auto* b = static_cast<Bot*>(ev.peer->data);
    if (ev.type == ENET_EVENT_TYPE_CONNECT && b) {
      b->connected = true;
      if (b->rawRelay) b->ready = true;
      else SendMessage(t, *b, proto::Hello{proto::kProtocolVersion, "eu", "bot" + std::to_string(reinterpret_cast<std::uintptr_t>(b)), "bot", "bench", {}, {}});
    } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      if (b) {
        bool m = measuring.load(std::memory_order_acquire);
        proto::DecodeResult r = proto::DecodePacket(ev.packet->data, ev.packet->dataLength);
        for (auto& msg : r.messages) OnMessage(t, *b, msg, m);
      }
      enet_packet_destroy(ev.packet);
    } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT && b) {
      std::fprintf(stderr, "bot of room %d disconnected\n", b->room);
      b->ready = false;
    }
  };
  while (!stop) {
    if (t.nextToConnect < t.bots.size()) ConnectMore(t);
    if (!t.lateOpened && g_lateGo.load(std::memory_order_acquire)) {
      for (Bot* b : t.bots)
        if (b->late) {
          b->peer = enet_host_connect(t.host, &t.target, 2, static_cast<enet_uint32>(b->room));
          if (b->peer) b->peer->data = b;
        }
      t.lateOpened = true;
    }
    hold.Begin();
    ENetEvent ev;
    // Each of these connections is a player's own host in the game. One host carrying them all
    // would tell every one of its peers its bandwidth again, once a second after any of them
    // connected: a datagram to the server from each bot while others arrive, which no game
    // client sends.
    t.host->recalculateBandwidthLimits = 0;
    int got = enet_host_service(t.host, &ev, 0);
    for (int batch = 0; got > 0;) {
      handle(ev);
      got = enet_host_check_events(t.host, &ev);
      if (got <= 0 && ++batch < 64) got = enet_host_service(t.host, &ev, 0);
    }
    double now = Now(), next = now + 0.005;
    for (Bot* b : t.bots) {
      if (!b->ready) continue;
      if (b->nextSend == 0) b->nextSend = (std::floor(now / kFrame) + 1) * kFrame + b->phase;
      if (now >= b->nextSend) {
        SendFrame(t, *b);
        b->nextSend = std::max(b->nextSend + kFrame, now - kFrame);
      }
      next = std::min(next, b->nextSend);
    }
    enet_host_flush(t.host);
    hold.Release();
    t.cpu = ThreadCpu();
    t.datagrams = hold.stats().sent;
    double wait = next - Now();
    if (wait > 0) {
      pollfd fd{t.host->socket, POLLIN, 0};
      timespec ts{0, static_cast<long>(wait * 1e9)};
      ppoll(&fd, 1, &ts, nullptr);
    }
  }
  for (Bot* b : t.bots)
    if (b->peer) enet_peer_disconnect_now(b->peer, 0);
  enet_host_flush(t.host);
}

// The floor to compare against: peers grouped by the room number they connect with; every
// packet's messages are appended to the others' buffers and sent once per tick.
void RunRelay(ENetHost* host, double tickHz, const std::atomic<bool>& stop, std::atomic<double>& cpu,
              std::atomic<std::uint64_t>& written, std::atomic<std::uint64_t>& sent, int core) {
  PinTo(core);
  pthread_setname_np(pthread_self(), "relay");
  g_serverTid = static_cast<int>(gettid());
  struct Peer {
    ENetPeer* peer;
    int room;
    std::vector<std::uint8_t> out[2];
  };
  std::map<int, std::vector<Peer*>> rooms;
  std::vector<std::unique_ptr<Peer>> peers;
  server::DatagramHold hold(host->socket);
  double period = tickHz > 0 ? 1 / tickHz : 0, nextTick = 0;
  while (!stop) {
    // As the server does: sleep to the tick, read everything, one datagram per peer.
    double now = Now();
    if (now < nextTick) std::this_thread::sleep_for(std::chrono::duration<double>(nextTick - now));
    if (period == 0 && hold.readAhead() == 0) {
      pollfd fd{host->socket, POLLIN, 0};
      poll(&fd, 1, 5);  // without a tick: the next datagram starts the pass
    }
    hold.Begin();
    ENetEvent ev;
    int got = enet_host_service(host, &ev, 0);
    for (int batch = 0; got > 0;) {
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
        if (auto* gone = static_cast<Peer*>(ev.peer->data)) std::erase(rooms[gone->room], gone);
        ev.peer->data = nullptr;
      } else if (ev.type == ENET_EVENT_TYPE_CONNECT) {
        peers.push_back(std::make_unique<Peer>(Peer{ev.peer, static_cast<int>(ev.data), {}}));
        ev.peer->data = peers.back().get();
        rooms[peers.back()->room].push_back(peers.back().get());
      } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        int ch = ev.channelID == 1 ? 1 : 0;
        if (auto* from = static_cast<Peer*>(ev.peer->data))
          for (Peer* to : rooms[from->room]) {
            if (to == from) continue;
            auto& o = to->out[ch];
            if (o.empty()) o.push_back(proto::kPacketTag);
            o.insert(o.end(), ev.packet->data + 1, ev.packet->data + ev.packet->dataLength);
          }
        enet_packet_destroy(ev.packet);
      }
      got = enet_host_check_events(host, &ev);
      if (got <= 0 && ++batch < 128) got = enet_host_service(host, &ev, 0);
    }
    nextTick = std::max(nextTick + period, Now());
    for (auto& p : peers)
      for (int ch = 0; ch < 2; ++ch)
        if (!p->out[ch].empty()) {
          enet_peer_send(p->peer, static_cast<enet_uint8>(ch),
                         enet_packet_create(p->out[ch].data(), p->out[ch].size(), ch == 0 ? ENET_PACKET_FLAG_RELIABLE : 0));
          p->out[ch].clear();
        }
    enet_host_flush(host);
    hold.Release();
    cpu = ThreadCpu();
    written = hold.stats().written;
    sent = hold.stats().sent;
  }
}

// The room logic alone, no sockets: the same rooms, traffic and tick, in simulated time as
// fast as one thread runs them. What a core would carry were the transport free.
struct LogicResult {
  double usPerMessage = 0, roomsPerCore = 0;
};
LogicResult RunLogic(int rooms, double tickHz, double seconds) {
  server::ServerOptions o;
  o.maxRooms = o.maxRoomsPerAddress = 100000;
  server::RoomServer s(o);
  auto packet = [](const proto::Message& m) { return proto::EncodePacket(m); };
  auto feed = [&](server::ClientId id, const std::vector<std::uint8_t>& b, double now) { s.OnPacket(id, b.data(), b.size(), now); };
  const int clients = rooms * 4;
  std::vector<std::int32_t> actor(static_cast<std::size_t>(clients) + 1);
  auto sink = [&](server::ClientId id, proto::Channel, std::vector<std::uint8_t>&& bytes) {
    if (actor[id] != 0) return;
    // Only joins are read here: the actor number is all the bots need.
    for (auto& m : proto::DecodePacket(bytes.data(), bytes.size()).messages)
      if (auto* j = std::get_if<proto::JoinedRoom>(&m)) actor[id] = j->actor;
  };
  for (int id = 1; id <= clients; ++id) {
    s.OnConnect(static_cast<server::ClientId>(id), 0);
    feed(static_cast<server::ClientId>(id), packet(proto::Hello{proto::kProtocolVersion, "eu", "u" + std::to_string(id), "bot", "bench", {}, {}}), 0);
    std::string name = RoomName((id - 1) / 4);
    feed(static_cast<server::ClientId>(id), packet((id - 1) % 4 == 0 ? proto::Message{proto::CreateRoom{name, {4, false, true, 0}}}
                                                                    : proto::Message{proto::JoinRoom{name, ""}}), 0);
    s.Flush(sink);
  }
  std::vector<std::vector<std::uint8_t>> calls(5), streams(5);
  for (int a = 1; a <= 4; ++a) {
    int view = a * proto::kViewsPerActor + 1;
    calls[a] = packet(proto::Rpc{0, view, "ItemRPC", proto::RpcTarget::Others, {engine::Value(std::int32_t{1}), engine::Value(std::int32_t{2})}});
    std::vector<std::uint8_t> b;
    proto::BeginPacket(b);
    for (int v = 0; v < 3; ++v)
      proto::Encode(proto::Stream{0, view + v, 1, {engine::Value(std::int32_t{1}), engine::Value(engine::Vector3{1, 2, 3}),
                                                   engine::Value(engine::Quaternion::identity()), engine::Value(0.5f)}}, b);
    streams[a] = b;
  }
  for (int id = 1; id <= clients; ++id)
    feed(static_cast<server::ClientId>(id),
         packet(proto::Instantiate{0, "PlayerManager", {}, {0, 0, 0, 1}, 0, actor[static_cast<std::size_t>(id)] * proto::kViewsPerActor + 1, 3, {}}), 0);
  s.Flush([](server::ClientId, proto::Channel, std::vector<std::uint8_t>&&) {});
  std::vector<double> next(static_cast<std::size_t>(clients) + 1);
  std::vector<int> frame(next.size());
  for (int id = 1; id <= clients; ++id) next[static_cast<std::size_t>(id)] = 1 + kFrame * ((id - 1) % 97) / 97.0;
  std::uint64_t relayed0 = s.stats().relayed;
  double period = 1 / (tickHz > 0 ? tickHz : 60), cpu0 = ThreadCpu();
  std::size_t out = 0;
  for (double t = 1 + period; t < 1 + seconds; t += period) {
    for (int id = 1; id <= clients; ++id) {
      auto i = static_cast<std::size_t>(id);
      for (; next[i] <= t; next[i] += kFrame, ++frame[i]) {
        int a = actor[i];
        if (a < 1 || a > 4) continue;
        feed(static_cast<server::ClientId>(id), calls[static_cast<std::size_t>(a)], next[i]);
        if (frame[i] % kStreamEvery == 0) feed(static_cast<server::ClientId>(id), streams[static_cast<std::size_t>(a)], next[i]);
      }
    }
    s.Tick(t);
    s.Flush([&](server::ClientId, proto::Channel, std::vector<std::uint8_t>&& b) { out += b.size(); });
  }
  double cpu = ThreadCpu() - cpu0;
  LogicResult r;
  double relayed = static_cast<double>(s.stats().relayed - relayed0);
  r.usPerMessage = relayed > 0 ? cpu * 1e6 / relayed : 0;
  r.roomsPerCore = cpu > 0 ? rooms * seconds / cpu : 0;
  return r;
}

struct Result {
  double p50 = -1, p99 = -1, delivered = 0, cpuPerSecond = 0, usPerMessage = 0;
  double datagramsPerPeer = 0, merged = 0;
  double serverWaited = 0;        // share of the time the server thread waited for its core
  double botBusiest = 0;          // the busiest bot thread's share of its core
  double datagramsInPerPeer = 0;  // datagrams each bot sent the server a second
  bool allIn = true;              // every bot got into its room
};

// Asks for big socket buffers past the system's ceiling where allowed (the bench may run as root).
void ForceBuffers(int socket) {
  int bytes = 16 << 20;
  if (setsockopt(socket, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
    setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  if (setsockopt(socket, SOL_SOCKET, SO_SNDBUFFORCE, &bytes, sizeof bytes) != 0)
    setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

Result RunOnce(const std::string& mode, int rooms, double tickHz, double seconds, int botThreads,
               const std::vector<int>& botCores, const std::string& connect, int serverCore) {
  ++g_runNumber;
  std::atomic<bool> stopServer{false}, stopBots{false};
  std::atomic<double> serverCpu{0};
  std::atomic<std::uint64_t> written{0}, sent{0};
  std::thread serverThread;
  int port = 0;
  std::string host = g_netns.on() ? g_netns.server().address : "127.0.0.1";
  if (g_netns.on()) bench::EnterNetns(g_netns.server().name);
  if (mode == "server") {
    server::ServerOptions o;
    o.tickHz = tickHz;
    // Sized to the bots: ENet walks every slot on each pass.
    o.maxConnections = static_cast<std::size_t>(rooms + g_lateRooms) * 4 + 64;
    o.maxConnectionsPerAddress = 0;
    o.maxRooms = o.maxRoomsPerAddress = 100000;
    // The rooms measured all come in first: admission is judged from the warm-up on.
    o.admitBusyFraction = g_lateRooms > 0 ? 1 : g_admitBusy;
    o.connectsPerSecond = g_connectsPerSecond;
    if (std::getenv("CAPACITY_LOG")) o.log = [](const std::string& l) { std::fprintf(stderr, "server: %s\n", l.c_str()); };
    std::string error;
    auto h = server::EnetServerHost::Create(host, 0, o, error);
    if (!h) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    port = h->port();
    h->SetClock(Now);
    serverThread = std::thread([h = std::move(h), tickHz, &stopServer, &serverCpu, &written, &sent, serverCore]() mutable {
      PinTo(serverCore);
      g_serverTid = static_cast<int>(gettid());
      pthread_setname_np(pthread_self(), "server");
      bool admitting = false;
      Counters passes;  // its histogram holds each pass's work
      while (!stopServer) {
        if (!admitting && g_admitGo.load(std::memory_order_acquire)) {
          h->SetAdmitBusy(g_admitBusy);
          admitting = true;
        }
        double now = Now();
        // Without a tick the server waits in its socket; with one it sleeps to the tick.
        double before = ThreadCpu();
        h->Service(tickHz > 0 ? static_cast<int>(std::ceil(h->UntilTick(now) * 1000)) : 5, now);
        serverCpu = ThreadCpu();
        if (g_serverMeasuring.load(std::memory_order_relaxed))
          passes.histogram[static_cast<std::size_t>(std::clamp((serverCpu - before) * 1e5, 0.0, double{kBuckets}))]++;
        written = h->datagrams().written;
        sent = h->datagrams().sent;
      }
      int longest = kBuckets;
      while (longest > 0 && passes.histogram[static_cast<std::size_t>(longest)] == 0) --longest;
      std::fprintf(stderr, "server passes' work: p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms, longest %.2f ms\n",
                   passes.Percentile(0.5), passes.Percentile(0.99), passes.Percentile(0.999), longest * 0.01);
      h->Shutdown();
    });
  } else if (mode == "relay") {
    ENetAddress a;
    enet_address_set_host(&a, host.c_str());
    a.port = 0;
    ENetHost* relay = enet_host_create(&a, static_cast<std::size_t>(rooms) * 4 + 64, 2, 0, 0);
    enet_socket_set_option(relay->socket, ENET_SOCKOPT_RCVBUF, 8 << 20);
    enet_socket_set_option(relay->socket, ENET_SOCKOPT_SNDBUF, 8 << 20);
    ENetAddress bound;
    enet_socket_get_address(relay->socket, &bound);
    port = bound.port;
    serverThread = std::thread([relay, tickHz, &stopServer, &serverCpu, &written, &sent, serverCore] {
      RunRelay(relay, tickHz, stopServer, serverCpu, written, sent, serverCore);
      enet_host_destroy(relay);
    });
  } else {
    auto colon = connect.rfind(':');
    host = connect.substr(0, colon);
    port = std::stoi(connect.substr(colon + 1));
  }

  std::vector<std::unique_ptr<Bot>> bots;
  ENetAddress target;
  enet_address_set_host(&target, host.c_str());
  target.port = static_cast<enet_uint16>(port);
  int threads = std::max<int>(1, botThreads);
  std::vector<std::unique_ptr<BotThread>> crews;
  for (int t = 0; t < threads; ++t) {
    auto c = std::make_unique<BotThread>();
    if (!botCores.empty()) c->core = botCores[static_cast<std::size_t>(t) % botCores.size()];
    crews.push_back(std::move(c));
  }
  for (int r = 0; r < rooms + g_lateRooms; ++r)
    for (int seat = 0; seat < 4; ++seat) {
      auto b = std::make_unique<Bot>();
      b->room = r;
      b->late = r >= rooms;
      b->rawRelay = mode == "relay";
      // Staggered across the frame, as clients are.
      b->phase = kFrame * static_cast<double>((r * 4 + seat) % 97) / 97.0;
      crews[bots.size() % crews.size()]->bots.push_back(b.get());
      bots.push_back(std::move(b));
    }
  for (std::size_t i = 0; i < crews.size(); ++i) {
    auto& c = crews[i];
    if (g_netns.on()) bench::EnterNetns(g_netns.bot(i).name);
    c->host = enet_host_create(nullptr, std::max<std::size_t>(1, c->bots.size()), 2, 0, 0);
    // A thread reads the datagrams of a thousand connections: the default buffer holds a few hundred.
    ForceBuffers(c->host->socket);
    c->target = target;
    c->connectWindow = static_cast<std::size_t>(std::max(0, g_connectWindow));
    ConnectMore(*c);
  }
  std::atomic<bool> measuring{false};
  std::vector<std::thread> running;
  for (auto& c : crews) running.emplace_back(RunBots, std::ref(*c), std::cref(measuring), std::cref(stopBots));
  // Everyone in, then a second of warm-up, then the measured window.
  double deadline = Now() + 30;
  auto allReady = [&] {
    for (auto& b : bots)
      if (!b->ready && !b->late) return false;
    return true;
  };
  while (!allReady() && Now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  g_admitGo.store(true, std::memory_order_release);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  auto botCpu = [&] {
    std::vector<double> v;
    for (auto& c : crews) v.push_back(c->cpu);
    return v;
  };
  auto botDatagrams = [&] {
    std::uint64_t n = 0;
    for (auto& c : crews) n += c->datagrams;
    return n;
  };
  double cpu0 = serverCpu, w0 = Now(), wait0 = RunQueueWait(g_serverTid);
  std::vector<double> bots0 = botCpu();
  std::uint64_t written0 = written, sent0 = sent, in0 = botDatagrams();
  measuring.store(true, std::memory_order_release);
  g_serverMeasuring = true;
  g_lateGo.store(true, std::memory_order_release);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  measuring.store(false, std::memory_order_release);
  g_serverMeasuring = false;
  double cpu1 = serverCpu, w1 = Now(), wait1 = RunQueueWait(g_serverTid);
  std::vector<double> bots1 = botCpu();
  std::uint64_t written1 = written, sent1 = sent, in1 = botDatagrams();
  stopBots = true;
  for (auto& t : running) t.join();
  stopServer = true;
  if (serverThread.joinable()) serverThread.join();
  Counters k, late;
  for (auto& c : crews) {
    k.Add(c->counted);
    late.Add(c->countedLate);
    enet_host_destroy(c->host);
  }

  Result res;
  res.p50 = k.Percentile(0.5);
  res.p99 = k.Percentile(0.99);
  double expected = static_cast<double>(rooms) * 4 * 3 / kFrame * (w1 - w0);
  res.delivered = static_cast<double>(k.calls) / expected;
  res.cpuPerSecond = (cpu1 - cpu0) / (w1 - w0);
  res.serverWaited = (wait1 - wait0) / (w1 - w0);
  res.datagramsPerPeer = static_cast<double>(sent1 - sent0) / (w1 - w0) / (rooms * 4.0);
  res.merged = written1 > written0 ? 1 - static_cast<double>(sent1 - sent0) / static_cast<double>(written1 - written0) : 0;
  double messages = static_cast<double>(k.calls + k.streams);
  res.usPerMessage = messages > 0 ? (cpu1 - cpu0) * 1e6 / messages : 0;
  for (std::size_t i = 0; i < bots0.size(); ++i) res.botBusiest = std::max(res.botBusiest, (bots1[i] - bots0[i]) / (w1 - w0));
  res.datagramsInPerPeer = static_cast<double>(in1 - in0) / (w1 - w0) / (rooms * 4.0);
  g_lateGo = false;
  g_admitGo = false;
  int ready = 0, told = 0, lateIn = 0, lateFull = 0;
  for (auto& b : bots) {
    if (b->late) {
      lateIn += b->ready;
      lateFull += b->lastFailure == proto::kServerFull;
      continue;
    }
    ready += b->ready;
    if (!b->ready && told++ < 5)  // the first few say why
      std::fprintf(stderr, "bot of room %d: connected %d, welcomes %d, last failure %d\n", b->room, b->connected,
                   b->welcomes, b->lastFailure);
  }
  res.allIn = ready == rooms * 4;
  if (!res.allIn) std::fprintf(stderr, "%s %d rooms: only %d of %d bots got in\n", mode.c_str(), rooms, ready, rooms * 4);
  if (g_lateRooms > 0)
    std::fprintf(stderr,
                 "%s %d rooms: of %d late rooms' bots %d got in, %d were told the servers are full; their calls p50 %.2f "
                 "ms, p99 %.2f ms\n",
                 mode.c_str(), rooms, g_lateRooms * 4, lateIn, lateFull, late.Percentile(0.5), late.Percentile(0.99));
  return res;
}

// Sorts its own copy. With an even count it takes the upper of the two middle values, so 1, 2, 3,
// 4 gives 3; an empty list gives 0.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Rooms of four bots one server core carries at the game's traffic"};
  std::vector<int> roomCounts{25, 50, 100, 200, 400, 700, 1000};
  int repeat = 5, threads = 4;
  // By default the server takes the last core and the bots the four before it.
  int cores = static_cast<int>(std::thread::hardware_concurrency());
  int serverCore = cores - 1;
  std::vector<int> botCores;
  if (cores >= 6)
    for (int c = cores - 5; c < cores - 1; ++c) botCores.push_back(c);
  double tickHz = server::ServerOptions{}.tickHz, seconds = 3;
  std::string mode = "both", connect;
  app.add_option("--rooms", roomCounts, "Room counts to run")->delimiter(',')->capture_default_str();
  app.add_option("--repeat", repeat, "Runs per count (the median is reported)")->capture_default_str();
  app.add_option("--mode", mode, "server, relay or both")->capture_default_str();
  app.add_option("--tick-hz", tickHz, "Server ticks per second (one flush per peer each)")->capture_default_str();
  app.add_option("--seconds", seconds, "Measured seconds per run")->capture_default_str();
  app.add_option("--threads", threads, "Bot threads, each one ENet host carrying its share of the bots")->capture_default_str();
  app.add_option("--bot-cores", botCores, "Cores the bot threads are pinned to, in turn (-1: they float)")
      ->delimiter(',')->capture_default_str();
  std::vector<std::string> netns;
  double sendHz = 60;
  app.add_option("--netns", netns,
                 "NAME=ADDRESS of a network namespace (scripts/capacity_netns.sh): the server's first, then the bots'")
      ->take_all();
  app.add_option("--admit-busy", g_admitBusy,
                 "The server refuses new rooms past this busy fraction (1: never; the server's default is 0.75)")
      ->capture_default_str();
  app.add_option("--connects-per-second", g_connectsPerSecond,
                 "New connections the server takes on per second (0: no bound)")->capture_default_str();
  app.add_option("--late-rooms", g_lateRooms,
                 "Rooms whose bots first come when the measured window opens (see --admit-busy)")
      ->capture_default_str();
  app.add_option("--send-hz", sendHz, "Datagrams each bot sends a second (one frame each)")->capture_default_str();
  app.add_option("--stream-every", kStreamEvery, "Frames between a bot's state streams")->capture_default_str();
  app.add_option("--server-core", serverCore, "Core the server thread is pinned to (-1: it floats)")->capture_default_str();
  app.add_option("--connect", connect, "HOST:PORT of a running lanterns-server: bots only");
  app.add_option("--connect-window", g_connectWindow,
                 "Bots of one thread on their way in at once (0: all at once)")->capture_default_str();
  bool logic = false;
  app.add_flag("--logic", logic, "Also run the room logic alone (no sockets) for each count");
  CLI11_PARSE(app, argc, argv);
  g_netns = bench::ParseNetns(netns);
  kFrame = 1 / std::max(1.0, sendHz);
  kStreamEvery = std::max(1, kStreamEvery);
  enet_initialize();
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);

  std::vector<std::string> modes = !connect.empty() ? std::vector<std::string>{"external"}
                                   : mode == "both" ? std::vector<std::string>{"relay", "server"}
                                                    : std::vector<std::string>{mode};
  std::string pinned;
  for (int c : botCores) pinned += (pinned.empty() ? "" : ",") + std::to_string(c);
  std::printf("cores %u, tick %.0f Hz, server on core %d, %d bot threads on cores %s, %d runs per count, %.1f s each (medians)\n",
              std::thread::hardware_concurrency(), tickHz, serverCore, threads, pinned.empty() ? "any" : pinned.c_str(), repeat,
              seconds);
  std::printf("%-8s %6s %9s %9s %10s %11s %12s %12s %8s %8s %9s %8s\n", "mode", "rooms", "p50 ms", "p99 ms", "delivered",
              "server cpu", "us/message", "dgrams/peer", "merged", "waited", "bot dg/s", "bot cpu");
  bool allIn = true;
  for (int n : roomCounts) {
    std::map<std::string, std::vector<Result>> runs;
    // Interleaved so a noisy moment of the machine hits both modes alike.
    for (int r = 0; r < repeat; ++r)
      for (const std::string& m : modes) {
        runs[m].push_back(RunOnce(m, n, tickHz, seconds, threads, botCores, connect, serverCore));
        allIn = allIn && runs[m].back().allIn;
      }
    for (const std::string& m : modes) {
      std::vector<double> p50, p99, del, cpu, us, dg, mg, wt, din, bc;
      for (auto& x : runs[m]) {
        p50.push_back(x.p50);
        p99.push_back(x.p99);
        del.push_back(x.delivered);
        cpu.push_back(x.cpuPerSecond);
        us.push_back(x.usPerMessage);
        dg.push_back(x.datagramsPerPeer);
        mg.push_back(x.merged);
        wt.push_back(x.serverWaited);
        din.push_back(x.datagramsInPerPeer);
        bc.push_back(x.botBusiest);
      }
      std::printf("%-8s %6d %9.2f %9.2f %9.1f%% %10.0f%% %12.3f %12.1f %7.0f%% %7.0f%% %9.1f %7.0f%%\n", m.c_str(), n,
                  Median(p50), Median(p99), Median(del) * 100, Median(cpu) * 100, Median(us), Median(dg),
                  Median(mg) * 100, Median(wt) * 100, Median(din), Median(bc) * 100);
      std::fflush(stdout);
    }
    if (logic) {
      std::vector<double> us, per;
      for (int r = 0; r < repeat; ++r) {
        LogicResult x = RunLogic(n, tickHz, seconds);
        us.push_back(x.usPerMessage);
        per.push_back(x.roomsPerCore);
      }
      std::printf("%-8s %6d %9s %9s %10s %11s %12.3f   rooms a core carries: %.0f\n", "logic", n, "-", "-", "-", "-",
                  Median(us), Median(per));
      std::fflush(stdout);
    }
  }
  enet_deinitialize();
  return allIn ? 0 : 2;  // a run where bots did not get in measured fewer rooms than asked
}
