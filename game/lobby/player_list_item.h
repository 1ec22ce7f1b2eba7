#pragma once
// One entry of the room's player list: the player's nickname, gone when that player or this
// client leaves the room.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "net/room_callbacks.h"
#include "net/room_types.h"

namespace engine {
class Text;
}

namespace game {

class PlayerListItem : public engine::Component, public net::RoomCallbacks {
 public:
  /// The nickname, a rich-text label (content); the name's markup is shown as text.
  engine::Handle<engine::Text> text;
  /// The player shown.
  net::Player player;

  void SetUp(const net::Player& p);
  void OnPlayerLeftRoom(const net::Player& other) override;
  void OnLeftRoom() override;
  static void Register(engine::TypeBuilder<PlayerListItem>& t);
};

}  // namespace game
