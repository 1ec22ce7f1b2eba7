// The school level's items with the game's own content: client 1 takes the torch the host
// placed, holds it, and client 2 sees it in client 1's hand; client 1's inventory survives a
// restart of its world, in the level and in the menu's panel.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/prefs/sqlite_preferences.h"
#include "engine/render/look.h"
#include "engine/render/scene_frame.h"
#include "game/common/local_player.h"
#include "game/items/character_items.h"
#include "game/items/hand_rig.h"
#include "game/items/inventory.h"
#include "game/items/item.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "net/network_view.h"
#include "tests/engine/temp_dir.h"
#include "tests/game/game_room.h"

namespace {

using gametest::GameRoom;

game::Inventory* LevelPanel(engine::World& w) {
  for (auto* p : w.FindObjectsOfType<game::Inventory>(true))
    if (!p->_isMenu) return p;
  return nullptr;
}

game::Item* Named(engine::World& w, const std::string& name) {
  engine::GameObject* go = w.Find(name);
  return go ? go->GetComponent<game::Item>() : nullptr;
}

TEST(SchoolItems, ATorchTakenByOneClientHangsInItsHandOnTheOtherAndOutlivesARestart) {
  lanterns::test::TempDir dir;
  std::string prefsFile = (dir.path() / "prefs.sqlite").string();
  {
    GameRoom r(2);
    r.w(1).prefs().SetBackend(engine::MakeSqlitePreferences(prefsFile));
    r.Gather("torch");
    r.levels(0).LoadLevel(3);
    ASSERT_TRUE(r.InLevelWith(0, 2, 20));
    ASSERT_TRUE(r.InLevelWith(1, 2, 20));
    ASSERT_TRUE(r.Until([&] { return Named(r.w(1), "Torch(Clone)") && Named(r.w(1), "Torch(Clone)")->IsCollectable; }));
    r.Seconds(0.5f);

    // Client 1 (the second world) takes the torch: it is gone on both.
    engine::GameObject* me = game::FindLocalPlayer(r.w(1));
    auto* store = me->GetComponent<game::CharacterItems>();
    ASSERT_TRUE(store->loaded());
    engine::Handle<game::Item> torch = Named(r.w(1), "Torch(Clone)");
    engine::Handle<game::Item> hostTorch = Named(r.w(0), "Torch(Clone)");
    store->AddItem(torch.get());
    ASSERT_TRUE(r.Until([&] { return !torch && !hostTorch; }));
    EXPECT_EQ(store->GetItemSlot(0)->Item->ItemName, "Torch");
    EXPECT_EQ(store->GetItemSlot(0)->TimeLeft, 600);

    // It holds the torch; the host sees it in that player's hand.
    game::Inventory* panel = LevelPanel(r.w(1));
    ASSERT_NE(panel, nullptr);
    panel->SelectSlot(panel->_slots[0].get());
    panel->EquipSlot();
    game::Item* held = panel->HeldItem();
    ASSERT_NE(held, nullptr);
    int heldView = held->GetComponent<net::NetworkView>()->viewID();
    int holderView = me->GetComponent<net::NetworkView>()->viewID();
    ASSERT_TRUE(r.Until([&] { return r.rep(0).FindView(heldView) != nullptr; }));
    r.Seconds(0.5f);
    game::HandRig onHost;
    ASSERT_TRUE(game::FindHandRigOfView(r.w(0), holderView, onHost));
    engine::Transform* copy = r.rep(0).FindView(heldView)->transform();
    EXPECT_EQ(copy->parent(), onHost.hand());
    EXPECT_LT((copy->position() - onHost.hand()->position()).magnitude(), 0.1f);
    // And draws it there: a part of the torch's model, in that part's colour, at the hand.
    engine::GameObject* model = nullptr;
    for (engine::Transform* c : copy->children())
      if (c->gameObject()->name() == "Model") model = c->gameObject();
    ASSERT_NE(model, nullptr);
    std::vector<engine::Look*> parts = model->GetComponentsInChildren<engine::Look>();
    ASSERT_FALSE(parts.empty());
    engine::SceneFrame frame = engine::BuildSceneFrame(r.w(0), 1280, 720);
    auto drawn = std::find_if(frame.instances.begin(), frame.instances.end(), [&](const engine::DrawInstance& d) {
      engine::Vector3 at{d.model[12], d.model[13], d.model[14]};
      return d.color == parts.front()->color && (at - onHost.hand()->position()).magnitude() < 0.5f;
    });
    ASSERT_NE(drawn, frame.instances.end());
    EXPECT_LT(engine::Vector3(drawn->model[4], drawn->model[5], drawn->model[6]).magnitude(), 0.6f) << "hand-sized";
    r.w(1).prefs().Save();
  }
  // Client 1 starts again with the same profile: the menu's panel and the level's store agree.
  GameRoom again(1);
  again.w().prefs().SetBackend(engine::MakeSqlitePreferences(prefsFile));
  again.w().LoadScene("Menu");
  again.h.Frames(3);
  game::Inventory* menu = nullptr;
  for (auto* p : again.w().FindObjectsOfType<game::Inventory>(true))
    if (p->_isMenu) menu = p;
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->_slots[0]->Item, nullptr);
  EXPECT_EQ(menu->_slots[0]->Item->ItemName, "Torch");
  again.Solo();
  ASSERT_TRUE(again.InLevelWith(0, 1, 20));
  again.h.Frames(3);
  auto* store = game::FindLocalPlayer(again.w())->GetComponent<game::CharacterItems>();
  ASSERT_NE(store->GetItemSlot(0)->Item, nullptr);
  EXPECT_EQ(store->GetItemSlot(0)->Item->ItemName, "Torch");
  for (int s = 1; s < store->slotCount(); ++s) EXPECT_TRUE(store->GetItemSlot(s)->empty()) << s;
}

}  // namespace
