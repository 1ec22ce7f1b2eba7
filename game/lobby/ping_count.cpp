/*
 * Copies the link's current ping into npingn on every update, then recolours and rewrites the
 * label, unless the value is exactly 100 or no label is set.
 */
#include "game/lobby/ping_count.h"

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "net/room_client.h"

namespace game {

void PingCount::Update() {
  npingn = net::Link::Of(world()).GetPing();
  if (npingn == 100 || !textn) return;
  textn->color = npingn > 100 ? engine::Color{1, 0, 0, 1} : engine::Color{0, 1, 0, 1};
  textn->text = std::to_string(npingn);
}

void PingCount::Register(engine::TypeBuilder<PingCount>& t) {
  t.field<&PingCount::npingn>("npingn", engine::kState).field<&PingCount::textn>("textn");
}

}  // namespace game
