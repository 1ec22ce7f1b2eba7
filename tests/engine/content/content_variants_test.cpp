// References by path, templates based on other templates with overrides, and scenes made of
// several part files: what stays true when someone adds an object elsewhere.
#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "tests/engine/content/content_types.h"
#include "tests/support/harness.h"

namespace {

using engine::ContentLibrary;
using engine::GameObject;
using engine::LogLevel;
using lanterns::test::TestDoor;
using nlohmann::json;

// Keeps the order of the log, which matters to tests that look at errors[0] and errors[1]
// separately.
std::vector<std::string> Errors(const engine::World& w) {
  std::vector<std::string> out;
  for (const auto& l : w.log().lines())
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

// A door whose fields point at its own parts by path; `extra` children go in front, so the test
// can show that adding an object does not move the references.
json DoorTemplate(const json& extra = json::array()) {
  // Starts from the extra children and appends the fixed ones after them. With Sign and Frame2
  // passed in, Frame moves from index 0 to index 2, which would break any reference made by
  // position.
  json children = extra;
  // Knob carries two doors, Lock with code 9 and an unnamed one with code 4. The type alone
  // therefore doesn't single out a component there, which the tests of named references and
  // ambiguous overrides depend on.
  for (const char* c : {R"({"name": "Frame", "children": [{"name": "Hinge"}]})",
                        R"({"name": "Knob", "components": [{"type": "Test.Door", "name": "Lock", "fields": {"code": 9}},
                                                           {"type": "Test.Door", "fields": {"code": 4}}]})"})
    children.push_back(json::parse(c));
  // The inner pairs start with a string, so the braces become a JSON object. The components are
  // wrapped in json::array to keep them a list even with a single entry.
  return {{"name", "Door"},
          {"components", json::array({json::parse(R"({"type": "Test.Door", "name": "Main", "fields": {
              "code": 1, "speed": 2, "target": {"ref": "Frame/Hinge"}, "partner": {"ref": "Knob", "component": "Lock"},
              "onOpen": [{"target": {"ref": "."}, "method": "Open"}]}})")})},
          {"children", children}};
}

// Builds a chain of three templates: Door, RedDoor based on it, and DarkRedDoor based on RedDoor.
// The base can be passed in, so a test can change its children while the variants stay the same.
std::shared_ptr<ContentLibrary> Library(const json& doorTemplate = DoorTemplate()) {
  lanterns::test::RegisterContentTestTypes();
  auto lib = std::make_shared<ContentLibrary>();
  lib->AddTemplate("Doors/Door", doorTemplate, "templates/Doors/Door.json");
  // A variant: another code on the root, the hinge moved, the named lock changed, and one child
  // and one component added.
  lib->AddTemplate("Doors/RedDoor", json::parse(R"({"base": "Doors/Door", "tag": "OpenDoor",
      "components": [{"type": "Test.Door", "name": "Extra", "fields": {"target": {"ref": "Bell"}}}],
      "children": [{"name": "Bell"}],
      "overrides": [
        {"component": "Main", "fields": {"code": 7}},
        {"path": "Frame/Hinge", "position": [0, 1, 0], "active": false},
        {"path": "Knob", "component": "Lock", "enabled": false, "fields": {"caption": "red", "target": {"ref": "Bell"}}}
      ]})"),
                   "templates/Doors/RedDoor.json");
  // Changes only speed. A code of 7 on a clone of this template must therefore have come through
  // RedDoor, since Door itself has 1.
  lib->AddTemplate("Doors/DarkRedDoor", json::parse(R"({"base": "Doors/RedDoor", "overrides": [
      {"component": "Main", "fields": {"speed": 5}}]})"),
                   "templates/Doors/DarkRedDoor.json");
  return lib;
}

// Returns the first door on the object, or null for a null object. On a RedDoor clone that is the
// inherited Main, not the Extra component added by the variant.
TestDoor* RootDoor(GameObject* go) { return go ? go->GetComponent<TestDoor>() : nullptr; }

TEST(ContentPaths, ReferencesByPathFindTheSameObjectsWhateverIsAddedBeforeThem) {
  // Runs the same checks without extra children and with two placed in front. Frame2 also shows
  // that a path matches whole names and not just their beginnings.
  for (const json& extra : {json::array(), json::parse(R"([{"name": "Sign"}, {"name": "Frame2"}])")}) {
    auto lib = Library(DoorTemplate(extra));
    lanterns::test::Harness h(1, 1, lib);
    GameObject* door = h.world().Instantiate(*lib->FindTemplate("Doors/Door"));
    EXPECT_TRUE(Errors(h.world()).empty()) << ::testing::PrintToString(Errors(h.world()));
    TestDoor* d = RootDoor(door);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->target);
    EXPECT_EQ(d->target.get(), door->transform()->Find("Frame/Hinge")->gameObject());
    // The named component, not the first of its type on the knob.
    ASSERT_TRUE(d->partner);
    // Code 9 belongs to Lock. The unnamed door beside it would give 4.
    EXPECT_EQ(d->partner->code, 9);
    d->onOpen.Invoke();
    EXPECT_EQ(d->opened, 1) << "\".\" is the template's root";
  }
}

TEST(ContentVariants, AVariantOverridesItsBaseAndAddsToItWhileTheBaseStaysAsItWas) {
  auto lib = Library();
  lanterns::test::Harness h(1, 1, lib);
  GameObject* base = h.world().Instantiate(*lib->FindTemplate("Doors/Door"));
  GameObject* red = h.world().Instantiate(*lib->FindTemplate("Doors/RedDoor"));
  GameObject* dark = h.world().Instantiate(*lib->FindTemplate("Doors/DarkRedDoor"));
  ASSERT_TRUE(Errors(h.world()).empty()) << ::testing::PrintToString(Errors(h.world()));
  EXPECT_EQ(red->name(), "RedDoor(Clone)");
  EXPECT_EQ(red->tag(), "OpenDoor");
  // The base template has no tag, and an object without one reports Untagged. The variant's tag
  // has not reached it.
  EXPECT_EQ(base->tag(), "Untagged");

  // The root's own door: code overridden, speed and references kept from the base.
  EXPECT_EQ(RootDoor(base)->code, 1);
  // The override lists only code, so 1 becomes 7 while speed keeps the base's 2.
  EXPECT_EQ(RootDoor(red)->code, 7);
  EXPECT_EQ(RootDoor(red)->speed, 2.f);
  // The path is written in the base but resolves inside each clone, so it leads to this clone's
  // hinge and not to the one under the base clone.
  EXPECT_EQ(RootDoor(red)->target.get(), red->transform()->Find("Frame/Hinge")->gameObject());

  // A child's transform and active flag; a named component's fields and enabled flag.
  GameObject* hinge = red->transform()->Find("Frame/Hinge")->gameObject();
  EXPECT_FALSE(hinge->activeSelf());
  // The overridden position is local to Frame, the hinge's parent.
  EXPECT_FLOAT_EQ(hinge->transform()->localPosition().y, 1.f);
  EXPECT_TRUE(base->transform()->Find("Frame/Hinge")->gameObject()->activeSelf());
  // The override leaves Main's partner alone, so this inherited reference leads to the Lock
  // component that the variant changed.
  TestDoor* lock = RootDoor(red)->partner.get();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->caption, "red");
  // The override sets caption and target only, so the code from the base is kept.
  EXPECT_EQ(lock->code, 9);
  EXPECT_FALSE(lock->enabled());
  EXPECT_EQ(lock->target.get(), red->transform()->Find("Bell")->gameObject()) << "a variant's paths are its own";

  // Added: a child and a second door on the root.
  EXPECT_NE(red->transform()->Find("Bell"), nullptr);
  EXPECT_EQ(base->transform()->Find("Bell"), nullptr);
  // Main comes from the base and Extra from the variant: an entry under components adds to the
  // inherited ones and does not replace them.
  EXPECT_EQ(red->GetComponents<TestDoor>().size(), 2u);

  // A variant of a variant takes both sets of changes.
  EXPECT_EQ(dark->name(), "DarkRedDoor(Clone)");
  // The changes apply from the base outwards: Door gives code 1 and speed 2, RedDoor makes the
  // code 7, and DarkRedDoor makes the speed 5.
  EXPECT_EQ(RootDoor(dark)->code, 7);
  EXPECT_EQ(RootDoor(dark)->speed, 5.f);
  EXPECT_NE(dark->transform()->Find("Bell"), nullptr);
}

TEST(ContentVariants, ASceneCanPlaceATemplateWithOverridesAndListEveryChildOfAnObject) {
  auto lib = Library();
  lib->AddScene(0, "Hall", json::parse(R"({"objects": [
      {"name": "Spots", "children": [{"name": "A", "position": [1, 0, 0]}, {"name": "B"}, {"name": "C"}]},
      {"name": "Door3", "template": "Doors/Door", "overrides": [{"component": "Main", "fields": {
          "steps": [5], "partner": {"ref": "Door4"}}}]},
      {"name": "Door4", "template": "Doors/RedDoor"},
      {"name": "Board", "components": [{"type": "Test.Door", "fields": {"target": {"ref": "Spots/A"}}}]}
    ]})"),
                "scenes/hall.json");
  lanterns::test::Harness h(1, 1, lib);
  h.world().LoadScene(0);
  // The load is carried out during this step, so the lookups below must come after it.
  h.Step();
  ASSERT_TRUE(Errors(h.world()).empty()) << ::testing::PrintToString(Errors(h.world()));
  TestDoor* door3 = RootDoor(h.world().Find("Door3"));
  ASSERT_NE(door3, nullptr);
  EXPECT_EQ(door3->steps, std::vector<int>{5});
  // A reference in a scene entry's override is looked up from the scene, so Door3 can reach Door4,
  // which is listed after it. Door4 carries two doors and the reference names no component, so the
  // first one is taken.
  EXPECT_EQ(door3->partner.get(), RootDoor(h.world().Find("Door4")));
  // Only one object in the scene is called A, so the short lookup must give the same object as the
  // path Spots/A.
  EXPECT_EQ(RootDoor(h.world().Find("Board"))->target.get(), h.world().Find("A"));
}

TEST(ContentParts, ASceneOfSeveralFilesBuildsAsOneAndErrorsNameTheirPart) {
  lanterns::test::RegisterContentTestTypes();
  auto lib = std::make_shared<ContentLibrary>();
  std::vector<engine::ScenePart> parts;
  // This part sets the navigation settings and holds the spots that objects in the next part refer
  // to.
  parts.push_back({"scenes/hall/layout.json", json::parse(R"({"settings": {"navigation": {"cellSize": 0.3}},
      "objects": [{"name": "Spots", "children": [{"name": "P0"}, {"name": "P1"}]}]})"), {}});
  // Spots/P1 exists in the first part, so it resolves only if paths are looked up across the whole
  // scene. Spots/P9 exists nowhere and must give an error.
  parts.push_back({"scenes/hall/rooms.json", json::parse(R"({"objects": [
      {"name": "Spawner", "components": [{"type": "Test.Door", "fields": {"target": {"ref": "Spots/P1"}}}]},
      {"name": "Broken", "components": [{"type": "Test.Door", "fields": {"target": {"ref": "Spots/P9"}}}]}]})"), {}});
  // Sets navigation a second time, which is an error even though the value is empty.
  parts.push_back({"scenes/hall/more.json", json::parse(R"({"settings": {"navigation": {}}, "objects": []})"), {}});
  lib->AddSceneParts(0, "Hall", std::move(parts));
  // The settings are already merged here, before any load, and the first part's cell size has
  // survived the second navigation entry.
  EXPECT_FLOAT_EQ(lib->FindScene(0)->settings()["navigation"]["cellSize"].get<float>(), 0.3f);
  lanterns::test::Harness h(1, 1, lib);
  h.world().LoadScene(0);
  h.Step();
  // The broken reference in the same part does not stop this one from resolving.
  EXPECT_EQ(RootDoor(h.world().Find("Spawner"))->target.get(), h.world().Find("P1"));
  auto errors = Errors(h.world());
  // One error is for the repeated setting and one for the missing path, in that order. The count
  // must hold before either is read by index.
  ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("scenes/hall/more.json"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("navigation"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("scenes/hall/rooms.json: object 'Broken': field 'target'"), std::string::npos) << errors[1];
  EXPECT_NE(errors[1].find("Spots/P9"), std::string::npos) << errors[1];
}

// Each mistake in a template gives one error naming the file, the object and what is wrong.
struct TemplateMistake {
  // Becomes the last part of the test's name, so it must be unique in the table and use only
  // letters, digits and underscores.
  const char* name;
  const char* tpl;  // the template "Doors/Wrong"
  // Fragments that must all occur in the one error message. Their order in the message is not
  // checked.
  std::vector<std::string> mentions;
};

// Rows based on Doors/Door rely on the shape DoorTemplate gives it: Frame has no component and no
// Latch, and Knob has two doors. An error about the root quotes the row's own name, as in 'W'. A
// row without one is called 'Wrong' after its template path, not 'Door' after its base.
const TemplateMistake kTemplateMistakes[] = {
    {"missingBase", R"({"base": "Doors/Nope"})", {"templates/Doors/Wrong.json", "base", "Doors/Nope"}},
    {"basedOnItself", R"({"base": "Doors/Wrong"})", {"templates/Doors/Wrong.json", "based on itself"}},
    {"overrideOfAMissingChild", R"({"base": "Doors/Door", "overrides": [{"path": "Frame/Latch", "active": false}]})",
     {"templates/Doors/Wrong.json", "'Wrong'", "missing child", "Latch"}},
    {"overrideOfAMissingComponent", R"({"base": "Doors/Door", "overrides": [{"path": "Frame", "component": "Test.Door"}]})",
     {"templates/Doors/Wrong.json", "'Frame'", "missing component", "Test.Door"}},
    {"overrideOfAnAmbiguousComponent", R"({"base": "Doors/Door", "overrides": [{"path": "Knob", "component": "Test.Door"}]})",
     {"templates/Doors/Wrong.json", "'Knob'", "more than one", "name"}},
    {"overrideOfAMissingField",
     R"({"base": "Doors/Door", "overrides": [{"component": "Test.Door", "fields": {"colur": "Green"}}]})",
     {"templates/Doors/Wrong.json", "'Wrong'", "unknown field 'colur'"}},
    {"overrideWithAMistypedKey", R"({"base": "Doors/Door", "overrides": [{"path": "Frame", "postion": [0, 1, 0]}]})",
     {"templates/Doors/Wrong.json", "'Frame'", "postion"}},
    {"overridesWithoutABase", R"({"name": "W", "overrides": [{"active": false}]})", {"'W'", "base"}},
    {"refToAMissingPath",
     R"({"name": "W", "components": [{"type": "Test.Door", "fields": {"target": {"ref": "Arm/Hand"}}}]})",
     {"templates/Doors/Wrong.json", "'W'", "field 'target'", "Arm/Hand"}},
    {"refToAnAmbiguousPath", R"({"name": "W", "children": [{"name": "A"}, {"name": "A"}],
      "components": [{"type": "Test.Door", "fields": {"target": {"ref": "A"}}}]})",
     {"'W'", "field 'target'", "more than one 'A'"}},
    {"refToAComponentOfTheWrongType", R"({"name": "W", "children": [{"name": "A", "components": [{"type": "Test.Door", "name": "L"}]}],
      "components": [{"type": "Test.Door", "fields": {"partner": {"ref": "A", "component": "M"}}}]})",
     {"'W'", "field 'partner'", "no component 'M'"}},
    {"refToAnObjectWithoutTheComponent", R"({"name": "W", "children": [{"name": "A"}],
      "components": [{"type": "Test.Door", "fields": {"partner": {"ref": "A"}}}]})",
     {"'W'", "field 'partner'", "object \"A\"", "no component"}},
    {"mistypedObjectKey", R"({"name": "W", "postion": [1, 2, 3]})", {"'W'", "unknown key 'postion'"}},
    {"mistypedComponentKey", R"({"name": "W", "components": [{"type": "Test.Door", "feilds": {}}]})",
     {"'W'", "unknown key 'feilds'"}},
};

class ContentTemplateMistake : public ::testing::TestWithParam<TemplateMistake> {};

TEST_P(ContentTemplateMistake, GivesOneErrorNamingFileObjectAndField) {
  auto lib = Library();
  // Added to a library made for this case alone, so the path Doors/Wrong can be used again by
  // every row.
  lib->AddTemplate("Doors/Wrong", json::parse(GetParam().tpl), "templates/Doors/Wrong.json");
  lanterns::test::Harness h(1, 1, lib);
  // The returned object is ignored. The call is there to build the template, which puts the
  // mistake into this world's log.
  h.world().Instantiate(*lib->FindTemplate("Doors/Wrong"));
  auto errors = Errors(h.world());
  // Exactly one, so a mistake that sets off further errors fails the test as well as one that goes
  // unreported.
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  for (const auto& m : GetParam().mentions) EXPECT_NE(errors[0].find(m), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(Kinds, ContentTemplateMistake, ::testing::ValuesIn(kTemplateMistakes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContentVariants, ABaseCycleThroughOtherTemplatesIsOneErrorPerBuildAndNoEndlessBuild) {
  // No types are registered, because none of these templates has a component.
  auto lib = std::make_shared<ContentLibrary>();
  // Each base leads to the next template, A to B to C and back to A, so following them without a
  // check would never end.
  lib->AddTemplate("A", json::parse(R"({"base": "B"})"), "templates/A.json");
  lib->AddTemplate("B", json::parse(R"({"base": "C", "children": [{"name": "fromB"}]})"), "templates/B.json");
  lib->AddTemplate("C", json::parse(R"({"base": "A"})"), "templates/C.json");
  lanterns::test::Harness h(1, 1, lib);
  GameObject* a = h.world().Instantiate(*lib->FindTemplate("A"));
  // The build stops following the loop but still returns an object.
  ASSERT_NE(a, nullptr);
  auto errors = Errors(h.world());
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  // The message lists the chain from the template being built until it comes round to it again.
  EXPECT_NE(errors[0].find("A -> B -> C -> A"), std::string::npos) << errors[0];
  // Building A gives one error, while checking the library gives three, as many as there are
  // templates in the loop.
  EXPECT_EQ(lib->Check().size(), 3u);
}

}  // namespace
