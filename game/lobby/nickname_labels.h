#pragma once
// Where nicknames show: the local nickname on the menu and lobby screens, the owner's name
// over each other player's character, and a character part named after its actor number.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "net/room_callbacks.h"

namespace engine {
class Text;
}
namespace net {
class NetworkView;
}

namespace game {

/// Every frame: the room nickname into `text` (the lobby's copy hears room callbacks).
class NickNameMenu : public engine::Component, public net::RoomCallbacks {
 public:
  engine::Handle<engine::Text> text;
  void Update() override;
  static void Register(engine::TypeBuilder<NickNameMenu>& t);
};

/// Every frame: the room nickname into `text`.
class NickNameView : public engine::Component {
 public:
  engine::Handle<engine::Text> text;
  void Update() override;
  static void Register(engine::TypeBuilder<NickNameView>& t);
};

/// The floating name over a character: hidden on the owner's own screen; elsewhere the
/// owner's nickname, its markup shown as text.
class UserName : public engine::Component {
 public:
  /// The character's network view (content).
  engine::Handle<net::NetworkView> playerPV;
  /// The name label (content).
  engine::Handle<engine::Text> text;
  void Start() override;
  static void Register(engine::TypeBuilder<UserName>& t);
};

/// Renames its object "ActorNumber N" after the owner of the network view above it.
class ChangeName : public engine::Component {
 public:
  void Start() override;
  static void Register(engine::TypeBuilder<ChangeName>& t);
};

}  // namespace game
