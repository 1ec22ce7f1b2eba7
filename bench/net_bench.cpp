// Room service throughput: the server logic alone, and the whole path over ENet on loopback
// with 100 rooms of 4 bots at the game's traffic, against a raw ENet echo of the same packets.
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "net/client_transports.h"
#include "net/protocol/codec.h"
#include "server/enet_host.h"
#include "server/room_server.h"

namespace {

namespace proto = net::proto;
using engine::Value;

// BeginPacket has to come first; each message is then appended to the same buffer, so one packet
// can carry several messages in order.
std::vector<std::uint8_t> Packet(const std::vector<proto::Message>& ms) {
  std::vector<std::uint8_t> b;
  proto::BeginPacket(b);
  for (auto& m : ms) proto::Encode(m, b);
  return b;
}

// One frame of one player: a held item's call (every frame) and, every sixth frame, the
// streams of its three views (10 per second each).
proto::Message Call(int actor) {
  // View ids are the actor number times 1000 plus an index, so actor 2 calls on view 2001. The
  // object each bot instantiates must use the same numbering.
  return proto::Rpc{0, actor * 1000 + 1, "ItemRPC", proto::RpcTarget::Others, {Value(std::int32_t{3}), Value(1.5f)}};
}
// Actor 2 yields streams for views 2001, 2002 and 2003, all with the same sequence number.
std::vector<proto::Message> Streams(int actor, std::uint32_t seq) {
  std::vector<proto::Message> out;
  for (int v = 1; v <= 3; ++v)
    out.push_back(proto::Stream{0, actor * 1000 + v, seq,
                                {Value(engine::Vector3{1, 2, 3}), Value(engine::Quaternion{0, 0, 0, 1}), Value(0.5f)}});
  return out;
}

// Brings one client into a room by calling the server directly, with no transport. The order is
// fixed: connect, hello, then the room request. The client passed as first must be entered before
// the others of its room, since they join by a name that it creates.
void Enter(server::RoomServer& s, server::ClientId id, int room, bool first) {
  auto send = [&](const proto::Message& m) {
    auto b = proto::EncodePacket(m);
    s.OnPacket(id, b.data(), b.size(), 0);
  };
  s.OnConnect(id, 0);
  send(proto::Hello{proto::kProtocolVersion, "eu", "u" + std::to_string(id), "bot", "bench", {}, {}});
  std::string name = "r" + std::to_string(room);
  if (first) send(proto::CreateRoom{name, {4, true, true, 0}});
  else send(proto::JoinRoom{name, ""});
}

// The server logic alone: 100 rooms of 4, one frame of everyone's traffic per iteration.
void BM_ServerLogicRelay(benchmark::State& state) {
  server::ServerOptions o;
  // The rate limits are set far above the bench's traffic, so that the limiter does not shape the
  // result.
  o.ratePerSecond = 1e9;
  o.rateBurst = 1e9;
  server::RoomServer s(o);
  const int rooms = 100, per = 4;
  // Client ids run from 1 to 400: player p = 1 of room r = 2 is 2 * 4 + 1 + 1 = 10. The timed loop
  // rebuilds the same ids from the actor number, which is p + 1.
  for (int r = 0; r < rooms; ++r)
    for (int p = 0; p < per; ++p) Enter(s, static_cast<server::ClientId>(r * per + p + 1), r, p == 0);
  for (int r = 0; r < rooms; ++r)
    for (int p = 0; p < per; ++p) {
      // Each player creates an object whose first view id matches the one Call and Streams
      // address, for instance 3001 for the third player.
      auto b = Packet({proto::Instantiate{0, "T", {}, {0, 0, 0, 1}, 0, (p + 1) * 1000 + 1, 3, {}}});
      s.OnPacket(static_cast<server::ClientId>(r * per + p + 1), b.data(), b.size(), 0);
    }
  // The replies to joining and instantiating are thrown away here, otherwise the first timed flush
  // would carry them.
  s.Flush([](server::ClientId, proto::Channel, std::vector<std::uint8_t>&&) {});
  // The arrays have one slot more than there are players so that they can be indexed by actor
  // number from 1; slot 0 stays empty. Packets are encoded once, which keeps encoding on the
  // client side out of the timing.
  std::vector<std::vector<std::uint8_t>> calls(per + 1), streams(per + 1);
  for (int a = 1; a <= per; ++a) {
    calls[a] = Packet({Call(a)});
    streams[a] = Packet(Streams(a, 1));
  }
  // Messages relayed during setup are subtracted later, so the rate covers the loop only.
  std::uint64_t relayed0 = s.stats().relayed, frame = 0;
  std::size_t out = 0;
  for (auto _ : state) {
    for (int r = 0; r < rooms; ++r)
      for (int a = 1; a <= per; ++a) {
        auto id = static_cast<server::ClientId>(r * per + a);
        s.OnPacket(id, calls[a].data(), calls[a].size(), 0);
        // Calls make 400 packets per iteration, and every sixth iteration adds 400 stream packets.
        if (frame % 6 == 0) s.OnPacket(id, streams[a].data(), streams[a].size(), 0);
      }
    s.Flush([&](server::ClientId, proto::Channel, std::vector<std::uint8_t>&& b) { out += b.size(); });
    ++frame;
  }
  state.counters["relayed_msgs_per_s"] =
      benchmark::Counter(static_cast<double>(s.stats().relayed - relayed0), benchmark::Counter::kIsRate);
  benchmark::DoNotOptimize(out);
}
BENCHMARK(BM_ServerLogicRelay)->Unit(benchmark::kMicrosecond);

// A server holding many rooms whose players all left inactive, and nobody connected: a pass
// (Tick) costs nothing until a time-to-live runs out.
void BM_IdleTickManyRooms(benchmark::State& state) {
  server::ServerOptions o;
  o.ratePerSecond = o.rateBurst = 1e9;
  // A single connection makes all the rooms, so the limit per connection has to rise with the
  // total; 1 << 20 is 1,048,576, well over the 100,000 asked for.
  o.maxRooms = o.maxRoomsPerConnection = 1 << 20;
  o.helloTimeout = 1e9;
  server::RoomServer s(o);
  const int rooms = static_cast<int>(state.range(0));
  s.OnConnect(1, 0);
  std::vector<std::uint8_t> b;
  proto::BeginPacket(b);
  proto::Encode(proto::Hello{proto::kProtocolVersion, "eu", "maker", "bot", "bench", {}, {}}, b);
  s.OnPacket(1, b.data(), b.size(), 0);
  for (int r = 0; r < rooms; ++r) {
    // Creating and leaving travel in one packet and are handled in that order, so the connection
    // is out of one room before it asks for the next.
    b = Packet({proto::CreateRoom{"r" + std::to_string(r), {4, true, true, 60000}}, proto::LeaveRoom{true}});
    s.OnPacket(1, b.data(), b.size(), 0);
  }
  // The maker disconnects before the first tick, which leaves the server with rooms and no
  // connections.
  s.OnDisconnect(1, 0);
  double now = 1;
  for (auto _ : state) {
    s.Tick(now);
    // Time moves by 5 ms per pass and starts over after 50, so a lap is about 9,800 ticks.
    now += 0.005;
    if (now > 50) now = 1;  // never reaches the time-to-live
  }
  state.counters["rooms"] = static_cast<double>(s.roomCount());
}
BENCHMARK(BM_IdleTickManyRooms)->Arg(100000)->Unit(benchmark::kNanosecond);

// Counts only the CPU time of the thread that calls it, in seconds. It must therefore be called on
// the server thread, or the bots' work would be measured instead.
double ThreadCpu() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// A raw ENet echo: every packet goes straight back to its sender; one flush per service.
struct Echo {
  ENetHost* host = nullptr;
  std::uint64_t packets = 0;
  // Waits up to ms for the first event, then takes the queued ones without waiting. A result of
  // zero or less, which includes an error, ends the loop.
  void Service(int ms) {
    ENetEvent ev;
    int r = enet_host_service(host, &ev, static_cast<enet_uint32>(ms));
    while (r > 0) {
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        ++packets;
        // The reply copies the payload, so the received packet can be destroyed right after. It
        // keeps the channel and the reliable flag, so both directions carry the same kind of
        // traffic.
        enet_peer_send(ev.peer, ev.channelID,
                       enet_packet_create(ev.packet->data, ev.packet->dataLength, ev.packet->flags & ENET_PACKET_FLAG_RELIABLE));
        // ENet hands a received packet to the caller, who has to free it.
        enet_packet_destroy(ev.packet);
      }
      r = enet_host_check_events(host, &ev);
    }
    enet_host_flush(host);
  }
};

struct Bot {
  std::unique_ptr<net::ClientTransport> link;
  // Stays 0 until the server's JoinedRoom arrives; in echo mode RunBots fills it in.
  int actor = 0;
  std::uint64_t received = 0;
};

// Runs the 100 × 4 bots at the game's rate for `seconds` against a server on `port`;
// `serverCpu` is sampled by the server thread. Returns messages the bots received.
std::uint64_t RunBots(int port, bool roomProtocol, double seconds, std::atomic<bool>& measuring) {
  const int rooms = 100, per = 4;
  std::vector<Bot> bots(rooms * per);
  std::string error;
  for (auto& b : bots) b.link = net::MakeEnetTransport("127.0.0.1:" + std::to_string(port), 5, error);
  // Polls, counts and flushes every bot in turn. The check comes at the end, so pump(0) still
  // makes one full pass.
  auto pump = [&](int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
      for (auto& b : bots) {
        std::vector<net::Packet> in;
        b.link->Poll(0, in);
        for (auto& p : in) {
          // Echoed packets are the bots' own messages coming back, so the same decoder counts them
          // in both modes.
          auto r = proto::DecodePacket(p.bytes.data(), p.bytes.size());
          for (auto& m : r.messages) {
            if (auto* j = std::get_if<proto::JoinedRoom>(&m)) b.actor = j->actor;
            ++b.received;
          }
        }
        b.link->Flush(0);
      }
    } while (std::chrono::steady_clock::now() < end);
  };
  pump(300);
  if (roomProtocol) {
    for (int i = 0; i < rooms * per; ++i) {
      std::string name = "r" + std::to_string(i / per);
      // Hello and the room request share one packet. Both branches are wrapped in proto::Message
      // because the conditional needs a common type.
      bots[i].link->Send(proto::Channel::Reliable,
                         Packet({proto::Hello{proto::kProtocolVersion, "eu", "b" + std::to_string(i), "bot", "bench", {}, {}},
                                 i % per == 0 ? proto::Message(proto::CreateRoom{name, {4, true, true, 0}})
                                              : proto::Message(proto::JoinRoom{name, ""})}));
      // After each room's creator the bots are pumped for 2 ms, giving the creation time to reach
      // the server ahead of the three joins.
      if (i % per == 0) pump(2);
    }
    // The wait lets the JoinedRoom replies come in, since the objects made next take their view
    // ids from b.actor.
    pump(500);
    for (auto& b : bots)
      b.link->Send(proto::Channel::Reliable,
                   Packet({proto::Instantiate{0, "T", {}, {0, 0, 0, 1}, 0, b.actor * 1000 + 1, 3, {}}}));
    pump(300);
  } else {
    // The echo assigns no actors, so they are numbered as a room would: bot 5 becomes actor 5 % 4
    // + 1 = 2.
    for (int i = 0; i < rooms * per; ++i) bots[i].actor = i % per + 1;
  }
  // Counts from the setup are cleared before the flag goes up.
  for (auto& b : bots) b.received = 0;
  measuring = true;
  auto start = std::chrono::steady_clock::now();
  std::uint32_t frame = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
    // The deadline is worked out from the start and not from the previous frame, so a late frame
    // does not push back the later ones: frame 59 is due at 60 * 16667 = 1,000,020 µs. At this
    // pace 400 bots send 24,000 calls and 4,000 stream packets a second.
    auto next = start + std::chrono::microseconds(static_cast<long>((frame + 1) * 16667));
    for (auto& b : bots) {
      b.link->Send(proto::Channel::Reliable, Packet({Call(b.actor)}));
      // The sequence number grows with the frame, 1 and then 7, so each stream packet is newer
      // than the last.
      if (frame % 6 == 0) b.link->Send(proto::Channel::Unreliable, Packet(Streams(b.actor, frame + 1)));
    }
    // One pass sends out what was just queued even when the frame is already late.
    pump(0);
    ++frame;
    while (std::chrono::steady_clock::now() < next) pump(1);
  }
  measuring = false;
  std::uint64_t total = 0;
  for (auto& b : bots) total += b.received;
  return total;
}

void BM_EnetRooms(benchmark::State& state) {
  bool room = state.range(0) == 1;
  const double seconds = 3;
  for (auto _ : state) {
    // These atomics are the only link between the two threads while the bots run: this one sets
    // the flags, the server thread writes the totals.
    std::atomic<bool> stop{false}, measuring{false};
    std::atomic<std::uint64_t> cpuNs{0}, packetsIn{0};
    std::string error;
    std::unique_ptr<server::EnetServerHost> host;
    Echo echo;
    int port = 0;
    if (room) {
      server::ServerOptions o;
      o.ratePerSecond = 1e6;
      o.rateBurst = 1e6;
      host = server::EnetServerHost::Create("127.0.0.1", 0, o, error);
      // Port 0 lets the system choose a free port, so the real one has to be read back before the
      // bots can connect.
      port = host->port();
    } else {
      enet_initialize();
      ENetAddress a{ENET_HOST_ANY, 0};
      enet_address_set_host(&a, "127.0.0.1");
      // 4095 peers leaves ample room for 400 bots; two channels are opened, and the zeros mean no
      // bandwidth limit.
      echo.host = enet_host_create(&a, 4095, 2, 0, 0);
      ENetAddress bound;
      enet_socket_get_address(echo.host->socket, &bound);
      port = bound.port;
    }
    std::thread server([&] {
      auto t0 = std::chrono::steady_clock::now();
      double cpuStart = 0;
      bool was = false;
      std::uint64_t in0 = 0;
      while (!stop) {
        double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (room) host->Service(1, now);
        else echo.Service(1);
        std::uint64_t in = room ? host->logic().stats().packets : echo.packets;
        // The server thread watches for the flag to change. On the rise it notes its CPU time and
        // packet count, and on the fall it stores the differences, so connecting and joining are
        // left out.
        if (measuring && !was) cpuStart = ThreadCpu(), in0 = in;
        if (!measuring && was) {
          cpuNs = static_cast<std::uint64_t>((ThreadCpu() - cpuStart) * 1e9);
          packetsIn = in - in0;
        }
        was = measuring;
      }
    });
    std::uint64_t delivered = RunBots(port, room, seconds, measuring);
    // Service waits about a millisecond at most, so 50 ms gives the server thread time to see the
    // flag fall and store its totals before it is told to stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop = true;
    // The thread must have ended before the echo host is destroyed, as it is still servicing it
    // until then.
    server.join();
    if (echo.host) enet_host_destroy(echo.host);
    // CPU time as a share of the measured wall time: 600,000,000 ns over 3 s is 20 percent.
    state.counters["server_cpu_pct"] = static_cast<double>(cpuNs) / 1e9 / seconds * 100;
    state.counters["packets_in_per_s"] = static_cast<double>(packetsIn) / seconds;
    state.counters["msgs_delivered_per_s"] = static_cast<double>(delivered) / seconds;
    // With no packets counted the result is 0, which avoids a division by zero. 600,000,000 ns
    // over 100,000 packets gives 6 µs each.
    state.counters["server_cpu_us_per_packet_in"] = packetsIn ? static_cast<double>(cpuNs) / 1e3 / packetsIn : 0;
  }
}
// One iteration is enough because each already lasts a fixed three seconds. Wall time is used
// since the server's work happens on another thread.
BENCHMARK(BM_EnetRooms)->Arg(1)->Arg(0)->ArgName("room_server")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
