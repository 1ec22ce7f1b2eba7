/*
 * Generates a repeatable sequence from one seed and shapes it into integers, floats and points.
 * The other draws all go through NextU64, so each one advances the shared state and call order
 * affects later results.
 */
#include "engine/core/random.h"

#include <cmath>

namespace engine {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::InitState(std::uint64_t seed) {
  // Each step advances the local seed, giving four different words, so the state cannot be all
  // zero, which NextU64 could never leave.
  for (auto& s : s_) s = SplitMix(seed);
}

std::uint64_t Random::NextU64() {
  std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Random::Range(int lo, int hi) {
  // An empty range draws nothing, so the sequence does not advance.
  if (hi <= lo) return lo;
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  // Rejection sampling keeps the draw unbiased.
  std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  // For a span of 10, the top six 64-bit values are redrawn, leaving an exact multiple of 10.
  do r = NextU64(); while (r >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

float Random::value() {
  // 24 random bits over 2^24 - 1 so both 0 and 1 can come out.
  return static_cast<float>(NextU64() >> 40) / 16777215.f;
}

float Random::Range(float lo, float hi) { return lo + (hi - lo) * value(); }

Vector3 Random::insideUnitSphere() {
  for (;;) {
    Vector3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (p.sqrMagnitude() <= 1.f) return p;
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    Vector3 p = insideUnitSphere();
    float m = p.magnitude();
    // Redraws points too near the centre to divide by their length.
    if (m > 1e-3f) return p / m;
  }
}

}  // namespace engine
