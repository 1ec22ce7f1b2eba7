#pragma once
// Network namespaces for the network benches, as scripts/capacity_netns.sh makes them: the
// server's side in the first, bots in the others, all on one bridge. A socket lives in the
// namespace its thread was in when it was made, so a bench enters each namespace in turn only
// to make that side's sockets. Given as "NAME=ADDRESS", the server's first.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

struct Netns {
  std::string name, address;
};

struct NetnsPlan {
  std::vector<Netns> all;  // empty: everything on loopback
  bool on() const { return !all.empty(); }
  const Netns& server() const { return all.front(); }
  /// The namespace of bot side `i`, dealt in turn over all but the server's.
  const Netns& bot(std::size_t i) const { return all.size() == 1 ? all[0] : all[1 + i % (all.size() - 1)]; }
};

inline NetnsPlan ParseNetns(const std::vector<std::string>& specs) {
  NetnsPlan plan;
  for (const std::string& s : specs) {
    auto eq = s.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == s.size()) {
      std::fprintf(stderr, "--netns %s: expected NAME=ADDRESS\n", s.c_str());
      std::exit(2);
    }
    plan.all.push_back(Netns{s.substr(0, eq), s.substr(eq + 1)});
  }
  return plan;
}

/// Moves the calling thread into namespace `name` (made with `ip netns add`); exits on failure.
inline void EnterNetns(const std::string& name) {
  int fd = open(("/var/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || setns(fd, CLONE_NEWNET) != 0) {
    std::perror(("network namespace " + name).c_str());
    std::exit(1);
  }
  close(fd);
}

}  // namespace bench
