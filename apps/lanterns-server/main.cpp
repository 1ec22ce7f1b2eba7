// lanterns-server: the room server on UDP ports, one for all regions or one per region.
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <map>

#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "limit_options.h"
#include "server/enet_host.h"
#include "server/template_list.h"

namespace {
// Set from the signal handler; the only thing it may touch.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

std::string StatusLine(server::EnetServerHost& h) {
  server::RoomServer& logic = h.logic();
  server::RefusalLog& r = logic.refusals();
  return fmt::format("port {}: {} rooms, {} connections, {} kicked, core {:.0f}% busy{}, {} new rooms refused as full; "
                     "{} connections refused or dropped in all ({} over "
                     "the limit per address, {} with every slot taken, {} displaced before hello, {} dropped before "
                     "hello)",
                     h.port(), logic.roomCount(), logic.clientCount(), logic.stats().kicked, 100 * h.busyFraction(),
                     logic.full() ? " (full)" : "", logic.stats().refusedFull, r.total(),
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

  std::vector<std::unique_ptr<server::EnetServerHost>> hosts;
  for (auto& [region, p] : plan) {
    server::ServerOptions o = base;
    if (!region.empty()) o.regions = {region};
    std::string tag = region.empty() ? "all regions" : "region " + region;
    o.log = [tag](const std::string& line) { spdlog::info("[{}] {}", tag, line); };
    auto h = server::EnetServerHost::Create(bind, static_cast<std::uint16_t>(p), std::move(o), error);
    if (!h) {
      spdlog::error("{}: {}", tag, error);
      return 1;
    }
    spdlog::info("listening on {}:{} for {}", bind, h->port(), tag);
    hosts.push_back(std::move(h));
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  auto start = std::chrono::steady_clock::now();
  auto clock = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  for (auto& h : hosts) h->SetClock(clock);
  double nextStatus = statusEvery > 0 ? statusEvery : INFINITY;
  while (!g_stop) {
    if (clock() >= nextStatus) {
      nextStatus += statusEvery;
      for (auto& h : hosts) spdlog::info("status: {}", StatusLine(*h));
    }
    // Sleep until the next tick is due (at most 5 ms, so signals are seen).
    double now = clock(), until = 0.005;
    for (auto& h : hosts) until = std::min(until, h->UntilTick(now));
    int waitMs = static_cast<int>(std::ceil(until * 1000 / static_cast<double>(hosts.size())));
    for (auto& h : hosts) h->Service(waitMs, clock());
  }
  spdlog::info("stopping");
  for (auto& h : hosts) {
    const auto& s = h->logic().stats();
    spdlog::info("port {}: {} packets, {} messages, {} relayed, {} malformed, {} refused, {} kicked, {} rooms created",
                 h->port(), s.packets, s.messages, s.relayed, s.malformed, s.refused, s.kicked, s.roomsCreated);
    h->Shutdown();
  }
  return 0;
}
