/*
 * Takes a run from command line to exit status. ParseAppOptions fills AppOptions or ends the run
 * early; RunApp then loads the content and picks one of three ways to go: the registered bot
 * runner, a replay, or a Session that it sets up itself. That session is driven by a script, by a
 * person at a window, or by a fixed number of frames. Sessions made here are finished before
 * JudgedStatus lets the referee's violations turn a passing run into a failed one.
 */
#include "apps/lanterns/lib/app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <CLI/CLI.hpp>

#include "apps/lanterns/desktop/desktop_run.h"
#include "apps/lanterns/lib/interpreter.h"
#include "apps/lanterns/lib/recording.h"
#include "apps/lanterns/lib/script.h"
#include "apps/lanterns/lib/script_commands.h"
#include "apps/lanterns/lib/session.h"
#include "apps/lanterns/lib/timeline.h"
#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "game/game_types.h"
#include "net/room_client.h"
#include "referee/referee.h"
#include "platform/http/test_bundle_server.h"

namespace lanterns {

namespace {

// An empty `dir` is refused first, since joining it would look for scenes.json in the working
// directory. The error_code overload makes an unreadable path count as no table instead of
// throwing.
bool HasSceneTable(const std::string& dir) {
  std::error_code ec;
  return !dir.empty() && std::filesystem::is_regular_file(std::filesystem::path(dir) / "scenes.json", ec);
}

// A variable that is set but empty counts as no display.
bool HasDisplay() {
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(var); v && *v) return true;
  return false;
}

// An empty file succeeds with empty text; false means the file could not be opened or a read
// failed.
bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return !in.bad();
}

}  // namespace

// Each candidate must hold a scene table to be taken, so a LANTERNS_CONTENT that points to the
// wrong folder is passed over and the search goes on.
std::string FindContentDir() {
  if (const char* env = std::getenv("LANTERNS_CONTENT"); env && HasSceneTable(env)) return env;
  if (HasSceneTable("content")) return "content";
#ifdef LANTERNS_CONTENT_DIR
  if (HasSceneTable(LANTERNS_CONTENT_DIR)) return LANTERNS_CONTENT_DIR;
#endif
  return {};
}

int ParseAppOptions(const std::vector<std::string>& args, AppOptions& o, std::ostream& out, std::ostream& err) {
  CLI::App app{"Lanterns: the cooperative horror game's client. Headless where there is no display."};
  app.name("lanterns");
  app.add_flag("--headless", o.headless, "no window, even where a display exists");
  app.add_option("--clients", o.clients,
                 "run N clients in this process, sharing an embedded server (default: as many as the script "
                 "addresses)")
      ->type_name("N")
      ->check(CLI::Range(1, kMaxClients));
  app.add_option("--server", o.server, "the room server to connect to instead of the embedded one")
      ->type_name("HOST:PORT")
      ->check([](const std::string& s) -> std::string {
        // The last colon splits host from port, so a host may hold colons itself: "::1:5055" gives
        // the host "::1" and the port 5055.
        auto colon = s.rfind(':');
        // Refuses a missing colon, an empty host (":5055") and an empty port ("host:").
        if (colon == std::string::npos || colon == 0 || colon + 1 == s.size()) return "want HOST:PORT";
        for (char c : s.substr(colon + 1))
          if (c < '0' || c > '9') return "the port must be a number";
        int port = std::atoi(s.substr(colon + 1).c_str());
        return port >= 1 && port <= 65535 ? std::string() : std::string("the port must be 1-65535");
      });
  // Parsed into a local because `o.seed` must stay unset when the option is absent; 0 is a seed
  // like any other and cannot mark that.
  std::uint64_t seed = 0;
  app.add_option("--seed", seed,
                 "random seed of client 1 (client k gets S+k-1), to replay a run; without it every run draws "
                 "its own and prints it")
      ->type_name("S");
  app.add_option("--profile", o.profile,
                 "folder of the preference profiles, one sub-folder per client (default: the XDG data folder)")
      ->type_name("DIR");
  app.add_option("--script", o.script, "run the automation script FILE, then exit")->type_name("FILE");
  std::string window;
  app.add_option("--window", window, "the window's size in pixels (default 1280x720)")
      ->type_name("WxH")
      ->check([](const std::string& s) -> std::string {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        // Exactly three fields must be read. "1280x720" gives three, "1280" gives one, and
        // "1280x720p" gives four because `extra` catches the trailing character.
        if (std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
          return "want WIDTHxHEIGHT, like 1280x720";
        return w >= 160 && h >= 120 && w <= 16384 && h <= 16384 ? std::string()
                                                                : std::string("the size must be 160x120 to 16384x16384");
      });
  app.add_flag("--fullscreen", o.fullscreen, "fill the screen with the window");
  app.add_option("--screenshot", o.screenshot,
                 "when the run ends, write client 1's frame to FILE as PNG (headless: needs xvfb-run or a display)")
      ->type_name("FILE");
  app.add_option("--ads", o.ads,
                 "whether the simulated ads fill (default: off while a script runs, on otherwise)")
      ->type_name("on|off")
      ->check(CLI::IsMember({"on", "off"}));
  app.add_flag("--bundle-server", o.bundleServer,
               "serve the test content bundle on a loopback port for this run, and fetch bundles from it "
               "(the scene \"Bundles\" shows it)");
  app.add_option("--bots", o.bots,
                 "play a match of N bots in one room until the level is cleared or the time is up; prints a "
                 "progress line per bot every 30 s and a JSON summary last (exit 0 cleared, 1 a violation, 3 time up)")
      ->type_name("N")
      ->check(CLI::Range(1, 4));
  app.add_flag("--team", o.team,
               "the bots come as friends: the first makes a room for friends in the lobby and the others join it by "
               "typing its code");
  app.add_option("--minutes", o.minutes, "a bot match's time limit in simulated minutes (default 20)")
      ->type_name("M")
      ->check(CLI::Range(0.1f, 600.f));
  app.add_option("--record", o.record,
                 "write everything each client receives (input, the room service's messages) to FILE, so "
                 "--replay FILE plays the run again; prints the final state's hash")
      ->type_name("FILE");
  app.add_option("--replay", o.replay,
                 "play a recording back without a server, a script or bots, and print the final state's hash "
                 "(the recording's hash when the run is faithful)")
      ->type_name("FILE");
  app.add_flag("--referee", o.referee,
               "judge every frame of every client; the violations are printed at the end and make the exit status 1");
  app.add_flag("--verbose", o.verbose, "echo every log line, not only warnings and errors, to stderr");
  app.footer("\n" + ScriptHelp());

  // The parser takes argv[0] as the program's name, so one is put in front of `args`. The pointers
  // borrow from `args`, which outlives the parse.
  std::vector<const char*> argv{"lanterns"};
  for (const auto& a : args) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    // --help also arrives as a ParseError: exit prints it to `out` and returns 0. The library's
    // various error codes are folded into the one status that callers know.
    int code = app.exit(e, out, err);
    return code == 0 ? 0 : kExitScriptError;
  }
  if (!window.empty()) {
    // The option's check has already accepted the shape, so the result needs no test here. %*c
    // skips the x without storing it: "800x600" sets 800 and 600.
    std::sscanf(window.c_str(), "%d%*c%d", &o.windowWidth, &o.windowHeight);
    o.windowGiven = true;
  }
  // Combinations are checked after the parse, when every option has its value. A replay takes its
  // input from the recording, so nothing else may drive the run or record it.
  if (!o.replay.empty() && (!o.script.empty() || !o.record.empty() || o.bots > 0)) {
    err << "lanterns: --replay plays a recording alone: no --script, --bots or --record with it\n";
    return kExitScriptError;
  }
  // Counting the option tells "--seed 0" from no --seed at all.
  if (app.count("--seed") > 0) o.seed = seed;
  if (o.team && o.bots == 0) {
    err << "lanterns: --team is for a bot match: give --bots N too\n";
    return kExitScriptError;
  }
  if (o.bots > 0 && !o.script.empty()) {
    err << "lanterns: --bots and --script do not go together: the bots play without a script\n";
    return kExitScriptError;
  }
  return -1;
}

// random_device may throw where the system has no random source, hence the catch; the clock's
// value is then cut to 32 bits to stay in the same range.
std::uint64_t DrawRunSeed() {
  try {
    // 32 bits: plenty of different runs, and short enough to type back in.
    std::random_device source;
    return source();
  } catch (const std::exception&) {
    // No entropy source: the clock still makes runs differ.
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) & 0xFFFFFFFFu;
  }
}

namespace {

// Null until SetBotMatchRunner is called, which must happen before RunApp for --bots to work.
// Going through a pointer keeps this library from having to link the bots.
BotMatchRunner botMatchRunner = nullptr;

/// With a referee, its violations go out as one JSON line and fail a run that passed.
int JudgedStatus(Session& session, int status, std::ostream& out) {
  referee::Referee* ref = session.referee();
  if (!ref) return status;
  out << "referee: " << ref->Summary() << "\n" << nlohmann::json{{"violations", ref->ViolationsJson()}}.dump() << "\n";
  // Violations replace only a passing status. A run that already failed keeps its own, so a script
  // error still shows as one.
  return ref->violationCount() > 0 && status == kExitOk ? kExitExpectFailed : status;
}

int RunReplay(const AppOptions& o, std::shared_ptr<const engine::ContentLibrary> content, std::ostream& out,
              std::ostream& err) {
  std::string error;
  auto recording = Recording::Load(o.replay, error);
  if (!recording) {
    err << "lanterns: " << error << "\n";
    return kExitScriptError;
  }
  if (recording->build != net::Link::BuildName())
    err << "lanterns: the recording was made by another build (" << recording->build << "); it may play differently\n";
  // A run that kept its profiles in folders replays in fresh ones: the cloud account a reopened
  // game finds there is part of what it plays from.
  std::error_code ec;
  // Stays empty when the recording kept no profile folders, and also when the fresh folder cannot
  // be made; the removal at the end is then skipped.
  std::filesystem::path profiles;
  if (recording->profiles) {
    // The random suffix keeps replays that run side by side out of each other's folders.
    profiles = std::filesystem::temp_directory_path(ec) / ("lanterns-replay-" + std::to_string(DrawRunSeed()));
    if (ec || !std::filesystem::create_directories(profiles, ec)) profiles.clear();
  }
  SessionOptions so;
  so.replay = recording;
  so.profileDir = profiles.string();
  so.referee = o.referee;
  so.verbose = o.verbose;
  PrintSeed(out, recording->seed, false);
  int status = kExitOk;
  {
    // The inner block ends the session before its profile folder is removed below.
    Session session(so, std::move(content), out, err);
    // Plays at most as many frames as were recorded, and stops sooner once every client has quit.
    for (long f = 0; f < recording->frames && !session.allQuit(); ++f) session.Step();
    session.Finish();
    status = JudgedStatus(session, kExitOk, out);
  }
  if (!profiles.empty()) std::filesystem::remove_all(profiles, ec);
  return status;
}

}  // namespace

// The last call wins, and a null runner makes --bots refused again.
void SetBotMatchRunner(BotMatchRunner runner) { botMatchRunner = runner; }

int RunApp(const AppOptions& o, std::ostream& out, std::ostream& err) {
  game::RegisterGameTypes();

  std::string contentDir = o.contentDir.empty() ? FindContentDir() : o.contentDir;
  // One check covers both sources: a folder given in the options may lack the table, and a failed
  // search gives an empty string, which HasSceneTable refuses.
  if (!HasSceneTable(contentDir)) {
    err << "lanterns: no content folder found (set LANTERNS_CONTENT, or run from the source tree)\n";
    return kExitScriptError;
  }
  std::vector<std::string> contentErrors;
  auto content = engine::ContentLibrary::LoadDirectory(contentDir, contentErrors);
  // Content errors are printed but do not stop the run by themselves; a library that did not load
  // or has no scene 0 does.
  for (const auto& e : contentErrors) err << "lanterns: content: " << e << "\n";
  if (!content || !content->FindScene(0)) {
    err << "lanterns: the content in " << contentDir << " has no scene 0 to start in\n";
    return kExitScriptError;
  }

  // The order matters to callers that fill AppOptions without the parser's checks: bots go before
  // a replay, and a replay before a script.
  if (o.bots > 0) {
    if (!botMatchRunner) {
      err << "lanterns: this build has no bots\n";
      return kExitScriptError;
    }
    return botMatchRunner(o, content, out, err);
  }
  if (!o.replay.empty()) return RunReplay(o, content, out, err);

  Script script;
  int clients = o.clients;
  if (!o.script.empty()) {
    std::string text;
    if (!ReadFile(o.script, text)) {
      err << "lanterns: cannot read the script " << o.script << "\n";
      return kExitScriptError;
    }
    std::vector<std::string> errors;
    // With no client count given, the script may address up to kMaxClients, and the highest number
    // it uses becomes the count: commands for clients 1 and 3 start three clients, the second one
    // idle. With --clients 2 the parser is given 2 instead.
    script = ParseScript(text, o.script, clients == 0 ? kMaxClients : clients, errors);
    if (!errors.empty()) {
      for (const auto& e : errors) err << e << "\n";
      return kExitScriptError;
    }
    if (clients == 0)
      for (const ScriptCommand& c : script.commands) clients = std::max(clients, c.client);
  }
  // Covers a run without a script and a script that leaves the count at 0.
  clients = std::max(clients, 1);

  SessionOptions so;
  so.clients = clients;
  so.seed = o.seed ? *o.seed : DrawRunSeed();
  PrintSeed(out, so.seed, !o.seed.has_value());
  so.server = o.server;
  so.profileDir = o.profile;
  so.memoryPrefs = o.memoryPrefs;
  so.verbose = o.verbose;
  so.realTime = !o.server.empty();
  // An explicit choice wins; "off" and "on" both make the string non-empty, so the comparison
  // decides. Otherwise ads fill exactly when there is no script.
  so.ads = o.ads.empty() ? o.script.empty() : o.ads == "on";
  so.recordTo = o.record;
  so.referee = o.referee;
  // Declared before the session so that it is destroyed after it: the server must still be there
  // while the session can fetch from its address.
  std::unique_ptr<platform::http::TestBundleServer> bundleServer;
  if (o.bundleServer) {
    std::string bundle;
    std::string bundlePath = (std::filesystem::path(contentDir) / "bundles" / "testbundle.json").string();
    if (!ReadFile(bundlePath, bundle)) {
      err << "lanterns: cannot read the test bundle " << bundlePath << "\n";
      return kExitScriptError;
    }
    bundleServer = std::make_unique<platform::http::TestBundleServer>(bundle);
    // Port 0 is how the server tells that it could not listen.
    if (bundleServer->port() == 0) {
      err << "lanterns: the test bundle server found no free loopback port\n";
      return kExitScriptError;
    }
    so.bundleUrl = bundleServer->url();
    // A download takes wall time: frames keep to the clock, so it arrives when it would in play.
    so.realTime = true;
    out << "bundle server: " << so.bundleUrl << "\n";
  }
  Session session(so, content, out, err);
  // The constructor reports failure through setupError, so this must be read before the session is
  // stepped.
  if (!session.setupError().empty()) {
    err << "lanterns: " << session.setupError() << "\n";
    return kExitScriptError;
  }
  engine::gl::WindowOptions window;
  window.width = o.windowWidth;
  window.height = o.windowHeight;
  window.fullscreen = o.fullscreen;
  // Holds on to the session, and being declared after it is destroyed first.
  DesktopRun desktop(session, window, contentDir, err);
  desktop.KeepCommandLineWindow(o.windowGiven, o.fullscreen);
  // A person at a screen gets the window; without one (or with --headless) the run is scripted.
  if (!o.headless && HasDisplay() && desktop.OpenWindow()) {
    // Reached only with an open window. If opening fails the run is not over: it goes on as a
    // headless one.
    desktop.AttachToSession();
    session.KeepWorld(1);
  }
  session.Step();  // scene 0 is in place from here on

  int status = kExitOk;
  if (!o.script.empty()) {
    Interpreter interp(session, out, err);
    // The hook captures `desktop` by reference, which is fine because the interpreter ends with
    // this block and `desktop` lives on. An empty string from it means the picture was written.
    interp.SetScreenshotHook([&](int k, const std::string& file) { return desktop.Screenshot(k, file); });
    // A script takes this branch even when a window is open; the play loop is for runs without
    // one.
    status = interp.Run(script);
  } else if (desktop.windowOpen()) {
    session.SetFrameHook(nullptr);  // the play loop draws and reads input itself
    desktop.PlayUntilClosed();
  } else {
    // Rounded, not truncated, so a quotient that lands just under a whole number does not lose a
    // frame.
    long frames = std::lround(kUnscriptedSeconds / Session::kFrameTime);
    for (long i = 0; i < frames && !session.allQuit(); ++i) session.Step();
  }
  // Taken before Finish, while the session still runs, and skipped when all clients have quit. A
  // failure here replaces whatever status the script returned.
  if (!o.screenshot.empty() && !session.allQuit()) {
    std::string why = desktop.Screenshot(1, o.screenshot);
    if (!why.empty()) {
      err << "lanterns: " << why << "\n";
      status = kExitScriptError;
    }
  }
  session.Finish();
  return JudgedStatus(session, status, out);
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  AppOptions o;
  // Any status of 0 or more ends the run, including the 0 of --help; -1 means go on.
  int early = ParseAppOptions(args, o, out, err);
  if (early >= 0) return early;
  return RunApp(o, out, err);
}

}  // namespace lanterns
