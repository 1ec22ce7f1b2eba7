/*
 * Checks the JSON snapshot that MakeDump takes of a world: its objects and their component fields,
 * the stored preferences and the newest log lines. A filter chooses the objects by name or path,
 * while a cursor owned by the caller marks how far the log has been read, so repeated dumps must
 * share it to get only new lines. The fixture builds a small world and steps it once before each
 * test. The last two tests take the wildcard matcher and the number tidying on their own, without
 * a world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/lanterns/lib/dump.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/game_types.h"

namespace lanterns {
namespace {

// Three fields, each registered differently: speed with no flags, lives as kState and secret as
// kContent alone. The first two belong in a dump, the last does not.
struct DumpProbe : engine::Component {
  float speed = 0.3f;
  int lives = 2;
  std::string secret = "not shown";
  static void Register(engine::TypeBuilder<DumpProbe>& t) {
    t.field<&DumpProbe::speed>("speed").field<&DumpProbe::lives>("lives", engine::kState).field<&DumpProbe::secret>(
        "secret", engine::kContent);
  }
};

class DumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::RegisterGameTypes();
    // The registry is global and outlives each test, while SetUp runs before every one, so the
    // probe is added only if it is not there yet.
    if (!engine::TypeRegistry::Global().Find("DumpProbe")) engine::TypeRegistry::Global().Add<DumpProbe>("DumpProbe");
    engine::GameObject* a = w.CreateObject("Door 1");
    a->set_tag("OpenDoor");
    a->transform()->set_position({1.5f, 0.f, -2.25f});
    a->transform()->set_eulerAngles({0.f, 90.f, 0.f});
    a->AddComponent<DumpProbe>();
    // A second probe on the same object, with another value in lives, so the dump has to keep the
    // two apart.
    a->AddComponent<DumpProbe>()->lives = 5;
    w.CreateObject("Door 2")->SetActive(false);
    w.CreateObject("Lamp");
    w.prefs().SetInt("coinsFinal", 40);
    w.prefs().SetFloat("Sens", 0.3f);
    w.prefs().SetString("Language", "Eng");
    // The only step so far, which is why the shape test expects frame 1.
    w.Step(1.f / 60.f);
  }
  engine::World w{engine::WorldOptions{7, "client 1"}};
  // Starts at zero and is moved on by each MakeDump, so it belongs to one world's log.
  std::size_t cursor = 0;
};

TEST_F(DumpTest, ShapeHoldsClientSceneRoomObjectsPrefsAndLog) {
  // The client number is whatever the caller passes; 3 comes back although the world is labelled
  // "client 1".
  Json d = MakeDump(w, 3, "Door 1", cursor);
  EXPECT_EQ(d["client"], 3);
  EXPECT_EQ(d["frame"], 1);
  EXPECT_TRUE(d["scene"].contains("index"));
  EXPECT_TRUE(d["scene"].contains("name"));
  EXPECT_TRUE(d["room"].is_null()) << "no room client, no room";
  ASSERT_EQ(d["objects"].size(), 1u);
  const auto& o = d["objects"][0];
  EXPECT_EQ(o["name"], "Door 1");
  EXPECT_EQ(o["tag"], "OpenDoor");
  EXPECT_EQ(o["layer"], 0);
  EXPECT_EQ(o["active"], true);
  // JSON numbers compare by value, so the integer 0 here equals a stored 0.0.
  EXPECT_EQ(o["position"], Json::parse("[1.5, 0, -2.25]"));
  EXPECT_NEAR(o["rotation"][1].get<double>(), 90.0, 1e-3);
  const auto& comps = o["components"];
  ASSERT_TRUE(comps.contains("DumpProbe"));
  ASSERT_TRUE(comps.contains("DumpProbe#2")) << "a second component of a type gets its own key";
  // 0.3f widened to a double would print as 0.30000001192092896, so the short form has to be made
  // on purpose.
  EXPECT_EQ(comps["DumpProbe"]["speed"].dump(), "0.3") << "floats print in their short form";
  EXPECT_EQ(comps["DumpProbe"]["lives"], 2);
  EXPECT_EQ(comps["DumpProbe#2"]["lives"], 5);
  EXPECT_EQ(comps["DumpProbe"]["enabled"], true);
  EXPECT_FALSE(comps["DumpProbe"].contains("secret")) << "a field not flagged for dumps stays out";
  EXPECT_EQ(d["prefs"]["coinsFinal"], 40);
  EXPECT_EQ(d["prefs"]["Sens"].dump(), "0.3");
  EXPECT_EQ(d["prefs"]["Language"], "Eng");
  EXPECT_TRUE(d["log"].is_array());
}

TEST_F(DumpTest, FilterPicksObjectsByNamePattern) {
  struct Case {
    const char* filter;
    std::size_t count;
  };
  // The pattern must cover the whole name: "Door" finds nothing because both doors have a number,
  // and "?" stands for exactly one character. An empty filter lists everything.
  const Case cases[] = {{"", 3}, {"Door*", 2}, {"Door ?", 2}, {"Door", 0}, {"*amp", 1}, {"*", 3}, {"L?mp", 1}};
  for (const Case& c : cases) EXPECT_EQ(MakeDump(w, 1, c.filter, cursor)["objects"].size(), c.count) << c.filter;
  Json d = MakeDump(w, 1, "Door 2", cursor);
  ASSERT_EQ(d["objects"].size(), 1u);
  EXPECT_EQ(d["objects"][0]["active"], false) << "inactive objects are listed, marked inactive";
}

TEST_F(DumpTest, AFilterWithASlashPicksObjectsByTheirPath) {
  // Two characters with a hand each; one hand holds a torch.
  for (const char* who : {"Ann", "Bob"}) {
    engine::GameObject* body = w.CreateObject(who);
    engine::GameObject* hand = w.CreateObject("Hand");
    hand->transform()->SetParent(body->transform(), false);
    if (std::string(who) == "Bob") w.CreateObject("Torch")->transform()->SetParent(hand->transform(), false);
  }
  w.Step(1.f / 60.f);
  struct Case {
    const char* filter;
    std::vector<std::string> names;
  };
  // With a slash the pattern is held against the full path, and * crosses slashes: "Bob/Hand*"
  // also takes "Bob/Hand/Torch". "Bob/Torch" skips a level and finds nothing, and "/Bob" fails as
  // paths have no leading slash. Without a slash, "Hand" matches names at any depth.
  const Case cases[] = {
      {"Bob/Hand*", {"Hand", "Torch"}}, {"Bob/Hand", {"Hand"}}, {"Ann/Hand*", {"Hand"}}, {"*/Torch", {"Torch"}},
      {"Hand", {"Hand", "Hand"}},       {"Bob/Torch", {}},      {"/Bob", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    Json d = MakeDump(w, 1, c.filter, cursor);
    for (const auto& o : d["objects"]) names.push_back(o["name"]);
    EXPECT_EQ(names, c.names) << c.filter;
  }
}

TEST_F(DumpTest, LogHoldsOnlyLinesSinceTheLastDump) {
  w.log().Info("first");
  // "none" matches no object here; the filter does not touch the log. Earlier lines may already be
  // in it, so only the last one is checked.
  Json d1 = MakeDump(w, 1, "none", cursor);
  ASSERT_FALSE(d1["log"].empty());
  EXPECT_EQ(d1["log"].back()["text"], "first");
  EXPECT_EQ(d1["log"].back()["level"], "info");
  w.log().Warning("second");
  Json d2 = MakeDump(w, 1, "none", cursor);
  // Exactly one line: the first dump moved the cursor past everything before it.
  ASSERT_EQ(d2["log"].size(), 1u);
  EXPECT_EQ(d2["log"][0]["text"], "second");
  EXPECT_EQ(d2["log"][0]["level"], "warning");
  EXPECT_TRUE(MakeDump(w, 1, "none", cursor)["log"].empty());
}

TEST_F(DumpTest, ALongLogIsCutToTheNewestLines) {
  // Fifty lines more than a dump holds, numbered from 0, so the newest is kDumpLogLines + 49.
  for (std::size_t i = 0; i < kDumpLogLines + 50; ++i) w.log().Info("line " + std::to_string(i));
  Json d = MakeDump(w, 1, "none", cursor);
  EXPECT_EQ(d["log"].size(), kDumpLogLines);
  // At least 50, not exactly: lines logged before the loop would be dropped too.
  EXPECT_GE(d["logDropped"].get<int>(), 50);
  EXPECT_EQ(d["log"].back()["text"], "line " + std::to_string(kDumpLogLines + 49));
}

TEST(NameMatches, Wildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // "p?ayer*" shows that * may match nothing. "*a*b" fails on "xaxxbx" because an x follows the
  // last b, while a closing * takes it up. An empty pattern matches only an empty name, unlike
  // MakeDump's empty filter.
  const Case cases[] = {
      {"player*", "player1 1(Clone)", true}, {"*Clone)", "player1 1(Clone)", true}, {"p?ayer*", "player", true},
      {"*a*b*", "xaxxbx", true},             {"*a*b", "xaxxbx", false},             {"", "", true},
      {"", "x", false},                      {"abc", "abcd", false},                {"a*", "a", true},
  };
  for (const Case& c : cases) EXPECT_EQ(NameMatches(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST(TidyNumbers, FloatsShortDoublesKept) {
  // JSON holds every fraction as a double, so a former float has to be recognised by its value:
  // 0.3f is shortened while 0.1234567890123 keeps its digits. Nested arrays are tidied too,
  // integers stay integers, and -0.0 loses its sign.
  Json j = {{"f", 0.3f}, {"d", 0.1234567890123}, {"i", 7}, {"nested", {1.1f, 2.5f}}, {"z", -0.0f}};
  TidyNumbers(j);
  EXPECT_EQ(j.dump(), R"({"f":0.3,"d":0.1234567890123,"i":7,"nested":[1.1,2.5],"z":0.0})");
}

}  // namespace
}  // namespace lanterns
