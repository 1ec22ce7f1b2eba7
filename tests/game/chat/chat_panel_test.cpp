// The chat toggle: showing the chat hides the buttons around it, and hiding it brings them back.
#include "game/chat/chat_panel.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "game/game_types.h"
#include "tests/support/harness.h"

namespace {

TEST(ChatPanel, OnAndOffSwapThePanelsAlphaAndTheButtons) {
  game::RegisterGameTypes();
  lanterns::test::Harness h;
  engine::World& w = h.world();
  auto* panel = w.CreateObject("ChatPanel")->AddComponent<game::ChatPanel>();
  engine::GameObject* chats = w.CreateObject("ChatsPanel");
  auto* group = chats->AddComponent<engine::CanvasGroup>();
  group->alpha = 0.f;
  panel->ChatsPanel = chats;
  std::vector<engine::GameObject*> others;
  // Pointers to members let one loop give the four fields an object each and keep those objects
  // for the checks below.
  for (auto field : {&game::ChatPanel::buttonPause, &game::ChatPanel::buttonQuestion, &game::ChatPanel::chat1,
                     &game::ChatPanel::voiceButton}) {
    others.push_back(w.CreateObject("button"));
    panel->*field = others.back();
  }
  engine::GameObject* close = w.CreateObject("chat2");
  // This button works opposite to the other four: it starts hidden, appears with the chat and goes
  // away with it.
  close->SetActive(false);
  panel->chat2 = close;

  panel->chatOn();
  EXPECT_EQ(group->alpha, 1.f);
  // Alpha alone is not enough: a visible chat must also take touches, so both values have to
  // switch together.
  EXPECT_TRUE(group->blocksRaycasts);
  for (auto* go : others) EXPECT_FALSE(go->activeSelf());
  EXPECT_TRUE(close->activeSelf());
  // Switching off must restore the starting state, including the four buttons that chatOn hid.
  panel->chatOff();
  EXPECT_EQ(group->alpha, 0.f);
  EXPECT_FALSE(group->blocksRaycasts) << "a hidden chat lets touches through";
  for (auto* go : others) EXPECT_TRUE(go->activeSelf());
  EXPECT_FALSE(close->activeSelf());

  // A panel whose scene objects are missing does nothing rather than fail.
  auto* bare = w.CreateObject("Bare")->AddComponent<game::ChatPanel>();
  // None of this panel's objects are assigned, so both calls have to cope with null references;
  // the test passes if neither crashes.
  bare->chatOn();
  bare->chatOff();
}

}  // namespace
