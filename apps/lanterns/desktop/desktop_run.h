#pragma once
// The desktop side of a run: the window that shows client 1, the loop that steps the session
// on the wall clock while a person plays, and screenshots (in the window, or offscreen in a
// hidden one where a GL context can be made).
#include <memory>
#include <ostream>
#include <string>

#include "apps/lanterns/desktop/frame_pacer.h"
#include "engine/render/gl/gl_window.h"

namespace engine { class SoundBridge; }

namespace lanterns {

class Session;
class Interpreter;
class Presenter;
class DesktopInput;
class AudioDevice;
class SdlMicrophone;

class DesktopRun {
 public:
  /// Nothing opens yet; `window` is used when OpenWindow is called.
  DesktopRun(Session& session, engine::gl::WindowOptions window, std::string contentDir, std::ostream& err);
  ~DesktopRun();

  /// The command line's --window and --fullscreen hold for this run over the stored ones.
  void KeepCommandLineWindow(bool size, bool fullscreen) {
    sizeGiven_ = size;
    fullscreenGiven_ = fullscreen;
  }
  /// Opens the window showing client 1 and the sound card playing its sound; false (with the
  /// reason on `err`) when the window cannot open. Without a sound card play goes on silent.
  bool OpenWindow();
  bool windowOpen() const { return windowOpen_; }
  /// The open window (null before OpenWindow).
  engine::gl::GlWindow* window();
  /// Draws and reads input after every session step (for a script run in the window).
  void AttachToSession();
  /// Steps the session on the wall clock until the window closes or every client quits.
  void PlayUntilClosed();
  /// Writes client k's current frame to `file`; an error text when it cannot.
  std::string Screenshot(int client, const std::string& file);

 private:
  /// Reads the window's events; false when its close button was pressed.
  bool PollEvents();
  void Draw(double frameSeconds, double simSeconds);
  void OpenSound();
  /// Follows the window settings client 1 stores (size, full screen, vertical sync) as they change.
  void FollowDisplayPrefs();

  Session& session_;
  engine::gl::WindowOptions options_;
  std::ostream& err_;
  std::unique_ptr<Presenter> presenter_;
  std::unique_ptr<DesktopInput> input_;
  std::string contentDir_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<engine::SoundBridge> sound_;  // after audio_: it feeds the device's mixer
  std::shared_ptr<SdlMicrophone> mic_;
  struct Display {
    int width = 0, height = 0;
    bool fullscreen = false, vsync = false;
    bool operator==(const Display&) const = default;
  };
  Display StoredDisplay();
  Display applied_;
  FramePacer pacer_;
  bool sizeGiven_ = false, fullscreenGiven_ = false;
  bool windowOpen_ = false;
  bool closed_ = false;
};

}  // namespace lanterns
