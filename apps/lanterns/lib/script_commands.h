#pragma once
// The automation script's commands: their names, argument shapes and one-line help. The parser
// checks lines against this table and `lanterns --help` prints it.
#include <string>
#include <string_view>
#include <vector>

namespace lanterns {

/// How the parser splits a command's arguments.
enum class ArgShape {
  Fixed,     // exactly min..max whitespace-separated words
  RestText,  // min..max-1 words, then the rest of the line as one argument (may hold spaces)
};

struct CommandInfo {
  std::string_view name;
  std::string_view usage;  // "drag X1 Y1 X2 Y2 T"
  std::string_view help;
  int minArgs = 0;
  int maxArgs = 0;
  ArgShape shape = ArgShape::Fixed;
  /// Steps every client; an "@k" prefix makes no sense on it.
  bool global = false;
};

/// Every command, in the order the help lists them.
const std::vector<CommandInfo>& ScriptCommands();
/// The command called `name`, or null.
const CommandInfo* FindScriptCommand(std::string_view name);
/// The help text for scripts: syntax rules and one line per command.
std::string ScriptHelp();

}  // namespace lanterns
