// How a bot meets the monsters it sees, as a sensible player does: out of the stalker's way;
// a burning light held up to the ghost (it burns on touching the flame); a fight with the rat,
// the slime or the crawler only with a weapon that wins it (the pistol from outside their reach,
// a battery thrown at the slime, a knife only at the slow slime); and otherwise away from them,
// running from the quick ones. Hurt, it runs from anything that comes after it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bots/bot.h"
#include "bots/bot_threats.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "game/items/inventory.h"
#include "game/items/item.h"
#include "engine/media/light.h"
#include "game/weapons/item_light.h"
#include "platform/npc/monster_agent.h"

namespace lanterns::bots {

namespace {
constexpr float kWatchRange = 12.f;   // monsters nearer than this are watched
constexpr float kStalkerRange = 6.f;  // the stalker nearer than this: get out of its way
constexpr float kAimReach = 4.3f;     // the aiming ray reaches 5 m from the eyes
constexpr float kKeepOff = 2.8f;      // nearer than this, back off while aiming (bites reach 1.2-1.5 m)
constexpr int kHurt = 50;             // below this health, run from whatever comes
constexpr int kCrawlerFight = 60;     // the crawler bites hard: fight it only this healthy
constexpr float kFleeDistance = 10.f;
constexpr float kAimTolerance = 1.5f;  // degrees: a rat 4 m off is about 4 degrees wide

float Horizontal(engine::Vector3 a, engine::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// How near a monster coming after the bot must be before it does something about it: the
/// quicker the monster, the sooner.
float DangerRange(const Threat& t) {
  if (t.name == "Slime(Clone)") return 4.f;
  if (t.name == "Crawler(Clone)") return 9.f;
  return 6.f;
}

std::string Short(const std::string& name) { return name.substr(0, name.find('(')); }

/// Where on the monster to aim: the middle of its body.
float BodyHeight(const Threat& t) {
  if (t.name == "Rat(Clone)") return 0.25f;
  if (t.name == "Crawler(Clone)") return 0.4f;
  return 0.5f;
}
}  // namespace

bool Bot::LightBurning() const {
  auto* inv = world_->FindObjectOfType<game::Inventory>(true);
  auto* lamp = inv ? dynamic_cast<game::ItemLight*>(inv->_equipedItem.get()) : nullptr;
  // What the player sees: a flame or beam lit in hand, and its time bar not run out.
  engine::Light* light = lamp ? lamp->LightObject.get() : nullptr;
  return light && light->gameObject()->activeInHierarchy() && lamp->TimeLeft > 0;
}

float Bot::LightLeft() const {
  const bool lamp = held_ == "Torch" || held_ == "OilLamp" || held_ == "FlashLight";
  engine::GameObject* bar = lamp ? world_->Find("InventoryCanvas/TimeLeft") : nullptr;
  auto* slider = bar && bar->activeInHierarchy() ? bar->GetComponent<engine::Slider>() : nullptr;
  if (!slider || slider->maxValue() <= 0) return -1;
  return slider->value() / slider->maxValue();
}

int Bot::PistolRounds() const {
  // The ammunition display while the pistol is held: "loaded/in the bag".
  engine::GameObject* text = world_->Find("InventoryCanvas/AmmoDisplay/AmmoText");
  auto* label = text && text->activeInHierarchy() ? text->GetComponent<engine::Text>() : nullptr;
  if (held_ != "Pistol" || !label) return -1;
  int loaded = std::atoi(label->text.c_str());
  std::size_t slash = label->text.find('/');
  int spare = slash == std::string::npos ? 0 : std::atoi(label->text.c_str() + slash + 1);
  return loaded + spare;
}

const char* Bot::WeaponFor(const Threat& t) {
  bool slime = t.name == "Slime(Clone)";
  if (int rounds = PistolRounds(); rounds >= 0) pistolDry_ = rounds == 0;
  if (bag_.Has("Ammo")) pistolDry_ = false;
  if (slime && bag_.Has("Battery")) return "Battery";  // one throw burns it up
  if (bag_.Has("Pistol") && !pistolDry_) {
    if (t.name == "Crawler(Clone)" && health_ < kCrawlerFight) return nullptr;
    return "Pistol";
  }
  // Ten stabs, one each 2.2 s: only the slime is slow enough to be stabbed from out of its reach.
  if (slime && bag_.Has("Knife")) return "Knife";
  return nullptr;
}

bool Bot::MeetMonsters(engine::GameObject& character) {
  if (now() < nextThreatCheck_) return fighting_;
  nextThreatCheck_ = now() + (fighting_ ? 0.1f : 0.25f);
  const bool wasFighting = fighting_;
  fighting_ = false;
  // The one it was fighting lies dead, or has burnt away.
  if (fightingFoe_) {
    engine::GameObject* foe = foe_.get();
    auto* agent = foe ? foe->GetComponent<npc::MonsterAgent>() : nullptr;
    if (!foe || foe->destroyPending() || (agent && agent->dead())) {
      ++(foeIsGhost_ ? stats_.ghostsBurnt : stats_.kills);
      fightingFoe_ = false;
      if (options_.trace)
        std::fprintf(stderr, "%s t=%.1f %s\n", world_->label().c_str(), now(), foeIsGhost_ ? "the ghost burns" : "killed it");
    }
  }
  if (!wasFighting) fightingFoe_ = false;
  engine::Vector3 pos = character.transform()->position();
  const bool hurt = health_ > 0 && health_ < kHurt;
  around_ = threats_.Look(*world_, pos, kWatchRange, now());
  for (const Threat& m : around_) {
    // Coming after the bot and near enough to matter, or already at arm's length.
    const bool danger = m.distance < DangerRange(m) && (m.approach > 1.f || m.distance < 2.5f);
    switch (m.kind) {
      case ThreatKind::Stalker:
        if (m.distance > kStalkerRange) break;
        if (m.approach > 1.f && StartHiding(m, pos)) return true;
        return Flee(m, pos, false);
      case ThreatKind::Ghost:
        if (!danger) break;
        if (options_.fight && LightBurning()) return FaceGhost(m, pos);
        return Flee(m, pos, false);
      case ThreatKind::Beast: {
        if (!danger) break;
        const char* weapon = options_.fight && !hurt ? WeaponFor(m) : nullptr;
        if (weapon) return Fight(m, pos, weapon);
        // Unarmed it walks away from the slow slime. The rat runs as fast as a player walks
        // and the crawler faster: fleeing them costs more bites than walking on does, unless
        // hurt, when it runs.
        if (m.name == "Slime(Clone)") return Flee(m, pos, false);
        if (hurt && StartHiding(m, pos)) return true;
        if (hurt) return Flee(m, pos, true);
        break;
      }
    }
  }
  hands_.Hold("Canvas/RunButton", false);
  return false;
}

bool Bot::FaceGhost(const Threat& m, engine::Vector3 pos) {
  hands_.Hold("Canvas/RunButton", false);
  doing_ = "holding the light up to the ghost";
  foe_ = engine::Handle<engine::GameObject>(m.monster);
  fightingFoe_ = true;
  foeIsGhost_ = true;
  FaceTowards(m.position + engine::Vector3{0, 1.f, 0}, 3.f);
  // Step into it: the flame burns what it touches, and it is held out in front.
  if (m.distance > 2.f) Walk(pos, m.position, false);
  else hands_.Stick(0, 0);
  return fighting_ = true;
}

bool Bot::Fight(const Threat& m, engine::Vector3 pos, const char* weapon) {
  hands_.Hold("Canvas/RunButton", false);
  doing_ = std::string("fighting the ") + Short(m.name) + " with the " + weapon;
  if (held_ != weapon) {
    hands_.Stick(0, 0);
    UseFromBag(weapon, "EquipButton");
    return fighting_ = true;
  }
  foe_ = engine::Handle<engine::GameObject>(m.monster);
  fightingFoe_ = true;
  foeIsGhost_ = false;
  // The weapon acts by itself on what the middle of the view rests on, within 5 m.
  FaceTowards(m.position + engine::Vector3{0, BodyHeight(m), 0}, kAimTolerance);
  if (m.distance < kKeepOff) {
    BackOff(pos);
  } else if (m.distance > kAimReach) {
    Walk(pos, m.position, false);
  } else {
    hands_.Stick(0, 0);
  }
  return fighting_ = true;
}

void Bot::BackOff(engine::Vector3 pos) {
  if (now() >= nextRetreatPlan_ || retreatCorner_ >= retreat_.size()) {
    nextRetreatPlan_ = now() + 1.f;
    retreat_ = AwayPath(pos, 6.f);
    retreatCorner_ = retreat_.size() > 1 ? 1 : 0;
  }
  while (retreatCorner_ + 1 < retreat_.size() && Horizontal(pos, retreat_[retreatCorner_]) < 0.4f) ++retreatCorner_;
  // Nowhere to back off to: stand and keep aiming.
  if (retreat_.empty() || Horizontal(pos, retreat_.back()) < 0.4f) return hands_.Stick(0, 0);
  Walk(pos, retreat_[retreatCorner_], false);
}

std::vector<engine::Vector3> Bot::AwayPath(engine::Vector3 from, float distance) {
  // Eight ways around, the one straight away from the nearest first: the way whose end lies
  // farthest from every monster in sight and that does not set off toward any of them.
  auto nearestMonster = [&](engine::Vector3 p) {
    float d = 1e9f;
    for (const Threat& t : around_) d = std::min(d, Horizontal(p, t.position));
    return d;
  };
  std::vector<engine::Vector3> best;
  if (around_.empty()) return best;
  const float now = nearestMonster(from);
  float bestScore = now + 1.f;
  const engine::Vector3 danger = around_.front().position;
  const float away = std::atan2(from.x - danger.x, from.z - danger.z);
  for (int k = 0; k < 8; ++k) {
    float a = away + static_cast<float>((k + 1) / 2) * (k % 2 ? 0.785f : -0.785f);
    engine::Vector3 p{from.x + std::sin(a) * distance, from.y, from.z + std::cos(a) * distance};
    std::vector<engine::Vector3> corners = planner_.Plan(from, p, nullptr, 4.f);
    if (corners.size() < 2 || !Clear(from, corners[1])) continue;
    float score = nearestMonster(corners.back());
    if (score > bestScore) bestScore = score, best = std::move(corners);
    if (k == 0 && bestScore > now + distance * 0.7f) break;  // straight away is good enough
  }
  return best;
}

bool Bot::Clear(engine::Vector3 from, engine::Vector3 to) const {
  // A leg is clear when no monster in sight is nearer its far end than the bot is now, or
  // lies near the line of it.
  for (const Threat& t : around_) {
    float now = Horizontal(from, t.position);
    if (Horizontal(to, t.position) < now - 0.3f) return false;
    float dx = to.x - from.x, dz = to.z - from.z, len2 = dx * dx + dz * dz;
    if (len2 < 1e-4f) continue;
    float u = std::clamp(((t.position.x - from.x) * dx + (t.position.z - from.z) * dz) / len2, 0.f, 1.f);
    if (std::hypot(from.x + dx * u - t.position.x, from.z + dz * u - t.position.z) < 2.f && u > 0.05f) return false;
  }
  return true;
}

bool Bot::Flee(const Threat& m, engine::Vector3 pos, bool run) {
  hands_.Hold("Canvas/RunButton", run);
  const std::string label = "away from the " + Short(m.name);
  doing_ = label;
  // Its way on already leads away from them all: keep to it (at a run when it must).
  bool fleeing = hasGoal_ && goal_.kind == GoalKind::Explore && goal_.label.rfind("away from", 0) == 0;
  if (hasGoal_ && !fleeing && corner_ < path_.size() && Clear(pos, path_[corner_]) &&
      Horizontal(pos, goal_.position) > goal_.reach + 1.f)
    return false;
  if (fleeing && now() < nextPlan_) return false;
  std::vector<engine::Vector3> corners = AwayPath(pos, kFleeDistance);
  if (corners.empty()) return false;
  if (!fleeing) ++stats_.flights;
  goal_ = Goal{};
  goal_.kind = GoalKind::Explore;
  goal_.label = label;
  goal_.position = corners.back();
  goal_.reach = 1.f;
  goal_.touch = true;
  path_ = std::move(corners);
  corner_ = path_.size() > 1 ? 1 : 0;
  hasGoal_ = true;
  bestDistance_ = 1e9f;
  closerSince_ = now();
  nextPlan_ = now() + 1.5f;
  return false;
}

}  // namespace lanterns::bots
