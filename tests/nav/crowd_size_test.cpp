// The crowd takes every agent a scene holds: sized from the scene's settings, grown when more
// join, and an agent it cannot place is logged, never silently left standing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/content_library.h"
#include "tests/nav/nav_fixture.h"
#include "tests/support/harness.h"

using namespace engine;
using lanterns::test::AddAgent;
using lanterns::test::Harness;

namespace {

// Fills a 60 x 60 m walkable floor with agents, one test run per row of a size table, and checks
// that every agent lands on the mesh, that the last one added can walk and that no warning is
// logged. The scene is loaded and stepped before agents join, and stepped again before their
// placement is read. A separate case puts one agent far off the floor and expects a single warning
// over ten frames. A maxAgents of 0 leaves the settings out of the scene document.
std::shared_ptr<ContentLibrary> FloorScene(int maxAgents) {
  auto content = std::make_shared<ContentLibrary>();
  nlohmann::json floor{{"name", "Floor"},
                       {"position", {0, -0.1, 0}},
                       {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {60, 0.2, 60}}, {"navWalkable", true}}}}}}};
  nlohmann::json doc{{"objects", {floor}}};
  if (maxAgents > 0) doc["settings"] = {{"navigation", {{"maxAgents", maxAgents}}}};
  content->AddScene(0, "Level", doc);
  return content;
}

struct CrowdCase {
  const char* name;
  int settingsMax;  // 0: no setting
  int agents;
};

class Crowd : public ::testing::TestWithParam<CrowdCase> {};

TEST_P(Crowd, PlacesEveryAgentAndMovesTheLastOne) {
  Harness h(1, 1, FloorScene(GetParam().settingsMax));
  World& w = h.world();
  w.LoadScene(0);
  h.Step();
  std::vector<NavMeshAgent*> agents;
  // Rows of 40 agents, 1.2 m apart, start at (-25, -25). Agent 299 gets column 19 and row 7, so it
  // stands at x = -2.2, z = -16.6, inside the floor's ±30 m.
  for (int i = 0; i < GetParam().agents; ++i)
    agents.push_back(AddAgent(w, {-25.f + static_cast<float>(i % 40) * 1.2f, 0, -25.f + static_cast<float>(i / 40) * 1.2f}));
  h.Step();
  for (std::size_t i = 0; i < agents.size(); ++i) ASSERT_TRUE(agents[i]->isOnNavMesh()) << "agent " << i;
  NavMeshAgent* last = agents.back();
  Vector3 from = last->transform()->position();
  ASSERT_TRUE(last->SetDestination(from + Vector3{0, 0, 3}));
  h.Seconds(1.f);
  EXPECT_GT(Vector3::Distance(last->transform()->position(), from), 0.5f) << "the last agent walks";
  EXPECT_EQ(w.log().Count(LogLevel::Warning), 0u);
}

// The rows cover no setting at all, a setting that fits the crowd exactly, and a setting of 4 that
// ten agents outgrow.
const CrowdCase kCrowds[] = {
    {"default_size_grows_past_128", 0, 129},
    {"sized_by_the_scene", 300, 300},
    {"small_setting_grows", 4, 10},
};
INSTANTIATE_TEST_SUITE_P(Sizes, Crowd, ::testing::ValuesIn(kCrowds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Crowd, AnAgentOffTheMeshIsLoggedOnce) {
  Harness h(1, 1, FloorScene(0));
  World& w = h.world();
  w.LoadScene(0);
  h.Step();
  NavMeshAgent* lost = AddAgent(w, {500, 0, 500}, "Lost");
  h.Frames(10);
  EXPECT_FALSE(lost->isOnNavMesh());
  EXPECT_EQ(w.log().Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(w.log().Contains(LogLevel::Warning, "\"Lost\" cannot be placed"));
}

}  // namespace
