// The menu's wheel and skin shop in the real game, used as a player uses them: spins paid for
// by clicking, the sector under the pointer when the wheel stops, skins chosen and chosen back.
#include <cmath>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_turn.h"
#include "engine/ui/selectable.h"
#include "game/meta/fortune_wheel.h"
#include "tests/apps/app_fixture.h"
#include "tests/game/lobby/lobby_fixture.h"

namespace lanterns {
namespace {

// Script lines that make the player a returning one with English chosen, so the captions can be
// compared with English words.
constexpr const char* kReturning =
    "pref set IsNewPlayer int 1\npref set ChooseLanguage int 1\npref set Language string Eng\n";

// Drives the game through script commands, as a player's clicks would, and reads the results from
// the live world. OpenMenu has to come first in each test, because the other helpers need its
// session.
class MenuScreensPlay : public test::RealContentRun {
 protected:
  engine::World& w() { return session->world(1); }
  void OpenMenu(int coins) {
    Make(1, 5);
    // The preferences are written before the scene command, so the menu already starts with these
    // coins and this language.
    ASSERT_EQ(Run(std::string(kReturning) + "pref set coinsFinal int " + std::to_string(coins) +
                  "\nscene Menu\nseconds 0.5\n"),
              kExitOk)
        << err.str();
  }
  void Script(const std::string& text) { ASSERT_EQ(Run(text), kExitOk) << err.str(); }
  // The rectangle's centre is passed through the object's screen turn, so a caption on the turned
  // disc is measured where it is drawn and not where its unturned layout would put it.
  engine::Vector2 ScreenCentre(engine::GameObject& go) {
    return engine::ScreenTurn::Of(go).Apply(engine::RectTransform::RectOf(go).center());
  }
  /// The sector whose caption stands nearest the pointer on screen.
  int SectorUnderPointer() {
    engine::Vector2 tip = ScreenCentre(*w().Find("MetaCanvas/Wheel/Pointer"));
    int best = -1;
    float nearest = std::numeric_limits<float>::max();
    for (int k = 0; k < 10; ++k) {
      engine::GameObject* c = w().Find("MetaCanvas/Wheel/WheelDisc/Sector" + std::to_string(k));
      if (!c) continue;
      engine::Vector2 d = ScreenCentre(*c);
      float dist = std::hypot(d.x - tip.x, d.y - tip.y);
      // On equal distances the lower index stays, because only a strictly shorter one replaces it.
      // The result is -1 if no sector is found.
      if (dist < nearest) nearest = dist, best = k;
    }
    return best;
  }
  /// The slot whose prize name the log shows last (-1: none since the log was cleared).
  int PaidSlot() {
    const game::FortuneWheel* wheel = game::FortuneWheel::Instance(w());
    // The log is walked from its newest line back, so the first match is the latest prize. A line
    // has to equal the prize name as a whole.
    for (auto it = w().log().lines().rbegin(); it != w().log().lines().rend(); ++it)
      for (std::size_t k = 0; k < wheel->_winSlots.size(); ++k)
        if (it->text == wheel->_winSlots[k].WinName) return static_cast<int>(k);
    return -1;
  }
  std::string TextAt(const std::string& path) { return lobbytest::TextAt(w(), path); }
};

TEST_F(MenuScreensPlay, AtEachOfTheTenStopsThePointerShowsTheSectorThatPays) {
  OpenMenu(0);
  Script("click WheelButton\nframes 2\n");
  engine::GameObject* disc = w().Find("MetaCanvas/Wheel/WheelDisc");
  ASSERT_NE(disc, nullptr);
  for (int k = 0; k < 10; ++k) {
    // The disc is set by hand to each tenth of a turn, which tests the drawing of the wheel apart
    // from any spin: at 108 degrees, for example, sector 3 must stand at the pointer.
    disc->transform()->set_localEulerAngles({0, 0, 36.f * k});
    EXPECT_EQ(SectorUnderPointer(), k) << "the wheel turned " << 36 * k << " degrees pays slot "
                                       << game::FortuneWheel::SectorAt(36 * k);
  }
}

// Here the game turns the wheel itself, and two separate sources have to agree: the prize named in
// the log and the caption nearest the pointer.
TEST_F(MenuScreensPlay, ClickedSpinsPayTheSectorThePointerShowsWhenTheWheelStops) {
  OpenMenu(2400);
  Script("click WheelButton\nframes 2\n");
  std::set<int> seen;
  for (int spin = 0; spin < 12; ++spin) {
    // Without this a spin that paid nothing would be credited with the prize of the one before.
    w().log().Clear();
    Script("click SpinForExp\nseconds 5\n");  // up to 99 steps of at least a frame each
    int paid = PaidSlot();
    ASSERT_GE(paid, 0) << "spin " << spin << " paid nothing";
    EXPECT_EQ(SectorUnderPointer(), paid) << "spin " << spin;
    seen.insert(paid);
  }
  // Guards against a wheel that agrees with its log only because it always stops in the same
  // place.
  EXPECT_GE(seen.size(), 4u) << "the spins stop at different sectors";
}

TEST_F(MenuScreensPlay, TheFirstSkinCanBeChosenAgainAfterAnotherWasChosen) {
  OpenMenu(5000);
  Script("click SkinsButton\nframes 2\n");
  EXPECT_EQ(TextAt("MetaCanvas/SkinShop/BuyButton/Price"), "SELECTED");
  // One click on the button both buys skin 1 and chooses it; the steps below show that choosing an
  // owned skin takes the same button.
  Script("click RightArrow\nframes 2\nclick BuyButton\nframes 2\n");
  EXPECT_EQ(w().prefs().GetInt("chosenSkin1"), 1) << "bought and chosen";
  Script("click LeftArrow\nframes 2\n");
  EXPECT_EQ(TextAt("MetaCanvas/SkinShop/BuyButton/Price"), "SELECT") << "skin 0 is no longer the chosen one";
  // The button is switched off on the chosen skin, so it has to come back once skin 0 is just
  // owned.
  EXPECT_TRUE(w().Find("MetaCanvas/SkinShop/BuyButton")->GetComponent<engine::Button>()->interactable);
  Script("click BuyButton\nframes 2\n");
  EXPECT_EQ(w().prefs().GetInt("chosenSkin1"), 0);
  EXPECT_EQ(TextAt("MetaCanvas/SkinShop/BuyButton/Price"), "SELECTED");
  Script("click RightArrow\nframes 2\n");
  EXPECT_EQ(TextAt("MetaCanvas/SkinShop/BuyButton/Price"), "SELECT") << "skin 1 is owned, not chosen";
}

}  // namespace
}  // namespace lanterns
