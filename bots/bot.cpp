#include "bots/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

#include "apps/lanterns/lib/gestures.h"
#include "bots/bot_threats.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/common/local_player.h"
#include "game/items/inventory.h"
#include "game/items/item.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "net/room_client.h"
#include "game/level/open_door.h"
#include "platform/npc/player_health.h"

namespace lanterns::bots {

namespace {
constexpr float kDegrees = 57.29578f;
constexpr float kUiPause = 0.4f;      // seconds between two presses in the menus
constexpr float kPlanEvery = 1.f;     // seconds between two path plans
constexpr int kSceneStart = 0, kSceneLobby = 1, kSceneLevel = 2, kSceneDisconnected = 4;
constexpr int kRevivePressesBeforeGivingUp = 3;
constexpr int kLeavePressesBeforeClosing = 6;
// How long a bot out of revivals watches the others play on before it leaves and goes back in.
constexpr float kWatchTeamSeconds = 150;
constexpr float kFallenBelow = -25.f;  // under the lowest floor of the level
constexpr float kNoCharacterSeconds = 12.f;
constexpr int kAimTries = 8;              // drags toward a target before trying otherwise
constexpr float kNoCloserSeconds = 12.f;  // walking without getting nearer before giving up
constexpr float kLightLow = 0.2f;         // of its full burn: time to find a battery or a spare light

float Horizontal(engine::Vector3 a, engine::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

Bot::Bot(engine::World& world, Gestures& gestures, BotOptions options)
    : world_(&world), gestures_(&gestures), hands_(world, gestures), planner_(world), options_(options), dice_(world.seed() * 7919u + 17u) {}

void Bot::Restarted(engine::World& world, Gestures& gestures) {
  world_ = &world;
  gestures_ = &gestures;
  hands_ = BotHands(world, gestures);
  planner_.SetWorld(world);
  if (onClick_) hands_.SetClickListener(onClick_);
  wantsRestart_ = false;
  ++stats_.rejoins;
  lobbyErrors_ = 0;
  leavePresses_ = 0;
  rejoin_ = false;
  dead_ = false;
  hasLastPosition_ = false;
  nextUiAction_ = 0;
  hasGoal_ = false;
  hideSpot_ = {};
  dieCanvas_ = bagPanel_ = expCounter_ = {};
  inLevel_ = false;
  options_.startDelay = 0;
  doing_ = "reopening the game";
}

void Bot::SetClickListener(BotHands::ClickListener l) {
  onClick_ = l;
  hands_.SetClickListener(std::move(l));
}

float Bot::now() const { return static_cast<float>(world_->time().unscaledTime); }

bool Bot::OthersInRoom() const {
  const net::Room* room = net::RoomSession::Of(*world_).currentRoom();
  return room && room->playerCount > 1;
}

void Bot::NoteProgress() {
  if (onProgress_) onProgress_();
}

void Bot::BeforeFrame() {
  ++frame_;
  if (world_->quitRequested() || wantsRestart_) return;
  if (now() < options_.startDelay) {
    doing_ = "waiting for the others";
    return;
  }
  if (world_->activeScene().buildIndex == kSceneLevel && !world_->sceneLoadPending()) {
    Level();
  } else {
    inLevel_ = false;
    hands_.Stick(0, 0);
    FrontEnd();
  }
}

// ---- The way in: first run, language, menu, lobby, quick play. ----

void Bot::FrontEnd() {
  if (hands_.busy() || now() < nextUiAction_ || world_->sceneLoadPending()) return;
  const int scene = world_->activeScene().buildIndex;
  auto press = [&](const char* name) {
    if (!hands_.Click(name)) return false;
    nextUiAction_ = now() + kUiPause;
    return true;
  };
  if (left_) return;  // back in the menus after the match: nothing more to do
  if (rejoin_ && scene != kSceneLevel) {
    rejoin_ = false;
    ++stats_.rejoins;
  }
  if (leaving_ && scene != kSceneLevel) {
    left_ = true;
    doing_ = "left the level";
    return;
  }
  // The language window (first run): English, then OK.
  if (engine::GameObject* eng = world_->Find("LanguageWindow/EngButton"); eng && Clickable(*eng)) {
    doing_ = "choosing a language";
    if (world_->prefs().GetString("Language", "") != "Eng") {
      press("LanguageWindow/EngButton");
    } else {
      press("LanguageWindow/OkButton");
    }
    return;
  }
  if (scene == kSceneDisconnected) {
    doing_ = "disconnected";
    wantsRestart_ = true;
    return;
  }
  if (scene == kSceneStart) {
    doing_ = "at the start screen";
    // The language window opens a second after the start screen on a first run: give it time.
    if (now() > options_.startDelay + 2.f) press("StartButton");
    return;
  }
  if (scene == kSceneLobby && options_.team != TeamRole::None && !teamGaveUp_) {
    TeamLobby();
    return;
  }
  if (scene == kSceneLobby) {
    if (press("ErrorOkButton")) {
      doing_ = "lobby error";
      // A lobby that keeps failing is a dead end a player leaves by reopening the game.
      if (++lobbyErrors_ >= 2) wantsRestart_ = true;
      return;
    }
    if (press("StartGameButton")) {
      doing_ = "starting the room";
      return;
    }
    if (press("QuickPlayButton")) {
      doing_ = "quick play";
      return;
    }
    doing_ = "in the lobby";
    return;
  }
  // The menu: to the lobby.
  doing_ = "in the menu";
  press("PlayButton");
}

// ---- The level. ----

engine::GameObject* Bot::Known(engine::Handle<engine::GameObject>& seen, const char* name) {
  // The level's fixed screens stay where they are: look them up once, and again only once the
  // scene that held them has gone.
  if (!seen) seen = engine::Handle<engine::GameObject>(world_->Find(name));
  return seen.get();
}

void Bot::ReadStatus(engine::GameObject* character) {
  if (auto* counter = Known(expCounter_, "ExpCounter"))
    if (auto* text = counter->GetComponent<engine::Text>()) stats_.exp = std::atoi(text->text.c_str());
  held_.clear();
  if (auto* inv = world_->FindObjectOfType<game::Inventory>(true))
    if (game::Item* item = inv->_equipedItem.get(); item && item->ItemTemplate) held_ = item->ItemTemplate->ItemName;
  if (!character) return;
  if (auto* health = character->GetComponent<npc::PlayerHealth>()) health_ = health->CurrentHealth;
  engine::Vector3 p = character->transform()->position();
  if (hasLastPosition_) {
    float step = Horizontal(p, lastPosition_);
    if (step < 2.f) stats_.metres += step;  // longer is a designed move, not walking
  }
  if (options_.trace && frame_ % 30 == 0) {
    std::string near;
    for (std::size_t i = 0; i < around_.size() && i < 2; ++i) {
      char b[96];
      std::snprintf(b, sizeof b, "; %s %.1f m, coming %.1f m/s", around_[i].name.c_str(), around_[i].distance, around_[i].approach);
      near += b;
    }
    std::fprintf(stderr, "%s t=%.1f at (%.2f %.2f %.2f) health %d %s%s\n", world_->label().c_str(), now(), p.x, p.y, p.z, health_,
                 doing_.c_str(), near.c_str());
  }
  lastPosition_ = p;
  hasLastPosition_ = true;
}

void Bot::Level() {
  inLevel_ = true;
  engine::GameObject* character = game::FindLocalPlayer(*world_);
  ReadStatus(character);
  hands_.Learn();

  // The death screen: come back through its revive buttons.
  engine::GameObject* dieCanvas = Known(dieCanvas_, "CanvasDie");
  auto* canvas = dieCanvas ? dieCanvas->GetComponent<engine::Canvas>() : nullptr;
  bool dead = canvas && canvas->enabled();
  if (dead != dead_) {
    if (dead) ++stats_.deaths, hasGoal_ = false, revivePressed_ = false, revivePresses_ = 0;
    else if (revivePressed_) ++stats_.revivals;
    if (dead && options_.trace) {
      // For the trace only (a bot never decides by it): what hurt it last.
      auto* ph = character ? character->GetComponent<npc::PlayerHealth>() : nullptr;
      std::fprintf(stderr, "%s t=%.1f died with health %d (by %s) while %s\n", world_->label().c_str(), now(), health_,
                   ph ? ph->damagerTag.c_str() : "?", doing_.c_str());
    }
    dead_ = dead;
  }
  if (dead) {
    hands_.Stick(0, 0);
    hands_.Hold("Canvas/RunButton", false);
    hideSpot_ = {};
    doing_ = "dead";
    if (hands_.busy() || now() < nextUiAction_) return;
    nextUiAction_ = now() + 1.f;
    if (CloseCoveringPanel()) return;
    // Alive on the death screen (a chance room's draw): close it and play on.
    if (health_ > 0 && closePresses_ < 2) {
      if (hands_.Click("CanvasDie/CloseButton")) ++closePresses_;
      return;
    }
    // Two revivals a visit: once the revive buttons no longer bring it back, leave and go
    // back in through the menu, as a player would.
    if (health_ <= 0 && revivePresses_ < kRevivePressesBeforeGivingUp) {
      for (const char* button : {"CanvasDie/ReviveButton", "CanvasDie/ReviveButton2"})
        if (hands_.Click(button)) {
          revivePressed_ = true;
          ++revivePresses_;
          return;
        }
    }
    // Out of revivals while others still play: stay with them and see the level finished, as
    // a player would (leaving gives the seat up for a while, and a quick play back in would
    // land in a room of its own). Alone, or after long enough, leave and go back in.
    if (health_ <= 0 && OthersInRoom()) {
      if (watchingSince_ < 0) watchingSince_ = now();
      if (now() - watchingSince_ < kWatchTeamSeconds) {
        doing_ = "dead, watching the others";
        return;
      }
    }
    rejoin_ = true;
    // The death screen can leave no way out of the level at all: then the game is closed and
    // opened again, as a player would.
    if (++leavePresses_ > kLeavePressesBeforeClosing) {
      wantsRestart_ = true;
      return;
    }
    LeaveThroughPause();
    return;
  }
  closePresses_ = 0;
  leavePresses_ = 0;
  revivePresses_ = 0;
  watchingSince_ = -1;
  // Hidden in a locker: its character is gone from the level until it taps to come out.
  if (!character && Hiding(nullptr)) return;
  if (!character) {
    doing_ = "waiting for a character";
    if (noCharacterSince_ < 0) noCharacterSince_ = now();
    // Its character is gone for good (taken by the stalker and never given back): leave and
    // come back in, the one way on a player has.
    if (now() - noCharacterSince_ > kNoCharacterSeconds) rejoin_ = true;
    if (!rejoin_ || hands_.busy() || now() < nextUiAction_) return;
    doing_ = "leaving to come back";
    LeaveThroughPause();
    return;
  }
  noCharacterSince_ = -1;
  // A team player in someone else's room (a new player's lobby quick-plays by itself): out,
  // and back to the lobby to meet the team.
  if (!InTeamRoom() && !leaving_) {
    hands_.Stick(0, 0);
    doing_ = "leaving to meet the team";
    if (!hands_.busy() && now() >= nextUiAction_) LeaveThroughPause();
    return;
  }
  // A page goes when it is walked into.
  if (hasGoal_ && goal_.kind == GoalKind::Page && (!goal_.object || goal_.object->destroyPending())) {
    if (Horizontal(character->transform()->position(), goal_.position) < 1.5f) ++stats_.pages, NoteProgress();
    hasGoal_ = false;
  }
  // Falling below the building: nothing to do in there any more but leave and come back.
  if (character->transform()->position().y < kFallenBelow) rejoin_ = true;
  if (leaving_ || rejoin_) {
    hands_.Stick(0, 0);
    hands_.Hold("Canvas/RunButton", false);
    doing_ = leaving_ ? "leaving" : "leaving to come back";
    if (hands_.busy() || now() < nextUiAction_) return;
    LeaveThroughPause();
    return;
  }
  if (hands_.busy()) return;
  // The host-left notice lies over the bag and the level's controls: read it and close it.
  if (engine::GameObject* notice = world_->Find("HostLeftPanel"); notice && notice->activeInHierarchy()) {
    hands_.Click("HostLeftPanel/HostLeftOk");
    return;
  }
  if (Hiding(character)) return;
  if (Inventory(*character)) {
    hands_.Stick(0, 0);
    return;
  }
  // A bag left open hides the level's controls: close it.
  if (engine::GameObject* panel = Known(bagPanel_, "Inventory"); panel && panel->activeInHierarchy()) {
    hands_.Click("Inventory/CloseButton");
    return;
  }
  // What it tapped went away or opened: that goal is done.
  if (hasGoal_ && tapTries_ > 0 && GoalDone()) {
    Credit(goal_);
    hasGoal_ = false;
  }
  if (MeetMonsters(*character)) return;
  if (!hasGoal_ || (!goal_.object && goal_.kind != GoalKind::Explore) || now() >= nextPlan_) ChooseGoal(*character);
  if (!hasGoal_) {
    hands_.Stick(0, 0);
    doing_ = "looking around";
    return;
  }
  Pursue(*character);
}

bool Bot::CloseCoveringPanel() {
  auto shown = [&](const char* name) {
    engine::GameObject* go = world_->Find(name);
    return go && go->activeInHierarchy();
  };
  if (shown("HostLeftPanel")) return hands_.Click("HostLeftPanel/HostLeftOk");
  if (!shown("PausePanel")) return false;
  // Died on its way out: the pause menu it opened is the way on.
  if (leaving_ || rejoin_) {
    LeaveThroughPause();
    return true;
  }
  return hands_.Click("PausePanel/ContinueButton");
}

void Bot::LeaveThroughPause() {
  if (!hands_.Click("PausePanel/LeaveButton")) hands_.Click("PauseButton");
  nextUiAction_ = now() + 1.f;
}

bool Bot::UseFromBag(const std::string& item, const char* button) {
  if (bagItem_ != item) bagItem_ = item, bagButton_ = button, bagStep_ = 0;
  engine::GameObject* panel = Known(bagPanel_, "Inventory");
  bool open = panel && panel->activeInHierarchy();
  switch (bagStep_) {
    case 0:
      if (open || hands_.Click("BagButton")) bagStep_ = 1;
      break;
    case 1: {
      if (!open) return bagStep_ = 0, false;
      auto* inv = panel->GetComponent<game::Inventory>();
      bool clicked = false;
      if (inv)
        for (const auto& h : inv->_slots)
          if (game::ItemSlot* slot = h.get(); slot && !slot->empty() && slot->Item->ItemName == item) {
            clicked = hands_.Click(*slot->gameObject());
            break;
          }
      if (!clicked) return bagStep_ = 0, bagItem_.clear(), false;
      bagStep_ = 2;
      break;
    }
    case 2:
      hands_.Click(bagButton_);
      bagStep_ = 3;
      break;
    default:
      if (open) hands_.Click("Inventory/CloseButton");
      bagItem_.clear();
      bagStep_ = 0;
      return false;
  }
  nextUiAction_ = now() + 0.15f;
  return true;
}

bool Bot::Inventory(engine::GameObject& character) {
  if (!bagItem_.empty()) {
    if (now() < nextUiAction_) return true;
    return UseFromBag(bagItem_, bagButton_);
  }
  if (now() < nextBagCheck_) return false;
  nextBagCheck_ = now() + 2.f;
  bag_ = ReadBag(*world_, character);
  // Hurt: a first-aid kit.
  if (health_ > 0 && health_ < 50)
    for (const char* kit : {"FirstAidLarge", "FirstAidSmall"})
      if (bag_.Has(kit)) {
        doing_ = "first aid";
        return UseFromBag(kit, "UseButton");
      }
  // In the dark with a light in the bag and none in hand (or one that has gone out): take it
  // and light it. A flashlight that went out takes a new battery when it is taken in hand again.
  bool lightInHand = held_ == "Torch" || held_ == "OilLamp" || held_ == "FlashLight";
  if (lightInHand && !LightBurning() && !fighting_ && bagAttempts_ < 6) {
    for (const char* light : {"OilLamp", "Torch", "FlashLight"}) {
      bool usable = std::string(light) == "FlashLight" ? bag_.Has("Battery") : std::string(light) != held_ && bag_.Has(light);
      if (std::string(light) == "Torch" && !bag_.Has("Lighter")) usable = false;
      if (!usable || !bag_.Has(light)) continue;
      doing_ = std::string("lighting the ") + light;
      ++bagAttempts_;
      return UseFromBag(light, "EquipButton");
    }
  }
  if (!lightInHand && !fighting_ && bagAttempts_ < 6)
    for (const char* light : {"OilLamp", "FlashLight", "Torch"})
      if (bag_.Has(light) && (std::string(light) != "Torch" || bag_.Has("Lighter"))) {
        doing_ = std::string("taking the ") + light;
        ++bagAttempts_;
        return UseFromBag(light, "EquipButton");
      }
  if (lightInHand) bagAttempts_ = 0;
  return false;
}

void Bot::ChooseGoal(engine::GameObject& character) {
  nextPlan_ = now() + kPlanEvery;
  bag_ = ReadBag(*world_, character);
  engine::Vector3 from = character.transform()->position();
  avoided_.erase(std::remove_if(avoided_.begin(), avoided_.end(),
                                [&](const Avoided& a) { return !a.object || a.until <= now(); }),
                 avoided_.end());
  bool found = false;
  float bestCost = 1e9f;
  Goal best;
  std::vector<engine::Vector3> bestPath;
  planner_.Refresh();
  const float light = LightLeft();
  for (Goal& g : FindGoals(*world_, bag_, light >= 0 && light < kLightLow)) {
    if (std::any_of(avoided_.begin(), avoided_.end(), [&](const Avoided& a) { return a.object == g.object; })) continue;
    std::vector<engine::Vector3> corners = planner_.Plan(from, g.position, g.object.get());
    if (corners.empty()) continue;
    if (Horizontal(corners.back(), g.position) > g.reach + 0.8f || std::abs(corners.back().y - g.position.y) > 2.5f)
      continue;
    float length = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) length += engine::Vector3::Distance(corners[i - 1], corners[i]);
    // Keep to the goal in hand unless another is much better.
    float cost = length - static_cast<float>(g.priority) * 6.f;
    if (hasGoal_ && g.object == goal_.object) cost -= 4.f;
    if (cost < bestCost) bestCost = cost, best = g, bestPath = std::move(corners), found = true;
  }
  if (!found) {
    // Nothing in reach that it knows of: look around somewhere else.
    if (hasGoal_ && goal_.kind == GoalKind::Explore && Horizontal(from, goal_.position) > goal_.reach) return;
    hasGoal_ = Explore(from);
    return;
  }
  if (!hasGoal_ || best.object != goal_.object) {
    tapTries_ = 0;
    aimTries_ = 0;
    closerSince_ = now();
    bestDistance_ = 1e9f;
    stuckCount_ = 0;
  }
  goal_ = best;
  hasGoal_ = true;
  path_ = std::move(bestPath);
  corner_ = path_.size() > 1 ? 1 : 0;
}

void Bot::FaceTowards(engine::Vector3 target, float tolerance) {
  engine::Camera* cam = engine::Camera::main(*world_);
  float yaw = 0, pitch = 0;
  if (!cam || !hands_.View(yaw, pitch)) return;
  engine::Vector3 d = target - cam->transform()->position();
  float dy = HeadingDelta(std::atan2(d.x, d.z) * kDegrees, yaw);
  float dp = -std::atan2(d.y, std::hypot(d.x, d.z)) * kDegrees - pitch;
  if (std::abs(dy) > tolerance || std::abs(dp) > tolerance * 1.3f) hands_.Look(dy, dp);
}

bool Bot::Explore(engine::Vector3 from) {
  // Its own dice, never the world's: a bot must not change what the game draws.
  std::uniform_real_distribution<float> x(1.f, 65.f), z(-11.f, 11.f);
  std::uniform_int_distribution<int> storey(0, 1);
  for (int attempt = 0; attempt < 20; ++attempt) {
    engine::Vector3 p{x(dice_), storey(dice_) * 3.5f, z(dice_)};
    std::vector<engine::Vector3> corners = planner_.Plan(from, p, nullptr, 2.f);
    if (corners.empty() || Horizontal(corners.back(), from) < 3.f) continue;
    goal_ = Goal{};
    goal_.kind = GoalKind::Explore;
    goal_.label = "around";
    goal_.position = corners.back();
    goal_.reach = 1.f;
    goal_.touch = true;
    path_ = std::move(corners);
    corner_ = path_.size() > 1 ? 1 : 0;
    bestDistance_ = 1e9f;
    stuckCount_ = 0;
    tapTries_ = 0;
    aimTries_ = 0;
    closerSince_ = now();
    return true;
  }
  return false;
}

void Bot::Walk(engine::Vector3 from, engine::Vector3 to, bool turn) {
  float yaw = 0, pitch = 0;
  if (!hands_.View(yaw, pitch)) return;
  float heading = std::atan2(to.x - from.x, to.z - from.z) * kDegrees;
  float rel = HeadingDelta(heading, yaw) / kDegrees;
  float h = std::sin(rel), v = std::cos(rel);
  if (now() < sideStepUntil_) {
    // Stuck on something: edge sideways for a moment.
    float sh = v * sideStep_, sv = -h * sideStep_;
    h = sh, v = sv;
  }
  hands_.Stick(h, v);
  // Face roughly where it goes, so what lies ahead is in view; a player does that.
  if (turn && std::abs(HeadingDelta(heading, yaw)) > 50.f && frame_ % 20 == 0) hands_.Look(HeadingDelta(heading, yaw) * 0.8f, -pitch * 0.5f);
}

void Bot::Pursue(engine::GameObject& character) {
  engine::Vector3 pos = character.transform()->position();
  float distance = Horizontal(pos, goal_.position);
  doing_ = std::string(GoalKindName(goal_.kind)) + " " + goal_.label;
  if (distance + 0.5f < bestDistance_) {
    bestDistance_ = distance;
    closerSince_ = now();
    NoteProgress();
  } else if (distance > goal_.reach && now() - closerSince_ > kNoCloserSeconds) {
    // Walking to and fro without getting nearer (a path that starts on the ramp above, say):
    // leave this goal for a while.
    avoided_.push_back({goal_.object, now() + 30.f});
    hasGoal_ = false;
    closerSince_ = now();
    return;
  }
  if (distance <= goal_.reach) {
    Act(character);
    return;
  }
  // Stuck: hardly moved for 3 s while walking.
  if (Horizontal(pos, stuckFrom_) > 0.5f) {
    stuckFrom_ = pos;
    stuckSince_ = now();
  } else if (now() - stuckSince_ > 3.f) {
    stuckSince_ = now();
    sideStep_ = -sideStep_;
    sideStepUntil_ = now() + 0.6f;
    nextPlan_ = 0;
    if (++stuckCount_ >= 4) {
      avoided_.push_back({goal_.object, now() + 30.f});
      hasGoal_ = false;
      return;
    }
  }
  while (corner_ + 1 < path_.size() && Horizontal(pos, path_[corner_]) < 0.4f) ++corner_;
  engine::Vector3 next = corner_ < path_.size() ? path_[corner_] : goal_.position;
  if (corner_ + 1 >= path_.size() && Horizontal(pos, next) < 0.4f) next = goal_.position;
  Walk(pos, next);
}

void Bot::Act(engine::GameObject& character) {
  if (goal_.kind == GoalKind::Explore) {
    hasGoal_ = false;
    return;
  }
  if (goal_.touch) {
    // Pages are collected by walking into them.
    Walk(character.transform()->position(), goal_.position);
    return;
  }
  hands_.Stick(0, 0);
  engine::Camera* cam = engine::Camera::main(*world_);
  float yaw = 0, pitch = 0;
  if (!cam || !hands_.View(yaw, pitch)) return;
  engine::Vector3 eye = cam->transform()->position();
  engine::Vector3 d = goal_.position - eye;
  float wantYaw = std::atan2(d.x, d.z) * kDegrees;
  float wantPitch = -std::atan2(d.y, std::hypot(d.x, d.z)) * kDegrees;
  float dy = HeadingDelta(wantYaw, yaw), dp = wantPitch - pitch;
  // The view cannot tip down that far: step back so the object comes into view.
  if (aimTries_ > kAimTries && std::abs(dy) < 10.f && dp > 6.f) {
    hands_.Stick(0, -0.6f);
    aimTries_ = kAimTries - 3;
    return;
  }
  if ((std::abs(dy) > 4.f || std::abs(dp) > 6.f) && aimTries_ <= kAimTries * 2) {
    ++aimTries_;
    hands_.Look(dy, dp);
    return;
  }
  if (now() < nextTap_) return;
  // The object went (taken, opened, claimed) after the last tap: done.
  if (tapTries_ > 0 && GoalDone()) {
    Credit(goal_);
    hasGoal_ = false;
    return;
  }
  if (++tapTries_ > 5) {
    avoided_.push_back({goal_.object, now() + 30.f});
    hasGoal_ = false;
    return;
  }
  hands_.Tap(*goal_.object);
  nextTap_ = now() + 0.3f;
}

bool Bot::GoalDone() const {
  engine::GameObject* go = goal_.object.get();
  if (!go || go->destroyPending() || !go->activeInHierarchy()) return true;
  if (auto* door = go->GetComponent<game::OpenDoor>()) {
    // A chest opens by losing its collider; a door by its opening.
    auto* box = go->GetComponent<engine::BoxCollider>();
    return door->_isOpen || (door->_isBox && box && !box->enabled());
  }
  // A claimed totem loses its mission tag at once and goes a little later.
  return goal_.kind == GoalKind::Mission && go->tag() == "Untagged";
}

void Bot::Credit(const Goal& goal) {
  switch (goal.kind) {
    case GoalKind::Door:
      if (goal.object && !goal.object->GetComponent<game::OpenDoor>()->_isBox) ++stats_.doors;
      break;
    case GoalKind::Rune: ++stats_.runes; break;
    case GoalKind::Mission: ++stats_.missions; break;
    case GoalKind::Item:
      if (goal.refuel) ++stats_.refuels;
      break;
    default: break;
  }
  nextBagCheck_ = 0;
  NoteProgress();
}

std::string Bot::ProgressLine() const {
  std::ostringstream s;
  s << "after: " << doing_ << "; holds:";
  if (bag_.items.empty()) s << " nothing";
  for (const auto& i : bag_.items) s << " " << i;
  if (!held_.empty()) s << " (in hand: " << held_ << ")";
  s << "; health " << health_ << "; exp " << stats_.exp;
  return s.str();
}

}  // namespace lanterns::bots
