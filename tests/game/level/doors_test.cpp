// Keys and doors in the school level, one player alone: taps within reach open a door of the
// key's colour and use up one key; other taps show panels or do nothing.
#include <gtest/gtest.h>

#include "engine/media/animator.h"
#include "engine/media/legacy_animation.h"
#include "game/level/open_door.h"
#include "game/level/try_open_door.h"
#include "tests/game/level/level_fixture.h"

namespace {

using game::KeyType;

// One player alone in a level, with helpers that read results from outside: door state, panel
// animations and log lines. A test places the player, taps a point and then compares these counts.
struct Doors : ::testing::Test {
  game::OpenDoor* door(const std::string& name) { return level.w().Find(name)->GetComponent<game::OpenDoor>(); }
  // Counts animator states, not showings: a panel that came in and went out again counts 2. The
  // shut-door panel is taken from the script's own reference, the others by their path under the
  // canvas. A panel that isn't found counts 0.
  std::size_t PanelPlays(const std::string& panel) {
    engine::GameObject* go = panel == "ShutDoorMessage" ? shutPanel().get() : level.w().Find("LevelCanvas/" + panel);
    return go ? go->GetComponent<engine::Animator>()->statesPlayed().total() : 0;
  }
  engine::Handle<engine::GameObject>& shutPanel() {
    return level.w().Find("TryOpenDoor")->GetComponent<game::TryOpenDoor>()->_message;
  }
  std::size_t LogLines(const std::string& text) {
    std::size_t n = 0;
    for (const auto& l : level.w().log().lines()) n += l.text == text;
    // Only whole lines match, so counting "Closed" does not pick up "Closed1".
    return n;
  }
  leveltest::Level level;
};

TEST_F(Doors, AKeyOpensOnlyItsColourUsingUpOneKeyAndAnOpenedDoorIgnoresTaps) {
  level.GiveKey(KeyType::Gray);
  level.GiveKey(KeyType::Yellow);
  // Two yellow keys and one gray: after one opening, one of each must be left, which tells using
  // up one key from using up all of a colour or the wrong one.
  level.GiveKey(KeyType::Yellow);
  level.Stand({7.5f, 0.05f, -1.2f});
  // Remembered while the door is shut, because the door moves when it opens; the second tap goes
  // to the same point.
  engine::Vector3 at = level.At("YellowDoor");
  engine::Vector3 before = level.w().Find("YellowDoor")->transform()->position();

  level.Tap(at);
  EXPECT_TRUE(door("YellowDoor")->_isOpen);
  EXPECT_EQ(level.Keys(KeyType::Yellow), 1);
  EXPECT_EQ(level.Keys(KeyType::Gray), 1);
  EXPECT_EQ(level.w().Find("YellowDoor")->GetComponent<engine::Animation>()->clipsPlayed().total(), 1u);
  EXPECT_GT((level.w().Find("YellowDoor")->transform()->position() - before).magnitude(), 1.5f)
      << "the open door leaves the doorway free";
  EXPECT_EQ(PanelPlays("NeedKeyMessage"), 0u);

  level.Tap(at);
  EXPECT_EQ(level.Keys(KeyType::Yellow), 1) << "an opened door takes nothing";
  EXPECT_EQ(PanelPlays("NeedKeyMessage"), 0u);
}

TEST_F(Doors, AWrongColourShowsTheNeedKeyPanelAndATapFromAfarDoesNothing) {
  level.GiveKey(KeyType::Gray);
  level.Stand({52.5f, 0.05f, -1.2f});
  level.Tap(level.At("BrownDoor"));
  EXPECT_FALSE(door("BrownDoor")->_isOpen);
  EXPECT_EQ(level.Keys(KeyType::Gray), 1);
  EXPECT_EQ(PanelPlays("NeedKeyMessage"), 1u);
  level.Seconds(5);
  EXPECT_EQ(PanelPlays("NeedKeyMessage"), 2u) << "Panel In, then Panel Out";

  // With the right key in the bag, distance is the only thing left that can keep the door shut.
  // The panel count staying at 2 shows that the far tap isn't even answered with a message.
  level.GiveKey(KeyType::Brown);
  level.Stand({52.5f, 0.05f, 0.5f});  // 2.5 units away: the ray hits, the reach does not
  level.Tap(level.At("BrownDoor"));
  EXPECT_FALSE(door("BrownDoor")->_isOpen);
  EXPECT_EQ(level.Keys(KeyType::Brown), 1);
  EXPECT_EQ(PanelPlays("NeedKeyMessage"), 2u);
}

TEST_F(Doors, OnlyTheFirstFrameOfTouchZeroCounts) {
  level.Stand({52.5f, 0.05f, -1.2f});
  engine::Vector3 target = level.At("BrownDoor");
  // The camera has to face the door before the projection, or the screen point would not lie on
  // it. The touches are then fed in by hand, since the test needs to hold one finger down while
  // another lands.
  level.Look(target);
  engine::Vector3 p = engine::Camera::main(level.w())->WorldToScreenPoint(target);
  auto& in = level.w().input();
  in.TouchDown(0, {p.x, p.y});
  level.Frames(10);  // held
  in.TouchDown(1, {p.x, p.y});  // a second finger on the door
  level.Frames(3);
  in.TouchUp(1);
  in.TouchUp(0);
  level.Frame();
  // One tap's worth: ten held frames, the second finger and both releases add nothing. Too little
  // time has passed for the panel's closing state to count.
  EXPECT_EQ(PanelPlays("NeedKeyMessage"), 1u);
}

// Taps fall at about 0, 2 and 5.2 seconds. The first and third move the player and show the panel,
// while the second only writes to the log.
TEST_F(Doors, AShutDoorPutsThePlayerAtItsHandleOnceInFiveSecondsAndLogsItsEventOnce) {
  EXPECT_FALSE(shutPanel()->activeSelf());
  engine::Vector3 handle = level.w().Find("ShutDoorWest/Handle")->transform()->position();
  level.Stand({1.2f, 0.05f, 0.4f});
  level.Tap(level.At("ShutDoorWest"));
  EXPECT_LT((level.me()->transform()->position() - handle).magnitude(), 0.3f);
  EXPECT_TRUE(shutPanel()->activeSelf()) << "the panel is shown";
  EXPECT_EQ(level.me()->GetComponent<engine::Animator>()->triggersSet().total(), 1u);
  EXPECT_EQ(PanelPlays("ShutDoorMessage"), 1u);
  EXPECT_EQ(level.analytics().Count("try_open_door"), 1u);
  EXPECT_EQ(LogLines("Closed"), 1u);

  level.Seconds(2);
  level.Tap(level.At("ShutDoorWest"));
  EXPECT_EQ(LogLines("Closed"), 2u);
  EXPECT_EQ(LogLines("Closed1"), 2u);
  EXPECT_EQ(PanelPlays("ShutDoorMessage"), 1u) << "no new panel while the first one runs";
  EXPECT_EQ(level.me()->GetComponent<engine::Animator>()->triggersSet().total(), 1u);

  level.Seconds(3.2f);  // five seconds after the first try
  level.Tap(level.At("ShutDoorWest"));
  // In and out from the first try, then in again from this one: 2 + 1 = 3.
  EXPECT_EQ(PanelPlays("ShutDoorMessage"), 3u);
  EXPECT_EQ(level.me()->GetComponent<engine::Animator>()->triggersSet().total(), 2u);
  level.Stand({34, 0.05f, -10.8f});
  // Waits out the pause between tries, so the other door is tried afresh and only the stored key
  // holds back a second event.
  level.Seconds(6);
  level.Tap(level.At("ShutDoorCloset"));
  EXPECT_EQ(level.analytics().Count("try_open_door"), 0u + 1u) << "once per device, however many doors";
  EXPECT_TRUE(level.w().prefs().HasKey("try_open_door"));
}

TEST_F(Doors, TheVentsEarlierTryUsesTheSameKeySoTheDoorLogsNothing) {
  // Stands in for an earlier try elsewhere: the key being present is enough to hold back the
  // analytics event, while the tap is still answered with its "Closed" line.
  level.w().prefs().SetInt("try_open_door", 1);
  level.Stand({1.2f, 0.05f, 0.4f});
  level.Tap(level.At("ShutDoorWest"));
  EXPECT_EQ(LogLines("Closed"), 1u);
  EXPECT_EQ(level.analytics().Count("try_open_door"), 0u);
}

}  // namespace

// How many first-aid kits client i carries.
int FirstAidKits(leveltest::Level& level, int i) {
  // Adds up amounts rather than slots, so stacked kits count in full. An empty slot has a null
  // Item, which is tested before its name is read.
  int n = 0;
  for (int s = 0; s < level.store(i)->slotCount(); ++s) {
    const game::ItemSlot* slot = level.store(i)->GetItemSlot(s);
    n += slot->Item && slot->Item->ItemName == "FirstAidSmall" ? slot->Amount : 0;
  }
  return n;
}

// The chest opens on its opener's client only, but what was taken out of it is gone for
// everyone, a player who comes into the room later included. (The tap that opens the chest
// also takes what lies in it.)
TEST(ChestContents, TakenBeforeAPlayerJoinedAreNotInTheChestForIt) {
  leveltest::Level level(2, 1, "", 1);
  const engine::Vector3 chest = level.At("YellowChest");
  for (int i : {0, 1}) {
    // Client 1 comes in only after client 0 has emptied the chest, so it never saw the kit being
    // taken and has to learn of it on joining.
    if (i == 1) level.JoinLate(1, 2);
    level.GiveKey(KeyType::Yellow, i);
    level.Stand({chest.x, 0.05f, chest.z + 1.2f}, i);
    int before = FirstAidKits(level, i);
    level.Tap(chest, i);
    level.Seconds(0.5f);
    // The spent key proves that the tap did open the chest. Without this, client 1 finding no kit
    // could simply mean a chest that stayed shut.
    EXPECT_EQ(level.Keys(KeyType::Yellow, i), 0) << "client " << i << " opened the chest";
    // Compared with the count before the tap, so kits already carried don't matter: client 0 gains
    // one, client 1 none.
    EXPECT_EQ(FirstAidKits(level, i) - before, i == 0 ? 1 : 0) << "client " << i;
    EXPECT_EQ(level.w(i).Find("FirstAidSmall"), nullptr) << "client " << i;
  }
}
