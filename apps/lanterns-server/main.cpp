// lanterns-server: the room server on UDP ports, one for all regions or one per region; with
// workers, one host (port, core) each; with a directory, one of many servers.
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <map>
#include <thread>

#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "limit_options.h"
#include "server/enet_host.h"
#include "server/memory_directory.h"
#include "server/redis/redis_directory.h"
#include "server/template_list.h"

namespace {
// Set from the signal handler (a lock-free atomic, so safe there), read by every worker.
std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free);
void OnSignal(int) { g_stop = true; }

std::string StatusLine(server::EnetServerHost& h) {
  server::RoomServer& logic = h.logic();
  server::RefusalLog& r = logic.refusals();
  server::EnetServerHost::Traffic t = h.traffic();
  return fmt::format("port {}: {} rooms, {} connections, {} kicked, core {:.0f}% busy{}, {} new rooms refused as full; "
                     "traffic in {} datagrams {} bytes, out {} datagrams {} bytes; "
                     "{} connections refused or dropped in all ({} over "
                     "the limit per address, {} with every slot taken, {} displaced before hello, {} dropped before "
                     "hello)",
                     h.port(), logic.roomCount(), logic.clientCount(), logic.stats().kicked, 100 * h.busyFraction(),
                     logic.full() ? " (full)" : "", logic.stats().refusedFull, t.datagramsIn, t.bytesIn,
                     t.datagramsOut, t.bytesOut, r.total(),
                     r.Total(server::kRefusedPerAddress), r.Total(server::kRefusedFull),
                     r.Total(server::kDisplacedSilent), r.Total(server::kDroppedBeforeHello));
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"lanterns-server: the room service for Lanterns (lobby, rooms, relay, global chat) over UDP"};
  std::string bind = "0.0.0.0";
  int port = 5055;
  std::vector<std::string> regionPorts;
  std::string content = "content";
  double rate = 3000;
  double offences = 12;
  double statusEvery = 60;
  std::string directoryUrl, publicAddress;
  int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  app.add_option("--bind", bind, "Address to listen on")->capture_default_str();
  app.add_option("--port", port, "One UDP port serving every region (unused when --region is given)")
      ->capture_default_str();
  app.add_option("--region", regionPorts, "CODE=PORT: serve region CODE on its own port (repeatable), e.g. eu=5055");
  app.add_option("--content", content,
                 "Content folder whose templates/ names the templates clients may instantiate; "
                 "when missing, any template name is accepted")
      ->capture_default_str();
  app.add_option("--rate", rate, "Messages per second a client may send on average")->capture_default_str();
  app.add_option("--max-offences", offences, "Bad messages (decaying) before a client is disconnected")
      ->capture_default_str();
  app.add_option("--status-interval", statusEvery, "Seconds between status lines (0: none)")->capture_default_str();
  app.add_option("--directory", directoryUrl,
                 "redis://HOST:PORT of the Redis directory this server shares with others: rooms, quick play, "
                 "room codes and global chat then reach across every server registered there")
      ->type_name("URL");
  app.add_option("--public-address", publicAddress,
                 "HOST:PORT players reach this server at and other servers send them to for rooms held here "
                 "(default: the bound address and port); with workers, worker N's rooms are sent to PORT+N")
      ->type_name("HOST:PORT");
  app.add_option("--workers", workers,
                 "Room hosts in this process, each on a core of its own; with more than one, worker N holds "
                 "rooms on --port plus N and all take players in on --port, each its share, sending them on "
                 "as their rooms need (default: the number of cores)")
      ->check(CLI::Range(1, 64))
      ->capture_default_str();
  server::ServerOptions base;
  AddLimitOptions(app, base);
  CLI11_PARSE(app, argc, argv);

  auto log = spdlog::stderr_color_mt("server");
  spdlog::set_default_logger(log);
  spdlog::set_pattern("%Y-%m-%d %H:%M:%S.%e %^%l%$ %v");

  base.ratePerSecond = rate;
  base.rateBurst = rate * 2;
  base.maxOffences = offences;
  std::string error;
  base.templateNames = server::TemplateNamesIn(content, error);
  if (base.templateNames.empty())
    spdlog::warn("{}; accepting any template name", error.empty() ? "no templates found" : error);
  else
    spdlog::info("{} template names from {}", base.templateNames.size(), content);

  std::map<std::string, int> plan;  // region ("" = all) to port
  for (const std::string& rp : regionPorts) {
    auto eq = rp.find('=');
    int p = 0;
    try {
      p = eq == std::string::npos ? 0 : std::stoi(rp.substr(eq + 1));
    } catch (...) {
      p = 0;
    }
    if (eq == 0 || p <= 0 || p > 65535) {
      spdlog::error("--region {}: expected CODE=PORT", rp);
      return 2;
    }
    plan[rp.substr(0, eq)] = p;
  }
  if (plan.empty()) plan[""] = port;

  if (plan.size() > 1 && workers > 1) {
    spdlog::info("one host per region port: --workers applies to a single port");
    workers = 1;
  }
  std::string publicHost;
  int publicPort = 0;
  if (!publicAddress.empty()) {
    auto colon = publicAddress.rfind(':');
    try {
      publicPort = colon == std::string::npos ? -1 : std::stoi(publicAddress.substr(colon + 1));
    } catch (...) {
      publicPort = -1;
    }
    if (colon == 0 || publicPort <= 0 || publicPort > 65535) {
      spdlog::error("--public-address {}: expected HOST:PORT", publicAddress);
      return 2;
    }
    publicHost = publicAddress.substr(0, colon);
  }
  // Workers share an in-process directory unless a Redis one joins them with other servers.
  std::shared_ptr<server::MemoryDirectory> shared;
  server::RedisAddress redis;
  if (!directoryUrl.empty() && !server::ParseRedisAddress(directoryUrl, redis, error)) {
    spdlog::error("--directory: {}", error);
    return 2;
  }
  if (directoryUrl.empty() && workers > 1) shared = std::make_shared<server::MemoryDirectory>();
  if (!directoryUrl.empty() && publicHost.empty() && bind == "0.0.0.0")
    spdlog::warn("--directory without --public-address: other servers send clients to 127.0.0.1");

  // What each host serves. One worker per region port: that port's host holds its rooms.
  // Several workers on one port: each holds rooms on a port of its own (the first port plus
  // its number), and each also takes players in on the first port, which all of them share:
  // the kernel spreads new connections over them, and an entry host places every room on the
  // least loaded worker and sends the player there, as for a room on another server.
  struct Planned {
    std::string region, tag;
    int port = 0, publicPort = 0, worker = 0;
    bool entry = false;
  };
  std::vector<Planned> planned;
  for (auto& [region, p] : plan) {
    std::string tag = region.empty() ? "all regions" : "region " + region;
    if (workers == 1) {
      planned.push_back({region, tag, p, publicPort, 0, false});
      continue;
    }
    if (p != 0 && !server::UdpPortFree(bind, static_cast<std::uint16_t>(p))) {
      spdlog::error("{}: cannot bind UDP port {}: it is in use", tag, p);
      return 1;
    }
    for (int w = 1; w <= workers; ++w)
      planned.push_back({region, tag + ", entry " + std::to_string(w), p, publicPort, w, true});
    for (int w = 1; w <= workers; ++w) {
      if (p != 0 && p + w > 65535) {
        spdlog::error("{}: port {} is past 65535", tag, p + w);
        return 2;
      }
      planned.push_back({region, tag + ", worker " + std::to_string(w), p == 0 ? 0 : p + w,
                         publicPort > 0 ? publicPort + w : 0, w, false});
    }
  }

  std::vector<std::unique_ptr<server::EnetServerHost>> hosts;
  std::vector<std::string> tags;
  std::vector<int> workerOf;  // per host: the thread serving it (0: the main one)
  int sharedPort = 0;         // the entry port, once the first entry host has it
  // Said once every host is bound: a client that connected while the entry hosts were still
  // joining the shared port could see its datagrams move from one host to another.
  std::vector<std::string> listening;
  for (Planned& at : planned) {
    server::ServerOptions o = base;
    if (!at.region.empty()) o.regions = {at.region};
    std::string tag = at.tag;
    o.log = [tag](const std::string& line) { spdlog::info("[{}] {}", tag, line); };
    int wantPort = at.entry && sharedPort ? sharedPort : at.port;
    auto h = server::EnetServerHost::Create(bind, static_cast<std::uint16_t>(wantPort), std::move(o), error, at.entry);
    if (!h) {
      spdlog::error("{}: {}", tag, error);
      return 1;
    }
    if (!at.entry) listening.push_back(fmt::format("listening on {}:{} for {}", bind, h->port(), tag));
    else if (!sharedPort)
      listening.push_back(fmt::format("listening on {}:{} for {}, the entry of all {} workers", bind, h->port(),
                                      at.region.empty() ? "all regions" : "region " + at.region, workers));
    if (at.entry) sharedPort = h->port();
    std::shared_ptr<server::Directory> directory = shared;
    if (!directoryUrl.empty()) {
      server::RedisDirectory::Options ro;
      ro.log = [tag](const std::string& line) { spdlog::warn("[{}] {}", tag, line); };
      directory = std::make_shared<server::RedisDirectory>(redis, ro);
    }
    if (directory) {
      server::DirectoryServer self;
      std::string host = !publicHost.empty() ? publicHost : bind == "0.0.0.0" ? "127.0.0.1" : bind;
      self.address = host + ":" + std::to_string(at.entry ? (publicPort > 0 ? publicPort : h->port())
                                                          : at.publicPort > 0 ? at.publicPort : h->port());
      // Entry hosts share an address; nobody is sent to one, but each reads its own chat.
      self.id = at.entry ? self.address + "/entry" + std::to_string(at.worker) : self.address;
      self.holdsRooms = !at.entry;
      h->logic().UseDirectory(directory, self);
    }
    hosts.push_back(std::move(h));
    tags.push_back(tag);
    workerOf.push_back(at.worker > 1 ? at.worker - 1 : 0);
  }

  for (const std::string& line : listening) spdlog::info("{}", line);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  auto start = std::chrono::steady_clock::now();
  auto clock = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  for (auto& h : hosts) h->SetClock(clock);
  // The hosts of one region port share a loop, and so do a worker's two; each worker has a
  // thread of its own. Each reports its own hosts' status: a host's state belongs to the
  // thread serving it.
  auto serve = [&](std::vector<std::size_t> group) {
    double nextStatus = statusEvery > 0 ? statusEvery : INFINITY;
    while (!g_stop) {
      if (clock() >= nextStatus) {
        nextStatus += statusEvery;
        for (std::size_t i : group) spdlog::info("[{}] status: {}", tags[i], StatusLine(*hosts[i]));
      }
      // Sleep until the next tick is due (at most 5 ms, so signals are seen).
      double now = clock(), until = 0.005;
      for (std::size_t i : group) until = std::min(until, hosts[i]->UntilTick(now));
      int waitMs = static_cast<int>(std::ceil(until * 1000 / static_cast<double>(group.size())));
      for (std::size_t i : group) hosts[i]->Service(waitMs, clock());
    }
  };
  std::vector<std::vector<std::size_t>> groups(static_cast<std::size_t>(workers));
  for (std::size_t i = 0; i < hosts.size(); ++i) groups[static_cast<std::size_t>(workerOf[i])].push_back(i);
  std::vector<std::thread> threads;
  for (std::size_t g = 1; g < groups.size(); ++g) threads.emplace_back(serve, groups[g]);
  serve(groups[0]);
  for (auto& t : threads) t.join();
  spdlog::info("stopping");
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    server::EnetServerHost* h = hosts[i].get();
    const auto& s = h->logic().stats();
    spdlog::info("[{}] port {}: {} packets, {} messages, {} relayed, {} malformed, {} refused, {} kicked, {} rooms created",
                 tags[i], h->port(), s.packets, s.messages, s.relayed, s.malformed, s.refused, s.kicked, s.roomsCreated);
    h->logic().LeaveDirectory();
    h->Shutdown();
  }
  return 0;
}
