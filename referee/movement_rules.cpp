// Speed and bounds: characters move no faster than they can run, and stay inside the level.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/common/designed_moves.h"
#include "game/monsters/monster.h"
#include "game/player/custom_character_controller.h"
#include "net/network_view.h"
#include "platform/npc/monster_agent.h"
#include "platform/npc/player_health.h"
#include "referee/rules.h"

namespace lanterns::referee {

namespace {

// Room for physics: pushes, steps up a stair, the landing of a jump.
constexpr float kSpeedFactor = 2.f;
// Added to the across and the vertical limit alike, so a frame with an elapsed time of 0 still
// allows this much movement.
constexpr float kSlackMetres = 0.25f;
// A fall may be fast, but not faster than this.
constexpr float kFallSpeed = 40.f;
// Below the lowest floor by more than this counts as fallen out; beside or above the level's
// geometry by more than this counts as outside.
constexpr float kBelowFloor = 2.f;
constexpr float kOutsideMargin = 2.f;

bool Alive(const engine::GameObject& go) {
  if (go.tag() != "Player") return false;
  auto* damage = go.GetComponent<npc::PlayerDamage>();
  return !(damage && damage->dead);
}

// An object without a network view counts as owned. CheckSpeed skips the others, whose movement is
// decided on another client.
bool Owned(const engine::GameObject& go) {
  auto* view = go.GetComponent<net::NetworkView>();
  return !view || view->IsMine();
}

/// The level's box from its static solid geometry; unknown while the scene has no floor.
void UpdateLevelBox(engine::World& world, LevelBox& level) {
  // The colliders are walked again only when the structure version or the scene changes; until
  // then the last result stands, even if it was "unknown".
  if (level.structureVersion == world.structureVersion() && level.scene == world.activeScene().buildIndex) return;
  level.structureVersion = world.structureVersion();
  level.scene = world.activeScene().buildIndex;
  level.known = false;
  level.floors.clear();
  // The corners start inside out, so the first collider sets both of them.
  engine::Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  float lowestFloor = 1e30f;
  for (engine::Collider* c : world.FindObjectsOfType<engine::Collider>()) {
    // Triggers are not solid and bodies can move, so neither may stretch the box.
    if (c->isTrigger || c->attachedRigidbody()) continue;
    engine::Bounds b = c->bounds();
    lo = {std::min(lo.x, b.min().x), std::min(lo.y, b.min().y), std::min(lo.z, b.min().z)};
    hi = {std::max(hi.x, b.max().x), std::max(hi.y, b.max().y), std::max(hi.z, b.max().z)};
    // Walls and other solids widen the box, but only walkable colliders count as floors, each by
    // the top of its bounds.
    if (c->navWalkable) {
      lowestFloor = std::min(lowestFloor, b.max().y);
      level.floors.push_back(b);
    }
  }
  // Without a walkable collider the start value is still there; known stays false and CheckBounds
  // judges nothing.
  if (lowestFloor > 1e29f) return;
  level.known = true;
  level.lowestFloor = lowestFloor;
  level.bounds.center = (lo + hi) * 0.5f;
  level.bounds.extents = (hi - lo) * 0.5f;
}

/// The top of the lowest floor under `p` (the level's lowest where no floor is under it).
float FloorUnder(const LevelBox& level, engine::Vector3 p) {
  // With floors at heights 0 and 4 over the same spot this gives 0, so dropping from the upper to
  // the lower one is no fall out of the level.
  float lowest = 1e30f;
  for (const engine::Bounds& f : level.floors)
    if (p.x >= f.min().x && p.x <= f.max().x && p.z >= f.min().z && p.z <= f.max().z) lowest = std::min(lowest, f.max().y);
  return lowest < 1e29f ? lowest : level.lowestFloor;
}

}  // namespace

std::string Where(engine::Vector3 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f,%.2f,%.2f", p.x, p.y, p.z);
  return buf;
}

// Copies of other clients' players are included, since ownership is not asked here;
// CheckMonsterTargets needs them as possible targets.
std::vector<engine::GameObject*> LivingCharacters(engine::World& world) {
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* go : world.FindGameObjectsWithTag("Player"))
    if (go->GetComponent<game::CustomCharacterController>() && Alive(*go)) out.push_back(go);
  return out;
}

void CheckSpeed(const Judge& judge, WatchedClient& client) {
  engine::World& w = *client.world;
  const auto& moves = w.Shared<game::DesignedMoves>();
  const double now = w.time().realtimeSinceStartup;
  // The latest frame's length times the frames since the last check: 0.02 s and 3 frames give 0.06
  // s. A negative lastFrame gives 0, which leaves only the slack.
  const float elapsed = client.lastFrame < 0 ? 0.f : static_cast<float>(w.time().unscaledDeltaTime) *
                                                           static_cast<float>(w.time().frameCount - client.lastFrame);
  std::map<const engine::GameObject*, engine::Vector3> next;
  for (auto* ccc : w.FindObjectsOfType<game::CustomCharacterController>()) {
    engine::GameObject& go = *ccc->gameObject();
    if (!Owned(go)) continue;
    const engine::Vector3 at = go.transform()->position();
    // Stored before the test for life, so a dead character's position stays current and a revived
    // one is measured from the previous check, not from where it died. A character seen for the
    // first time only gets its starting point here.
    next[&go] = at;
    auto before = client.lastPositions.find(&go);
    if (before == client.lastPositions.end() || !Alive(go)) continue;
    const engine::Vector3 d = at - before->second;
    // The floor of 2 m/s keeps an allowance for a character whose speeds are set to zero. At 5 m/s
    // and 0.02 s the limit across is 5 * 2 * 0.02 + 0.25 = 0.45 m, and up or down it is 40 * 0.02
    // + 0.25 = 1.05 m.
    const float run = std::max({ccc->runningSpeed, ccc->walkingSpeed, 2.f});
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    const bool tooFar = flat > run * kSpeedFactor * elapsed + kSlackMetres ||
                        std::fabs(d.y) > kFallSpeed * elapsed + kSlackMetres;
    // Asks from the first frame not yet checked, because the distance may span several frames.
    if (!tooFar || moves.Since(&go, client.lastFrame + 1)) continue;
    judge.report({"speed", judge.frame, client.id, go.name(),
                  "moved " + Where(before->second) + " -> " + Where(at) + " in one frame (" +
                      std::to_string(flat / std::max(elapsed, 1e-6f)).substr(0, 6) + " m/s across) with no designed move"});
  }
  (void)now;
  // Replacing the whole map drops characters that are gone, and makes the new place the next
  // starting point, so a single jump is reported once.
  client.lastPositions = std::move(next);
}

void CheckBounds(const Judge& judge, WatchedClient& client) {
  engine::World& w = *client.world;
  UpdateLevelBox(w, client.level);
  if (!client.level.known) return;
  const LevelBox& level = client.level;
  std::map<const engine::GameObject*, bool> outside;
  auto judgeOne = [&](engine::GameObject& go, const char* what) {
    const engine::Vector3 p = go.transform()->position();
    const engine::Vector3 lo = level.bounds.min(), hi = level.bounds.max();
    std::string why;
    // The floor is tested first and decides alone about being too low; the box test below
    // therefore has no lower limit for y. Over a floor at 0, a height of -2.1 is reported and -2
    // is not.
    const float floor = FloorUnder(level, p);
    if (p.y < floor - kBelowFloor) why = "below the lowest floor under it (" + std::to_string(floor).substr(0, 6) + ")";
    else if (p.x < lo.x - kOutsideMargin || p.x > hi.x + kOutsideMargin || p.z < lo.z - kOutsideMargin ||
             p.z > hi.z + kOutsideMargin || p.y > hi.y + kOutsideMargin)
      why = "outside the level (" + Where(lo) + " .. " + Where(hi) + ")";
    if (why.empty()) return;
    // Noted before the early return, so an object that stays outside remains known and is not
    // reported again in the next frame.
    bool& was = outside[&go];
    was = true;
    if (client.outside.count(&go)) return;  // reported when it went out
    judge.report({"bounds", judge.frame, client.id, go.name(), std::string(what) + " at " + Where(p) + " is " + why});
  };
  for (auto* ccc : w.FindObjectsOfType<game::CustomCharacterController>()) judgeOne(*ccc->gameObject(), "character");
  for (auto* m : w.FindObjectsOfType<game::monster>()) judgeOne(*m->gameObject(), "monster");
  for (auto* m : w.FindObjectsOfType<npc::MonsterAgent>())
    if (!m->dead()) judgeOne(*m->gameObject(), "monster");
  // An object that came back inside has no entry in the new map, so its next exit is reported
  // again.
  client.outside = std::move(outside);
}

}  // namespace lanterns::referee
