#pragma once
// A world's random source. Its own generator (xoshiro256**) so every platform draws the same
// sequence from the same seed.
#include <cstdint>

#include "engine/math/vector.h"

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { InitState(seed); }
  void InitState(std::uint64_t seed);

  /// Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  /// Uniform float in [min, max], both ends included.
  float Range(float minInclusive, float maxInclusive);
  /// Uniform in [0, 1], both ends included.
  float value();
  /// Uniform point in the unit ball.
  Vector3 insideUnitSphere();
  Vector3 onUnitSphere();
  std::uint64_t NextU64();

 private:
  std::uint64_t s_[4]{};
};

}  // namespace engine
