#pragma once
// A bot player: drives one client world through a player's inputs only (taps, drags, the
// joystick) and reads only that world. It gets itself from the first run of a fresh profile
// into a room, then plays the level for its goals: light, pages, keys and doors, runes,
// missions, first aid when hurt, the death screen's revive button, and leaves through the pause
// menu when told to.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bots/bot_goals.h"
#include "bots/bot_hands.h"
#include "bots/bot_paths.h"
#include "bots/bot_threats.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace game {
class Hiding_System;
}
namespace lanterns {
class Gestures;
}

namespace lanterns::bots {

/// What a bot has done in its level, as the match reports it.
struct BotStats {
  int pages = 0, doors = 0, runes = 0, missions = 0, deaths = 0, revivals = 0, exp = 0;
  /// Times it left the level to come back in (dead with no revival left, fallen out, or by
  /// closing and reopening the game).
  int rejoins = 0;
  /// Times it got into a locker or wardrobe to hide.
  int hides = 0;
  /// Rats, slimes and crawlers that died while it fought them, and ghosts that burnt (or went)
  /// while it held its light up to them.
  int kills = 0, ghostsBurnt = 0;
  /// Times it set off away from a monster.
  int flights = 0;
  /// Times its light ran low and it took a battery or a spare light for it.
  int refuels = 0;
  double metres = 0;
};

/// How a bot gets into a room: quick play, or as a team of friends by the room's code.
enum class TeamRole { None, Host, Guest };

struct BotOptions {
  /// Seconds of game time the bot waits before it starts (bots of one match start staggered,
  /// as friends do, so the first has a room open when the next asks for one).
  float startDelay = 0.f;
  /// Writes where it is and what it is after to stderr twice a second (finding out why a bot
  /// does what it does).
  bool trace = false;
  /// Fight the monsters it can beat (the pistol, a thrown battery or the knife at the rat,
  /// slime and crawler; a burning light held up to the ghost) rather than only get away.
  bool fight = true;
  /// Hide in the locker or wardrobe when chased and one is near. Off by default: hiding only
  /// changes the view (the body stays where monsters see and bite it), so it costs lives.
  bool hide = false;
  /// Quick play, or a team: the host makes a room for friends, guests join it by its code.
  TeamRole team = TeamRole::None;
  /// Players the host waits for before it starts.
  int teamSize = 1;
};

class Bot {
 public:
  /// Told when the bot gets nearer a goal or reaches one.
  using ProgressListener = std::function<void()>;
  /// Types `text` into the named input field (the harness records it with the session).
  using TypeListener = std::function<void(const std::string& field, const std::string& text)>;

  Bot(engine::World& world, Gestures& gestures, BotOptions options = {});

  /// Looks at its world and queues the input for the next frame; call before every step.
  void BeforeFrame();
  /// Leave the level through the pause menu (the match is over).
  void Leave() { leaving_ = true; }
  /// Whether it asks for its game to be closed and opened again (stuck in a dead end).
  bool wantsRestart() const { return wantsRestart_; }
  /// The game was reopened: the bot starts its way in again.
  void Restarted(engine::World& world, Gestures& gestures);

  void SetClickListener(BotHands::ClickListener l);
  void SetProgressListener(ProgressListener l) { onProgress_ = std::move(l); }
  /// Without one, the bot types into the field itself.
  void SetTypeListener(TypeListener l) { onType_ = std::move(l); }
  /// A team host's room code once its room is made (what it tells its friends); empty before.
  const std::string& roomCode() const { return teamCode_; }
  /// A friend tells a guest the code of the team's room.
  void TellCode(const std::string& code);

  const BotStats& stats() const { return stats_; }
  /// One line: what it is after, what it holds, health, exp.
  std::string ProgressLine() const;
  /// Whether it is in the level with a character of its own.
  bool inLevel() const { return inLevel_; }
  /// Whether it has left the level after Leave().
  bool left() const { return left_; }

 private:
  void FrontEnd();
  /// The lobby as one of a team: make the room, or type its code and join; true when it acted.
  bool TeamLobby();
  /// Whether it is where it should be: its team's room (or any room, playing without a team).
  bool InTeamRoom() const;
  std::string CurrentRoomName() const;
  void Type(const std::string& field, const std::string& text);
  void Level();
  /// Takes a light in hand, or first aid, through the bag; true while it is busy with that.
  bool Inventory(engine::GameObject& character);
  /// Opens the bag and uses or equips the first slot holding `item`.
  bool UseFromBag(const std::string& item, const char* button);
  /// Opens the pause menu, then presses its leave button.
  void LeaveThroughPause();
  /// Deals with a panel of the pause menu's canvas that lies over the death screen: closes the
  /// host-left notice, and a pause menu opened just before dying (or leaves through it when it
  /// was on its way out); true when it pressed something.
  bool CloseCoveringPanel();
  void ChooseGoal(engine::GameObject& character);
  void Pursue(engine::GameObject& character);
  /// Deals with the nearest monster (faces, fights or flees it); true while that takes the
  /// bot's hands this frame.
  bool MeetMonsters(engine::GameObject& character);
  /// Makes for a hiding spot it reaches before `m` does; true when it has one.
  bool StartHiding(const Threat& m, engine::Vector3 pos);
  /// Going into hiding, in it, or coming out; true while that takes the bot.
  bool Hiding(engine::GameObject* character);
  /// Holds up a burning light to the ghost until it burns.
  bool FaceGhost(const Threat& m, engine::Vector3 pos);
  /// Aims `weapon` at a beast from outside its reach; true (it takes the bot's hands).
  bool Fight(const Threat& m, engine::Vector3 pos, const char* weapon);
  /// Walks away from the monster (running when `run`), as a goal of its own; false.
  bool Flee(const Threat& m, engine::Vector3 pos, bool run);
  /// Steps back from a monster while keeping the view on it.
  void BackOff(engine::Vector3 pos);
  /// A way about `distance` metres off, leading away from the monsters in sight; empty when
  /// there is none.
  std::vector<engine::Vector3> AwayPath(engine::Vector3 from, float distance);
  /// Whether walking from `from` to `to` keeps clear of every monster in sight.
  bool Clear(engine::Vector3 from, engine::Vector3 to) const;
  /// The weapon in the bag that wins against `t`, or null.
  const char* WeaponFor(const Threat& t);
  /// Rounds loaded and spare, as the ammunition display shows them; -1 when the pistol is not held.
  int PistolRounds() const;
  /// Whether the light in hand burns.
  bool LightBurning() const;
  /// What is left of the light in hand, as its time bar shows it (0 to 1); -1 without one.
  float LightLeft() const;
  /// Turns the view toward a point, unless it is already within `tolerance` degrees.
  void FaceTowards(engine::Vector3 target, float tolerance = 3.f);
  /// Picks a far point of the mesh to look around at; false when none can be reached.
  bool Explore(engine::Vector3 from);
  /// Walks toward `to`; with `turn`, it also looks where it goes.
  void Walk(engine::Vector3 from, engine::Vector3 to, bool turn = true);
  void Act(engine::GameObject& character);
  bool GoalDone() const;
  void Credit(const Goal& goal);
  void NoteProgress();
  /// Whether other players are in this client's room.
  bool OthersInRoom() const;
  void ReadStatus(engine::GameObject* character);
  /// The named object, found once and kept while it lasts.
  engine::GameObject* Known(engine::Handle<engine::GameObject>& seen, const char* name);
  float now() const;

  engine::World* world_;
  Gestures* gestures_;
  BotHands hands_;
  PathPlanner planner_;
  BotOptions options_;
  std::mt19937 dice_;
  BotStats stats_;
  ProgressListener onProgress_;
  BotHands::ClickListener onClick_;
  TypeListener onType_;

  // Team play.
  std::string teamCode_;
  bool teamStarted_ = false, teamGaveUp_ = false;
  float teamWaitSince_ = -1;
  int teamJoinFailures_ = 0;

  // Front end.
  long frame_ = 0;
  float nextUiAction_ = 0;
  int lobbyErrors_ = 0;
  bool wantsRestart_ = false;
  bool leaving_ = false, left_ = false;
  bool inLevel_ = false;

  // Level.
  engine::Handle<engine::GameObject> dieCanvas_, bagPanel_, expCounter_;
  Bag bag_;
  bool hasGoal_ = false;
  Goal goal_;
  std::vector<engine::Vector3> path_;
  std::size_t corner_ = 0;
  float nextPlan_ = 0;
  float bestDistance_ = 1e9f;
  int tapTries_ = 0, aimTries_ = 0;
  float closerSince_ = 0;
  float nextThreatCheck_ = 0;
  bool fighting_ = false;
  ThreatWatch threats_;
  std::vector<Threat> around_;  // the monsters in sight at the last look
  // Hiding in a locker or wardrobe.
  engine::Handle<game::Hiding_System> hideSpot_;
  bool hidden_ = false;
  float hideSince_ = 0, nextHideAllowed_ = 0, nextHidePlan_ = 0;
  std::vector<engine::Vector3> hidePath_;
  std::size_t hideCorner_ = 0;
  bool pistolDry_ = false;
  engine::Handle<engine::GameObject> foe_;  // the monster it fights
  bool fightingFoe_ = false, foeIsGhost_ = false;
  std::vector<engine::Vector3> retreat_;
  std::size_t retreatCorner_ = 0;
  float nextRetreatPlan_ = 0;
  float nextTap_ = 0;
  struct Avoided {
    engine::Handle<engine::GameObject> object;
    float until;
  };
  std::vector<Avoided> avoided_;
  engine::Vector3 lastPosition_;
  bool hasLastPosition_ = false;
  engine::Vector3 stuckFrom_;
  float stuckSince_ = 0;
  int stuckCount_ = 0;
  float sideStepUntil_ = 0;
  float sideStep_ = 1;
  // Bag use: a small sequence of taps (open, slot, button).
  std::string bagItem_;
  const char* bagButton_ = nullptr;
  int bagStep_ = 0;
  float nextBagCheck_ = 0;
  int bagAttempts_ = 0;
  // Status for the progress line.
  bool dead_ = false;
  bool revivePressed_ = false;
  int revivePresses_ = 0, closePresses_ = 0, leavePresses_ = 0;
  /// Leaving the level through the pause menu to come back in (dead for good, or fallen out).
  bool rejoin_ = false;
  float noCharacterSince_ = -1;
  float watchingSince_ = -1;  // out of revivals, watching the others play on
  int health_ = 0;
  std::string held_;
  std::string doing_ = "starting";
};

}  // namespace lanterns::bots
