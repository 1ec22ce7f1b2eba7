#pragma once
// The menu scene of the game's own content in one world, and the ways a player reaches its
// screens: the menu manager opens a panel by name, controls are found by path.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/frontend/menu_manager.h"
#include "tests/game/game_room.h"
#include "tests/support/harness.h"

namespace metatest {

inline constexpr float kFrame = 1.f / 60.f;

struct MenuScene {
  lanterns::test::Harness h;
  engine::World& w;

  explicit MenuScene(std::uint64_t seed = 1) : h(1, seed, gametest::Content()), w(h.world()) {}

  /// Loads the menu with whatever the preference store holds now.
  void Load() {
    w.LoadScene("Menu");
    h.Step(kFrame);
    h.Step(kFrame);
  }
  void Step() { h.Step(kFrame); }
  void Seconds(float s) { h.Seconds(s, kFrame); }
  /// Opens a menu panel the way the main menu's buttons do.
  void Open(const std::string& panel) {
    ASSERT_NE(game::MenuManager::Instance(w), nullptr);
    game::MenuManager::Instance(w)->OpenMenu(panel);
    Step();
  }
  engine::GameObject* At(const std::string& path) const {
    engine::GameObject* go = w.Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go;
  }
  engine::Text* TextAt(const std::string& path) const {
    engine::GameObject* go = At(path);
    return go ? go->GetComponent<engine::Text>() : nullptr;
  }
  engine::Button* ButtonAt(const std::string& path) const {
    engine::GameObject* go = At(path);
    return go ? go->GetComponent<engine::Button>() : nullptr;
  }
};

/// The main menu's screens: the button that opens each, its panel, and the button that closes it.
struct MenuScreen {
  const char* button;
  const char* panel;
  const char* back;
};
inline constexpr MenuScreen kMenuScreens[] = {
    {"Canvas/MainMenu/SkinsButton", "MetaCanvas/SkinShop", "MetaCanvas/SkinShop/AcceptButton"},
    {"Canvas/MainMenu/WheelButton", "MetaCanvas/Wheel", "MetaCanvas/Wheel/BackButton"},
    {"Canvas/MainMenu/StoreButton", "MetaCanvas/Store", "MetaCanvas/Store/BackButton"},
    {"Canvas/MainMenu/SettingsButton", "Canvas/SettingsPanel", "Canvas/SettingsPanel/BackButton"},
};

}  // namespace metatest
