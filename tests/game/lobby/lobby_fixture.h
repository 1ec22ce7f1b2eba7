#pragma once
// Lobby tests' helpers: clients that open the lobby scene of the real content and press its
// buttons by name, on one in-process room server.
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "game/common/preference_keys.h"
#include "game/frontend/menu.h"
#include "game/lobby/launcher.h"
#include "tests/game/game_room.h"

namespace lobbytest {

/// Presses the active button named `name` (a path like "Canvas/room/StartGameButton" works too).
inline void Press(engine::World& w, const std::string& name) {
  engine::GameObject* go = w.Find(name);
  ASSERT_NE(go, nullptr) << name;
  auto* b = go->GetComponent<engine::Button>();
  ASSERT_NE(b, nullptr) << name;
  ASSERT_TRUE(b->Press()) << name;
}

/// The text of the label at `path`, or "<none>".
inline std::string TextAt(engine::World& w, const std::string& path) {
  engine::GameObject* go = w.Find(path);
  auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
  return t ? t->text : "<none>";
}

/// The name of the open lobby panel ("" when none is open).
inline std::string OpenPanel(engine::World& w) {
  for (game::Menu* m : w.FindObjectsOfType<game::Menu>())
    if (m->open) return m->menuName;
  return "";
}

struct Lobby {
  explicit Lobby(int n, std::uint64_t seed = 1) : r(n, seed) {}
  /// Client i as a returning player (no quick play by itself) in `language`, opening the lobby.
  void Enter(int i, const std::string& language = "Eng", bool newPlayer = false) {
    game::prefs::Language.Set(r.w(i).prefs(), language);
    if (!newPlayer) game::prefs::IsNewPlayer.Set(r.w(i).prefs(), 1);
    r.w(i).LoadScene(1);
  }
  bool InLobbyPanel(int i, const std::string& panel) {
    return r.Until([&] { return OpenPanel(r.w(i)) == panel; }, 5);
  }
  game::Launcher* launcher(int i) { return game::Launcher::Instance(r.w(i)); }
  std::string Code(int i) { return launcher(i)->roomNameInputField->text(); }
  /// Client i types `code` into the room code field and presses join.
  void JoinByCode(int i, const std::string& code) {
    Press(r.w(i), "FriendsButton");
    r.Seconds(0.05f);
    r.w(i).Find("Canvas/create room/RoomCode")->GetComponent<engine::InputField>()->set_text(code);
    Press(r.w(i), "JoinByCodeButton");
  }
  gametest::GameRoom r;
};

}  // namespace lobbytest
