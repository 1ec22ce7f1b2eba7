/*
 * Turns the text of an automation script into a list of checked commands and gathers an error for
 * each line it cannot use. ParseScript takes a line through comment stripping, an optional "@k"
 * client prefix, a lookup in the command table, word splitting by the command's shape, a count
 * check and finally CheckArgs. A line that fails a step is reported and dropped, and parsing goes
 * on with the next one. Word splitting rests on NextWord, which moves a position through the text;
 * SplitWords and Unquoted use the same reader, so quotes and escapes mean the same in each.
 */
#include "apps/lanterns/lib/script.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "apps/lanterns/lib/script_commands.h"
#include "engine/input/input.h"

namespace lanterns {

namespace {

// Counting '\r' as a space lets lines from a file with CRLF endings parse like the others, since
// getline removes only the '\n'.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

/// The line up to an unquoted '#' that starts a word.
std::string StripComment(const std::string& line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    // Inside quotes a backslash hides the next character, so \" does not end the quoted part and a
    // '#' after it stays text.
    if (quoted && c == '\\') { ++i; continue; }
    if (c == '"') quoted = !quoted;
    // The '#' must begin a word: "tap Lamp#2" is kept whole, while "frames 5 # wait" is cut to
    // "frames 5 ".
    if (!quoted && c == '#' && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

/// Reads one word starting at `pos` (after spaces); false at the end or on an open quote.
bool NextWord(const std::string& text, std::size_t& pos, std::string& word, bool& open) {
  open = false;
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  // At the end of the text `word` keeps its old content and `open` is false, which is how callers
  // tell a plain end from an open quote.
  if (pos >= text.size()) return false;
  word.clear();
  if (text[pos] == '"') {
    ++pos;
    while (pos < text.size() && text[pos] != '"') {
      // The character after a backslash is taken literally, so "a\"b" in quotes reads as a"b.
      if (text[pos] == '\\' && pos + 1 < text.size()) ++pos;
      word += text[pos++];
    }
    if (pos >= text.size()) { open = true; return false; }
    // The closing quote ends the word even without a space after it; the next call starts right
    // behind it.
    ++pos;
    return true;
  }
  while (pos < text.size() && !IsSpace(text[pos])) word += text[pos++];
  return true;
}

// Succeeds only when the whole string is one integer that fits a long: "12x", "+5", an empty
// string and an overflowing number are all refused.
bool ParseInt(const std::string& s, long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

/// Checks the arguments of a parsed command; an empty string when they are fine.
std::string CheckArgs(const ScriptCommand& c) {
  // The arguments are indexed without a size check, so this may run only after ParseScript has
  // compared their count with the command's minArgs.
  const auto& a = c.args;
  auto number = [&](std::size_t i, double& v) { return ParseNumber(a[i], v); };
  double x = 0, y = 0;
  if (c.name == "frames") {
    long n = 0;
    if (!ParseInt(a[0], n) || n < 0 || n > 10'000'000) return "frames wants a whole number from 0 to 10000000";
  } else if (c.name == "seconds") {
    if (!number(0, x) || x < 0 || x > 100'000) return "seconds wants a number from 0 to 100000";
  } else if (c.name == "touch") {
    if (!number(0, x) || !number(1, y)) return "touch wants two numbers: X Y";
  } else if (c.name == "drag") {
    for (std::size_t i = 0; i < 5; ++i)
      if (!number(i, x)) return "drag wants five numbers: X1 Y1 X2 Y2 T";
    number(4, x);
    if (x <= 0 || x > 3600) return "drag wants a duration T above 0 and at most 3600 seconds";
  } else if (c.name == "joystick") {
    if (!number(0, x) || !number(1, y) || std::fabs(x) > 1 || std::fabs(y) > 1)
      return "joystick wants two numbers from -1 to 1: H V";
  } else if (c.name == "key") {
    if (engine::KeyFromName(a[0]) == engine::KeyCode::None) return "unknown key \"" + a[0] + "\"";
    if (a[1] != "down" && a[1] != "up" && a[1] != "press") return "key wants down, up or press after the key name";
  } else if (c.name == "pref") {
    if (a[0] == "delete") {
      // Up to three words are split off before the rest of the line, so "pref delete my key"
      // arrives as three arguments and is refused; a key with spaces needs quotes.
      if (a.size() != 2) return "usage: pref delete KEY";
    } else if (a[0] == "set") {
      if (a.size() != 4) return "usage: pref set KEY int|float|string VALUE";
      long n = 0;
      if (a[2] == "int") {
        // The value is the raw rest of the line, so a number written in quotes fails here. The
        // explicit limits matter where long is wider than 32 bits.
        if (!ParseInt(a[3], n) || n < INT32_MIN || n > INT32_MAX) return "pref set: \"" + a[3] + "\" is not a 32-bit integer";
      } else if (a[2] == "float") {
        if (!number(3, x) || !std::isfinite(x)) return "pref set: \"" + a[3] + "\" is not a number";
      } else if (a[2] != "string") {
        return "pref set wants the type int, float or string, not \"" + a[2] + "\"";
      }
    } else {
      return "pref wants set or delete";
    }
  } else if (c.name == "expect") {
    static const char* kOps[] = {"==", "!=", "<", ">", "~"};
    bool known = false;
    for (const char* op : kOps) known = known || a[1] == op;
    if (!known) return "expect wants one of == != < > ~, not \"" + a[1] + "\"";
    try {
      // Built only for its constructor, which throws on malformed pointer text such as one without
      // a leading slash.
      nlohmann::json::json_pointer p(a[0]);
    } catch (const std::exception&) {
      return "\"" + a[0] + "\" is not a JSON pointer (like /objects/0/position/1)";
    }
  } else if (c.name == "type" || c.name == "tap" || c.name == "click" || c.name == "scene" || c.name == "join") {
    // Commands whose single argument is the raw rest of the line still carry their quotes here, so
    // an empty pair of quotes passes the count check and is caught by unquoting it.
    if (Unquoted(a[0]).empty()) return c.name + " wants a name";
  } else if (c.name == "screenshot") {
    if (Unquoted(a[0]).empty()) return "screenshot wants a file name";
  }
  return {};
}

}  // namespace

std::string ScriptError(const std::string& file, int line, const std::string& message) {
  return (file.empty() ? std::string("script") : file) + ":" + std::to_string(line) + ": " + message;
}

// Appends to `words` without clearing it; words read before an open quote stay in the list.
bool SplitWords(const std::string& text, std::vector<std::string>& words) {
  std::size_t pos = 0;
  std::string w;
  bool open = false;
  while (NextWord(text, pos, w, open)) words.push_back(w);
  return !open;
}

std::string Unquoted(const std::string& text) {
  std::string t = Trim(text);
  if (t.size() < 2 || t.front() != '"') return t;
  std::size_t pos = 0;
  std::string w;
  bool open = false;
  // Quotes are removed only when one quoted word spans the whole text; "a" followed by more text
  // comes back as it was, quotes included.
  if (NextWord(t, pos, w, open) && pos == t.size()) return w;
  return t;
}

bool ParseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  const char* b = text.data();
  // from_chars takes a minus sign but no plus, so a leading plus is stepped over first.
  if (*b == '+') ++b;
  auto r = std::from_chars(b, text.data() + text.size(), out);
  // The finite test is needed because from_chars also accepts "inf" and "nan". `out` may have been
  // written even when this is false, as with "12x".
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(out);
}

Script ParseScript(const std::string& source, const std::string& file, int clients, std::vector<std::string>& errors) {
  Script script;
  script.file = file;
  std::istringstream in(source);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string text = Trim(StripComment(raw));
    if (text.empty()) continue;
    auto fail = [&](const std::string& m) { errors.push_back(ScriptError(file, lineNo, m)); };
    ScriptCommand cmd;
    cmd.line = lineNo;
    cmd.text = text;
    std::size_t pos = 0;
    std::string word;
    bool open = false;
    NextWord(text, pos, word, open);
    // A lone "@" falls through to the lookup and is reported as an unknown command.
    if (word.size() > 1 && word[0] == '@') {
      long k = 0;
      if (!ParseInt(word.substr(1), k) || k < 1 || k > clients) {
        fail("\"" + word + "\" names no client (there " + (clients == 1 ? "is 1" : "are " + std::to_string(clients)) +
             ")");
        continue;
      }
      cmd.client = static_cast<int>(k);
      cmd.addressed = true;
      if (!NextWord(text, pos, word, open)) {
        fail("\"@" + std::to_string(k) + "\" is not followed by a command");
        continue;
      }
    }
    const CommandInfo* info = FindScriptCommand(word);
    if (!info) {
      fail("unknown command \"" + word + "\" (lanterns --help lists the commands)");
      continue;
    }
    cmd.name = word;
    if (info->global && cmd.addressed) {
      fail(cmd.name + " steps every client together; it takes no @k");
      continue;
    }
    // For a RestText command the last argument is the remainder, so one word fewer is split off:
    // two for a maxArgs of 3. A Fixed command reads one word too many on purpose, so "touch 1 2 3"
    // yields three arguments against a limit of two and is refused.
    std::size_t words = info->shape == ArgShape::RestText ? static_cast<std::size_t>(info->maxArgs - 1)
                                                            : static_cast<std::size_t>(info->maxArgs) + 1;
    bool bad = false;
    while (cmd.args.size() < words) {
      std::size_t before = pos;
      if (!NextWord(text, pos, word, open)) {
        if (open) bad = true;
        pos = before;
        break;
      }
      cmd.args.push_back(word);
    }
    if (info->shape == ArgShape::RestText) {
      std::string rest = Trim(pos < text.size() ? text.substr(pos) : std::string());
      // An empty remainder adds no argument, so "type Box" passes with one and a bare "tap" fails
      // the minimum count.
      if (!rest.empty()) cmd.args.push_back(rest);
    } else if (cmd.args.size() > static_cast<std::size_t>(info->maxArgs)) {
      bad = true;
    }
    if (bad || cmd.args.size() < static_cast<std::size_t>(info->minArgs)) {
      fail(open ? std::string("a double quote is left open") : "usage: " + std::string(info->usage));
      continue;
    }
    if (std::string why = CheckArgs(cmd); !why.empty()) {
      fail(why);
      continue;
    }
    script.commands.push_back(std::move(cmd));
  }
  return script;
}

}  // namespace lanterns
