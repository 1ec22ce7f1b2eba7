// The random source's ranges: half-open for integers, closed for floats, uniform in the ball.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "engine/core/random.h"

namespace {

using engine::Random;

TEST(Random, IntegerRangeNeverReturnsItsUpperBound) {
  Random r(42);
  std::map<int, int> counts;
  for (int i = 0; i < 1000000; ++i) counts[r.Range(0, 10)]++;
  // It is an ASSERT because the next two lines dereference the map's first and last entries, which
  // an empty map does not have.
  ASSERT_EQ(counts.size(), 10u);  // 0..9, never 10
  EXPECT_EQ(counts.begin()->first, 0);
  EXPECT_EQ(counts.rbegin()->first, 9);
  // Each count is binomial with a standard deviation of sqrt(1000000 * 0.1 * 0.9) = 300, so the
  // tolerance of 1500 is five of them.
  for (auto [v, n] : counts) EXPECT_NEAR(n, 100000, 1500) << v;  // about 5 sigma
}

TEST(Random, IntegerRangeEdges) {
  Random r(1);
  struct Case {
    int lo, hi;
  };
  // The range from INT_MIN to INT_MAX is wider than an int can count, so hi - lo must not be
  // computed in int. {0, 1} and {-5, -4} hold a single value.
  for (Case c : {Case{-3, 3}, Case{0, 1}, Case{INT_MIN, INT_MAX}, Case{INT_MAX - 2, INT_MAX}, Case{-5, -4}}) {
    SCOPED_TRACE(::testing::Message() << "[" << c.lo << ", " << c.hi << ")");
    for (int i = 0; i < 20000; ++i) {
      int v = r.Range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
    }
  }
  EXPECT_EQ(r.Range(5, 5), 5);  // an empty range gives its lower bound
  EXPECT_EQ(r.Range(5, 3), 5);
}

TEST(Random, ValueAndFloatRangesIncludeBothEnds) {
  Random r(9);
  // With equally likely outcomes, each end turns up about once in 16.8 million draws; the loop
  // stops as soon as both were seen.
  bool zero = false, one = false;
  // 2^24 + 1 outcomes each: both ends show up well inside this bound for a fixed seed.
  for (long i = 0; i < 400000000L && !(zero && one); ++i) {
    float v = r.value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
    zero |= v == 0.f;
    one |= v == 1.f;
  }
  EXPECT_TRUE(zero);
  EXPECT_TRUE(one);
  for (int i = 0; i < 100000; ++i) {
    float v = r.Range(-2.5f, 7.25f);
    ASSERT_GE(v, -2.5f);
    ASSERT_LE(v, 7.25f);
  }
}

TEST(Random, InsideUnitSphereIsUniformInTheBall) {
  Random r(3);
  const int n = 200000;
  int inner = 0;
  engine::Vector3 sum;
  for (int i = 0; i < n; ++i) {
    engine::Vector3 p = r.insideUnitSphere();
    ASSERT_LE(p.sqrMagnitude(), 1.f);
    inner += p.magnitude() < 0.5f;
    sum += p;
  }
  // A radius drawn uniformly, without correcting for volume, would put half of the points in here
  // instead of an eighth.
  EXPECT_NEAR(inner / double(n), 0.125, 0.005);  // (1/2)^3 of the volume
  EXPECT_NEAR(sum.magnitude() / n, 0.0, 0.01);
  for (int i = 0; i < 1000; ++i) EXPECT_NEAR(r.onUnitSphere().magnitude(), 1.f, 1e-5f);
}

TEST(Random, ASeedGivesOneSequence) {
  Random a(77), b(77), c(78);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    int x = a.Range(0, 1 << 30);
    EXPECT_EQ(x, b.Range(0, 1 << 30));
    // Two seeds may agree on a single draw, so one difference in 1000 is enough.
    differs |= x != c.Range(0, 1 << 30);
  }
  EXPECT_TRUE(differs);
  a.InitState(5);
  b.InitState(5);
  EXPECT_EQ(a.NextU64(), b.NextU64());
}

}  // namespace
