#pragma once
// Death tests' room: players in the school level, each client's own character and its death
// component, and the death screen's pieces as every client sees them.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/death/canvasdie.h"
#include "game/death/diepanel.h"
#include "net/network_view.h"
#include "platform/npc/player_health.h"
#include "tests/game/game_room.h"

namespace gametest {

/// Client i's own character (its view is mine, whatever its tag).
inline engine::GameObject* Own(GameRoom& r, int i) {
  for (auto* d : r.w(i).FindObjectsOfType<game::diepanel>())
    if (d->PV && d->PV->IsMine()) return d->gameObject();
  return nullptr;
}
inline game::diepanel* Die(GameRoom& r, int i) { return Own(r, i)->GetComponent<game::diepanel>(); }
inline npc::PlayerHealth* HealthOf(GameRoom& r, int i) { return Own(r, i)->GetComponent<npc::PlayerHealth>(); }

/// The notice line tagged `tag` on client i.
inline engine::Text* Line(GameRoom& r, int i, const char* tag) {
  engine::GameObject* go = r.w(i).FindWithTag(tag);
  return go ? go->GetComponent<engine::Text>() : nullptr;
}
inline bool NoticeShown(GameRoom& r, int i) {
  for (const char* tag : {"textplayer", "textplayer1", "textplayer2"})
    if (!Line(r, i, tag) || !Line(r, i, tag)->enabled()) return false;
  return true;
}
inline bool DeathScreenShown(GameRoom& r, int i) {
  engine::GameObject* screen = r.w(i).Find("CanvasDie");
  return screen && screen->GetComponent<engine::Canvas>()->enabled();
}
inline game::canvasdie* Screen(GameRoom& r, int i) {
  return r.w(i).Find("CanvasDie")->GetComponent<game::canvasdie>();
}

/// One player alone in the school level (the solo way in).
struct SoloInLevel : ::testing::Test {
  void SetUp() override {
    r.Solo(0);
    ASSERT_TRUE(r.InLevelWith(0, 1));
    r.Seconds(0.2f);
  }
  engine::World& w() { return r.w(0); }
  /// A monster of kind `tag` takes the rest of the player's health.
  void Kill(const std::string& tag = "Rat") { HealthOf(r, 0)->TakeDamage(npc::PlayerHealth::kMaxHit, tag); }
  GameRoom r{1, 5};
};

}  // namespace gametest
