// The game's registration: remote calls carry who may send them.
#include "game/game_types.h"

#include <gtest/gtest.h>

#include "engine/core/reflection.h"

namespace {

// Checks the registered metadata alone, with no room: each spawner type must expose SpawnGg,
// restrict its caller to the host and take no arguments.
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
  // Dereferencing the lookup directly relies on the loop above having found SpawnG2.
  EXPECT_NE(engine::TypeRegistry::Global().Find("SpawnG2")->FindField("pashalkafun"), nullptr);
}

}  // namespace
