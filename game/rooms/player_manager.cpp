#include "game/rooms/player_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/core/game_object.h"
#include "game/common/local_player.h"
#include "game/common/preference_keys.h"
#include "game/rooms/level_spawners.h"
#include "net/network_view.h"
#include "net/room_client.h"

namespace game {

namespace {
// A point this close (across the floor) to a character is taken.
constexpr float kPointTaken = 1.f;

bool Taken(engine::World& w, const engine::Transform& point) {
  const engine::Vector3 at = point.position();
  for (engine::GameObject* c : w.FindGameObjectsWithTag(kPlayerTag)) {
    engine::Vector3 d = c->transform()->position() - at;
    if (std::fabs(d.y) > 2.f) continue;
    d.y = 0.f;
    if (d.magnitude() < kPointTaken) return true;
  }
  return false;
}

// The point a new character takes: counting on from the drawn one by this player's place in the
// room (players arriving together draw alike, and cannot see each other yet), the first that no
// character stands on; the drawn one when every point is taken.
int FreePoint(engine::World& w, const SpawnManager& spawns, int drawn, int actor) {
  const int n = spawns.count();
  if (n <= 0) return drawn;
  const int first = (drawn + std::max(actor - 1, 0)) % n;
  for (int k = 0; k < n; ++k) {
    const int index = (first + k) % n;
    if (engine::Transform* p = spawns.Point(index); p && !Taken(w, *p)) return index;
  }
  return drawn;
}
}  // namespace

void PlayerManager::Start() {
  engine::World& w = world();
  PV = GetComponent<net::NetworkView>();
  SpawnManager* spawns = SpawnManager::Instance(w);
  int a = w.random().Range(0, spawns ? spawns->count() : 0);
  if (!PV || !PV->IsMine()) return;
  i = prefs::ChosenSkin1.Get(w.prefs());

  // A player should still get into the level when the content is short of something: an
  // unknown skin falls back to skin 0 and a missing spawn point to this manager's own place.
  int skin = i;
  if (skin < 0 || skin >= static_cast<int>(AllCharacters.size())) {
    w.log().Warning("PlayerManager: no character for skin " + std::to_string(i) + ", using skin 0");
    skin = 0;
  }
  if (AllCharacters.empty()) {
    w.log().Error("PlayerManager: no character templates; this player has no character");
    return;
  }
  engine::Vector3 pos = transform()->position();
  engine::Quaternion rot = transform()->rotation();
  if (spawns) a = FreePoint(w, *spawns, a, net::RoomSession::Of(w).LocalPlayer().actorNumber);
  if (engine::Transform* point = spawns ? spawns->Point(a) : nullptr) {
    pos = point->position();
    rot = point->rotation();
  } else {
    w.log().Warning("PlayerManager: the level has no player spawn point, spawning at the origin");
  }
  controller = net::Replication::Of(w).Instantiate(AllCharacters[static_cast<std::size_t>(skin)].name, pos, rot);
  if (!controller) w.log().Error("PlayerManager: the character could not be created; this player has no character");
}

void PlayerManager::Register(engine::TypeBuilder<PlayerManager>& t) {
  t.field<&PlayerManager::PV>("PV", engine::kDump)
      .field<&PlayerManager::i>("i", engine::kDump)
      .field<&PlayerManager::AllCharacters>("AllCharacters")
      .field<&PlayerManager::controller>("controller", engine::kDump);
}

}  // namespace game
