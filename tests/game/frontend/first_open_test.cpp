/*
 * Runs FirstOpen::Check() for a player without the IsNewPlayer key and for one with it, each in a
 * fresh world of two empty scenes, and reads the outcome from the active scene's build index.
 */
#include "game/frontend/first_open.h"

#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "game/game_types.h"
#include "tests/support/harness.h"

namespace {

std::shared_ptr<engine::ContentLibrary> TwoScenes() {
  game::RegisterGameTypes();
  auto lib = std::make_shared<engine::ContentLibrary>();
  lib->AddScene(0, "Start", nlohmann::json{{"objects", nlohmann::json::array()}});
  lib->AddScene(1, "Lobby", nlohmann::json{{"objects", nlohmann::json::array()}});
  return lib;
}

TEST(FirstStartCheck, ANewPlayerGoesStraightToTheLobbyAndAReturningOneStays) {
  for (bool returning : {false, true}) {
    lanterns::test::Harness h(1, 1, TwoScenes());
    engine::World& w = h.world();
    w.LoadScene(0);
    h.Step();
    // Against its name, the key at 1 marks a returning player, who stays in scene 0.
    if (returning) w.prefs().SetInt("IsNewPlayer", 1);
    auto* check = w.CreateObject("FirstOpen")->AddComponent<game::FirstOpen>();
    check->Check();
    h.Step();
    EXPECT_EQ(w.activeScene().buildIndex, returning ? 0 : 1) << (returning ? "returning" : "new");
  }
}

}  // namespace
