/*
 * Checks how ParseScript turns text into commands without any session: it gets the text, a file
 * name for messages and the number of clients. Each good line becomes one command that carries its
 * line number, client, name and arguments. Each bad line adds one error and no command, and
 * parsing goes on with the next line. SplitWords and Unquoted, the helpers for quoted words, are
 * tested on their own at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/lanterns/lib/script.h"

namespace lanterns {
namespace {

// One script line and the command it must become. The client is 1 when the line has no @k.
struct GoodLine {
  const char* text;
  int client;
  const char* name;
  std::vector<std::string> args;
};

TEST(ScriptParse, ReadsCommandsWithAddressingQuotesAndRestOfLine) {
  // The last argument of some commands takes the rest of the line, spaces included: after the
  // quoted field name, 12 345 stays one argument. Quotes around a field name are removed, but
  // expect keeps those around its value, because there they mark a string.
  const GoodLine cases[] = {
      {"frames 10", 1, "frames", {"10"}},
      {"  seconds 1.5   # wait for the level", 1, "seconds", {"1.5"}},
      {"@2 joystick 0 -1", 2, "joystick", {"0", "-1"}},
      {"@3 tap player1 1(Clone)", 3, "tap", {"player1 1(Clone)"}},
      {"type \"Room name\" 12 345", 1, "type", {"Room name", "12 345"}},
      {"type Field", 1, "type", {"Field"}},
      {"pref set Nick string Anna Maria", 1, "pref", {"set", "Nick", "string", "Anna Maria"}},
      {"pref delete chosenSkin1", 1, "pref", {"delete", "chosenSkin1"}},
      {"expect /objects/0/position ~ [1, 0, 2] 0.3", 1, "expect", {"/objects/0/position", "~", "[1, 0, 2] 0.3"}},
      {"expect /scene/name == \"School\"", 1, "expect", {"/scene/name", "==", "\"School\""}},
      {"dump", 1, "dump", {}},
      {"@4 dump player*", 4, "dump", {"player*"}},
      {"key Escape press", 1, "key", {"Escape", "press"}},
      {"drag 900 300 1100 300 0.5", 1, "drag", {"900", "300", "1100", "300", "0.5"}},
      {"scene SchoolSceneMenu", 1, "scene", {"SchoolSceneMenu"}},
      {"join @1", 1, "join", {"@1"}},
      {"type Chat a#b", 1, "type", {"Chat", "a#b"}},  // '#' inside a word is text
  };
  for (const GoodLine& c : cases) {
    std::vector<std::string> errors;
    Script s = ParseScript(c.text, "t.txt", 4, errors);
    ASSERT_TRUE(errors.empty()) << c.text << ": " << errors.front();
    ASSERT_EQ(s.commands.size(), 1u) << c.text;
    const ScriptCommand& cmd = s.commands[0];
    EXPECT_EQ(cmd.client, c.client) << c.text;
    EXPECT_EQ(cmd.name, c.name) << c.text;
    EXPECT_EQ(cmd.args, c.args) << c.text;
    EXPECT_EQ(cmd.line, 1);
  }
}

TEST(ScriptParse, CommentsAndBlankLinesKeepLineNumbers) {
  std::vector<std::string> errors;
  Script s = ParseScript("# a demo\n\n   \nframes 1\n# more\n@2 solo # two\n", "demo.txt", 2, errors);
  ASSERT_TRUE(errors.empty());
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].line, 4);
  EXPECT_EQ(s.commands[1].line, 6);
  EXPECT_EQ(s.commands[1].client, 2);
  EXPECT_TRUE(s.commands[1].addressed);
  EXPECT_FALSE(s.commands[0].addressed);
}

struct BadLine {
  const char* text;
  const char* message;  // a part of the error
};

TEST(ScriptParse, ErrorsNameTheFileAndLine) {
  // Parsed for two clients, so @3 is out of range, and @0 is too because clients count from 1. The
  // frames command steps all clients together and therefore takes no @k. 99999999999 is a whole
  // number but above 2147483647, the largest 32-bit value. "pref clear" fails on its argument
  // count, and only with enough arguments is the word itself judged.
  const BadLine cases[] = {
      {"fly 1 2", "unknown command \"fly\""},
      {"@3 solo", "\"@3\" names no client"},
      {"@0 solo", "names no client"},
      {"@x solo", "names no client"},
      {"@2", "not followed by a command"},
      {"@2 frames 3", "takes no @k"},
      {"frames", "usage: frames N"},
      {"frames 1 2", "usage: frames N"},
      {"frames -1", "whole number"},
      {"frames 2.5", "whole number"},
      {"seconds soon", "seconds wants a number"},
      {"touch 10", "usage: touch X Y"},
      {"touch 10 y", "two numbers"},
      {"drag 0 0 1 1 0", "duration"},
      {"joystick 2 0", "-1 to 1"},
      {"key Hyper press", "unknown key"},
      {"key E hold", "down, up or press"},
      {"pref set K long 3", "int, float or string"},
      {"pref set K int 3.5", "not a 32-bit integer"},
      {"pref set K int 99999999999", "not a 32-bit integer"},
      {"pref set K float x", "not a number"},
      {"pref set K int", "usage: pref set"},
      {"pref clear", "usage: pref set"},
      {"pref clear all", "set or delete"},
      {"expect /a >= 3", "one of == != < > ~"},
      {"expect a == 3", "not a JSON pointer"},
      {"expect /a ==", "usage: expect"},
      {"tap", "usage: tap OBJECT"},
      {"type \"open", "double quote is left open"},
      {"solo now", "usage: solo"},
  };
  for (const BadLine& c : cases) {
    std::vector<std::string> errors;
    std::string src = std::string("frames 1\n") + c.text + "\n";
    Script s = ParseScript(src, "bad.txt", 2, errors);
    // Exactly one error: a bad line must not set off further messages.
    ASSERT_EQ(errors.size(), 1u) << c.text;
    // A reverse search limited to position 0 is a test for how the text starts.
    EXPECT_EQ(errors[0].rfind("bad.txt:2: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.message), std::string::npos) << c.text << " -> " << errors[0];
    EXPECT_EQ(s.commands.size(), 1u) << c.text;  // the good line still parsed
  }
}

TEST(ScriptParse, EveryBadLineIsReported) {
  std::vector<std::string> errors;
  // With an empty file name the messages fall back to "script".
  ParseScript("jump\nframes 1\nrun\n", "", 1, errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind("script:1: ", 0), 0u);
  EXPECT_EQ(errors[1].rfind("script:3: ", 0), 0u);
}

TEST(ScriptParse, UnquotedAndWords) {
  // The outer spaces and quotes go, and an escaped quote inside becomes a plain one.
  EXPECT_EQ(Unquoted("  \"a \\\"b\\\" c\"  "), "a \"b\" c");
  EXPECT_EQ(Unquoted("plain text"), "plain text");
  EXPECT_EQ(Unquoted("\"a\" \"b\""), "\"a\" \"b\"");  // two quoted words stay as written
  std::vector<std::string> w;
  EXPECT_FALSE(SplitWords("a \"b c", w));
  // Cleared so that no word from the failed split can mix with the next result.
  w.clear();
  EXPECT_TRUE(SplitWords("a \"b c\" d", w));
  EXPECT_EQ(w, (std::vector<std::string>{"a", "b c", "d"}));
}

}  // namespace
}  // namespace lanterns
