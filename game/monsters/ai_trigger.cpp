/*
 * Answers a player's crossing of a volume by clearing the ghosts, then bringing one back. Entry
 * passes the host test before anything is sent, and Drop then runs on each client; exit starts
 * MoveTank wherever the contact is seen, and spawn2 makes the host test after the wait. The
 * derived classes differ only in the point list they lend to spawn2.
 */
#include "game/monsters/ai_trigger.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/monsters/spawn_monsters.h"
#include "net/network_view.h"
#include "net/room_client.h"

namespace game {

void AiTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player") || !net::RoomSession::Of(world()).IsHost()) return;
  net::Call<&AiTrigger::Drop>(*this, net::RemoteTarget::All);
}

void AiTrigger::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("Player")) StartCoroutine(MoveTank());
}

// Each exit starts its own timer, so two players leaving bring two ghosts.
engine::Coroutine AiTrigger::MoveTank() {
  co_await engine::WaitForSeconds(1.f);
  spawn2();
}

void AiTrigger::Drop() {
  for (engine::GameObject* ghost : world().FindGameObjectsWithTag("Ghost")) world().Destroy(ghost);
}

void AiTrigger::spawn2() {
  engine::World& w = world();
  auto& rc = net::RoomSession::Of(w);
  if (!rc.IsHost()) return;
  const auto* points = Points();
  if (!points || points->empty()) {
    w.log().Warning(name() + ": no ghost points");
    return;
  }
  // Range leaves out its upper end: three points give k from 0 to 2, so the index fits the list.
  const int k = w.random().Range(0, static_cast<int>(points->size()));
  const engine::Transform* at = (*points)[static_cast<std::size_t>(k)].get();
  if (!at || i < 0 || i >= static_cast<int>(AllCharacters.size())) {
    w.log().Warning(name() + ": no ghost template or point");
    return;
  }
  controller = net::Replication::Of(w).Instantiate(AllCharacters[static_cast<std::size_t>(i)].name, at->position(), at->rotation());
}

const std::vector<engine::Handle<engine::Transform>>* aitrigger1::Points() const {
  auto* set = SpawnGameManagerMonster::Instance(world());
  return set ? &set->spawnPoints : nullptr;
}

const std::vector<engine::Handle<engine::Transform>>* aitrigger2::Points() const {
  auto* set = SpawnGameManagerMonster::Instance(world());
  return set ? &set->spawnPoints2 : nullptr;
}

}  // namespace game
