#pragma once
// The desktop side of a run: the window that shows client 1, the loop that steps the session
// on the wall clock while a person plays, and screenshots (in the window, or offscreen in a
// hidden one where a GL context can be made).
#include <memory>
#include <ostream>
#include <string>

#include "engine/render/gl/gl_window.h"

namespace lanterns {

class Session;
class Interpreter;
class Presenter;
class DesktopInput;

class DesktopRun {
 public:
  /// Nothing opens yet; `window` is used when OpenWindow is called.
  DesktopRun(Session& session, engine::gl::WindowOptions window, std::ostream& err);
  ~DesktopRun();

  /// Opens the window showing client 1; false (with the reason on `err`) when it cannot.
  bool OpenWindow();
  bool windowOpen() const { return windowOpen_; }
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

  Session& session_;
  engine::gl::WindowOptions options_;
  std::ostream& err_;
  std::unique_ptr<Presenter> presenter_;
  std::unique_ptr<DesktopInput> input_;
  bool windowOpen_ = false;
  bool closed_ = false;
};

}  // namespace lanterns
