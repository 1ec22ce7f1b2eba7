/*
 * Keeps the table of script commands and draws two things from it: the entry for a given name and
 * the help text. Lookup and help walk the same rows, so a row added to the table is found and
 * documented at once. A row describes a command's arguments but not its behaviour; nothing here
 * runs a command. The table is built on the first call and stays unchanged, which keeps pointers
 * to its rows valid.
 */
#include "apps/lanterns/lib/script_commands.h"

namespace lanterns {

// Rows that stop after the two counts take CommandInfo's defaults: ArgShape::Fixed and not global.
// With RestText the last argument is the rest of the line, so "type" (1 to 2 arguments) splits off
// one word for the object and keeps the spaces in the text after it.
const std::vector<CommandInfo>& ScriptCommands() {
  static const std::vector<CommandInfo> kCommands = {
      {"frames", "frames N", "step every client N frames of 1/60 s", 1, 1, ArgShape::Fixed, true},
      {"seconds", "seconds T", "step every client for T seconds (T x 60 frames, rounded)", 1, 1, ArgShape::Fixed,
       true},
      {"solo", "solo", "offline room \"test\", then load build index 3 (which loads the level)", 0, 0},
      {"host", "host", "create a room with a five-digit name and start the level; waits until in the room", 0, 0},
      {"join", "join NAME", "join the room NAME (\"@k\" names the room client k is in); waits until in the room", 1,
       1},
      {"quick", "quick", "join any open room, or create one and start the level; waits until in the room", 0, 0},
      {"scene", "scene NAME|INDEX", "load a scene by name or build index; waits until it has loaded", 1, 1,
       ArgShape::RestText},
      {"restart", "restart",
       "quit the client (or after it quit) and start it again in scene 0 with the same seed and preference "
       "profile, as a player reopening the game; every client steps one frame",
       0, 0},
      {"touch", "touch X Y", "a touch at screen pixel (X, Y) that begins next frame and ends the frame after", 2, 2},
      {"drag", "drag X1 Y1 X2 Y2 T", "a finger from (X1, Y1) to (X2, Y2) over T seconds of the following frames", 5,
       5},
      {"tap", "tap OBJECT",
       "a touch where the named object projects on the main camera's screen (of several by that name, the nearest "
       "on screen)",
       1, 1, ArgShape::RestText},
      {"click", "click OBJECT", "press and release the UI element on the named object (a touch on its centre)", 1, 1,
       ArgShape::RestText},
      {"type", "type OBJECT TEXT", "type TEXT into the input field on the named object", 1, 2, ArgShape::RestText},
      {"joystick", "joystick H V", "hold the on-screen joystick at deflection (H, V) in -1..1; 0 0 releases it", 2,
       2},
      {"key", "key NAME down|up|press", "a key by name (Escape, Return, Space, E, UpArrow, ...)", 2, 2},
      {"screenshot", "screenshot FILE",
       "write the client's current frame as a PNG image (needs OpenGL: a display, or run under xvfb-run)", 1, 1,
       ArgShape::RestText},
      {"pref", "pref set KEY int|float|string VALUE | pref delete KEY", "change the preference store", 2, 4,
       ArgShape::RestText},
      {"referee", "referee on",
       "judge every frame of every client from here on; the run's violations are printed at its end and fail it",
       1, 1, ArgShape::Fixed, true},
      {"dump", "dump [NAME-FILTER]",
       "print the client's state as one JSON line; the filter picks objects by name (* and ? match any text and any "
       "one character; with a / it matches the path Root/.../Name)",
       0, 1, ArgShape::RestText},
      {"expect", "expect JSON-POINTER ==|!=|<|>|~ VALUE [TOLERANCE]",
       "check the last dump (of client k with @k); ~ allows TOLERANCE (default 0.01; for number arrays the "
       "distance between them); a VALUE $/POINTER is another value of the same dump",
       3, 3, ArgShape::RestText},
  };
  return kCommands;
}

const CommandInfo* FindScriptCommand(std::string_view name) {
  // Rows are taken by reference because the address returned must be that of the table's row, not
  // of a copy that dies with the loop. The match is exact and case-sensitive.
  for (const CommandInfo& c : ScriptCommands())
    if (c.name == name) return &c;
  return nullptr;
}

std::string ScriptHelp() {
  std::string s =
      "Script commands (one a line; '#' starts a comment; \"@k \" before a command addresses client k, default 1;\n"
      "every client steps together at 1/60 s a frame; words with spaces go in double quotes):\n";
  for (const CommandInfo& c : ScriptCommands()) {
    std::string usage(c.usage);
    s += "  " + usage;
    // The help column starts after 32 characters, two of indent and a usage padded to 30: "frames
    // N" has 8 characters and gets 22 spaces. A usage of 30 or more would leave no gap, so its
    // help moves to a new line indented by 32.
    s += usage.size() < 30 ? std::string(30 - usage.size(), ' ') : std::string("\n") + std::string(32, ' ');
    s += std::string(c.help) + "\n";
  }
  return s;
}

}  // namespace lanterns
