// The trigger events of whole scripted matches on the real content, against the logs kept beside
// this test, written with trigger overlaps read from Bullet's contact manifolds (as the engine
// once found them). Two differences are allowed, both where that reading was not the volumes'
// overlap:
// - grazing: where the two volumes are within 2 cm of touching (a zone's box resting on the
//   floor, a presence capsule on it), either way may call them touching;
// - stale contacts: a manifold kept contact points after the volumes parted (a presence capsule
//   leaving a 60 m corridor volume kept a point 4.6 m "deep" along the corridor for a step), so
//   the kept log may hold a contact up to five steps longer than the volumes overlapped.
// Everything else — which pairs touch, every enter and exit with its frame, their order within
// a frame, and each second's events (stays included) where nothing was allowed — must be as kept.
// LANTERNS_WRITE_TRIGGER_LOGS=1 writes the logs again (from the contact manifolds), for a change
// meant to alter what happens in a match.
#include <cstdlib>
#include <set>

#include "tests/physics/trigger_match.h"

namespace lanterns::test {
namespace {

constexpr float kGraze = 0.02f;  // metres either side of touching
constexpr int kStaleSteps = 5;

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

struct Event {
  int client = 0;
  long frame = 0;
  std::string kind, pair;
};

Event Parse(const std::string& line) {
  Event e;
  std::istringstream in(line);
  in >> e.client >> e.frame >> e.kind;
  std::getline(in, e.pair);
  if (!e.pair.empty() && e.pair[0] == ' ') e.pair.erase(0, 1);
  return e;
}

bool IsEvent(const std::string& l) { return !l.empty() && l[0] != '#'; }

using PairKey = std::pair<int, std::string>;  // client, "collider | collider"
using ClientFrame = std::pair<int, long>;

/// Frames each pair spends in contact, from its enters and exits: [enter, exit) ranges.
std::map<PairKey, std::set<long>> ContactFrames(const std::vector<std::string>& lines, long lastFrame) {
  std::map<PairKey, std::set<long>> frames;
  std::map<PairKey, long> open;
  for (const std::string& l : lines) {
    if (!IsEvent(l)) continue;
    Event e = Parse(l);
    PairKey key{e.client, e.pair};
    // A contact ended without an exit (a side deactivated) shows as a second enter: the first
    // contact is taken to last until then.
    if (e.kind == "E" && open.count(key))
      for (long f = open[key]; f < e.frame; ++f) frames[key].insert(f);
    if (e.kind == "E") open[key] = e.frame;
    if (e.kind == "X" && open.count(key)) {
      for (long f = open[key]; f < e.frame; ++f) frames[key].insert(f);
      open.erase(key);
    }
  }
  for (auto& [key, from] : open)
    for (long f = from; f <= lastFrame; ++f) frames[key].insert(f);
  return frames;
}

class TriggerMatchTest : public ::testing::TestWithParam<TriggerMatch> {};

TEST_P(TriggerMatchTest, EveryTriggerEventAsRecorded) {
  const TriggerMatch& m = GetParam();
  const std::string path = TriggerGoldenPath(m);
  if (std::getenv("LANTERNS_WRITE_TRIGGER_LOGS")) {
    std::ofstream o(path);
    for (const auto& l : CondenseTriggerLog(RecordTriggerMatch(m, 0.f, true).events)) o << l << "\n";
    GTEST_SKIP() << "wrote " << path;
  }
  TriggerMatchLog run = RecordTriggerMatch(m, kGraze);
  std::vector<std::string> now = CondenseTriggerLog(run.events);
  std::vector<std::string> kept = ReadLines(path);
  ASSERT_FALSE(kept.empty()) << "no log at " << path;

  // The frames in which a step ran, per client, in order (every step on the school level sends
  // some stay), so "five steps" can be counted.
  std::map<int, std::vector<long>> steps;
  long last = 0;
  for (const std::string& l : run.events) {
    Event e = Parse(l);
    auto& v = steps[e.client];
    if (v.empty() || v.back() != e.frame) v.push_back(e.frame);
    last = std::max(last, e.frame);
  }
  auto stepIndex = [&](int client, long frame) {
    const auto& v = steps[client];
    auto it = std::lower_bound(v.begin(), v.end(), frame);
    return it != v.end() && *it == frame ? static_cast<long>(it - v.begin()) : -1;
  };
  std::set<std::string> grazing(run.near.begin(), run.near.end());
  auto isGrazing = [&](const PairKey& key, long f) {
    return grazing.count(std::to_string(key.first) + " " + std::to_string(f) + " " + key.second) > 0;
  };

  auto keptFrames = ContactFrames(kept, last), nowFrames = ContactFrames(now, last);
  std::set<PairKey> pairs;
  for (auto& [k, f] : keptFrames) pairs.insert(k);
  for (auto& [k, f] : nowFrames) pairs.insert(k);
  std::set<std::pair<PairKey, long>> allowed;  // (pair, frame) where the two logs may differ
  std::set<ClientFrame> allowedSeconds;
  int mismatches = 0;
  for (const PairKey& key : pairs) {
    const std::set<long>& was = keptFrames[key];
    const std::set<long>& is = nowFrames[key];
    long staleRun = 0, lastStep = -2;
    for (long f : steps[key.first]) {
      const bool a = was.count(f) > 0, b = is.count(f) > 0;
      const long step = stepIndex(key.first, f);
      if (a && !b && !isGrazing(key, f)) staleRun = step == lastStep + 1 && staleRun > 0 ? staleRun + 1 : 1;
      else staleRun = 0;
      lastStep = step;
      if (a == b) continue;
      if (isGrazing(key, f) || (a && !b && staleRun <= kStaleSteps)) {
        allowed.insert({key, f});
        allowedSeconds.insert({key.first, f / 60});
        continue;
      }
      if (++mismatches <= 10)
        ADD_FAILURE() << m.file << ": client " << key.first << " frame " << f << ": " << key.second << " was "
                      << (a ? "in contact" : "apart") << ", is " << (b ? "in contact" : "apart");
    }
  }
  EXPECT_EQ(mismatches, 0) << m.file;

  // Enters and exits in the same order within each frame, leaving out the allowed pairs.
  auto strictEvents = [&](const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
      if (!IsEvent(l)) continue;
      Event e = Parse(l);
      PairKey key{e.client, e.pair};
      // An enter or exit moved by an allowed difference sits in the frame before or at it.
      if (allowed.count({key, e.frame}) || allowed.count({key, e.frame - 1})) continue;
      bool near = false;
      for (long d = -kStaleSteps - 1; d <= 1 && !near; ++d) near = allowed.count({key, e.frame + d}) > 0;
      if (!near) out.push_back(l);
    }
    return out;
  };
  std::vector<std::string> keptStrict = strictEvents(kept), nowStrict = strictEvents(now);
  std::size_t i = 0;
  while (i < keptStrict.size() && i < nowStrict.size() && keptStrict[i] == nowStrict[i]) ++i;
  EXPECT_EQ(i, std::max(keptStrict.size(), nowStrict.size()))
      << m.file << ": first difference\n  kept: " << (i < keptStrict.size() ? keptStrict[i] : "(end)")
      << "\n  now:  " << (i < nowStrict.size() ? nowStrict[i] : "(end)");

  // Each second with nothing allowed: the same events, stays included, by count and digest.
  std::map<ClientFrame, std::string> keptDigests, nowDigests;
  auto digests = [](const std::vector<std::string>& lines, auto& out) {
    for (const std::string& l : lines) {
      int client = 0;
      long second = 0;
      if (std::sscanf(l.c_str(), "# client %d second %ld:", &client, &second) == 2) out[{client, second}] = l;
    }
  };
  digests(kept, keptDigests);
  digests(now, nowDigests);
  for (auto& [window, line] : keptDigests) {
    if (!allowedSeconds.count(window)) {
      EXPECT_EQ(nowDigests[window], line) << m.file;
    }
  }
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
