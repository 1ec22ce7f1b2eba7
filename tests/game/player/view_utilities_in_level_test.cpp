// The small view and leaving components where the game places them: name labels that face the
// one looking, the spot that trails each player's own view, hints in the stored language, each
// skin's death switch, the level's menu scene with its solo restart, and the shop's previews
// that turn under a drag.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/media/camera.h"
#include "game/death/disable_die_scripts.h"
#include "game/level/mission_complite.h"
#include "tests/game/death/death_room.h"
#include "tests/game/level/level_fixture.h"
#include "tests/game/monsters/monster_room.h"

namespace {

using engine::Vector3;
using gametest::kFrame;

// Enters real scenes, lets them run for a short while and reads the components where the game has
// put them. Language and skin are stored as preferences before the level or menu loads, so each
// value tried gets a fresh room. Input is given as raw touches and keys, with a step between press
// and release so that both are seen. The first test alone needs two clients, as it compares what
// each of them sees.
TEST(ViewUtilities, ALabelFacesWhoeverLooksAtItAndEachClientsSpotTrailsItsOwnView) {
  leveltest::Level level{2};
  level.Stand({6, 0.05f, -1}, 0);
  level.Stand({3, 0.05f, 0.5f}, 1);
  level.Look({20, 1.6f, 1}, 1);
  level.Seconds(1.f);
  // Each client takes its turn as the viewer, and 1 - viewer is then the other player.
  for (int viewer : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "client " << viewer);
    engine::World& w = level.w(viewer);
    engine::Transform* view = level.me(viewer)->transform()->Find("ViewCamera");
    // The other player's label: its front (the reverse of its forward) points at this view.
    engine::GameObject* other = gametest::CopyOf(level.r, viewer, level.me(1 - viewer));
    ASSERT_NE(other, nullptr);
    engine::Transform* label = other->transform()->Find("NameLabel");
    Vector3 toView = (view->position() - label->position()).normalized();
    // A dot product of -1 means the label's forward points straight away from the viewer; -0.99
    // allows about 8 degrees off.
    EXPECT_LT(Vector3::Dot(label->forward(), toView), -0.99f);
    // The level's spot has caught up with this client's own view.
    engine::GameObject* spotObject = w.Find("Spot(player2)");
    ASSERT_NE(spotObject, nullptr);
    engine::Transform* spot = spotObject->transform();
    // The spot lags behind a moving view. It can be this close because nobody has moved during the
    // second run above.
    EXPECT_LT(Vector3::Distance(spot->position(), view->position()), 0.05f);
    EXPECT_GT(Vector3::Dot(spot->forward(), view->forward()), 0.99f);
  }
}

TEST(ViewUtilities, TheLockersHintIsShownInTheStoredLanguage) {
  for (const char* lang : {"Eng", "Ru", "Por", "Ukr"}) {
    SCOPED_TRACE(lang);
    gametest::GameRoom r;
    r.w().prefs().SetString("Language", lang);
    r.Solo();
    ASSERT_TRUE(r.InLevelWith(0, 1));
    gametest::Own(r, 0)->transform()->set_position({2, 0.05f, -10.5f});
    r.Seconds(0.2f);
    engine::GameObject* hint = r.w().Find("HidingHints/LockerHint");
    ASSERT_NE(hint, nullptr) << "standing in the locker shows its hint";
    // The child count includes the hidden versions, while the lookups by path below find just the
    // active one.
    ASSERT_EQ(hint->transform()->childCount(), 4u) << "one version per language";
    for (const char* each : {"Eng", "Ru", "Por", "Ukr"})
      EXPECT_EQ(r.w().Find(std::string("HidingHints/LockerHint/") + each) != nullptr, std::string(each) == lang) << each;
  }
}

TEST(ViewUtilities, EachSkinsDeathSwitchTurnsItsMissionHandlerOff) {
  for (int skin : {0, 1, 2}) {  // DisableDieScripts3, disableDieScripts, DisableDieScripts22
    SCOPED_TRACE(testing::Message() << "skin " << skin);
    gametest::GameRoom r{1, 5};
    r.w().prefs().SetInt("chosenSkin1", skin);
    r.Solo();
    ASSERT_TRUE(r.InLevelWith(0, 1));
    r.Seconds(0.2f);
    engine::GameObject* me = gametest::Own(r, 0);
    // Skins 1 and 2 have their component checked by type; skin 0 is covered by the effect checked
    // at the end.
    if (skin == 1) {
      EXPECT_NE(me->GetComponent<game::disableDieScripts>(), nullptr);
    }
    if (skin == 2) {
      EXPECT_NE(me->GetComponent<game::DisableDieScripts22>(), nullptr);
    }
    auto* missions = me->GetComponent<game::MissionComplite>();
    // The handler must be on before the death, or finding it off afterwards would prove nothing.
    ASSERT_TRUE(missions->enabled());
    // One hit of kMaxHit is enough to kill, so no second one has to be timed.
    gametest::HealthOf(r, 0)->TakeDamage(npc::PlayerHealth::kMaxHit, "Rat");
    r.Seconds(0.2f);
    EXPECT_FALSE(missions->enabled()) << "a dead player claims nothing";
  }
}

TEST(ViewUtilities, TheBackKeyOnTheDisconnectedScreenOpensTheLevelsMenuWhichPlaysTheLevelAlone) {
  gametest::GameRoom r;
  r.w().LoadScene(4);
  r.h.Frames(2, kFrame);
  r.w().input().KeyDown(engine::KeyCode::Escape);
  r.h.Step(kFrame);
  r.w().input().KeyUp(engine::KeyCode::Escape);
  r.h.Frames(2, kFrame);
  ASSERT_EQ(r.w().activeScene().name, "SchoolSceneMenu");
  // The centre is looked up at the moment of the press, so the button must already be on screen.
  auto click = [&](const char* name) {
    r.w().input().TouchDown(1, gametest::Centre(r.w(), name));
    r.h.Step(kFrame);
    r.w().input().TouchUp(1);
    r.h.Step(kFrame);
  };
  click("PlayAloneButton");
  ASSERT_TRUE(r.InLevelWith(0, 1)) << "alone in the level";
  // Playing alone still happens in a room, an offline one named "test".
  ASSERT_NE(r.rc().currentRoom(), nullptr);
  EXPECT_EQ(r.rc().currentRoom()->name, "test");
  EXPECT_TRUE(r.rc().offlineMode());

  // From the level's menu again, the main menu: the room is left and "Menu" loads.
  r.w().LoadScene("SchoolSceneMenu");
  r.h.Frames(2, kFrame);
  click("MainMenuButton");
  ASSERT_TRUE(r.Until([&] { return r.w().activeScene().name == "Menu"; }, 3.f));
  // Loading the menu is not enough; the client must also have left the offline room.
  EXPECT_FALSE(r.rc().InRoom());
}

TEST(ViewUtilities, AShopPreviewTurnsUnderADragThatStartsOnItAndOnlyThen) {
  gametest::GameRoom r;
  auto& p = r.w().prefs();  // a returning player: the language window closes into the menu
  p.SetString("Language", "Eng");
  p.SetInt("IsNewPlayer", 0);
  p.SetInt("LevelsPlayed", 1);
  r.w().LoadScene("Menu");
  r.Seconds(1.5f);
  auto click = [&](const char* name) {
    r.w().input().TouchDown(1, gametest::Centre(r.w(), name));
    r.h.Step(kFrame);
    r.w().input().TouchUp(1);
    r.h.Frames(3, kFrame);
  };
  // Clicked only when it is there, since the click needs a button to aim at.
  if (r.w().Find("OkButton")) click("OkButton");
  click("SkinsButton");
  engine::GameObject* preview = r.w().Find("Preview0");
  ASSERT_NE(preview, nullptr);
  auto drag = [&](engine::Vector2 from) {
    const float yaw = preview->transform()->eulerAngles().y;
    r.w().input().TouchDown(2, from);
    r.h.Step(kFrame);
    for (int i = 1; i <= 10; ++i) {
      // Offsets count from the starting point and not from the last move, so i = 10 ends 100 px to
      // the right.
      r.w().input().TouchMove(2, from + engine::Vector2{10.f * i, 0});
      r.h.Step(kFrame);
    }
    r.w().input().TouchUp(2);
    r.h.Frames(2, kFrame);
    // Folds the difference into -180 to 180, so crossing zero does no harm: from yaw 20 to 330 the
    // plain difference is 310, which becomes -50.
    return std::remainder(preview->transform()->eulerAngles().y - yaw, 360.f);
  };
  engine::Vector3 onScreen = engine::Camera::main(r.w())->WorldToScreenPoint(preview->transform()->position());
  EXPECT_NEAR(drag({onScreen.x, onScreen.y}), -50.f, 1.f) << "100 px at half a degree a pixel";
  // This drag runs from 300 to 200 px left of the preview's centre. Equality can be exact because
  // an untouched preview keeps the very same yaw.
  EXPECT_EQ(drag({onScreen.x - 300, onScreen.y}), 0.f) << "a drag beside it turns nothing";
}

}  // namespace
