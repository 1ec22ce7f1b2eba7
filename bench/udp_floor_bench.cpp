// lanterns udp floor: what the kernel alone costs the room server's core for its datagrams at
// the capacity bench's traffic: no ENet, no rooms, only raw UDP on 127.0.0.1. A "server"
// thread owns one socket and, as the room server does, sleeps to each tick, drains the socket
// with recvmmsg and answers with one sendmmsg of the datagrams due that tick. Four peers a
// room, each its own socket, are spread over a few bot threads that wait in epoll, read what
// comes and send their peers' datagrams to the server, staggered evenly.
//
//   udp_floor_bench --rooms 25,100,250,500,1000 --in-rate 126 --out-rate 68
//   udp_floor_bench --in-rate 60 --tick-hz 120
//   udp_floor_bench --shared-sockets      (one socket a bot thread, as the capacity bench's bots)
//   udp_floor_bench --bots-spin           (bots never sleep: the server's sends wake no one)
//
// The server thread's CPU here is the floor under the room server's at the same traffic:
// whatever ENet and the room logic add comes on top of it.
#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "bench/netns.h"

#include "bench/thread_clock.h"

namespace {

using bench::PinTo;
using bench::RunQueueWait;
using bench::ThreadCpu;

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
timespec ToTimespec(double seconds) {
  seconds = std::max(0.0, seconds);
  timespec t{};
  t.tv_sec = static_cast<time_t>(seconds);
  t.tv_nsec = static_cast<long>((seconds - static_cast<double>(t.tv_sec)) * 1e9);
  return t;
}
void SleepUntil(double when) {
  timespec t = ToTimespec(when);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}
// The softirq daemon of a core: the kernel hands it the network work that did not finish
// where it was raised. What it runs on the server's core is not in the server thread's time.
int SoftirqDaemonOf(int core) {
  if (core < 0) return 0;
  std::string want = "ksoftirqd/" + std::to_string(core) + "\n";
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  int pid = 0;
  while (dirent* e = readdir(proc)) {
    int id = std::atoi(e->d_name);
    if (id <= 0) continue;
    FILE* f = std::fopen(("/proc/" + std::to_string(id) + "/comm").c_str(), "r");
    if (!f) continue;
    char name[64] = {0};
    bool found = std::fgets(name, sizeof name, f) && want == name;
    std::fclose(f);
    if (found) {
      pid = id;
      break;
    }
  }
  closedir(proc);
  return pid;
}
// Seconds a task of the system has run, to the nanosecond.
double RunTimeOf(int pid) {
  if (pid == 0) return 0;
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/schedstat").c_str(), "r");
  if (!f) return 0;
  unsigned long long run = 0;
  int got = std::fscanf(f, "%llu", &run);
  std::fclose(f);
  return got == 1 ? static_cast<double>(run) * 1e-9 : 0;
}

// The room server asks for this much socket buffer: between ticks datagrams wait in it.
constexpr int kServerSocketBytes = 8 << 20;
constexpr unsigned kReadBatch = 64;    // datagrams per recvmmsg, as the server's hold reads
constexpr unsigned kSendBatch = 256;   // datagrams per sendmmsg, as the server's hold sends
constexpr std::size_t kSlotBytes = 2048;
constexpr std::size_t kMaxDatagram = 1400;  // what the server's merged datagrams stay within
// A tick reads at most this many batches: a flood cannot keep the server in one tick forever.
constexpr int kMaxReadsPerTick = 4096;

struct Options {
  double tickHz = 250, inRate = 126, outRate = 68, seconds = 3, warmup = 1;
  std::size_t inBytes = 32, outBytes = 138;
  int threads = 4, serverCore = -1, repeat = 5;
  std::vector<int> botCores;
  bool sharedSockets = false, spin = false;
  bench::NetnsPlan netns;  // on: the server's socket in the first namespace, the bots' in the others
};

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    std::swap(fd_, o.fd_);
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "udp_floor_bench: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

// A non-blocking UDP socket on `address` (127.0.0.1 by default) with a kernel-chosen port.
Fd OpenUdp(int bufferBytes, const std::string& address = {}) {
  Fd fd(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) Fail("socket");
  if (bufferBytes > 0) {
    setsockopt(fd.get(), SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
    setsockopt(fd.get(), SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (!address.empty() && inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1) Fail("address " + address);
  if (bind(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) Fail("bind " + (address.empty() ? "127.0.0.1" : address));
  return fd;
}
sockaddr_in AddressOf(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) Fail("getsockname");
  return a;
}

// Counters a thread publishes once a pass; the main thread samples them around the window.
struct Published {
  std::atomic<double> cpu{0}, reading{0}, sending{0};  // thread CPU: all, in its reads, in its sends
  std::atomic<std::uint64_t> in{0}, out{0}, failed{0}, missed{0};
  std::atomic<int> tid{0};
};

struct Snapshot {
  double cpu = 0, reading = 0, sending = 0;
  std::uint64_t in = 0, out = 0, failed = 0, missed = 0;
};
Snapshot Take(const Published& p) {
  return {p.cpu.load(), p.reading.load(), p.sending.load(), p.in.load(), p.out.load(), p.failed.load(), p.missed.load()};
}

// The server: sleeps to the tick, reads all that waits, sends each peer due one its datagram.
void RunServer(int fd, const std::vector<sockaddr_in>& peers, const Options& o, const std::atomic<bool>& stop,
               Published& pub) {
  PinTo(o.serverCore);
  pthread_setname_np(pthread_self(), "floor-server");
  pub.tid = static_cast<int>(gettid());
  std::vector<std::uint8_t> slots(kReadBatch * kSlotBytes);
  std::vector<mmsghdr> reads(kReadBatch);
  std::vector<iovec> readIov(kReadBatch);
  std::vector<sockaddr_in> from(kReadBatch);
  std::vector<std::uint8_t> payload(o.outBytes, 0x5A);
  std::vector<mmsghdr> sends(kSendBatch);
  std::vector<iovec> sendIov(kSendBatch);
  // A peer is due a datagram when its share of the out rate, added up tick by tick, passes
  // one; the starting shares are spread so the peers fall due on different ticks.
  const double step = o.outRate / o.tickHz, period = 1 / o.tickHz;
  std::vector<double> owed(peers.size());
  for (std::size_t i = 0; i < peers.size(); ++i) owed[i] = static_cast<double>(i) / static_cast<double>(peers.size());
  std::vector<std::uint32_t> due;
  due.reserve(peers.size());
  std::uint64_t in = 0, out = 0, failed = 0, late = 0;
  // The thread's CPU inside its reads and its sends, timed around the calls: the tick's own
  // clock reads and sleeps are outside both.
  double reading = 0, sending = 0;
  double next = Now();
  while (!stop.load(std::memory_order_relaxed)) {
    SleepUntil(next);
    double cpu0 = ThreadCpu();
    for (int r = 0; r < kMaxReadsPerTick; ++r) {
      for (unsigned i = 0; i < kReadBatch; ++i) {
        readIov[i] = iovec{slots.data() + i * kSlotBytes, kSlotBytes};
        reads[i] = mmsghdr{};
        reads[i].msg_hdr.msg_name = &from[i];
        reads[i].msg_hdr.msg_namelen = sizeof from[i];
        reads[i].msg_hdr.msg_iov = &readIov[i];
        reads[i].msg_hdr.msg_iovlen = 1;
      }
      int got = recvmmsg(fd, reads.data(), kReadBatch, MSG_DONTWAIT, nullptr);
      if (got <= 0) break;
      in += static_cast<std::uint64_t>(got);
      if (static_cast<unsigned>(got) < kReadBatch) break;
    }
    double cpu1 = ThreadCpu();
    reading += cpu1 - cpu0;
    due.clear();
    for (std::size_t i = 0; i < peers.size(); ++i)
      if ((owed[i] += step) >= 1) {
        owed[i] -= 1;
        due.push_back(static_cast<std::uint32_t>(i));
      }
    for (std::size_t start = 0; start < due.size(); start += kSendBatch) {
      std::size_t n = std::min<std::size_t>(kSendBatch, due.size() - start);
      for (std::size_t i = 0; i < n; ++i) {
        sendIov[i] = iovec{payload.data(), payload.size()};
        sends[i] = mmsghdr{};
        sends[i].msg_hdr.msg_name = const_cast<sockaddr_in*>(&peers[due[start + i]]);
        sends[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
        sends[i].msg_hdr.msg_iov = &sendIov[i];
        sends[i].msg_hdr.msg_iovlen = 1;
      }
      // As the server's hold: a full buffer loses the rest of the batch, another error one datagram.
      for (std::size_t done = 0; done < n;) {
        int r = sendmmsg(fd, sends.data() + done, static_cast<unsigned>(n - done), MSG_NOSIGNAL);
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
          failed += n - done;
          break;
        }
        if (r <= 0) {
          ++failed;
          ++done;
          continue;
        }
        out += static_cast<std::uint64_t>(r);
        done += static_cast<std::size_t>(r);
      }
    }
    double cpu2 = ThreadCpu();
    sending += cpu2 - cpu1;
    // The next tick keeps the rhythm; a late one does not cause a burst of ticks.
    double now = Now();
    if (now > next + period) ++late;
    next = std::max(next + period, now);
    pub.cpu.store(cpu2, std::memory_order_relaxed);
    pub.reading.store(reading, std::memory_order_relaxed);
    pub.sending.store(sending, std::memory_order_relaxed);
    pub.in.store(in, std::memory_order_relaxed);
    pub.out.store(out, std::memory_order_relaxed);
    pub.failed.store(failed, std::memory_order_relaxed);
    pub.missed.store(late, std::memory_order_relaxed);
  }
}

// One bot thread's peers, ordered by when in the send period each one sends.
struct Crew {
  std::vector<int> sendFds;   // each peer's socket, in order of phase (one socket for all when shared)
  std::vector<double> phase;  // seconds into the send period
  std::vector<int> sockets;   // the thread's distinct sockets, read through epoll
  bool shared = false;
  int core = -1;
  Published pub;
};

// A bot thread: sends each of its peers' datagrams when due (the phases are in order, so the
// next one due is always the one after the last), and between sends waits in epoll and reads
// what the server sent. A thread more than a period behind skips what it owes, counted missed.
// Peers sharing one socket send what falls due together with one sendmmsg, as an ENet host
// carrying many connections does through the server's hold.
void RunCrew(Crew& c, const Options& o, const std::atomic<bool>& stop) {
  PinTo(c.core);
  pthread_setname_np(pthread_self(), "floor-bots");
  c.pub.tid = static_cast<int>(gettid());
  Fd ep(epoll_create1(EPOLL_CLOEXEC));
  if (ep.get() < 0) Fail("epoll_create1");
  for (std::size_t i = 0; i < c.sockets.size(); ++i) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u32 = static_cast<std::uint32_t>(i);
    if (epoll_ctl(ep.get(), EPOLL_CTL_ADD, c.sockets[i], &ev) != 0) Fail("epoll_ctl");
  }
  constexpr unsigned kPerRead = 32;
  // A shared socket holds many peers' datagrams: it is read until dry, within a bound.
  const int readsPerWake = c.shared ? 64 : 1;
  std::vector<std::uint8_t> slots(kPerRead * kSlotBytes);
  std::vector<mmsghdr> reads(kPerRead);
  std::vector<iovec> readIov(kPerRead);
  std::vector<std::uint8_t> payload(o.inBytes, 0xA5);
  std::vector<mmsghdr> sends(kSendBatch);
  iovec sendIov{payload.data(), payload.size()};
  std::size_t batched = 0;
  std::vector<epoll_event> events(256);
  const std::size_t peers = c.phase.size();
  const double period = 1 / o.inRate;
  double cycle = (std::floor(Now() / period) + 1) * period;
  std::size_t cursor = 0;
  std::uint64_t in = 0, out = 0, failed = 0, missed = 0;
  auto flush = [&] {
    for (std::size_t done = 0; done < batched;) {
      int r = sendmmsg(c.sockets[0], sends.data() + done, static_cast<unsigned>(batched - done), MSG_DONTWAIT | MSG_NOSIGNAL);
      if (r <= 0) {
        failed += batched - done;
        break;
      }
      out += static_cast<std::uint64_t>(r);
      done += static_cast<std::size_t>(r);
    }
    batched = 0;
  };
  while (!stop.load(std::memory_order_relaxed)) {
    double now = Now();
    if (peers > 0 && now - (cycle + c.phase[cursor]) > period) {
      // Behind by more than a period: what was owed is dropped, and the count starts again now.
      auto periods = std::floor((now - (cycle + c.phase[cursor])) / period);
      missed += static_cast<std::uint64_t>(periods) * peers;
      cycle += periods * period;
    }
    while (peers > 0 && cycle + c.phase[cursor] <= now) {
      if (c.shared) {
        sends[batched] = mmsghdr{};
        sends[batched].msg_hdr.msg_iov = &sendIov;
        sends[batched].msg_hdr.msg_iovlen = 1;
        if (++batched == sends.size()) flush();
      } else if (send(c.sendFds[cursor], payload.data(), payload.size(), MSG_DONTWAIT | MSG_NOSIGNAL) >= 0) {
        ++out;
      } else {
        ++failed;
      }
      if (++cursor == peers) {
        cursor = 0;
        cycle += period;
      }
    }
    flush();
    double wake = peers == 0 ? now + 0.01 : cycle + c.phase[cursor];
    // Spinning, a bot thread is never asleep when a datagram comes: the server wakes no one.
    timespec wait = ToTimespec(o.spin ? 0 : std::min(wake - Now(), 0.01));
    int n = epoll_pwait2(ep.get(), events.data(), static_cast<int>(events.size()), &wait, nullptr);
    for (int e = 0; e < n; ++e) {
      int fd = c.sockets[events[static_cast<std::size_t>(e)].data.u32];
      for (int r = 0; r < readsPerWake; ++r) {
        for (unsigned i = 0; i < kPerRead; ++i) {
          readIov[i] = iovec{slots.data() + i * kSlotBytes, kSlotBytes};
          reads[i] = mmsghdr{};
          reads[i].msg_hdr.msg_iov = &readIov[i];
          reads[i].msg_hdr.msg_iovlen = 1;
        }
        int got = recvmmsg(fd, reads.data(), kPerRead, MSG_DONTWAIT, nullptr);
        if (got > 0) in += static_cast<std::uint64_t>(got);
        if (got < static_cast<int>(kPerRead)) break;
      }
    }
    c.pub.cpu.store(ThreadCpu(), std::memory_order_relaxed);
    c.pub.in.store(in, std::memory_order_relaxed);
    c.pub.out.store(out, std::memory_order_relaxed);
    c.pub.failed.store(failed, std::memory_order_relaxed);
    c.pub.missed.store(missed, std::memory_order_relaxed);
  }
}

struct Result {
  double serverCpu = 0;     // share of a core
  double inCalls = 0;       // of the server thread's time, the part inside recvmmsg and sendmmsg
  double usPerIn = 0, usPerOut = 0;  // server CPU inside the reads per datagram read, sends per sent
  double softirqd = -1;     // share of a core the server core's softirq daemon ran (-1: not pinned)
  double usPerDatagram = 0; // server CPU per datagram in and out
  // Rooms a whole core would carry: the reads and sends at the asked rates, at this run's cost
  // a datagram, and the rest of the thread's time shared among this run's rooms.
  double roomsPerCore = 0;
  double inPerSecond = 0, outPerSecond = 0;
  double received = 0;      // share of the bots' datagrams the server read
  double back = 0;          // share of the server's datagrams the bots read
  double waited = 0;        // share of the time the server thread waited for its core
  double botBusiest = 0;    // the busiest bot thread's share of its core
  double lateTicks = 0;     // share of ticks that ran later than a period
  std::uint64_t lost = 0;   // sends the kernel refused and sends bots skipped, both sides
  bool flowed = false;      // datagrams went both ways in the window
};

Result RunOnce(int rooms, const Options& o) {
  // A side's sockets are made in its namespace (where one is given); the threads may run anywhere.
  auto side = [&](bool server, std::size_t crew) -> std::string {
    if (!o.netns.on()) return {};
    const bench::Netns& ns = server ? o.netns.server() : o.netns.bot(crew);
    bench::EnterNetns(ns.name);
    return ns.address;
  };
  std::string serverIp = side(true, 0);
  Fd server = OpenUdp(kServerSocketBytes, serverIp);
  sockaddr_in serverAddress = AddressOf(server.get());
  std::vector<Fd> sockets;
  std::vector<sockaddr_in> peers;
  const int peerCount = rooms * 4;
  const int threads = std::max(1, std::min(o.threads, peerCount));
  std::vector<std::unique_ptr<Crew>> crews;
  for (int t = 0; t < threads; ++t) {
    crews.push_back(std::make_unique<Crew>());
    if (!o.botCores.empty()) crews.back()->core = o.botCores[static_cast<std::size_t>(t) % o.botCores.size()];
  }
  const double period = 1 / o.inRate;
  if (o.sharedSockets)
    for (std::size_t t = 0; t < crews.size(); ++t) {
      auto& c = crews[t];
      // As the capacity bench's bot hosts: a thread reads a thousand peers' datagrams from one buffer.
      Fd fd = OpenUdp(kServerSocketBytes, side(false, t));
      if (connect(fd.get(), reinterpret_cast<sockaddr*>(&serverAddress), sizeof serverAddress) != 0) Fail("connect");
      c->shared = true;
      c->sockets.push_back(fd.get());
      sockets.push_back(std::move(fd));
    }
  for (int p = 0; p < peerCount; ++p) {
    // Dealt in turn, so every thread's phases are spread across the whole period too.
    Crew& c = *crews[static_cast<std::size_t>(p % threads)];
    if (!c.shared) {
      Fd fd = OpenUdp(0, side(false, static_cast<std::size_t>(p % threads)));
      if (connect(fd.get(), reinterpret_cast<sockaddr*>(&serverAddress), sizeof serverAddress) != 0) Fail("connect");
      c.sockets.push_back(fd.get());
      sockets.push_back(std::move(fd));
    }
    c.sendFds.push_back(c.sockets.back());
    c.phase.push_back(period * p / peerCount);
    peers.push_back(AddressOf(c.sockets.back()));
  }
  std::atomic<bool> stopServer{false}, stopBots{false};
  Published serverPub;
  std::thread serverThread(RunServer, server.get(), std::cref(peers), std::cref(o), std::cref(stopServer),
                           std::ref(serverPub));
  std::vector<std::thread> bots;
  for (auto& c : crews) bots.emplace_back(RunCrew, std::ref(*c), std::cref(o), std::cref(stopBots));

  std::this_thread::sleep_for(std::chrono::duration<double>(o.warmup));
  for (int i = 0; i < 1000 && serverPub.tid == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  auto sample = [&](std::vector<Snapshot>& crewSnaps) {
    crewSnaps.clear();
    for (auto& c : crews) crewSnaps.push_back(Take(c->pub));
  };
  std::vector<Snapshot> bots0, bots1;
  int daemon = SoftirqDaemonOf(o.serverCore);
  double w0 = Now(), daemon0 = RunTimeOf(daemon), wait0 = RunQueueWait(serverPub.tid);
  Snapshot s0 = Take(serverPub);
  sample(bots0);
  std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
  double w1 = Now(), daemon1 = RunTimeOf(daemon), wait1 = RunQueueWait(serverPub.tid);
  Snapshot s1 = Take(serverPub);
  sample(bots1);
  stopBots = true;
  for (auto& t : bots) t.join();
  stopServer = true;
  serverThread.join();

  Result r;
  double span = w1 - w0;
  std::uint64_t botsOut = 0, botsIn = 0, botsLost = 0;
  for (std::size_t i = 0; i < crews.size(); ++i) {
    botsOut += bots1[i].out - bots0[i].out;
    botsIn += bots1[i].in - bots0[i].in;
    botsLost += (bots1[i].failed - bots0[i].failed) + (bots1[i].missed - bots0[i].missed);
    r.botBusiest = std::max(r.botBusiest, (bots1[i].cpu - bots0[i].cpu) / span);
  }
  double cpu = s1.cpu - s0.cpu;
  double in = static_cast<double>(s1.in - s0.in), out = static_cast<double>(s1.out - s0.out);
  r.serverCpu = cpu / span;
  double reading = s1.reading - s0.reading, sending = s1.sending - s0.sending;
  r.inCalls = cpu > 0 ? (reading + sending) / cpu : 0;
  r.usPerIn = in > 0 ? reading * 1e6 / in : 0;
  r.usPerOut = out > 0 ? sending * 1e6 / out : 0;
  if (daemon != 0) r.softirqd = (daemon1 - daemon0) / span;
  double calls = 4.0 * rooms * (o.inRate * r.usPerIn + o.outRate * r.usPerOut) * 1e-6;
  double rest = std::max(0.0, cpu - reading - sending) / span;
  r.roomsPerCore = calls + rest > 0 ? rooms / (calls + rest) : 0;
  r.usPerDatagram = in + out > 0 ? cpu * 1e6 / (in + out) : 0;
  r.inPerSecond = in / span;
  r.outPerSecond = out / span;
  r.received = botsOut > 0 ? in / static_cast<double>(botsOut) : 0;
  r.back = out > 0 ? static_cast<double>(botsIn) / out : 0;
  r.waited = (wait1 - wait0) / span;
  double ticks = span * o.tickHz;
  r.lateTicks = ticks > 0 ? static_cast<double>(s1.missed - s0.missed) / ticks : 0;
  r.lost = botsLost + (s1.failed - s0.failed);
  r.flowed = botsOut > 0 && in > 0 && out > 0 && botsIn > 0;
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "The kernel's floor under the room server's datagrams: raw UDP on 127.0.0.1 at the capacity bench's\n"
      "traffic, no ENet and no room logic. One server thread (one socket, 8 MB buffers) sleeps to each tick,\n"
      "drains its socket with recvmmsg and sends every peer due a datagram with sendmmsg; four peers a room,\n"
      "each its own socket, live on a few bot threads that wait in epoll and send to the server, staggered.\n"
      "Columns (medians of the runs): the server thread's CPU as a share of a core; the part of it inside\n"
      "recvmmsg and sendmmsg; its CPU per datagram read, per datagram sent (on loopback a send also runs the\n"
      "receiver's side of the stack and wakes the receiving thread) and per datagram either way; datagrams\n"
      "in and out a second; the share of the bots' datagrams the server read and of its own the bots read;\n"
      "how long the server thread waited for its core; ticks that ran over a period; the server core's\n"
      "softirq daemon; the busiest bot thread; and the rooms a whole core would carry at the asked rates at\n"
      "that run's cost a datagram. Raise net.core.rmem_max and wmem_max to 8388608 first.\n"
      "The default sizes are the UDP payloads the capacity bench's datagrams averaged on loopback (25 rooms,\n"
      "server mode): a bot's frame (a call of two ints) is 37 bytes, 157 on every sixth frame with its three\n"
      "streams, and about half its datagrams are 10-byte acknowledgements: 32 on average; the server's tick\n"
      "datagram to a peer carries about 2.6 calls, 1.3 streams and an acknowledgement: 138."};
  Options o;
  std::vector<int> roomCounts{25, 100, 250, 500, 1000};
  // By default the server takes the last core and the bots the four before it, as the capacity bench.
  int cores = static_cast<int>(std::thread::hardware_concurrency());
  o.serverCore = cores - 1;
  if (cores >= 6)
    for (int c = cores - 5; c < cores - 1; ++c) o.botCores.push_back(c);
  app.add_option("--rooms", roomCounts, "Room counts to run (four peers each)")->delimiter(',')->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--tick-hz", o.tickHz, "Server ticks per second")->capture_default_str()->check(CLI::Range(1.0, 10000.0));
  app.add_option("--in-rate", o.inRate, "Datagrams each peer sends the server a second")->capture_default_str()
      ->check(CLI::Range(0.1, 100000.0));
  app.add_option("--out-rate", o.outRate, "Datagrams the server sends each peer a second (at most one a tick)")
      ->capture_default_str()->check(CLI::Range(0.1, 100000.0));
  app.add_option("--in-bytes", o.inBytes, "UDP payload of a peer's datagram")->capture_default_str()
      ->check(CLI::Range(std::size_t{1}, kMaxDatagram));
  app.add_option("--out-bytes", o.outBytes, "UDP payload of the server's datagram")->capture_default_str()
      ->check(CLI::Range(std::size_t{1}, kMaxDatagram));
  app.add_option("--seconds", o.seconds, "Measured seconds per run")->capture_default_str()->check(CLI::Range(0.01, 3600.0));
  app.add_option("--warmup", o.warmup, "Seconds run before the measured window")->capture_default_str()
      ->check(CLI::Range(0.0, 600.0));
  app.add_option("--repeat", o.repeat, "Runs per count (the median is reported)")->capture_default_str()
      ->check(CLI::Range(1, 1000));
  app.add_option("--threads", o.threads, "Bot threads carrying the peers")->capture_default_str()->check(CLI::Range(1, 256));
  app.add_option("--bot-cores", o.botCores, "Cores the bot threads are pinned to, in turn (-1: they float)")
      ->delimiter(',')->capture_default_str();
  app.add_flag("--shared-sockets", o.sharedSockets,
               "Each bot thread's peers share one socket, as the capacity bench's bots share an ENet host; the\n"
               "server then delivers to a few busy sockets, not to one socket a peer");
  app.add_flag("--bots-spin", o.spin,
               "Bot threads poll their sockets without sleeping, so the server's sends wake no thread: what is\n"
               "left is the send and the loopback delivery alone (each bot thread takes a whole core)");
  std::vector<std::string> netns;
  app.add_option("--netns", netns,
                 "NAME=ADDRESS of a network namespace (scripts/capacity_netns.sh): the server's first, then the bots'")
      ->take_all();
  app.add_option("--server-core", o.serverCore, "Core the server thread is pinned to (-1: it floats)")->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  o.netns = bench::ParseNetns(netns);
  if (o.outRate > o.tickHz) {
    std::fprintf(stderr, "udp_floor_bench: --out-rate %.1f is more than one datagram a tick at --tick-hz %.1f\n", o.outRate,
                 o.tickHz);
    return 1;
  }
  std::erase_if(o.botCores, [](int c) { return c < 0; });
  if (o.serverCore < -1 || o.serverCore >= cores) {
    std::fprintf(stderr, "udp_floor_bench: --server-core %d is not a core of this machine (0..%d, or -1)\n", o.serverCore,
                 cores - 1);
    return 1;
  }
  for (int c : o.botCores)
    if (c >= cores) {
      std::fprintf(stderr, "udp_floor_bench: --bot-cores %d is not a core of this machine (0..%d)\n", c, cores - 1);
      return 1;
    }
  // Every peer is a socket: ask for as many descriptors as allowed and say when it is not enough.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  int most = *std::max_element(roomCounts.begin(), roomCounts.end());
  if (static_cast<rlim_t>(most) * 4 + 64 > files.rlim_cur) {
    std::fprintf(stderr, "udp_floor_bench: %d rooms need %d sockets, the limit of open files is %llu\n", most, most * 4 + 64,
                 static_cast<unsigned long long>(files.rlim_cur));
    return 1;
  }

  std::string pinned;
  for (int c : o.botCores) pinned += (pinned.empty() ? "" : ",") + std::to_string(c);
  std::printf("cores %d, tick %.0f Hz, server on core %d, %d bot threads on cores %s (%s); per peer in %.0f/s of %zu B, "
              "out %.0f/s of %zu B; %d runs per count, %.1f s each (medians)\n",
              cores, o.tickHz, o.serverCore, o.threads, pinned.empty() ? "any" : pinned.c_str(),
              o.sharedSockets ? (o.spin ? "one socket a thread, spinning" : "one socket a thread")
                             : (o.spin ? "one socket a peer, spinning" : "one socket a peer"), o.inRate, o.inBytes, o.outRate, o.outBytes,
              o.repeat, o.seconds);
  std::printf("%6s %11s %9s %8s %8s %9s %9s %9s %9s %8s %8s %8s %9s %8s %11s\n", "rooms", "server cpu", "in calls", "us/in",
              "us/out", "us/dgram", "in/s", "out/s", "received", "back", "waited", "late", "softirqd", "bot cpu",
              "rooms/core");
  int basis = -1;
  double basisRooms = 0, basisIn = 0, basisOut = 0;
  bool basisKeptUp = false;
  std::uint64_t lostAll = 0;
  bool flowed = true;
  for (int n : roomCounts) {
    std::vector<Result> runs;
    for (int r = 0; r < o.repeat; ++r) runs.push_back(RunOnce(n, o));
    auto median = [&](auto field) {
      std::vector<double> v;
      for (const Result& x : runs) v.push_back(field(x));
      return Median(v);
    };
    double cpu = median([](const Result& x) { return x.serverCpu; });
    double received = median([](const Result& x) { return x.received; });
    double back = median([](const Result& x) { return x.back; });
    double outs = median([](const Result& x) { return x.outPerSecond; });
    double usIn = median([](const Result& x) { return x.usPerIn; }), usOut = median([](const Result& x) { return x.usPerOut; });
    double perCore = median([](const Result& x) { return x.roomsPerCore; });
    double daemon = median([](const Result& x) { return x.softirqd; });
    char daemonText[16] = "-";
    if (daemon >= 0) std::snprintf(daemonText, sizeof daemonText, "%.1f%%", daemon * 100);
    for (const Result& x : runs) {
      lostAll += x.lost;
      flowed = flowed && x.flowed;
    }
    std::printf("%6d %10.0f%% %8.0f%% %8.3f %8.3f %9.3f %9.0f %9.0f %8.1f%% %7.1f%% %7.1f%% %7.1f%% %9s %7.0f%% %11.0f\n", n,
                cpu * 100, median([](const Result& x) { return x.inCalls; }) * 100, usIn, usOut,
                median([](const Result& x) { return x.usPerDatagram; }), median([](const Result& x) { return x.inPerSecond; }),
                outs, received * 100, back * 100, median([](const Result& x) { return x.waited; }) * 100,
                median([](const Result& x) { return x.lateTicks; }) * 100, daemonText,
                median([](const Result& x) { return x.botBusiest; }) * 100, perCore);
    std::fflush(stdout);
    // The largest count the server kept up with is the fairest to extrapolate from: smaller ones
    // batch fewer datagrams a call and cost more each, and past its core the server sends less.
    bool keptUp = cpu < 0.9 && received > 0.99 && back > 0.99 && outs >= 0.97 * 4 * n * o.outRate;
    if (keptUp || basis < 0) {
      basis = n;
      basisRooms = perCore;
      basisIn = usIn;
      basisOut = usOut;
      basisKeptUp = keptUp;
    }
  }
  if (basisRooms > 0)
    std::printf("rooms one core carries at this traffic (extrapolated from %d rooms%s: %.3f us a datagram read, %.3f us a "
                "datagram sent, %.0f in and %.0f out a room a second): %.0f\n",
                basis, basisKeptUp ? "" : ", which the server did not keep up with", basisIn, basisOut, 4 * o.inRate,
                4 * o.outRate, basisRooms);
  if (lostAll > 0)
    std::printf("datagrams the kernel refused or bots could not send in time, all runs: %llu\n",
                static_cast<unsigned long long>(lostAll));
  if (!flowed) std::fprintf(stderr, "udp_floor_bench: in a run no datagrams went one of the ways: nothing was measured\n");
  return flowed ? 0 : 2;
}
