// The level's run and crawl buttons, the vent hook and the local player lookup.
#include <gtest/gtest.h>

#include "engine/media/animator.h"
#include "game/common/equipment_access.h"
#include "game/common/local_player.h"
#include "game/player/crawling.h"
#include "game/player/custom_character_controller.h"
#include "game/player/running.h"
#include "net/network_view.h"
#include "tests/game/game_room.h"

namespace {

using gametest::GameRoom;

class PutAwayCounter : public engine::Component, public game::InventoryAccess {
 public:
  int putAway = 0;
  game::HeldItemAccess* GetEquipedItem() override { return nullptr; }
  void UnequipSlot() override { ++putAway; }
};

struct Buttons : ::testing::Test {
  void SetUp() override {
    r.Solo();
    ASSERT_TRUE(r.InLevelWith(0, 1));
    r.Seconds(0.2f);
    me = game::FindLocalPlayer(r.w());
    ASSERT_NE(me, nullptr);
    c = me->GetComponent<game::CustomCharacterController>();
    crawl = r.w().FindWithTag("CrawlButton")->GetComponent<game::Crawling>();
    run = r.w().Find("RunButton")->GetComponent<game::Running>();
  }
  /// One frame long enough to hold a physics step.
  void PhysicsStep() { r.h.Step(0.03f); }
  GameRoom r;
  engine::GameObject* me = nullptr;
  game::CustomCharacterController* c = nullptr;
  game::Crawling* crawl = nullptr;
  game::Running* run = nullptr;
};

TEST_F(Buttons, TheLocalPlayerIsTheTaggedCharacterThisClientOwns) {
  // A copy owned by nobody here, tagged "Player" too, is not it.
  r.w().Instantiate(*gametest::Content()->FindTemplate("Character3"), engine::Vector3{10, 0.1f, 0}, {});
  r.h.Step(gametest::kFrame);
  EXPECT_EQ(r.w().FindGameObjectsWithTag("Player").size(), 2u);
  EXPECT_EQ(game::FindLocalPlayer(r.w()), me);
  EXPECT_EQ(run->_player.get(), c);  // the run button found it on its own
}

TEST_F(Buttons, TheRunFlagIsHandedOverEveryPhysicsStep) {
  run->Run();
  PhysicsStep();
  EXPECT_TRUE(c->_isRunning);
  EXPECT_TRUE(c->anim->GetBool("Running"));
  c->SetRunning(false);  // anything else switching it off is overruled at the next step
  PhysicsStep();
  EXPECT_TRUE(c->_isRunning);
  run->StopRun();
  PhysicsStep();
  EXPECT_FALSE(c->_isRunning);
}

TEST_F(Buttons, CrawlingPutsTheHeldItemAwayAndIsReappliedWithItsDirection) {
  auto* inv = r.w().CreateObject("Inventory")->AddComponent<PutAwayCounter>();
  crawl->_inventory = inv;
  crawl->SetCrawling(true);
  EXPECT_EQ(inv->putAway, 1);
  EXPECT_TRUE(c->GetCrawling());
  crawl->CrawlBackward();
  PhysicsStep();
  EXPECT_FLOAT_EQ(c->_crawlingVertical, -1.f);
  c->SetCrawling(false, 0);  // re-applied from the button at the next physics step
  PhysicsStep();
  EXPECT_TRUE(c->GetCrawling());
  crawl->CrawlForward();
  PhysicsStep();
  EXPECT_FLOAT_EQ(c->_crawlingVertical, 1.f);
  crawl->SetCrawling(false);
  EXPECT_EQ(inv->putAway, 1);  // standing up puts nothing away
  PhysicsStep();
  EXPECT_FALSE(c->GetCrawling());
  EXPECT_FALSE(c->anim->GetBool("Crawling"));
}

TEST_F(Buttons, InsideAVentTheCrawlButtonIsHiddenAndOutsideShownAgain) {
  engine::GameObject* button = r.w().FindWithTag("CrawlButton");
  c->InVent(true);
  EXPECT_TRUE(c->GetVentCheck());
  EXPECT_FALSE(button->activeSelf());
  c->InVent(false);
  EXPECT_FALSE(c->GetVentCheck());
  EXPECT_TRUE(button->activeSelf());
}

}  // namespace
