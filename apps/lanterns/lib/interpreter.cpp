/*
 * Carries out parsed script commands one after another against a session. Run hands each to
 * RunCommand, which checks the addressed client and passes it to the room, scene, preference,
 * expect or input handler; a handler that returns false ends the run, while a failed expect is
 * only counted. Waiting commands step the session, whereas gestures are just queued for later
 * steps. Dumps are kept per client for the expects that follow. Room, scene, preference and
 * typed-text changes go to NoteAction just before they are made.
 */
#include "apps/lanterns/lib/interpreter.h"

#include <cmath>

#include "apps/lanterns/lib/dump.h"
#include "apps/lanterns/lib/expect.h"
#include "apps/lanterns/lib/room_shortcut.h"
#include "apps/lanterns/lib/session.h"
#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "engine/ui/input_field.h"
#include "net/room_client.h"

namespace lanterns {

namespace {

double Num(const std::string& s) {
  double v = 0;
  ParseNumber(s, v);
  return v;
}

// Rounds to the nearest whole frame, so a time under half of kFrameTime gives 0 frames.
long FramesFor(double seconds) { return std::lround(seconds / static_cast<double>(Session::kFrameTime)); }

}  // namespace

// For k = 0 the client dumped last is used. Before any dump that is 0, which is never a key, so
// the result is null; it is null again once a restart has erased that client's dump.
const Json* Interpreter::lastDump(int k) const {
  auto it = dumps_.find(k == 0 ? lastDumpClient_ : k);
  return it == dumps_.end() ? nullptr : &it->second;
}

int Interpreter::Run(const Script& script) {
  file_ = script.file;
  for (const ScriptCommand& c : script.commands) {
    if (session_.allQuit()) break;  // the game quit (its exit button, say): the run is over
    std::string error;
    if (!RunCommand(c, error)) {
      err_ << ScriptError(file_, c.line, error) << "\n";
      return kExitScriptError;
    }
  }
  // Failed expects show only here, after the last command; a script error returns earlier and so
  // outranks them.
  return failedExpects_ ? kExitExpectFailed : kExitOk;
}

// Tests the condition before each step and once more at the end, so one met by the very last step
// still counts. The wait is cut short when all clients have quit.
bool Interpreter::StepUntil(const std::function<bool()>& done, float maxSeconds) {
  long limit = FramesFor(maxSeconds);
  for (long i = 0; i < limit && !session_.allQuit(); ++i) {
    if (done()) return true;
    session_.Step();
  }
  return done();
}

bool Interpreter::Frames(long n) {
  for (long i = 0; i < n && !session_.allQuit(); ++i) session_.Step();
  return true;
}

bool Interpreter::RunCommand(const ScriptCommand& c, std::string& error) {
  const auto& a = c.args;
  // The timing commands come before the client checks because they step the whole session,
  // whichever client the command names.
  if (c.name == "frames") return Frames(std::lround(Num(a[0])));
  if (c.name == "seconds") return Frames(FramesFor(Num(a[0])));
  if (c.client < 1 || c.client > session_.size()) {
    error = "there is no client " + std::to_string(c.client);
    return false;
  }
  // An expect reads a stored dump and a restart brings a new world, so both still work for a
  // client that has quit.
  if (c.name != "expect" && c.name != "restart" && session_.world(c.client).quitRequested()) {
    error = "client " + std::to_string(c.client) + " has quit";
    return false;
  }
  if (c.name == "solo" || c.name == "host" || c.name == "join" || c.name == "quick") return RoomCommand(c, error);
  if (c.name == "scene") return SceneCommand(c, error);
  if (c.name == "restart") {
    error = session_.Restart(c.client);
    if (!error.empty()) return false;
    dumps_.erase(c.client);  // a check reads the new world's dumps only
    session_.Step();         // the new world is in scene 0 from here on, as at start-up
    return true;
  }
  if (c.name == "pref") return PrefCommand(c, error);
  if (c.name == "referee") {
    if (a[0] != "on") {
      error = "referee: only \"referee on\" is known";
      return false;
    }
    session_.StartReferee();
    return true;
  }
  if (c.name == "screenshot") {
    error = screenshot_ ? screenshot_(c.client, Unquoted(a[0])) : "screenshot: this run cannot draw";
    return error.empty();
  }
  if (c.name == "expect") return ExpectCommand(c, error);
  if (c.name == "dump") {
    std::string filter = a.empty() ? std::string() : Unquoted(a[0]);
    Json d = MakeDump(session_.world(c.client), c.client, filter, session_.dumpCursor(c.client));
    // Indent -1 keeps the dump on one line, and the replace handler substitutes invalid UTF-8
    // where the default would throw.
    out_ << d.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    out_.flush();
    dumps_[c.client] = std::move(d);
    lastDumpClient_ = c.client;
    return true;
  }
  return InputCommand(c, error);
}

bool Interpreter::RoomCommand(const ScriptCommand& c, std::string& error) {
  engine::World& w = session_.world(c.client);
  // Whatever is not solo, host or join counts as quick, which relies on RunCommand passing only
  // those four names.
  RoomShortcut::Goal goal = c.name == "solo"   ? RoomShortcut::Goal::Solo
                            : c.name == "host" ? RoomShortcut::Goal::Host
                            : c.name == "join" ? RoomShortcut::Goal::Join
                                               : RoomShortcut::Goal::Quick;
  std::string room;
  if (goal == RoomShortcut::Goal::Join) {
    room = Unquoted(c.args[0]);
    // The size test leaves a lone "@" as an ordinary room name. In a run of two clients "@2" is
    // looked up, while "@3" and "@1.5" are refused.
    if (room.size() > 1 && room[0] == '@') {
      // "@k": the room another client of this run is in.
      double k = 0;
      if (!ParseNumber(room.substr(1), k) || k < 1 || k > session_.size() || k != std::floor(k)) {
        error = "\"" + room + "\" names no client";
        return false;
      }
      const net::Room* r = net::RoomSession::Of(session_.world(static_cast<int>(k))).currentRoom();
      if (!r) {
        error = "client " + room.substr(1) + " is in no room to join";
        return false;
      }
      room = r->name;
    }
  }
  RoomShortcut& s = RoomShortcut::Of(w);
  // The room is noted after "@k" has been resolved, so the action holds the real room name; the
  // goal travels as its enum number.
  session_.NoteAction(c.client, {ScriptAction::Kind::Room, room, {}, static_cast<double>(static_cast<int>(goal))});
  s.Begin(goal, room);
  // An error ends the wait too and makes StepUntil return true, so the error has to be looked at
  // before the finished flag.
  bool finished = StepUntil([&] { return s.done() || !s.error().empty(); }, kWaitLimit);
  if (!s.error().empty()) {
    error = c.name + ": " + s.error();
    return false;
  }
  if (!finished) {
    error = c.name + ": not in a room after " + std::to_string(static_cast<int>(kWaitLimit)) + " s";
    return false;
  }
  return true;
}

bool Interpreter::SceneCommand(const ScriptCommand& c, std::string& error) {
  engine::World& w = session_.world(c.client);
  std::string what = Unquoted(c.args[0]);
  double index = 0;
  // "3" selects build index 3, while "3.5" and "School" are looked up as scene names.
  bool byIndex = ParseNumber(what, index) && index == std::floor(index);
  const engine::ContentLibrary* content = w.content();
  const engine::SceneEntry* entry =
      !content ? nullptr : byIndex ? content->FindScene(static_cast<int>(index)) : content->FindScene(what);
  if (!entry) {
    error = "no scene \"" + what + "\" in the content";
    return false;
  }
  std::string target = entry->name;
  if (byIndex) {
    session_.NoteAction(c.client, {ScriptAction::Kind::SceneIndex, {}, {}, static_cast<double>(entry->buildIndex)});
    w.LoadScene(entry->buildIndex);
  } else {
    session_.NoteAction(c.client, {ScriptAction::Kind::SceneName, what, {}, 0});
    w.LoadScene(what);
  }
  // The name alone is not enough: when the target is already the active scene it would match at
  // once, so the pending flag must clear as well. Loading by index also waits on the entry's name.
  bool loaded = StepUntil([&] { return !w.sceneLoadPending() && w.activeScene().name == target; }, kWaitLimit);
  if (!loaded) error = "scene \"" + what + "\" did not load";
  return loaded;
}

bool Interpreter::PrefCommand(const ScriptCommand& c, std::string& error) {
  engine::Preferences& prefs = session_.world(c.client).prefs();
  const auto& a = c.args;
  using K = ScriptAction::Kind;
  if (a[0] == "delete") {
    session_.NoteAction(c.client, {K::PrefDelete, a[1], {}, 0});
    prefs.DeleteKey(a[1]);
    return true;
  }
  if (a[2] == "int") {
    // Rounding comes first, so 2.6 is both noted and stored as 3.
    auto v = static_cast<std::int32_t>(std::lround(Num(a[3])));
    session_.NoteAction(c.client, {K::PrefInt, a[1], {}, static_cast<double>(v)});
    prefs.SetInt(a[1], v);
  } else if (a[2] == "float") {
    // Narrowed to float before it is noted, so the action holds the exact value that is stored
    // rather than the script's double.
    auto v = static_cast<float>(Num(a[3]));
    session_.NoteAction(c.client, {K::PrefFloat, a[1], {}, static_cast<double>(v)});
    prefs.SetFloat(a[1], v);
  } else if (a[2] == "string") {
    session_.NoteAction(c.client, {K::PrefString, a[1], Unquoted(a[3]), 0});
    prefs.SetString(a[1], Unquoted(a[3]));
  } else {
    error = "unknown preference type " + a[2];
    return false;
  }
  return true;
}

bool Interpreter::ExpectCommand(const ScriptCommand& c, std::string& error) {
  // Without an explicit client the check reads the newest dump of the run, not that of the
  // command's default client.
  const Json* dump = lastDump(c.addressed ? c.client : 0);
  if (!dump) {
    error = c.addressed ? "expect before any dump of client " + std::to_string(c.client) : "expect before any dump";
    return false;
  }
  ExpectResult r = Expect(*dump, c.args[0], c.args[1], c.args[2]);
  if (r.ok) return true;
  ++failedExpects_;
  std::string msg = "expect failed: " + c.args[0] + " " + c.args[1] + " " + c.args[2] + "; saw " + r.saw;
  if (!r.problem.empty()) msg += " (" + r.problem + ")";
  err_ << ScriptError(file_, c.line, msg) << "\n";
  // A failed check is still a command carried out, so the script goes on and only the exit status
  // of Run tells.
  return true;
}

bool Interpreter::InputCommand(const ScriptCommand& c, std::string& error) {
  engine::World& w = session_.world(c.client);
  Gestures& g = session_.gestures(c.client);
  const auto& a = c.args;
  auto v2 = [&](std::size_t i) {
    return engine::Vector2{static_cast<float>(Num(a[i])), static_cast<float>(Num(a[i + 1]))};
  };
  if (c.name == "touch") {
    g.Touch(v2(0));
  } else if (c.name == "drag") {
    // The arguments are from x, from y, to x, to y and seconds. A duration that rounds to 0 frames
    // is raised to 1.
    g.Drag(v2(0), v2(2), static_cast<int>(std::max(1L, FramesFor(Num(a[4])))));
  } else if (c.name == "tap" || c.name == "click") {
    engine::Vector2 p;
    std::string object = Unquoted(a[0]);
    // The point is worked out now, from where the object is at this moment; the touch itself
    // begins with the next step.
    error = c.name == "tap" ? g.TapPoint(object, p) : g.ClickPoint(object, p);
    if (!error.empty()) return false;
    g.Touch(p);
  } else if (c.name == "type") {
    std::string object = Unquoted(a[0]);
    engine::GameObject* go = w.Find(object);
    auto* field = go ? go->GetComponent<engine::InputField>() : nullptr;
    if (!field) {
      error = go ? "\"" + object + "\" has no input field" : "no active object \"" + object + "\"";
      return false;
    }
    std::string text = a.size() > 1 ? Unquoted(a[1]) : std::string();
    // Text goes straight into the field instead of through the gesture queue, so it is noted as an
    // action of its own.
    session_.NoteAction(c.client, {ScriptAction::Kind::Type, object, text, 0});
    field->TypeText(text);
  } else if (c.name == "joystick") {
    error = g.Joystick(static_cast<float>(Num(a[0])), static_cast<float>(Num(a[1])));
    if (!error.empty()) return false;
  } else if (c.name == "key") {
    g.Key(engine::KeyFromName(a[0]), a[1]);
  } else {
    error = "unknown command \"" + c.name + "\"";
    return false;
  }
  return true;
}

}  // namespace lanterns
