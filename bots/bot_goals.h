#pragma once
// What a bot can go for in the level, read from its own world as its player sees it: pages,
// items and keys on the floor, doors it holds the key for, runes, mission objects.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace lanterns::bots {

enum class GoalKind { Page, Item, Door, Rune, Mission, Explore };
const char* GoalKindName(GoalKind kind);

struct Goal {
  GoalKind kind = GoalKind::Page;
  engine::Handle<engine::GameObject> object;
  /// What the progress line shows ("page", "Torch", "YellowDoor", ...).
  std::string label;
  engine::Vector3 position;
  /// How close (horizontally, character to object) the bot must stand to act on it.
  float reach = 1.2f;
  /// Walk into it (pages) rather than tap it.
  bool touch = false;
  /// Higher goes first among goals at a similar distance.
  int priority = 0;
  /// Taken because the light in hand runs low (a battery or a spare light).
  bool refuel = false;
};

/// What the bot carries, as its bag shows it.
struct Bag {
  std::vector<std::string> items;  // item names, one per filled slot
  bool Has(const std::string& name) const;
  bool HasKey(int keyType) const;
  std::vector<int> keys;  // key colours held
  bool hasLight() const;
  int aidKits() const;
};

/// Reads the local character's item store.
Bag ReadBag(engine::World& world, engine::GameObject& character);

/// Every goal the bot could go for now, given what it carries; `lightLow` when the light in
/// hand is nearly out (or out), so a battery or a spare light comes first.
std::vector<Goal> FindGoals(engine::World& world, const Bag& bag, bool lightLow = false);

}  // namespace lanterns::bots
