#pragma once
// One entry of the lobby's room list: shows the room's name; a press joins it.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "net/room_types.h"

namespace engine {
class Text;
}

namespace game {

class RoomListItem : public engine::Component {
 public:
  /// The room's name (content).
  engine::Handle<engine::Text> text;
  /// The room this entry stands for.
  net::RoomInfo info;

  void SetUp(const net::RoomInfo& room);
  /// The entry's button: joins the room through the lobby.
  void OnClick();
  static void Register(engine::TypeBuilder<RoomListItem>& t);
};

}  // namespace game
