#pragma once
// Runs an automation script against a session: each command in turn, the waiting ones
// stepping every client together. Dumps go to `out` as JSON lines; errors and failed expects
// to `err`, each naming its script line.
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "apps/lanterns/lib/dump.h"
#include "apps/lanterns/lib/script.h"

namespace lanterns {

class Session;

/// Exit statuses of a run.
enum ExitStatus : int { kExitOk = 0, kExitExpectFailed = 1, kExitScriptError = 2 };

class Interpreter {
 public:
  /// Longest a room shortcut or a scene load may take before the script stops, in game seconds.
  static constexpr float kWaitLimit = 30.f;

  Interpreter(Session& session, std::ostream& out, std::ostream& err) : session_(session), out_(out), err_(err) {}

  /// Runs every command; stops at the first script error, or quietly once every client has quit. Returns kExitOk, kExitExpectFailed
  /// (some expect failed; the script ran to its end) or kExitScriptError.
  int Run(const Script& script);
  /// Runs one command; false with `error` set when it cannot be carried out.
  bool RunCommand(const ScriptCommand& c, std::string& error);

  /// Writes client k's current frame to a PNG file; returns an error text ("" on success).
  using ScreenshotHook = std::function<std::string(int client, const std::string& file)>;
  /// Where "screenshot" goes; without one the command is an error.
  void SetScreenshotHook(ScreenshotHook hook) { screenshot_ = std::move(hook); }

  int failedExpects() const { return failedExpects_; }
  /// The last dump of client k, or of any client for k = 0; null before the first.
  const Json* lastDump(int k = 0) const;

 private:
  bool StepUntil(const std::function<bool()>& done, float maxSeconds);
  bool Frames(long n);
  bool RoomCommand(const ScriptCommand& c, std::string& error);
  bool SceneCommand(const ScriptCommand& c, std::string& error);
  bool PrefCommand(const ScriptCommand& c, std::string& error);
  bool ExpectCommand(const ScriptCommand& c, std::string& error);
  bool InputCommand(const ScriptCommand& c, std::string& error);

  Session& session_;
  std::ostream& out_;
  std::ostream& err_;
  std::string file_;
  std::map<int, Json> dumps_;
  int lastDumpClient_ = 0;
  int failedExpects_ = 0;
  ScreenshotHook screenshot_;
};

}  // namespace lanterns
