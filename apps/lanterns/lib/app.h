#pragma once
// The `lanterns` client as a function: command line, content, clients, script, exit status.
// main() calls RunCommandLine; tests call it too, with their own streams.
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
class ContentLibrary;
}

namespace lanterns {

struct AppOptions {
  bool headless = false;
  /// 0: as many as the script addresses with "@k" (at least 1).
  int clients = 0;
  std::string server;   // "HOST:PORT"; empty: embedded
  /// Client 1's random seed (client k gets S+k-1); unset: one drawn for this run.
  std::optional<std::uint64_t> seed;
  std::string profile;  // empty: the XDG data folder
  std::string script;   // empty: run kUnscriptedSeconds, then exit
  bool verbose = false;
  /// Tests: preferences in memory, no files.
  bool memoryPrefs = false;
  /// Tests: the content folder to use instead of looking for one.
  std::string contentDir;
  /// The window's size in pixels.
  int windowWidth = 1280, windowHeight = 720;
  /// --window was given: its size holds over the stored one for this run.
  bool windowGiven = false;
  bool fullscreen = false;
  /// Written with client 1's last frame when the run ends; empty: none.
  std::string screenshot;
  /// Whether the simulated ads fill: "on", "off", or "" for the default (off while a script
  /// runs, so a timed interstitial never stalls it; on otherwise).
  std::string ads;
  /// Serve content/bundles/testbundle.json on a loopback port for this run and fetch bundles
  /// from there.
  bool bundleServer = false;
  /// Play a match of this many bots (1-4) instead of a script; 0: none.
  int bots = 0;
  /// The match's bots come as a team by a room code rather than by quick play.
  bool team = false;
  /// A bot match's time limit in simulated minutes.
  float minutes = 20.f;
  /// Write a recording of what every client receives to this file; empty: none.
  std::string record;
  /// Play this recording back instead of a script (no server, no bots); empty: none.
  std::string replay;
  /// Judge the run with the referee: its violations are printed at the end and fail the run.
  bool referee = false;
};

/// How long a run without a script lasts, in game seconds (unless every client quits first).
inline constexpr float kUnscriptedSeconds = 10.f;
/// The most clients one process runs.
inline constexpr int kMaxClients = 16;

/// Parses the command line. Returns -1 to go on, or the exit status when the run is over
/// already (--help printed, or a bad option reported on `err`).
int ParseAppOptions(const std::vector<std::string>& args, AppOptions& options, std::ostream& out,
                    std::ostream& err);

/// The content folder: $LANTERNS_CONTENT, then ./content, then the source tree's content
/// folder this program was built from. Empty when none holds a scene table.
std::string FindContentDir();

/// A seed for a run without --seed, from the system's random source (the clock where there is none).
std::uint64_t DrawRunSeed();

/// Plays a bot match with the loaded content and returns its exit status. The program that
/// links the bots sets it; without one, --bots is refused.
using BotMatchRunner = int (*)(const AppOptions& options, std::shared_ptr<const engine::ContentLibrary> content,
                               std::ostream& out, std::ostream& err);
void SetBotMatchRunner(BotMatchRunner runner);

/// Runs the client with parsed options; returns the exit status (0 ok, 1 an expect failed,
/// 2 a script or set-up error).
int RunApp(const AppOptions& options, std::ostream& out, std::ostream& err);
/// Parses `args` (without the program name) and runs.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace lanterns
