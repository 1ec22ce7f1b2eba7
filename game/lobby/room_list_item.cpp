/*
 * SetUp copies the room into the entry, so a later press joins that copy without looking the room
 * up again.
 */
#include "game/lobby/room_list_item.h"

#include "engine/ui/graphic.h"
#include "game/common/rich_text.h"
#include "game/frontend/menu_manager.h"
#include "game/lobby/launcher.h"

namespace game {

void RoomListItem::SetUp(const net::RoomInfo& room) {
  info = room;
  // Another player chose the name; it is shown, never interpreted.
  if (text) text->text = EscapeRichText(room.name);
}

void RoomListItem::OnClick() {
  // The launcher and the menu manager are looked up at each press, and either step is skipped when
  // its component is absent.
  if (Launcher* l = Launcher::Instance(world())) l->JoinRoom(info);
  if (MenuManager* m = MenuManager::Instance(world())) m->OpenMenu("loading");
}

void RoomListItem::Register(engine::TypeBuilder<RoomListItem>& t) {
  t.field<&RoomListItem::text>("text").method<&RoomListItem::OnClick>("OnClick");
}

}  // namespace game
