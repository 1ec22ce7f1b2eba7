#pragma once
// What the network benchmarks read of their own threads: CPU time, time spent waiting for a
// core (on a shared machine, the others' load), and pinning to one core.
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <cstdio>
#include <string>

namespace bench {

/// Seconds of CPU the calling thread has used.
inline double ThreadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Seconds the thread `tid` of this process has waited, runnable, for a core (0 if unknown).
inline double RunQueueWait(int tid) {
  if (tid == 0) return 0;
  FILE* f = std::fopen(("/proc/self/task/" + std::to_string(tid) + "/schedstat").c_str(), "r");
  if (!f) return 0;
  unsigned long long run = 0, wait = 0;
  int got = std::fscanf(f, "%llu %llu", &run, &wait);
  std::fclose(f);
  return got == 2 ? static_cast<double>(wait) * 1e-9 : 0;
}

/// Keeps the calling thread on `core`; a negative core leaves it free to float.
inline void PinTo(int core) {
  if (core < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(core, &set);
  pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

}  // namespace bench
