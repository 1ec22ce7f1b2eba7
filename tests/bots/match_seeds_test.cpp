// Four bots clear the school level on the embedded server, seed after seed, with the referee
// watching every frame.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "bots/match.h"
#include "referee/referee.h"
#include "tests/apps/app_fixture.h"

namespace lanterns::bots {
namespace {

/// Three seeds a test, so the 21 matches spread over several tests.
class FourBotMatch : public ::testing::TestWithParam<int> {};

TEST_P(FourBotMatch, ClearsTheLevelWithNoViolation) {
  for (int i = 0; i < 3; ++i) {
    MatchOptions o;
    o.bots = 4;
    o.seed = static_cast<std::uint64_t>(GetParam() * 3 + i + 1);
    std::ostringstream out, err;
    referee::Referee referee;
    MatchResult result = RunMatch(o, test::RealContent(), out, err, &referee);
    EXPECT_TRUE(result.cleared) << "seed " << o.seed << "\n" << out.str();
    ASSERT_EQ(result.perBot.size(), 4u);
    for (const referee::Violation& v : referee.violations())
      ADD_FAILURE() << "seed " << o.seed << ": " << v.rule << " at frame " << v.frame << " on client " << v.client
                    << " (" << v.objects << "): " << v.detail;
  }
}

// Seeds 1 to 21.
INSTANTIATE_TEST_SUITE_P(Seeds, FourBotMatch, ::testing::Range(0, 7));

}  // namespace
}  // namespace lanterns::bots
