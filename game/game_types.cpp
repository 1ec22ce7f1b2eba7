/*
 * Fills the engine's type registry with the game's component types, and can list the names of just
 * those types. Both entry points run the same list of group registrations: RegisterGameTypes
 * against the process-wide registry, GameTypeNames against a temporary one. GameTypeNames performs
 * the process-wide registration itself, so it needs no earlier call.
 */
#include "game/game_types.h"

#include <mutex>

#include "engine/core/reflection.h"
#include "engine/engine_types.h"
#include "game/chat/register_chat.h"
#include "game/common/register_common.h"
#include "game/death/register_death.h"
#include "game/frontend/register_frontend.h"
#include "game/items/register_items.h"
#include "game/level/register_level.h"
#include "game/lobby/register_lobby.h"
#include "game/meta/register_meta.h"
#include "game/monsters/register_monsters.h"
#include "game/player/register_player.h"
#include "game/rooms/register_rooms.h"
#include "game/services/register_services.h"
#include "game/weapons/register_weapons.h"
#include "net/net_types.h"

namespace game {

namespace {
void RegisterInto(engine::TypeRegistry& r) {
  RegisterCommonTypes(r);
  RegisterPlayerTypes(r);
  RegisterItemTypes(r);
  RegisterWeaponTypes(r);
  RegisterMonsterTypes(r);
  RegisterLevelTypes(r);
  RegisterDeathTypes(r);
  RegisterRoomTypes(r);
  RegisterLobbyTypes(r);
  RegisterChatTypes(r);
  RegisterMetaTypes(r);
  RegisterFrontendTypes(r);
  RegisterServiceTypes(r);
}
}  // namespace

void RegisterGameTypes() {
  engine::RegisterEngineTypes();
  net::RegisterNetTypes();
  static std::once_flag once;
  // Concurrent callers wait here until the first has finished, so RegisterGameTypes returns only
  // once the game's types are in.
  std::call_once(once, [] { RegisterInto(engine::TypeRegistry::Global()); });
}

std::vector<std::string> GameTypeNames() {
  RegisterGameTypes();  // bases are looked up in the process's registry
  engine::TypeRegistry own;  // only the game's registrations land here
  RegisterInto(own);
  std::vector<std::string> names;
  // The names are copied into strings, as own is destroyed on return.
  for (const engine::TypeInfo* t : own.All()) names.push_back(t->name);
  return names;
}

}  // namespace game
