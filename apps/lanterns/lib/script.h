#pragma once
// Reading an automation script: one command a line, '#' comments, "@k " addressing client k.
#include <string>
#include <vector>

namespace lanterns {

struct ScriptCommand {
  /// 1-based line number in the script file.
  int line = 0;
  /// 1-based client the command addresses (1 when no "@k" was given).
  int client = 1;
  /// Whether the line named its client with "@k".
  bool addressed = false;
  std::string name;
  /// Words with their quotes removed; a command that takes the rest of the line gets it raw
  /// (trimmed) as its last argument.
  std::vector<std::string> args;
  /// The line as written, without its comment (for messages).
  std::string text;
};

struct Script {
  std::string file;
  std::vector<ScriptCommand> commands;
};

/// An error that names the script line it comes from: "two_players.txt:7: ...".
std::string ScriptError(const std::string& file, int line, const std::string& message);

/// Parses `source`; every problem found is appended to `errors` (each naming its line) and the
/// lines that parsed are still returned. `clients` is how many clients "@k" may address.
Script ParseScript(const std::string& source, const std::string& file, int clients, std::vector<std::string>& errors);

/// Splits a line into words; a word in double quotes may hold spaces (\" and \\ escape).
/// False when a quote is left open.
bool SplitWords(const std::string& text, std::vector<std::string>& words);
/// The text without surrounding double quotes (and their escapes), or the text itself.
std::string Unquoted(const std::string& text);
/// Whether `text` is a whole decimal number (int or float), and its value.
bool ParseNumber(const std::string& text, double& out);

}  // namespace lanterns
