#pragma once
// What a weapon does to the monster it hit: the damage word to the monster's agent (every
// client applies it, this one at once), a dead rat sinking out of the way, the slime's death.
#include <string>

namespace engine {
class GameObject;
}

namespace game {

class HittableMonster;

/// The agent of the living monster `obj` belongs to (on it or above it); null for anything else,
/// and for a body that is only waiting to be removed (no round or stab is spent on it).
HittableMonster* MonsterOf(engine::GameObject& obj);
/// Sends the weapon word to `obj`'s monster; a rat left at 0 health sinks 0.3 m.
void HitMonster(engine::GameObject& obj, const std::string& word);
/// The slime's death effect on every client (nothing for other monsters).
void KillSlime(engine::GameObject& obj);

}  // namespace game
