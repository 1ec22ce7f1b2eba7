#pragma once
// Test harness: N worlds stepped together, fed input and read back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/core/world.h"

namespace lanterns::test {

/// The repository's content folder (for tests that load real content).
std::string SourceDir();

class Harness {
 public:
  /// `n` worlds with seeds seed, seed+1, ...; all engine types registered.
  explicit Harness(int n = 1, std::uint64_t seed = 1, std::shared_ptr<const engine::ContentLibrary> content = nullptr);

  engine::World& world(int i = 0) { return *worlds_.at(static_cast<std::size_t>(i)); }
  int size() const { return static_cast<int>(worlds_.size()); }

  /// Runs before each frame of every world (pump a server, a transport).
  std::function<void()> beforeFrame;
  /// Steps every world one frame of `dt`.
  void Step(float dt = 1.f / 60.f);
  void Frames(int n, float dt = 1.f / 60.f);
  void Seconds(float s, float dt = 1.f / 60.f);
  /// Steps until `done` holds or `maxSeconds` pass; returns whether it held.
  bool Until(const std::function<bool()>& done, float maxSeconds, float dt = 1.f / 60.f);

 private:
  std::vector<std::unique_ptr<engine::World>> worlds_;
};

}  // namespace lanterns::test
