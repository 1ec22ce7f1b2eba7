// The trigger events of whole scripted matches on the real content, against the log kept beside
// this test (written by the engine before triggers were tested as overlaps): every enter and exit
// line, and each second's stays by count and digest. LANTERNS_WRITE_TRIGGER_LOGS=1 writes the logs
// again, for a change meant to alter what triggers report.
#include <cstdlib>

#include "tests/physics/trigger_match.h"

namespace lanterns::test {
namespace {

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

class TriggerMatchTest : public ::testing::TestWithParam<TriggerMatch> {};

TEST_P(TriggerMatchTest, EveryTriggerEventAsRecorded) {
  const TriggerMatch& m = GetParam();
  std::vector<std::string> now = CondenseTriggerLog(RecordTriggerMatch(m));
  const std::string path = TriggerGoldenPath(m);
  if (std::getenv("LANTERNS_WRITE_TRIGGER_LOGS")) {
    std::ofstream o(path);
    for (const auto& l : now) o << l << "\n";
    GTEST_SKIP() << "wrote " << path;
  }
  std::vector<std::string> kept = ReadLines(path);
  ASSERT_FALSE(kept.empty()) << "no log at " << path;
  std::size_t i = 0;
  while (i < now.size() && i < kept.size() && now[i] == kept[i]) ++i;
  if (i < now.size() || i < kept.size())
    FAIL() << m.file << ": first difference at line " << i + 1 << "\n  kept: " << (i < kept.size() ? kept[i] : "(end)")
           << "\n  now:  " << (i < now.size() ? now[i] : "(end)");
}

std::string MatchName(const ::testing::TestParamInfo<TriggerMatch>& info) {
  std::string n = info.param.file;
  n = n.substr(n.rfind('/') + 1);
  n = n.substr(0, n.find('.'));
  return n;
}

INSTANTIATE_TEST_SUITE_P(Matches, TriggerMatchTest, ::testing::ValuesIn(TriggerMatches()), MatchName);

}  // namespace
}  // namespace lanterns::test
