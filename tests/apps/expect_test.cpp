/*
 * Checks Expect, which looks up a JSON pointer in a dump, compares what it finds with a text
 * operand and returns a result. One constant dump serves all the tests, so none depends on another
 * having run. The table covers the verdicts operator by operator; the tests after it cover the
 * rest of the result, where saw holds the value found and problem the reason why no comparison was
 * possible.
 */
#include <gtest/gtest.h>

#include "apps/lanterns/lib/expect.h"

namespace lanterns {
namespace {

// The values sit on the edges the tests need: a room name made of digits but stored as a string,
// whole numbers beside floats, and a Hand 0.06 above the player.
const Json kDump = Json::parse(R"js({
  "client": 1, "frame": 120, "time": 2.0,
  "scene": {"index": 2, "name": "School"},
  "room": {"name": "12345", "players": 2},
  "objects": [{"name": "player1 1(Clone)", "active": true, "position": [1.0, 0.5, -2.0],
               "components": {"Stick": {"direction": [0.25, 1]}}},
              {"name": "Hand", "position": [1.0, 0.56, -2.0]}],
  "prefs": {"Sens": 0.3, "Nick": "Anna"}
})js");

struct Case {
  const char* pointer;
  const char* op;
  const char* value;
  bool ok;
};

TEST(Expect, OperatorsAgainstADump) {
  // A number after the ~ operand is the tolerance, and arrays are measured by straight-line
  // distance: [1.3, 0.5, -1.7] is 0.3 off on two axes, within 0.4 on each, yet sqrt(0.18) = 0.42
  // fails. The bound is inclusive, as 0.25 with tolerance 0 passes.
  const Case cases[] = {
      {"/scene/index", "==", "2", true},
      {"/scene/index", "==", "2.0", true},  // an int and the same float are equal
      {"/scene/index", "!=", "2", false},
      {"/scene/name", "==", "School", true},  // a bare word is a string
      {"/scene/name", "==", "\"School\"", true},
      {"/room/name", "==", "12345", false},  // 12345 the number is not "12345" the name
      {"/room/name", "==", "\"12345\"", true},
      {"/objects/0/active", "==", "true", true},
      {"/objects/0/name", "==", "player1 1(Clone)", true},
      {"/frame", ">", "119", true},
      {"/frame", ">", "120", false},
      {"/frame", "<", "121", true},
      {"/prefs/Nick", "<", "\"Bob\"", true},
      {"/objects/0/position/1", "~", "0.505", true},      // default tolerance 0.01
      {"/objects/0/position/1", "~", "0.52", false},
      {"/objects/0/position/1", "~", "0.6 0.2", true},    // explicit tolerance
      {"/objects/0/position", "~", "[1, 0.5, -1.8] 0.3", true},  // distance 0.2
      {"/objects/0/position", "~", "[1.3, 0.5, -1.7] 0.4", false},  // distance 0.42
      {"/objects/0/position", "==", "[1, 0.5, -2]", true},
      {"/objects/0/components/Stick/direction/0", "~", "0.25 0", true},
      // "$/..." is another value of the same dump.
      {"/objects/1/position", "~", "$/objects/0/position 0.1", true},  // 0.06 apart
      {"/objects/1/position", "~", "$/objects/0/position 0.05", false},
      {"/objects/1/position", "~", "$/objects/0/position", false},  // default tolerance
      {"/objects/0/position", "==", "$/objects/0/position", true},
      {"/objects/1/position", "!=", "$/objects/0/position", true},
      {"/frame", ">", "$/scene/index", true},
      {"/scene/name", "==", "$/prefs/Nick", false},
      {"/prefs/Nick", "==", "\"$/prefs/Nick\"", false},  // quoted, it is the text itself
  };
  for (const Case& c : cases) {
    ExpectResult r = Expect(kDump, c.pointer, c.op, c.value);
    EXPECT_EQ(r.ok, c.ok) << c.pointer << " " << c.op << " " << c.value << " saw " << r.saw << " " << r.problem;
  }
}

TEST(Expect, FailureSaysWhatItSaw) {
  ExpectResult r = Expect(kDump, "/scene/index", "==", "3");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.saw, "2");
  r = Expect(kDump, "/objects/0/position", "==", "[0,0,0]");
  EXPECT_EQ(r.saw, "[1.0,0.5,-2.0]");
}

TEST(Expect, MissingValuesAndMismatchedTypesFail) {
  ExpectResult r = Expect(kDump, "/objects/3/name", "==", "x");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.saw, "(missing)");
  r = Expect(kDump, "/room/nothing", "!=", "1");
  EXPECT_FALSE(r.ok) << "a missing value is no pass, even for !=";
  // None of these leads to a value: a word, the past-the-end mark and a leading zero are no array
  // index, the twenty nines overflow 64 bits, and a number has no members. Each has to come back
  // as missing, not as an escaping exception.
  for (const char* odd : {"/objects/abc/name", "/objects/-", "/objects/01", "/objects/99999999999999999999", "/frame/x"}) {
    r = Expect(kDump, odd, "==", "1");
    EXPECT_FALSE(r.ok) << odd;
    EXPECT_EQ(r.saw, "(missing)") << odd;
  }
  r = Expect(kDump, "/scene/name", "<", "3");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.problem.find("two numbers or two strings"), std::string::npos);
  r = Expect(kDump, "/scene/name", "~", "3");
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.problem.empty());
  for (const char* other : {"$/objects/5/position", "$/nothing", "$/objects/x"}) {
    r = Expect(kDump, "/objects/0/position", "~", std::string(other) + " 1");
    EXPECT_FALSE(r.ok) << other;
    EXPECT_NE(r.problem.find("not in the dump"), std::string::npos) << other << ": " << r.problem;
    r = Expect(kDump, "/objects/0/position", "!=", other);
    EXPECT_FALSE(r.ok) << "a missing value to compare with is no pass, even for != (" << other << ")";
  }
  // A tolerance of 5 is far wider than any difference here and the two shared elements are equal,
  // so nothing but the length can fail this.
  r = Expect(kDump, "/objects/0/position", "~", "[1, 0.5] 5");
  EXPECT_FALSE(r.ok) << "arrays of different lengths are not near each other";
}

}  // namespace
}  // namespace lanterns
