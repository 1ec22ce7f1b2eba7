// The game's registration: every component content names exists, with the methods buttons and
// invokes call by name and the remote calls with who may send them.
#include "game/game_types.h"

#include <gtest/gtest.h>

#include "engine/core/reflection.h"

namespace {

TEST(GameTypes, ComponentsAreRegisteredWithTheirCallableMethods) {
  game::RegisterGameTypes();
  game::RegisterGameTypes();  // a second call is harmless
  const std::pair<const char*, std::vector<const char*>> types[] = {
      {"CustomCharacterController", {"Jump", "SetRunning", "SetFalling", "InVent"}},
      {"Running", {"Run", "StopRun"}},
      {"Crawling", {"SetCrawling", "CrawlForward", "StayInCrawl", "CrawlBackward"}},
      {"JumpButton", {"Jump"}},
      {"TurnController", {"SetPosition"}},
      {"MenuManager", {"OpenMenu", "CloseMenu"}},
      {"Menu", {"Open", "Close"}},
      {"MenuLoader", {"OnClickStart", "OnClickExit"}},
      {"FirstOpen", {"Check"}},
      {"FPSControllerCustom", {}}, {"CharacterRootSync", {}}, {"CameraControllerPanel", {}},
      {"CameraControllerPanelPlugin", {}}, {"touchpadss228", {}}, {"findcvc", {}}, {"FindTargetCamera", {}},
      {"LookTargetParser", {}}, {"RoomManager", {}}, {"PlayerManager", {}}, {"SpawnManager", {}},
      {"SpawnGameManager", {}}, {"SpawnGameManager1", {}}, {"SpawnGameManager2", {}}, {"SpawnGameManager3", {}},
      {"LoadScene", {}}, {"LoadMenuScene", {}}, {"loadme", {}}, {"DisableOnPlay", {}},
      {"DeleteSplashScreen1", {}}, {"Music", {}},
  };
  for (const auto& [name, methods] : types) {
    const engine::TypeInfo* t = engine::TypeRegistry::Global().Find(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_TRUE(t->createComponent) << name;
    for (const char* m : methods) EXPECT_NE(t->FindMethod(m), nullptr) << name << "." << m;
  }
}

TEST(GameTypes, OnlyTheRoomHostMaySendTheSpawnersCall) {
  game::RegisterGameTypes();
  for (const char* name : {"SpawnG", "SpawnG2", "SpawnG3", "SpawnG4"}) {
    const engine::TypeInfo* t = engine::TypeRegistry::Global().Find(name);
    ASSERT_NE(t, nullptr) << name;
    const engine::RpcMethodInfo* rpc = t->FindRpc("SpawnGg");
    ASSERT_NE(rpc, nullptr) << name;
    EXPECT_EQ(rpc->caller, engine::RpcCaller::Host) << name;
    EXPECT_TRUE(rpc->args.empty()) << name;
  }
  EXPECT_NE(engine::TypeRegistry::Global().Find("SpawnG2")->FindField("pashalkafun"), nullptr);
}

}  // namespace
