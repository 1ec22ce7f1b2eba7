// Hiding: the level's locker and wardrobe take a player who stands in front of them and taps
// (their hint, "Tap to hide in the locker", says so); the view is then the hiding spot's own and
// the controls and the character itself are gone until the next tap (no monster sees or bites
// it meanwhile). A bot chased by the stalker, or hurt and chased, with a hiding spot nearer than
// the monster, goes in, waits for the monster to go and comes out.
#include <cmath>

#include "bots/bot.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/player/hiding.h"

namespace lanterns::bots {

namespace {
constexpr float kHideReach = 7.f;        // a hiding spot at most this far off is worth running to
constexpr float kHiddenAtLeast = 4.f;    // seconds in hiding before it looks whether to come out
constexpr float kHiddenAtMost = 25.f;    // and the longest it stays in
constexpr float kClearOfMonsters = 6.f;  // comes out once no monster is this near
constexpr float kGiveUpGoingIn = 8.f;    // seconds to get in before it gives up on the spot

float Horizontal(engine::Vector3 a, engine::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool Shown(const engine::Handle<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
}  // namespace

bool Bot::StartHiding(const Threat& m, engine::Vector3 pos) {
  if (!options_.hide) return false;
  if (hideSpot_ || now() < nextHideAllowed_) return hideSpot_.get() != nullptr;
  game::Hiding_System* best = nullptr;
  float bestDistance = kHideReach;
  for (game::Hiding_System* spot : world_->FindObjectsOfType<game::Hiding_System>()) {
    engine::Vector3 at = spot->transform()->position();
    float mine = Horizontal(pos, at);
    // Only a spot it reaches before the monster does, on its own storey.
    if (mine >= bestDistance || Horizontal(m.position, at) < mine + 1.f || std::abs(at.y - pos.y) > 1.5f) continue;
    best = spot, bestDistance = mine;
  }
  if (!best) return false;
  hideSpot_ = engine::Handle<game::Hiding_System>(best);
  hideSince_ = now();
  hidden_ = false;
  return true;
}

bool Bot::Hiding(engine::GameObject* character) {
  game::Hiding_System* spot = hideSpot_.get();
  if (!spot) return false;
  const std::string name = spot->gameObject()->name();
  auto stop = [&] {
    hideSpot_ = {};
    nextHideAllowed_ = now() + 20.f;
    hasGoal_ = false;
    return false;
  };
  const engine::Vector2 lookArea{world_->input().screenWidth() * 0.75f, world_->input().screenHeight() * 0.5f};
  if (Shown(spot->HidingCamera)) {
    // Inside: the view is the spot's own; no stick, no buttons, only a tap to come out.
    if (!hidden_) hidden_ = true, hideSince_ = now(), ++stats_.hides;
    doing_ = "hiding in the " + name;
    bool monsterNear = false;
    // Its character is gone while it hides: it looks out from the spot.
    for (const Threat& t : threats_.Look(*world_, spot->transform()->position(), kClearOfMonsters, now()))
      monsterNear = monsterNear || t.kind != ThreatKind::Ghost || t.distance < 3.f;
    float in = now() - hideSince_;
    if (in > kHiddenAtMost || (in > kHiddenAtLeast && !monsterNear)) {
      if (now() >= nextTap_ && Shown(spot->text2)) {
        hands_.TapScreen(lookArea);
        nextTap_ = now() + 0.5f;
      }
    }
    return true;
  }
  if (hidden_) return stop();  // came out
  if (!character || now() - hideSince_ > kGiveUpGoingIn) return stop();
  doing_ = "going to hide in the " + name;
  engine::Vector3 pos = character->transform()->position();
  engine::Vector3 at = spot->transform()->position();
  // Standing in front of it, its hint up: a tap anywhere goes in.
  if (Shown(spot->text)) {
    hands_.Stick(0, 0);
    hands_.Hold("Canvas/RunButton", false);
    if (now() >= nextTap_) {
      hands_.TapScreen(lookArea);
      nextTap_ = now() + 0.4f;
    }
    return true;
  }
  if (now() >= nextHidePlan_) {
    nextHidePlan_ = now() + 1.f;
    hidePath_ = planner_.Plan(pos, at, nullptr, 1.5f);
    hideCorner_ = hidePath_.size() > 1 ? 1 : 0;
    if (hidePath_.empty()) return stop();
  }
  while (hideCorner_ + 1 < hidePath_.size() && Horizontal(pos, hidePath_[hideCorner_]) < 0.4f) ++hideCorner_;
  Walk(pos, hideCorner_ < hidePath_.size() ? hidePath_[hideCorner_] : at);
  return true;
}

}  // namespace lanterns::bots
