#pragma once
// A health value the items change: the local player's (a first-aid kit heals it) and a monster
// agent's (putting the held item away restores the ghost). The character's player health and
// the monster agents implement it, or an adapter on their object does.
namespace game {

class HealthAccess {
 public:
  virtual ~HealthAccess() = default;
  /// Current health points.
  virtual float GetCurrentHealth() const = 0;
  virtual void SetCurrentHealth(float health) = 0;
  /// The health it started with: the most a heal brings it to.
  virtual float GetStartingHealth() const = 0;
};

}  // namespace game
