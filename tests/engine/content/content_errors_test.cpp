// Bad content gives one clear error line naming the file and the object, and never a crash.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "engine/content/content_library.h"
#include "tests/engine/content/content_types.h"
#include "tests/engine/temp_dir.h"
#include "tests/support/harness.h"

namespace {

using engine::ContentLibrary;
using engine::LogLevel;
using nlohmann::json;
namespace fs = std::filesystem;

// Feeds broken content to a ContentLibrary and to a world that loads from it, then counts the
// error lines and looks for names in them. Errors arrive by three routes: the list LoadDirectory
// fills, the list Check returns, and the world's log, which Errors filters. The first tests write
// real files into a temporary folder; the later ones hand parsed JSON straight to the library.
// Where a world is used, the scene is loaded and stepped, or a template instantiated, before the
// log is read.
void Write(const fs::path& p, const std::string& text) {
  // An output stream does not create missing folders, so "scenes/bad.json" needs its parent made
  // first.
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Keeps error lines alone, in log order, so warnings do not disturb the counts.
std::vector<std::string> Errors(const engine::World& w) {
  std::vector<std::string> out;
  for (const auto& l : w.log().lines())
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

TEST(ContentErrors, AMalformedFileAndAnUnknownComponentTypeGiveOneLineEach) {
  lanterns::test::RegisterContentTestTypes();
  lanterns::test::TempDir dir;
  Write(dir.path() / "scenes.json", R"({"scenes": [{"index": 0, "name": "Menu", "file": "scenes/bad.json"},
                                                  {"index": 1, "name": "Lobby", "file": "scenes/unknown.json"}]})");
  // The text breaks off inside the components list, so it cannot be parsed at all.
  Write(dir.path() / "scenes/bad.json", R"({"objects": [{"name": "Door", "components": [)");
  Write(dir.path() / "scenes/unknown.json",
        R"({"objects": [{"name": "Lamp", "components": [{"type": "NoSuchType", "fields": {"x": 1}}]}]})");
  std::vector<std::string> loadErrors;
  auto lib = ContentLibrary::LoadDirectory(dir.path().string(), loadErrors);
  // Loading reports the file that does not parse and stays silent about the unknown type, which is
  // valid JSON and turns up in Check.
  ASSERT_EQ(loadErrors.size(), 1u);
  EXPECT_NE(loadErrors[0].find("scenes/bad.json"), std::string::npos) << loadErrors[0];
  EXPECT_NE(loadErrors[0].find("malformed"), std::string::npos) << loadErrors[0];

  std::vector<std::string> checkErrors = lib->Check();
  // One again: Check names the unknown type and does not repeat the malformed file.
  ASSERT_EQ(checkErrors.size(), 1u);
  EXPECT_NE(checkErrors[0].find("scenes/unknown.json"), std::string::npos) << checkErrors[0];
  EXPECT_NE(checkErrors[0].find("'Lamp'"), std::string::npos) << checkErrors[0];
  EXPECT_NE(checkErrors[0].find("NoSuchType"), std::string::npos) << checkErrors[0];

  // The loadable scene still loads; the broken one loads empty.
  lanterns::test::Harness h(1, 1, lib);
  h.world().LoadScene(1);
  h.Step();
  // An unknown component costs the object that component; the object itself is still made.
  EXPECT_NE(h.world().Find("Lamp"), nullptr);
  h.world().LoadScene(0);
  h.Step();
  // Zero objects also shows that Lamp went away with the scene loaded before.
  EXPECT_EQ(h.world().AllObjects().size(), 0u);
}

TEST(ContentErrors, MissingFilesAndABadSceneTableAreReported) {
  lanterns::test::TempDir dir;
  std::vector<std::string> errors;
  ContentLibrary::LoadDirectory((dir.path() / "nowhere").string(), errors);
  ASSERT_EQ(errors.size(), 1u);
  // Drops the line about the missing folder, so the count below belongs to the second load.
  errors.clear();
  // The faults add up to ten: two layers, two entries without a file, one missing file, two in the
  // last entry, one template and two assets. The last entry points to a file that exists, so its
  // index and its name are its only faults.
  Write(dir.path() / "scenes.json", R"({"layers": {"40": "Far", "x": 3}, "scenes": [{"index": 0}, 5,
                                        {"index": 1, "file": "scenes/missing.json"},
                                        {"index": "zero", "name": 3, "file": "scenes/ok.json"}]})");
  Write(dir.path() / "scenes/ok.json", R"({"objects": []})");
  Write(dir.path() / "templates/Broken.json", "{");
  Write(dir.path() / "assets/items.json", R"({"assets": [{"type": "Nope", "id": "A"}, {"id": 3}]})");
  auto lib = ContentLibrary::LoadDirectory(dir.path().string(), errors);
  // Two bad layer entries, two scene entries without a file, the missing scene file, an index and
  // a name of the wrong type, the broken template, an unknown asset type and an asset without a type.
  EXPECT_EQ(errors.size(), 10u) << ::testing::PrintToString(errors);
  // The folder's path must be in each line, whichever file or table the fault is in.
  for (const auto& e : errors) EXPECT_NE(e.find(dir.path().string()), std::string::npos) << e;
  EXPECT_EQ(lib->FindTemplate("Broken"), nullptr);
}

// One mistake per row; each must give exactly one error line that names what it says.
struct Mistake {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* object;  // the scene's "objects" list
  // Each of these pieces must occur in the one error line; their order does not matter.
  std::vector<std::string> mentions;
};

// A row must be wrong in exactly one place, since the test expects a single line both from loading
// and from Check. A new row becomes a test without further changes.
const Mistake kMistakes[] = {
    {"unknownField", R"([{"name": "Door", "components": [{"type": "Test.Door", "fields": {"nope": 1}}]}])",
     {"'Door'", "nope"}},
    {"wrongType", R"([{"name": "Door", "components": [{"type": "Test.Door", "fields": {"code": "abc"}}]}])",
     {"'Door'", "field 'code'", "integer"}},
    {"intOutOfRange", R"([{"name": "Door", "components": [{"type": "Test.Door", "fields": {"code": 1e30}}]}])",
     {"'Door'", "field 'code'"}},
    {"intWithAFraction", R"([{"name": "Door", "components": [{"type": "Test.Door", "fields": {"code": 2.7}}]}])",
     {"'Door'", "field 'code'", "integer"}},
    {"unknownRef", R"([{"name": "Door", "components": [{"type": "Test.Door", "fields": {"target": {"ref": 99}}}]}])",
     {"'Door'", "field 'target'", "99"}},
    {"refOfTheWrongType",
     R"([{"id": 1, "name": "Lamp"}, {"name": "Door", "components": [{"type": "Test.Door", "fields": {"partner": {"ref": 1}}}]}])",
     {"'Door'", "field 'partner'", "Lamp"}},
    {"unknownTemplate", R"([{"name": "Door", "components": [{"type": "Test.Door", "fields": {"spawn": "Nope"}}]}])",
     {"'Door'", "field 'spawn'", "Nope"}},
    {"unknownAsset", R"([{"name": "Door", "components": [{"type": "Test.Door", "fields": {"key": "KeyPurple"}}]}])",
     {"'Door'", "field 'key'", "KeyPurple"}},
    {"unknownEnumName", R"([{"name": "Door", "components": [{"type": "Test.Door", "fields": {"colour": "Purple"}}]}])",
     {"'Door'", "field 'colour'", "enum"}},
    {"unknownBoundMethod",
     R"([{"id": 1, "name": "Door", "components": [{"type": "Test.Door", "fields": {"onOpen": [{"target": {"ref": 1}, "method": "Fly"}]}}]}])",
     {"'Door'", "field 'onOpen'", "Fly"}},
    {"duplicateId", R"([{"id": 1, "name": "Door"}, {"id": 1, "name": "Window"}])", {"'Window'", "duplicate id"}},
    {"badPosition", R"([{"name": "Door", "position": "up"}])", {"'Door'", "position"}},
    {"badRotation", R"([{"name": "Door", "rotation": [1, 2]}])", {"'Door'", "rotation"}},
    {"unknownLayer", R"([{"name": "Door", "layer": "Sky"}])", {"'Door'", "layer", "Sky"}},
    {"layerOutOfRange", R"([{"name": "Door", "layer": 40}])", {"'Door'", "layer", "40"}},
    {"componentWithoutType", R"([{"name": "Door", "components": [{"fields": {}}]}])", {"'Door'", "type"}},
    {"componentsNotAList", R"([{"name": "Door", "components": "Test.Door"}])", {"'Door'", "components"}},
    {"childrenNotAList", R"([{"name": "Door", "children": {"name": "x"}}])", {"'Door'", "children"}},
    {"objectNotAnObject", R"([5])", {"object"}},
    {"activeNotABool", R"([{"name": "Door", "active": "yes"}])", {"'Door'", "active"}},
    {"unknownObjectTemplate", R"([{"name": "Door", "template": "Nope"}])", {"'Door'", "template", "Nope"}},
    {"fieldsNotAnObject", R"([{"name": "Door", "components": [{"type": "Test.Door", "fields": [1]}]}])",
     {"'Door'", "fields"}},
    {"stateFieldFromContent", R"([{"name": "Door", "components": [{"type": "Test.Door", "fields": {"opened": 3}}]}])",
     {"'Door'", "opened"}},
};

class ContentMistake : public ::testing::TestWithParam<Mistake> {};

// Takes the same mistake through both routes: a world that builds the scene and logs, and Check,
// which needs no world. Both must arrive at one error.
TEST_P(ContentMistake, GivesOneErrorNamingFileAndObject) {
  lanterns::test::RegisterContentTestTypes();
  auto lib = std::make_shared<ContentLibrary>();
  // Wraps the row's list into a scene document. No file is written; the path is there to be found
  // in the error.
  lib->AddScene(0, "Menu", json::parse(std::string(R"({"objects": )") + GetParam().object + "}"), "scenes/menu.json");
  lanterns::test::Harness h(1, 1, lib);
  h.world().LoadScene(0);
  h.Step();
  auto errors = Errors(h.world());
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("scenes/menu.json"), std::string::npos) << errors[0];
  for (const auto& m : GetParam().mentions) EXPECT_NE(errors[0].find(m), std::string::npos) << errors[0];
  EXPECT_EQ(lib->Check().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ContentMistake, ::testing::ValuesIn(kMistakes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContentErrors, ADocumentOfTheWrongShapeIsOneError) {
  // In turn: a list at the top, "objects" that is no list, no "objects" at all, and a bare string.
  for (const char* doc : {R"([1, 2])", R"({"objects": 5})", R"({"settings": {}})", R"("text")"}) {
    auto lib = std::make_shared<ContentLibrary>();
    lib->AddScene(0, "Menu", json::parse(doc), "scenes/menu.json");
    lanterns::test::Harness h(1, 1, lib);
    h.world().LoadScene(0);
    h.Step();
    auto errors = Errors(h.world());
    ASSERT_EQ(errors.size(), 1u) << doc;
    EXPECT_NE(errors[0].find("scenes/menu.json"), std::string::npos) << errors[0];
  }
}

TEST(ContentErrors, NestingTooDeepStopsWithOneError) {
  json leaf = json::object({{"name", "leaf"}});
  // Wraps from the inside out, so n199 ends up outermost and the leaf lies 201 objects deep.
  for (int i = 0; i < 200; ++i) leaf = json::object({{"name", "n" + std::to_string(i)}, {"children", json::array({leaf})}});
  auto lib = std::make_shared<ContentLibrary>();
  lib->AddScene(0, "Deep", json::object({{"objects", json::array({leaf})}}), "scenes/deep.json");
  lanterns::test::Harness h(1, 1, lib);
  h.world().LoadScene(0);
  h.Step();
  EXPECT_EQ(Errors(h.world()).size(), 1u);
  // At most 65 of the 201 objects are made: the build stops on the way down and does not go on
  // below the error.
  EXPECT_LE(h.world().AllObjects().size(), 65u);
}

TEST(ContentErrors, AFieldValueNestedTooDeepIsOneErrorNotARunawayStack) {
  lanterns::test::RegisterContentTestTypes();
  // The brackets balance, so the text is valid JSON and the parser takes it. The depth becomes a
  // problem when the field's value is read.
  std::string deep = std::string(200000, '[') + std::string(200000, ']');
  auto lib = std::make_shared<ContentLibrary>();
  lib->AddScene(0, "Deep", json::parse(R"({"objects": [{"name": "Door", "components": [{"type": "Test.Door", "fields": {"steps": )" +
                                       deep + "}}]}]}"),
                "scenes/deep.json");
  lanterns::test::Harness h(1, 1, lib);
  h.world().LoadScene(0);
  h.Step();
  auto errors = Errors(h.world());
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("nests deeper"), std::string::npos) << errors[0];
  // The error costs the field's value, not the object that carries it.
  EXPECT_NE(h.world().Find("Door"), nullptr);
}

TEST(ContentErrors, ATemplateThatContainsItselfIsOneErrorNotAnEndlessBuild) {
  auto lib = std::make_shared<ContentLibrary>();
  // Covers a template that names itself directly, and twice, so that stopping one branch is not
  // enough. A and B below reach themselves through each other.
  lib->AddTemplate("Loop", json::parse(R"({"name": "Loop", "children": [{"template": "Loop"}, {"template": "Loop"}]})"));
  lib->AddTemplate("A", json::parse(R"({"name": "A", "children": [{"template": "B"}]})"));
  lib->AddTemplate("B", json::parse(R"({"name": "B", "children": [{"template": "A"}]})"));
  lanterns::test::Harness h(1, 1, lib);
  ASSERT_NE(h.world().Instantiate(*lib->FindTemplate("Loop")), nullptr);
  EXPECT_EQ(h.world().AllObjects().size(), 3u);  // itself and its two children, each cut short
  EXPECT_TRUE(h.world().log().Contains(LogLevel::Error, "contains itself"));
  // Clears the lines from Loop, so the count below is for A alone.
  h.world().log().Clear();
  h.world().Instantiate(*lib->FindTemplate("A"));
  // A builds B, and B asks for A again; the chain is cut there with one line.
  EXPECT_EQ(Errors(h.world()).size(), 1u);
}

TEST(ContentErrors, ATemplateThatWouldMakeTooManyObjectsStops) {
  // Each level doubles: 2^20 objects if nothing stopped it.
  auto lib = std::make_shared<ContentLibrary>();
  lib->AddTemplate("L0", json::parse(R"({"name": "leaf"})"));
  for (int i = 1; i <= 20; ++i) {
    std::string below = "L" + std::to_string(i - 1);
    // Two uses of the level below: L1 has 2 leaves, L2 has 4, and L20 would have 1048576. With
    // only 20 levels, it is the number of objects and not the depth that has to stop the build.
    lib->AddTemplate("L" + std::to_string(i), json{{"name", "n"}, {"children", json::array({json{{"template", below}},
                                                                                      json{{"template", below}}})}});
  }
  lanterns::test::Harness h(1, 1, lib);
  h.world().Instantiate(*lib->FindTemplate("L20"));
  auto errors = Errors(h.world());
  // One line for the whole build, although many branches are still open when the limit is met.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("too many objects"), std::string::npos) << errors[0];
  // The limit may be overrun by one object beyond 100000.
  EXPECT_LE(h.world().AllObjects().size(), 100001u);
}

// Every value of a valid scene swapped for something of another shape: errors, never a crash.
TEST(ContentErrors, MangledScenesNeverCrash) {
  lanterns::test::RegisterContentTestTypes();
  // A valid scene that uses many kinds of value at once: references to objects and components, a
  // template, an enum, vectors, a bound method and a child. That gives the replacements many
  // different readers to upset.
  const json base = json::parse(R"({"objects": [
      {"id": 1, "name": "Door", "tag": "OpenDoor", "layer": 0, "active": true, "position": [1, 2, 3],
       "rotation": [0, 90, 0], "scale": [1, 1, 1],
       "components": [{"type": "Test.Door", "id": 11, "enabled": true, "fields": {
           "locked": true, "code": 42, "speed": 2.5, "caption": "x", "offset": [1, 0, 0], "turn": [0, 0, 90, 1],
           "tint": [1, 0, 0], "colour": "Green", "steps": [1, 2], "target": {"ref": 2}, "partner": {"ref": 11},
           "spawn": "T", "key": null, "onOpen": [{"target": {"ref": 1}, "method": "Open", "arg": 1}]}}],
       "children": [{"id": 3, "name": "Hinge", "template": "T"}]},
      {"id": 2, "name": "Lamp"}]})");
  // Besides wrong types, there are values of the right type with bad content, such as a number far
  // out of range, a list of the wrong length and a reference to an id that does not exist.
  const json replacements[] = {nullptr, 5, -1e30, 3.5, "text", json::array(), json::object(), json::array({1, 2}),
                               json::object({{"ref", 9999}}), true, json::array({json::object()})};
  // Flattening gives one entry per leaf, keyed by its JSON pointer, such as "/objects/0/tag".
  const json flat = base.flatten();
  std::vector<std::string> paths;
  for (auto it = flat.begin(); it != flat.end(); ++it) {
    // Each leaf and each of its parents.
    std::string p = it.key();
    while (!p.empty()) {
      paths.push_back(p);
      // Cuts off the last part: "/objects/0/tag" is followed by "/objects/0" and "/objects", and
      // the empty root ends the loop. A parent is listed once for each leaf below it, so large
      // parts of the scene are picked more often.
      p = p.substr(0, p.rfind('/'));
    }
  }
  // The fixed seed makes the same 400 scenes on each run, so a failure can be repeated.
  std::mt19937 rng(5);
  for (int round = 0; round < 400; ++round) {
    json doc = base;
    for (int k = 0; k < 3; ++k) {
      const std::string& p = paths[rng() % paths.size()];
      // An earlier replacement may have turned a parent into a plain value, and following the
      // pointer then throws. The round goes on with fewer changes.
      try {
        doc[json::json_pointer(p)] = replacements[rng() % std::size(replacements)];
      } catch (const json::exception&) {
        // the path went away with an earlier replacement
      }
    }
    auto lib = std::make_shared<ContentLibrary>();
    // The base scene names this template as a spawn and as a child's template, so it must exist
    // for the unchanged parts to stay valid.
    lib->AddTemplate("T", json::parse(R"({"name": "T", "components": [{"type": "Test.Door"}]})"));
    lib->AddScene(0, "M", doc, "scenes/mangled.json");
    lanterns::test::Harness h(1, 1, lib);
    h.world().LoadScene(0);
    // Two frames, so that what was built from the mangled scene also runs and is not merely
    // loaded.
    h.Frames(2);
    for (const auto& e : Errors(h.world())) ASSERT_NE(e.find("scenes/mangled.json"), std::string::npos) << e;
    // Calls the bound methods as well, since a damaged target or argument might do no harm until
    // it is used.
    for (auto* d : h.world().FindObjectsOfType<lanterns::test::TestDoor>()) d->onOpen.Invoke();
  }
}

}  // namespace
