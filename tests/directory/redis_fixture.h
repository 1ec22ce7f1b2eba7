#pragma once
// A private redis-server for a test: on a free loopback port, no disk persistence, killed
// when the test ends. Tests skip with the reason when the program is not installed.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/child_process.h"

namespace lanterns::test {

/// A loopback UDP or TCP port nobody listens on right now.
inline int FreePort(int type = SOCK_STREAM) {
  int fd = socket(AF_INET, type, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

class RedisProcess {
 public:
  static std::string Program() {
    for (const char* p : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"})
      if (std::filesystem::exists(p)) return p;
    return {};
  }
  /// Starts it (on `port`, or a free one); `ok()` tells whether it answers.
  explicit RedisProcess(int port = 0) : port_(port ? port : FreePort()) { Start(); }

  void Start() {
    child_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        Program(), "--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "", "--appendonly", "no",
        "--daemonize", "no", "--protected-mode", "yes", "--loglevel", "warning"});
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Answers() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  /// Kills it at once (SIGKILL): what a crash of the directory looks like.
  void Kill() { child_.reset(); }
  bool ok() const { return Answers(); }
  int port() const { return port_; }
  std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

 private:
  bool Answers() const {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port_));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool up = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (up) {
      const char ping[] = "PING\r\n";
      char buf[16] = {};
      up = write(fd, ping, sizeof ping - 1) == sizeof ping - 1 && read(fd, buf, sizeof buf) > 0 && buf[0] == '+';
    }
    close(fd);
    return up;
  }
  int port_;
  std::unique_ptr<ChildProcess> child_;
};

}  // namespace lanterns::test
