// Every component type of game/lobby/; a new component of this folder is added here only.
#include "game/lobby/register_lobby.h"

#include "engine/core/reflection.h"
#include "game/lobby/launcher.h"
#include "game/lobby/launcher2.h"
#include "game/lobby/menu_buttons.h"
#include "game/lobby/nickname_labels.h"
#include "game/lobby/ping_count.h"
#include "game/lobby/player_list_item.h"
#include "game/lobby/player_name_manager.h"
#include "game/lobby/room_list_item.h"
#include "game/lobby/setregion.h"

namespace game {

// Pairs each component class with the string it is registered under. The strings are independent
// of the C++ names, so renaming a class leaves its registered name as it was until the string here
// is changed too. The class's header must be included above, since Add takes the type as a
// template argument.
void RegisterLobbyTypes(engine::TypeRegistry& r) {
  r.Add<Launcher>("Launcher");
  r.Add<RoomListItem>("RoomListItem");
  r.Add<PlayerListItem>("PlayerListItem");
  r.Add<launcher2>("launcher2");
  r.Add<MultiplayerMenu>("MultiplayerMenu");
  r.Add<MenuButton>("MenuButton");
  r.Add<setregion>("setregion");
  r.Add<PlayerNameManager>("PlayerNameManager");
  r.Add<NickNameMenu>("NickNameMenu");
  r.Add<NickNameView>("NickNameView");
  r.Add<UserName>("UserName");
  r.Add<ChangeName>("ChangeName");
  r.Add<PingCount>("PingCount");
}

}  // namespace game
