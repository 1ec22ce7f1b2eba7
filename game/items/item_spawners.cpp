/*
 * Fills a level with networked items when its spawner components start. Each Start returns at once
 * unless this client is the room host, then takes child transforms as spots and hands the chosen
 * ones to Place, which creates a room object at the spot's pose. Fixed items and the flashlight
 * also pass through MakeCollectable, while key spots are first tested with IsFree. Missing spots
 * or templates are logged, and the level goes on without those items.
 */
#include "game/items/item_spawners.h"

#include <string>

#include "engine/core/world.h"
#include "game/items/item.h"
#include "net/room_client.h"

namespace game {

namespace {
engine::GameObject* Place(engine::World& w, const engine::TemplateRef& tpl, engine::Transform& spot) {
  // The room's, not the host's: the items stay for the others when the host leaves.
  return net::Replication::Of(w).InstantiateRoomObject(tpl.name, spot.position(), spot.rotation());
}

// Accepts null and objects without an Item, so callers can pass on the result of Place unchecked.
void MakeCollectable(engine::GameObject* go) {
  if (Item* item = go ? go->GetComponent<Item>() : nullptr) item->Collectable();
}

// The spot object's own active flag is the marker, and placing an item leaves it as it was. Code
// that places several keys must therefore remember which spots it has used, as PlaceYellow does.
bool IsFree(engine::Transform& spot) { return !spot.gameObject()->activeSelf(); }
}  // namespace

void SpawnItems::Start() {
  engine::World& w = world();
  if (!net::RoomSession::Of(w).IsHost()) return;
  const auto& spots = transform()->children();
  for (std::size_t i = 0; i < spots.size(); ++i) {
    // Spots and templates pair up by index. With 5 spots and 3 templates, spots 0 to 2 are filled,
    // one warning names spot 3 and the loop ends; surplus templates are passed over without a
    // warning.
    if (i >= _items.size()) {
      w.log().Warning(name() + ": no item template for spot " + std::to_string(i));
      break;
    }
    engine::GameObject* go = Place(w, _items[i], *spots[i]);
    MakeCollectable(go);
    if (go) _spawnedItems.emplace_back(go);
  }
}

void SpawnItems::Register(engine::TypeBuilder<SpawnItems>& t) {
  t.field<&SpawnItems::_items>("_items").field<&SpawnItems::_spawnedItems>("_spawnedItems", engine::kDump);
}

void SpawnFlashLight::Start() {
  engine::World& w = world();
  if (!net::RoomSession::Of(w).IsHost()) return;
  int n = transform()->childCount();
  if (n < 2) {
    w.log().Warning(name() + ": needs at least two spots (the last is never used)");
    return;
  }
  // The upper bound is exclusive, so 4 spots give an index from 0 to 2. This is why at least two
  // spots are required above.
  engine::Transform* spot = transform()->GetChild(w.random().Range(0, n - 1));
  MakeCollectable(Place(w, _flashlight, *spot));
}

void SpawnFlashLight::Register(engine::TypeBuilder<SpawnFlashLight>& t) {
  t.field<&SpawnFlashLight::_flashlight>("_flashlight");
}

void SpawnKeys::Start() {
  if (!net::RoomSession::Of(world()).IsHost()) return;
  PlaceYellow();
  PlaceOne(_brownKey, _brownKeysContainer.get());
  PlaceOne(_grayKey, _grayKeysContainer.get());
}

void SpawnKeys::PlaceYellow() {
  engine::World& w = world();
  engine::Transform* c = _yellowKeysContainer.get();
  int n = c ? c->childCount() : 0;
  // Every spot but the last may be drawn; two different free ones are needed.
  std::vector<int> free;
  for (int i = 0; i + 1 < n; ++i)
    if (IsFree(*c->GetChild(i))) free.push_back(i);
  if (free.size() < 2)
    w.log().Error(name() + ": " + std::to_string(free.size()) +
                  " free yellow key spots where two are needed; placing " + std::to_string(free.size()));
  int placed = 0, last = -1;
  auto place = [&](int i) {
    Place(w, _yellowKey, *c->GetChild(i));
    last = i;
    ++placed;
  };
  // With fewer than two free spots random drawing could never finish the pair, so the zero or one
  // there is gets used directly.
  if (free.size() < 2) {
    for (int i : free) place(i);
    return;
  }
  // Draws cover all spots but the last, not just the free ones, so a taken or repeated index costs
  // a draw and is tried again. The cap keeps an unlucky run from holding up the level start.
  for (int draws = 0; placed < 2 && draws < kMaxYellowDraws; ++draws) {
    int i = w.random().Range(0, n - 1);
    if (i != last && IsFree(*c->GetChild(i))) place(i);
  }
  // Reached with work left only when the draws ran out. At most one key is down by then, so
  // comparing with `last` is enough to avoid a shared spot: with free spots 2 and 5 and a key on
  // 5, the second goes to 2.
  for (std::size_t k = 0; placed < 2 && k < free.size(); ++k)
    if (free[k] != last) place(free[k]);
}

void SpawnKeys::PlaceOne(const engine::TemplateRef& key, engine::Transform* container) {
  engine::World& w = world();
  // An unset container counts as zero spots and ends in the warning below.
  int n = container ? container->childCount() : 0;
  if (n < 2) {
    w.log().Warning(name() + ": a key container needs at least two spots (the last is never used)");
    return;
  }
  engine::Transform* spot = container->GetChild(w.random().Range(0, n - 1));
  if (IsFree(*spot)) Place(w, key, *spot);
}

void SpawnKeys::Register(engine::TypeBuilder<SpawnKeys>& t) {
  t.field<&SpawnKeys::_yellowKey>("_yellowKey")
      .field<&SpawnKeys::_brownKey>("_brownKey")
      .field<&SpawnKeys::_grayKey>("_grayKey")
      .field<&SpawnKeys::_yellowKeysContainer>("_yellowKeysContainer")
      .field<&SpawnKeys::_brownKeysContainer>("_brownKeysContainer")
      .field<&SpawnKeys::_grayKeysContainer>("_grayKeysContainer");
}

}  // namespace game
