/*
 * Drives a session from a desktop window by reading events, following the stored display settings
 * and drawing. OpenWindow sets up the presenter, then the input, then the sound; without its
 * success the two ways of running return at once. PlayUntilClosed owns the loop and steps the
 * session on the clock, while AttachToSession hangs the same polling and drawing on a session
 * stepped elsewhere. Window, input and sound belong to client 1, whereas Screenshot takes a client
 * number and can make a hidden window of its own.
 */
#include "apps/lanterns/desktop/desktop_run.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>

#include "apps/lanterns/desktop/audio_device.h"
#include "apps/lanterns/desktop/desktop_input.h"
#include "apps/lanterns/desktop/desktop_voice.h"
#include "apps/lanterns/desktop/presenter.h"
#include "apps/lanterns/lib/session.h"
#include "engine/audio/sound_bridge.h"
#include "engine/core/world.h"
#include "game/common/preference_keys.h"
#include "game/frontend/display_settings.h"
#include "game/player/view_widgets.h"
#include "platform/voice/voice_devices.h"

namespace lanterns {

namespace {
/// The longest frame the world is stepped by at once (after a stall, the game slows instead
/// of leaping).
constexpr double kMaxFrameSeconds = 0.1;
using Clock = std::chrono::steady_clock;
}  // namespace

DesktopRun::DesktopRun(Session& session, engine::gl::WindowOptions window, std::string contentDir, std::ostream& err)
    : session_(session), options_(std::move(window)), err_(err), contentDir_(std::move(contentDir)) {}

DesktopRun::~DesktopRun() {
  // Sounds are stopped while the audio device still exists, since members are destroyed after this
  // body.
  if (sound_) sound_->StopAll();
  // The world outlives the window: it must not keep devices that go with it.
  auto& devices = platform::voice::VoiceDevices::Of(session_.world(1));
  // The world's playback sink is built on voices that audio_ owns, so it is cleared before audio_
  // goes. If neither device opened, this run put nothing there and leaves the entry alone.
  if (audio_ || mic_) devices = {};
}

void DesktopRun::OpenSound() {
  std::string why;
  audio_ = AudioDevice::Open(why);
  // Without an output the function ends here, so no microphone is opened either.
  if (!audio_) {
    err_ << "lanterns: no sound (" << why << ")\n";
    return;
  }
  sound_ = std::make_unique<engine::SoundBridge>(session_.world(1), audio_->mixer().queue(), contentDir_);
  auto& devices = platform::voice::VoiceDevices::Of(session_.world(1));
  devices.playback = std::make_shared<MixerVoiceSink>(audio_->voices());
  mic_ = SdlMicrophone::Open(why);
  if (mic_) devices.capture = mic_;
  else err_ << "lanterns: no microphone (" << why << "); others' voices are heard, yours is not sent\n";
}

DesktopRun::Display DesktopRun::StoredDisplay() {
  const engine::Preferences& p = session_.world(1).prefs();
  game::WindowSize size = game::StoredWindowSize(p);
  return {size.width, size.height, game::prefs::Fullscreen.Get(p) != 0, game::prefs::VSync.Get(p) != 0};
}

bool DesktopRun::OpenWindow() {
  std::string why;
  options_.visible = true;
  // The window opens as the player last set it, unless the command line says otherwise.
  applied_ = StoredDisplay();
  engine::gl::WindowOptions shown = options_;
  // The command line's size goes into the window but not into applied_, which keeps the stored
  // one. FollowDisplayPrefs therefore sees no difference at the start and leaves the given size
  // until the player changes a setting.
  if (!sizeGiven_) {
    shown.width = applied_.width;
    shown.height = applied_.height;
  }
  if (!fullscreenGiven_) shown.fullscreen = applied_.fullscreen;
  shown.vsync = applied_.vsync;
  presenter_ = Presenter::Create(shown, why);
  if (!presenter_) {
    err_ << "lanterns: cannot open the window (" << why << "); running headless\n";
    return false;
  }
  if (!presenter_->fontError().empty()) err_ << "lanterns: " << presenter_->fontError() << "; text is not drawn\n";
  presenter_->SetContentFolder(contentDir_);
  // A presenter alone does not mean an open window, because Screenshot may create a hidden one.
  // This flag is what window() and the run methods test.
  windowOpen_ = true;
  input_ = std::make_unique<DesktopInput>(session_.world(1));
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_Window* sdl = SDL_GetWindowFromID(presenter_->window().id());
  // Mouse events use window units and drawing uses pixels, so both sizes are needed for the scale.
  SDL_GetWindowSize(sdl, &w, &h);
  presenter_->window().DrawableSize(dw, dh);
  input_->SetWindowSize(w, h, dw, dh);
  SDL_StartTextInput();
  OpenSound();
  return true;
}

engine::gl::GlWindow* DesktopRun::window() { return windowOpen_ ? &presenter_->window() : nullptr; }

// A close request returns at once, leaving later events unread and skipping the input and settings
// work for this frame.
bool DesktopRun::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) return false;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      int dw = 0, dh = 0;
      presenter_->window().DrawableSize(dw, dh);
      // The event carries the new size in window units; the pixel size has to be asked for
      // separately.
      input_->SetWindowSize(e.window.data1, e.window.data2, dw, dh);
    }
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat)
      presenter_->set_debugView(!presenter_->debugView());
    if (input_->Handle(e)) presenter_->window().SetMouseCaptured(input_->wantsCapture());
  }
  // The window system can refuse the grab for a moment (the window not yet mapped or focused):
  // ask again each frame until the mouse is held as the player asked.
  bool want = input_->wantsCapture();
  // SDL's actual state is compared with the wish, so the call is made only while the two differ.
  if (want != (SDL_GetRelativeMouseMode() == SDL_TRUE)) presenter_->window().SetMouseCaptured(want);
  // Runs after the queue is drained, so the stick reflects keys pressed or released in this very
  // frame.
  input_->BeforeFrame();
  FollowDisplayPrefs();
  return true;
}

// Stored settings are compared with those last applied, not with the window itself, so a window
// resized by hand is not pulled back. Only the parts that differ are set: switching vertical sync
// leaves the size alone.
void DesktopRun::FollowDisplayPrefs() {
  Display now = StoredDisplay();
  if (now == applied_) return;
  engine::gl::GlWindow& w = presenter_->window();
  if (now.fullscreen != applied_.fullscreen) w.SetFullscreen(now.fullscreen);
  if (now.width != applied_.width || now.height != applied_.height) w.SetSize(now.width, now.height);
  if (now.vsync != applied_.vsync) w.SetVsync(now.vsync);
  applied_ = now;
}

void DesktopRun::Draw(double frameSeconds, double simSeconds) {
  if (sound_) sound_->Update();
  presenter_->Draw(session_.world(1), frameSeconds, simSeconds);
}

void DesktopRun::AttachToSession() {
  if (!windowOpen_) return;
  // The hook outlives this function, so the time of the last frame is held by a shared pointer it
  // captures.
  auto last = std::make_shared<Clock::time_point>(Clock::now());
  session_.SetFrameHook([this, last] {
    if (closed_) return;
    if (!PollEvents()) {
      closed_ = true;
      session_.QuitAll();
      return;
    }
    auto now = Clock::now();
    // The step happens outside the hook and is not timed, so the world's share is given as 0.
    Draw(std::chrono::duration<double>(now - *last).count(), 0);
    *last = now;
  });
}

void DesktopRun::PlayUntilClosed() {
  if (!windowOpen_) return;
  auto last = Clock::now();
  double frame = 0, sim = 0;
  while (!session_.allQuit()) {
    if (!PollEvents()) {
      closed_ = true;
      break;
    }
    auto now = Clock::now();
    // After a stall of 0.5 s the world is stepped by 0.1 s, while the debug graph still receives
    // the full 0.5 s through frame.
    double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, kMaxFrameSeconds);
    frame = std::chrono::duration<double>(now - last).count();
    last = now;
    auto simStart = Clock::now();
    session_.Step(static_cast<float>(dt));
    sim = std::chrono::duration<double>(Clock::now() - simStart).count();
    Draw(frame, sim);  // with vertical sync on, the swap waits for the display's refresh
    // The target is read anew on each turn, so a rate changed during play takes effect with the
    // next wait.
    pacer_.Pace(session_.world(1).Shared<game::FrameRate>().targetFrameRate);
  }
}

// Returns an empty string on success. A presenter made here is kept, so later screenshots reuse
// it.
std::string DesktopRun::Screenshot(int client, const std::string& file) {
  if (!presenter_) {
    // No window: draw offscreen in a hidden one.
    engine::gl::WindowOptions hidden = options_;
    hidden.visible = false;
    hidden.fullscreen = false;
    std::string why;
    presenter_ = Presenter::Create(hidden, why);
    if (!presenter_)
      return "screenshot: no OpenGL context can be made here (" + why + "); run under xvfb-run to draw offscreen";
    presenter_->SetContentFolder(contentDir_);
  }
  engine::World& w = session_.world(client);
  // A hidden window has the size asked for; the world keeps its own screen size.
  std::string error;
  if (!presenter_->Screenshot(w, file, error)) return "screenshot: " + error;
  return {};
}

}  // namespace lanterns
