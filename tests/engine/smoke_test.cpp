/*
 * Steps an empty world three frames and expects its frame counter to read 3.
 */
#include <gtest/gtest.h>

#include "tests/support/harness.h"

TEST(WorldSmoke, StepsAnEmptyWorld) {
  lanterns::test::Harness h;
  h.Frames(3);
  EXPECT_EQ(h.world().time().frameCount, 3);
}
