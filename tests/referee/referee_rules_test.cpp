// Each rule of the referee catches its fault: two players in the real school level, one fault
// switched on per case, and the violation of that rule expected (and, without the fault, none).
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/common/local_player.h"
#include "game/common/preference_keys.h"
#include "game/monsters/monster.h"
#include "net/network_view.h"
#include "referee/referee.h"
#include "tests/game/game_room.h"

namespace {

using gametest::GameRoom;
using lanterns::referee::Referee;

struct RefereedLevel {
  explicit RefereedLevel(lanterns::referee::RefereeOptions options) : referee(options) {
    r.Gather("31337");
    r.levels(0).LoadLevel(3);
    EXPECT_TRUE(r.InLevelWith(0, 2));
    EXPECT_TRUE(r.InLevelWith(1, 2));
    r.Seconds(1.f);
    referee.Watch(1, r.w(0));
    referee.Watch(2, r.w(1));
    r.h.beforeFrame = [this] { referee.AfterFrame(++frame); };
  }
  ~RefereedLevel() { r.h.beforeFrame = nullptr; }
  bool Saw(const std::string& rule) const {
    for (const auto& v : referee.violations())
      if (v.rule == rule) return true;
    return false;
  }
  std::string Seen() const { return referee.ViolationsJson().dump(1); }

  GameRoom r{2, 5};
  Referee referee;
  long frame = 0;
};

/// An item lying in the level on client `i`, found through its network view.
engine::GameObject* NetworkedItem(GameRoom& r, int i) {
  for (auto* v : r.w(i).FindObjectsOfType<net::NetworkView>())
    if (v->gameObject()->CompareTag("Item") && v->viewID() > 0) return v->gameObject();
  return nullptr;
}

engine::GameObject* CopyOn(GameRoom& r, int i, engine::GameObject* original) {
  auto* v = r.rep(i).FindView(original->GetComponent<net::NetworkView>()->viewID());
  return v ? v->gameObject() : nullptr;
}

/// Puts the stalker a few metres from client 0's player, looking at it with a clear view.
void StalkerFacesThePlayer(GameRoom& r) {
  engine::World& w = r.w(0);
  auto* stalker = w.FindObjectOfType<game::monster>();
  engine::GameObject* me = game::FindLocalPlayer(w);
  ASSERT_TRUE(stalker && me);
  const engine::Vector3 body = me->transform()->position() + engine::Vector3{0, 1, 0};
  for (int yaw = 0; yaw < 360; yaw += 30) {
    engine::Quaternion q = engine::Quaternion::Euler(0, static_cast<float>(yaw), 0);
    engine::Vector3 at = me->transform()->position() - q * engine::Vector3{0, 0, 2.5f};
    engine::Vector3 eye = at + engine::Vector3{0, 1.7f, 0};
    auto hit = engine::Physics::Linecast(w, body, eye);
    const engine::Transform* blocker = hit && hit->gameObject ? hit->gameObject->transform()->root() : nullptr;
    if (blocker && blocker != stalker->transform()->root() && blocker != me->transform()) continue;
    stalker->transform()->SetPositionAndRotation(at, q);
    return;
  }
  FAIL() << "no clear spot for the stalker around the player";
}

/// A full-screen image on a canvas above every other, covering whatever is under it.
void CoverTheScreen(engine::World& w) {
  engine::GameObject* cover = w.CreateObject("Cover");
  cover->AddComponent<engine::RectTransform>();
  cover->AddComponent<engine::Canvas>()->sortingOrder = 1000;
  engine::GameObject* sheet = w.CreateObject("CoverSheet", cover->transform());
  auto* rect = sheet->AddComponent<engine::RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {0, 0};
  sheet->AddComponent<engine::Image>();
}

struct FaultCase {
  const char* name;
  const char* rule;
  /// Switches the fault on (null: no fault, the rule must stay quiet).
  std::function<void(RefereedLevel&)> fault;
  float seconds;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class RefereeRule : public ::testing::TestWithParam<FaultCase> {};

TEST_P(RefereeRule, FiresOnItsFaultAndOnlyThen) {
  const FaultCase& c = GetParam();
  RefereedLevel level({.stuckSeconds = 5.f});
  if (c.fault) c.fault(level);
  level.r.Seconds(c.seconds);
  EXPECT_EQ(level.Saw(c.rule), c.fault != nullptr) << c.rule << "; violations: " << level.Seen();
}

const FaultCase kCases[] = {
    {"LivingPlayerJumpsUnannounced", "speed",
     [](RefereedLevel& l) {
       // A revival no longer moves a living player; a jump nothing announced stands in for it,
       // once the referee has seen where the player stood.
       l.r.Seconds(0.1f);
       engine::Transform* t = game::FindLocalPlayer(l.r.w(0))->transform();
       t->set_position(t->position() + engine::Vector3{12.f, 0, 0});
     },
     1.f},
    {"NoFaultPlayersStandStill", "speed", nullptr, 2.f},
    {"MonsterFallsThroughTheFloor", "bounds",
     [](RefereedLevel& l) {
       auto* stalker = l.r.w(1).FindObjectOfType<game::monster>();
       stalker->transform()->set_position(stalker->transform()->position() - engine::Vector3{0, 30, 0});
     },
     0.5f},
    // A few metres under the school: still above the deep room far off, but under every floor here.
    {"MonsterSinksUnderTheGroundFloor", "bounds",
     [](RefereedLevel& l) {
       auto* stalker = l.r.w(0).FindObjectOfType<game::monster>();
       engine::Vector3 p = stalker->transform()->position();
       stalker->transform()->set_position({p.x, -5.f, p.z});
     },
     0.5f},
    {"NoFaultEveryoneInside", "bounds", nullptr, 2.f},
    {"MonsterNeverLooksForATarget", "monster-target",
     [](RefereedLevel& l) {
       auto* stalker = l.r.w(0).FindObjectOfType<game::monster>();
       StalkerFacesThePlayer(l.r);
       // Without the origin of its sight line it never looks at what enters its eyes.
       stalker->eyes = {};
       stalker->state = "idle";
     },
     3.f},
    {"StillItemMovedOnOneClient", "disagree",
     [](RefereedLevel& l) {
       engine::GameObject* copy = CopyOn(l.r, 1, NetworkedItem(l.r, 0));
       copy->transform()->set_position(copy->transform()->position() + engine::Vector3{2, 0, 0});
     },
     2.5f},
    {"ItemGoneOnOneClientOnly", "disagree",
     [](RefereedLevel& l) { l.r.w(1).Destroy(CopyOn(l.r, 1, NetworkedItem(l.r, 0))); },
     4.f},
    {"NoFaultClientsAgree", "disagree", nullptr, 4.f},
    {"InvokeOfAnUnknownMethod", "log",
     [](RefereedLevel& l) { game::FindLocalPlayer(l.r.w(0))->GetComponent<net::NetworkView>()->Invoke("noSuchMethod", 0.f); },
     0.5f},
    {"WarningFlood", "log",
     [](RefereedLevel& l) {
       for (int i = 0; i < 11; ++i) l.r.w(1).log().Warning("door \"Door3\" has no lock");
     },
     0.5f},
    {"NoFaultQuietLog", "log", nullptr, 2.f},
    {"ButtonCoveredByAnother", "click",
     [](RefereedLevel& l) {
       CoverTheScreen(l.r.w(0));
       l.r.Seconds(0.1f);
       l.referee.NoteBotClick(1, gametest::Centre(l.r.w(0), "JumpButton"), "JumpButton");
     },
     0.1f},
    {"StalledBot", "stuck", [](RefereedLevel& l) { l.referee.WatchBot(1); }, 6.f},
};

INSTANTIATE_TEST_SUITE_P(Faults, RefereeRule, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The controls of the rules a bot drives: a click on an uncovered button, a bot that keeps
// getting somewhere.
TEST(RefereeBotRules, AnUncoveredButtonAndABotThatProgressesAreFine) {
  RefereedLevel level({.stuckSeconds = 5.f});
  level.referee.NoteBotClick(2, gametest::Centre(level.r.w(1), "JumpButton"), "JumpButton");
  for (int s = 0; s < 8; ++s) {
    level.referee.NoteBotProgress(2);
    level.r.Seconds(1.f);
  }
  EXPECT_FALSE(level.Saw("click")) << level.Seen();
  EXPECT_FALSE(level.Saw("stuck")) << level.Seen();
}

}  // namespace
namespace {
TEST(RefereeMonsterRule, AStalkerThatSeesAPlayerChasesIt) {
  RefereedLevel level({});
  StalkerFacesThePlayer(level.r);
  level.r.Seconds(3.f);
  EXPECT_FALSE(level.Saw("monster-target")) << level.Seen();
}
}  // namespace
