// The settings panel's desktop rows in the real menu, driven by the mouse and keyboard a person
// uses: a key given to an action (and traded when another action had it), the window rows, and
// all of it read back at the next start.
#include <gtest/gtest.h>

#include "apps/lanterns/desktop/desktop_input.h"
#include "apps/lanterns/desktop/frame_pacer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/frontend/display_settings.h"
#include "game/frontend/key_bindings.h"
#include "tests/apps/app_fixture.h"
#include "tests/apps/sdl_events.h"
#include "tests/engine/temp_dir.h"

namespace lanterns {
namespace {

constexpr const char* kPanel = "Canvas/SettingsPanel/";

class DesktopSettings : public test::RealContentRun {
 protected:
  /// A start of the game with the profile in `dir_`, at the settings panel in English.
  void Start() {
    interp.reset();
    session.reset();
    SessionOptions o;
    o.seed = 1;
    o.profileDir = dir_.path().string();
    session = std::make_unique<Session>(o, test::RealContent(), out, err);
    session->Step();
    interp = std::make_unique<Interpreter>(*session, out, err);
    in = std::make_unique<DesktopInput>(w());
    in->SetWindowSize(1280, 720, 1280, 720);
    ASSERT_EQ(Run("pref set IsNewPlayer int 1\npref set ChooseLanguage int 1\npref set Language string Eng\n"
                  "scene Menu\nseconds 0.5\n"),
              kExitOk)
        << err.str();
    Click("Canvas/MainMenu/SettingsButton");
  }
  void TearDown() override {
    interp.reset();
    session.reset();  // writes the profile before its folder goes
  }
  engine::World& w() { return session->world(1); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      in->BeforeFrame();
      session->Step();
    }
  }
  /// A left click at window point `p` (y counted from the bottom, as the world counts).
  void ClickAt(engine::Vector2 p) {
    int x = static_cast<int>(p.x), y = 720 - static_cast<int>(p.y);
    in->Handle(test::MouseButton(true, x, y));
    Frames(1);
    in->Handle(test::MouseButton(false, x, y));
    Frames(2);
  }
  void Click(const std::string& path) {
    engine::GameObject* go = w().Find(path);
    ASSERT_NE(go, nullptr) << path;
    ClickAt(engine::RectTransform::RectOf(*go).center());
  }
  void Press(SDL_Keycode key) {
    in->Handle(test::KeyEvent(true, key));
    Frames(1);
    in->Handle(test::KeyEvent(false, key));
    Frames(1);
  }
  std::string TextOf(const std::string& path) {
    engine::GameObject* go = w().Find(path);
    return go ? go->GetComponent<engine::Text>()->text : "<no " + path + ">";
  }
  std::string KeyShown(const std::string& action) { return TextOf(kPanel + action + "Key/Caption"); }

  test::TempDir dir_;
  std::unique_ptr<DesktopInput> in;
};

TEST_F(DesktopSettings, AKeyPressedAfterItsRowIsTheActionsKeyAndATakenOneIsTraded) {
  Start();
  EXPECT_EQ(KeyShown("Jump"), "Space");
  EXPECT_EQ(KeyShown("Run"), "Shift");
  Click(std::string(kPanel) + "JumpKey");
  EXPECT_EQ(KeyShown("Jump"), "Press a key");
  Press(SDLK_f);
  EXPECT_EQ(KeyShown("Jump"), "F");
  EXPECT_EQ(w().prefs().GetString("KeyJump"), "F");

  // Shift's action takes F: the jump gets Shift back in exchange, and the note says so.
  Click(std::string(kPanel) + "RunKey");
  Press(SDLK_f);
  EXPECT_EQ(KeyShown("Run"), "F");
  EXPECT_EQ(KeyShown("Jump"), "Shift");
  EXPECT_EQ(TextOf(std::string(kPanel) + "KeyNote"), "JUMP is now Shift");

  // Return (which sends a chat line) is not taken; Escape leaves the row as it was.
  Click(std::string(kPanel) + "CrawlKey");
  Press(SDLK_RETURN);
  EXPECT_EQ(KeyShown("Crawl"), "Press a key");
  Press(SDLK_ESCAPE);
  EXPECT_EQ(KeyShown("Crawl"), "C");
  Press(SDLK_x);
  EXPECT_EQ(KeyShown("Crawl"), "C") << "a row stops waiting once answered";

  // A row left waiting takes no key once the panel is shut.
  Click(std::string(kPanel) + "CrawlKey");
  Click(std::string(kPanel) + "BackButton");
  Press(SDLK_z);
  EXPECT_EQ(game::KeyOf(w().prefs(), game::KeyAction::Crawl), engine::KeyCode::C);
}

TEST_F(DesktopSettings, TheKeysComeBackAtTheNextStartAndWorkInTheLevel) {
  Start();
  Click(std::string(kPanel) + "JumpKey");
  Press(SDLK_f);
  Start();  // the game closed and opened again
  EXPECT_EQ(KeyShown("Jump"), "F");
  ASSERT_EQ(Run("solo\nseconds 2\n"), kExitOk) << err.str();
  engine::GameObject* jumpObject = w().Find("JumpButton");
  ASSERT_NE(jumpObject, nullptr);
  auto* jump = jumpObject->GetComponent<engine::Button>();
  in->Handle(test::KeyEvent(true, SDLK_SPACE));
  Frames(1);
  EXPECT_FALSE(jump->isPressed()) << "Space jumps no more";
  in->Handle(test::KeyEvent(false, SDLK_SPACE));
  in->Handle(test::KeyEvent(true, SDLK_f));
  Frames(1);
  EXPECT_TRUE(jump->isPressed()) << "F jumps";
  in->Handle(test::KeyEvent(false, SDLK_f));
  Frames(1);
  EXPECT_FALSE(jump->isPressed());
}

TEST_F(DesktopSettings, TheWindowRowsStoreWhatTheyShowAndShowItAgainAtTheNextStart) {
  Start();
  EXPECT_EQ(TextOf(std::string(kPanel) + "FullscreenButton/Caption"), "Off");
  Click(std::string(kPanel) + "FullscreenButton");
  EXPECT_EQ(TextOf(std::string(kPanel) + "FullscreenButton/Caption"), "On");
  Click(std::string(kPanel) + "VsyncButton");
  Click(std::string(kPanel) + "VsyncButton");
  EXPECT_EQ(TextOf(std::string(kPanel) + "VsyncButton/Caption"), "Off");
  // The size list opens under the drop-down; its third entry is 1920x1080.
  auto* sizes = w().Find(std::string(kPanel) + "WindowSize")->GetComponent<engine::Dropdown>();
  Click(std::string(kPanel) + "WindowSize");
  ASSERT_TRUE(sizes->expanded());
  ClickAt(sizes->OptionRect(2).center());
  EXPECT_EQ(w().prefs().GetString("WindowSize"), "1920x1080");
  EXPECT_EQ(w().prefs().GetInt("Fullscreen"), 1);
  EXPECT_EQ(w().prefs().GetInt("VSync"), 0);

  Start();
  EXPECT_EQ(TextOf(std::string(kPanel) + "WindowSize/Caption"), "1920×1080");
  EXPECT_EQ(TextOf(std::string(kPanel) + "FullscreenButton/Caption"), "On");
}

TEST(StoredBindings, DamagedOrClashingStoredKeysReadAsTheDefaultsThatAreStillFree) {
  struct Case {
    const char* jump;
    const char* run;
    engine::KeyCode jumpReads, runReads;
  };
  using K = engine::KeyCode;
  for (Case c : {Case{"F", "F", K::F, K::LeftShift},  // the later of two clashing actions gets its own default
                 Case{"Escape", "", K::Space, K::LeftShift},  // a reserved key is never read back
                 Case{"Hyper", "Space", K::Space, K::LeftShift},  // Run's stored Space is taken by Jump's default
                 Case{"LeftShift", "Space", K::LeftShift, K::Space}}) {  // a trade, read back as stored
    SCOPED_TRACE(std::string(c.jump) + " / " + c.run);
    engine::Log log;
    engine::Preferences p(log);
    p.SetString("KeyJump", c.jump);
    if (*c.run) p.SetString("KeyRun", c.run);
    auto keys = game::BoundKeys(p);
    EXPECT_EQ(keys[static_cast<int>(game::KeyAction::Jump)], c.jumpReads);
    EXPECT_EQ(keys[static_cast<int>(game::KeyAction::Run)], c.runReads);
    for (std::size_t i = 0; i < keys.size(); ++i)
      for (std::size_t j = i + 1; j < keys.size(); ++j)
        if (keys[i] != K::None) {
          EXPECT_NE(keys[i], keys[j]) << "no key does two things";
        }
  }
}

TEST(StoredWindow, OnlyASensibleSizeIsTaken) {
  EXPECT_EQ(game::ParseWindowSize("1600x900"), (game::WindowSize{1600, 900}));
  EXPECT_EQ(game::ParseWindowSize("1920×1080"), (game::WindowSize{1920, 1080}));
  for (const char* bad : {"", "1600", "1600x", "x900", "1600x900x2", "10x10", "99999x900", "-1280x720"})
    EXPECT_FALSE(game::ParseWindowSize(bad)) << bad;
}

TEST(FramePacing, FramesStartNoSoonerThanTheTargetAllowsAndALateOneIsNotCaughtUp) {
  using namespace std::chrono_literals;
  FramePacer pacer;
  auto t = FramePacer::Clock::time_point{} + 1s;
  EXPECT_EQ(pacer.WaitBefore(t, 60), 0ns) << "the first frame starts at once";
  auto period = std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(1.0 / 60));
  EXPECT_EQ(pacer.WaitBefore(t + 4ms, 60), period - 4ms) << "a quick frame waits for the rest of its sixtieth";
  auto late = t + period + 50ms;
  EXPECT_EQ(pacer.WaitBefore(late, 60), 0ns);
  EXPECT_EQ(pacer.WaitBefore(late + 1ms, 60), period - 1ms) << "after a stall the schedule starts again from it";
  FramePacer unset;
  unset.WaitBefore(t, -1);
  EXPECT_EQ(unset.WaitBefore(t, -1), period) << "no target is the desktop's own 60";
}

}  // namespace
}  // namespace lanterns
