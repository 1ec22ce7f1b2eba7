#pragma once
// A program of ours run as a child process by a test: its stdout and stderr are read back
// through one pipe; it is killed if the test ends first.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace lanterns::test {

class ChildProcess {
 public:
  /// Starts `argv[0]` with the arguments `argv`.
  explicit ChildProcess(std::vector<std::string> argv) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      close(fds[0]);
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(fds[1]);
    fd_ = fds[0];
    fcntl(fd_, F_SETFL, O_NONBLOCK);
  }
  ~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  /// Appends to `out` what the child wrote, waiting at most `ms` for the first of it.
  void Read(int ms) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return;
    char buf[65536];
    for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  }
  /// Whether the child has written `text` so far.
  bool Saw(const std::string& text) const { return out.find(text) != std::string::npos; }
  /// The port a room server said it listens on, reading for at most `seconds`; 0 if none.
  int WaitForListeningPort(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      if (auto at = out.find("listening on 127.0.0.1:"); at != std::string::npos) return std::atoi(out.c_str() + at + 23);
      if (std::chrono::steady_clock::now() > end) return 0;
      Read(10);
    }
  }
  /// Waits for the child to end by itself (at most `seconds`); its exit code, or -1.
  int Wait(double seconds) {
    int status = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) return -1;
      Read(20);
    }
    reaped_ = true;
    Read(0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  /// Asks the child to stop (SIGTERM) and waits for it; its exit code, or -1.
  int Stop() {
    kill(pid_, SIGTERM);
    return Wait(5);
  }
  /// Kills the child outright (SIGKILL), as a crash or a power cut would; whether it was still
  /// running until then (it had not ended by itself).
  bool Kill() {
    int status = 0;
    bool running = waitpid(pid_, &status, WNOHANG) == 0;
    if (running) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    reaped_ = true;
    Read(0);
    return running && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  /// Everything the child wrote that was read so far.
  std::string out;

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool reaped_ = false;
};

}  // namespace lanterns::test
