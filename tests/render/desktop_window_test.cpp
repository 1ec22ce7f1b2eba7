// The desktop window itself, fed the window system's own events: a click on the look panel
// captures the mouse and Escape frees it; the window follows the size, full-screen and
// vertical-sync settings as the player stores them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <sstream>

#include "apps/lanterns/desktop/desktop_run.h"
#include "apps/lanterns/lib/interpreter.h"
#include "apps/lanterns/lib/script.h"
#include "apps/lanterns/lib/session.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_field.h"
#include "tests/apps/app_fixture.h"
#include "tests/render/render_fixture.h"

namespace rendertest {
namespace {

class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!EnsureDisplay(why)) GTEST_SKIP() << "window tests skipped: " << why;
    lanterns::SessionOptions o;
    o.memoryPrefs = true;
    session = std::make_unique<lanterns::Session>(o, lanterns::test::RealContent(), out, err);
    // Small, so every frame the window draws costs little.
    engine::gl::WindowOptions small;
    small.width = 640;
    small.height = 360;
    session->world(1).prefs().SetString("WindowSize", "640x360");
    run = std::make_unique<lanterns::DesktopRun>(*session, small,
                                                 lanterns::test::SourceDir() + "/content", err);
    if (!run->OpenWindow()) GTEST_SKIP() << "no window here: " << err.str();
    run->AttachToSession();
    session->Step();
  }
  void TearDown() override {
    run.reset();
    session.reset();
  }
  void Run(const std::string& script) {
    lanterns::Interpreter interp(*session, out, err);
    std::vector<std::string> errors;
    ASSERT_EQ(interp.Run(lanterns::ParseScript(script, "t.txt", 1, errors)), lanterns::kExitOk) << err.str();
  }
  /// Queues an event as the window system would send it to our window.
  void Push(SDL_Event e) {
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) e.button.windowID = run->window()->id();
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) e.key.windowID = run->window()->id();
    SDL_PushEvent(&e);
  }
  engine::World& world() { return session->world(1); }

  std::ostringstream out, err;
  std::unique_ptr<lanterns::Session> session;
  std::unique_ptr<lanterns::DesktopRun> run;
};

TEST_F(DesktopWindowTest, AClickOnTheLookPanelCapturesTheMouseAndEscapeFreesIt) {
  Run("pref set IsNewPlayer int 1\npref set ChooseLanguage int 1\nsolo\nseconds 1.5\n");
  auto* field = world().FindObjectOfType<engine::TouchField>();
  ASSERT_NE(field, nullptr);
  int w = 0, h = 0;
  run->window()->Size(w, h);
  engine::Vector2 p = field->screenRect().center();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>(p.x);
  e.button.y = h - static_cast<int>(p.y);
  Push(e);
  e.type = SDL_MOUSEBUTTONUP;
  Push(e);
  Run("frames 3\n");
  EXPECT_TRUE(run->window()->mouseCaptured());
  EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE) << "the window system holds the mouse for looking";
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_ESCAPE;
  Push(k);
  k.type = SDL_KEYUP;
  Push(k);
  Run("frames 3\n");
  EXPECT_FALSE(run->window()->mouseCaptured());
  EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE) << "the pointer is the player's again";
}

TEST_F(DesktopWindowTest, TheWindowFollowsTheStoredSizeFullScreenAndBack) {
  int w = 0, h = 0;
  run->window()->Size(w, h);
  EXPECT_EQ(w, 640) << "the window opens at the stored size";
  EXPECT_EQ(h, 360);
  Run("pref set WindowSize string 960x540\nframes 5\n");
  run->window()->Size(w, h);
  EXPECT_EQ(w, 960);
  EXPECT_EQ(h, 540);
  EXPECT_EQ(world().input().screenWidth(), 960) << "the game lays itself out for the new size";
  Run("pref set Fullscreen int 1\nframes 5\n");
  EXPECT_TRUE(run->window()->fullscreen());
  Run("pref set Fullscreen int 0\npref set VSync int 1\nframes 5\n");
  EXPECT_FALSE(run->window()->fullscreen());
  EXPECT_TRUE(run->window()->vsync());
  // A virtual X server's driver has no swap control; a real one waits for the refresh.
  if (SDL_GL_ExtensionSupported("GLX_EXT_swap_control") || SDL_GL_ExtensionSupported("GLX_SGI_swap_control")) {
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 1);
  }
}

}  // namespace
}  // namespace rendertest
