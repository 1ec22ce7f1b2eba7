/*
 * Creates monsters from templates at points set on the components, by way of the network
 * replication layer. SpawnMonsters places its rat and slime once, at Start; SpawnCrawler places
 * one crawler for each call to Spawn. Both go through Place, which logs a warning and creates
 * nothing if the template or point is missing. The other two types only register their spawn
 * points here.
 */
#include "game/monsters/spawn_monsters.h"

#include "net/room_client.h"

namespace game {

namespace {
// With `rotated` false the point gives only the position and the monster gets the identity
// rotation, as crawlers do.
void Place(engine::World& w, const engine::TemplateRef& tpl, const engine::Transform* at, bool rotated) {
  if (!tpl.tpl || !at) {
    w.log().Warning("monster spawn skipped: no template or point");
    return;
  }
  net::Replication::Of(w).Instantiate(tpl.name, at->position(),
                                     rotated ? at->rotation() : engine::Quaternion::identity());
}
}  // namespace

void SpawnMonsters::Start() {
  // Without this test each client that runs Start would ask for its own pair.
  if (!net::RoomSession::Of(world()).IsHost()) return;
  Place(world(), _rat, _ratPos.get(), true);
  Place(world(), _slime, _slimePos.get(), true);
}

void SpawnCrawler::Spawn() {
  const int n = static_cast<int>(_spawnPoints.size());
  // The last point is never drawn; with fewer than two points there is nowhere to go.
  if (n < 2) {
    world().log().Warning(name() + ": too few crawler points");
    return;
  }
  // The upper bound is exclusive: with 4 points k is 0, 1 or 2, and with 2 points it is 0 every
  // time.
  const int k = world().random().Range(0, n - 1);
  Place(world(), _crawler, _spawnPoints[static_cast<std::size_t>(k)].get(), false);
}

void SpawnMonsters::Register(engine::TypeBuilder<SpawnMonsters>& t) {
  t.field<&SpawnMonsters::_rat>("_rat")
      .field<&SpawnMonsters::_slime>("_slime")
      .field<&SpawnMonsters::_ratPos>("_ratPos")
      .field<&SpawnMonsters::_slimePos>("_slimePos");
}

void SpawnCrawler::Register(engine::TypeBuilder<SpawnCrawler>& t) {
  t.field<&SpawnCrawler::_crawler>("_crawler")
      .field<&SpawnCrawler::_spawnPoints>("_spawnPoints")
      .method<&SpawnCrawler::Spawn>("Spawn");
}

void SpawnGameManagerMonster::Register(engine::TypeBuilder<SpawnGameManagerMonster>& t) {
  t.field<&SpawnGameManagerMonster::spawnPoints>("spawnPoints")
      .field<&SpawnGameManagerMonster::spawnPoints2>("spawnPoints2");
}

void SpawnAI::Register(engine::TypeBuilder<SpawnAI>& t) { t.field<&SpawnAI::spawnPoints>("spawnPoints"); }

}  // namespace game
