/*
 * Steps several worlds in lockstep on one thread: the timed and conditional runs all go through
 * Step, so the hook and world order hold for each frame.
 */
#include "tests/support/harness.h"

#include <cmath>

#include "engine/engine_types.h"

namespace lanterns::test {

// The environment variable wins over the compiled-in path; the working directory is the last
// resort.
std::string SourceDir() {
  if (const char* s = std::getenv("LANTERNS_SOURCE_DIR")) return s;
#ifdef LANTERNS_SOURCE_DIR
  return LANTERNS_SOURCE_DIR;
#else
  return ".";
#endif
}

Harness::Harness(int n, std::uint64_t seed, std::shared_ptr<const engine::ContentLibrary> content) {
  engine::RegisterEngineTypes();
  for (int i = 0; i < n; ++i) {
    auto w = std::make_unique<engine::World>(engine::WorldOptions{seed + static_cast<std::uint64_t>(i),
                                                                  "client " + std::to_string(i + 1)});
    if (content) w->SetContent(content);
    worlds_.push_back(std::move(w));
  }
}

void Harness::Step(float dt) {
  // Runs once per frame, not once per world, so all worlds step after the same pump.
  if (beforeFrame) beforeFrame();
  for (auto& w : worlds_) w->Step(dt);
}

void Harness::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) Step(dt);
}

// The 1e-4 absorbs rounding: a quotient of 60.000004 gives 60 frames, not 61.
void Harness::Seconds(float s, float dt) { Frames(static_cast<int>(std::ceil(s / dt - 1e-4)), dt); }

bool Harness::Until(const std::function<bool()>& done, float maxSeconds, float dt) {
  int frames = static_cast<int>(std::ceil(maxSeconds / dt));
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    Step(dt);
  }
  // Checks the result of the last step; with maxSeconds 0 this is the only check.
  return done();
}

}  // namespace lanterns::test
