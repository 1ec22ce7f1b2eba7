/*
 * Keeps a copy of its player and destroys its own object on the matching leave callback.
 */
#include "game/lobby/player_list_item.h"

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "game/common/rich_text.h"

namespace game {

void PlayerListItem::SetUp(const net::Player& p) {
  player = p;
  if (text) text->text = EscapeRichText(p.nickName);
}

void PlayerListItem::OnPlayerLeftRoom(const net::Player& other) {
  // Compared by actor number, because nicknames are typed freely and may repeat.
  if (other.actorNumber == player.actorNumber) world().Destroy(gameObject());
}

void PlayerListItem::OnLeftRoom() { world().Destroy(gameObject()); }

void PlayerListItem::Register(engine::TypeBuilder<PlayerListItem>& t) { t.field<&PlayerListItem::text>("text"); }

}  // namespace game
