// A level's layout as data: walls cut by doorways, ramps, rooms and spot sets expand into
// colliders and markers; bad layout data gives error lines, never a crash.
#include <gtest/gtest.h>

#include <random>

#include <nlohmann/json.hpp>

#include "engine/content/content_library.h"
#include "engine/content/level_layout.h"
#include "engine/physics/collider.h"
#include "tests/engine/content/content_types.h"
#include "tests/support/harness.h"

namespace {

using engine::ExpandLayout;
using nlohmann::json;

// A shared fixture: each test parses its own copy and edits that. Front and Rail lie on the same
// line but on different storeys, which shows whether a doorway cuts only its own storey. Side runs
// along z and has its own height, 6, where a storey gives 3. The numbers expected below are worked
// out from these values, so a change here means working them out again.
const char* kHall = R"({
  "storeys": [{"name": "Ground", "y": 0, "height": 3}, {"name": "Upper", "y": 3, "height": 3}],
  "floors": [{"name": "Floor", "from": [0, 0], "to": [20, 10]}],
  "walls": [{"name": "Front", "from": [0, 5], "to": [20, 5]},
            {"name": "Side", "from": [20, 0], "to": [20, 10], "height": 6},
            {"name": "Rail", "storey": "Upper", "from": [0, 5], "to": [20, 5], "height": 1}],
  "doorways": [{"name": "DoorA", "at": [5, 5], "width": 2}, {"name": "DoorB", "at": [15, 5], "width": 1.6}],
  "ramps": [{"name": "Ramp", "from": [10, 0, 0], "to": [10, 3, 4], "width": 2}],
  "rooms": [{"name": "Office", "from": [0, 5], "to": [10, 10]}],
  "spots": {"Keys": {"points": [[1, 1], "Office", [2, 7, 3]]}, "Empty": {"points": []},
            "Up": {"storey": "Upper", "yaw": 90, "points": [[4, 4]]}}
})";

// The expanded group of `name` ("Level", "Doorways", "Rooms", "Spots").
const json& Group(const json& objects, const std::string& name) {
  // The result is a reference into `objects`, so the caller must keep that array alive while using
  // it. Entries are read through a const reference, where operator[] cannot add a missing key, so
  // each entry needs a "name".
  for (const auto& o : objects)
    if (o["name"] == name) return o["children"];
  // Static, because the function returns a reference that has to outlive the call. Looking up a
  // name in this empty array then gives null.
  static const json kNone = json::array();
  return kNone;
}

// Gives the first match, or null when there is none. The pointer leads into `list` and holds only
// while that array lives and is not changed.
const json* Named(const json& list, const std::string& name) {
  for (const auto& o : list)
    if (o["name"] == name) return &o;
  return nullptr;
}

// [x0, x1] of a wall piece along x.
std::pair<float, float> Span(const json& piece) {
  // The position is the middle of the piece and the size its full length, so a centre of 2 and a
  // length of 4 give 0..4. This suits walls that run along x; for a wall along z, size[0] is the
  // thickness. The box has to be the first component.
  float cx = piece["position"][0], len = piece["components"][0]["fields"]["size"][0];
  return {cx - len / 2, cx + len / 2};
}

// DoorA (centre 5, width 2) removes 4..6 of Front and DoorB (centre 15, width 1.6) removes
// 14.2..15.8, leaving three pieces numbered from 0. A wall without a cut keeps its plain name.
TEST(LevelLayout, DoorwaysCutTheWallsOfTheirStoreyAndMovingOneChangesOnlyItsWall) {
  std::vector<std::string> errors;
  json layout = json::parse(kHall);
  json objects = ExpandLayout(layout, "scenes/hall.json", errors);
  ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  const json& level = Group(objects, "Level");
  // Front: 0..4, 6..14.2, 15.8..20; the upper rail and the side wall are whole.
  ASSERT_NE(Named(level, "Front_0"), nullptr);
  // Two doorways leave pieces 0, 1 and 2, so a fourth would mean an extra cut.
  EXPECT_EQ(Named(level, "Front_3"), nullptr);
  EXPECT_EQ(Span(*Named(level, "Front_0")), std::make_pair(0.f, 4.f));
  auto middle = Span(*Named(level, "Front_1"));
  // Compared with a tolerance, because 1.6 and 14.2 have no exact float value and the span is
  // computed back from centre and length.
  EXPECT_FLOAT_EQ(middle.first, 6.f);
  EXPECT_FLOAT_EQ(middle.second, 14.2f);
  EXPECT_NE(Named(level, "Rail"), nullptr);
  EXPECT_NE(Named(level, "Side"), nullptr);
  const json& side = *Named(level, "Side");
  // Side runs along z, so its 0.2 thickness is in x and its length of 10 in z. Its own height
  // replaces the storey's, and the centre below therefore sits at y 3, half of 6.
  EXPECT_EQ(side["components"][0]["fields"]["size"], json::parse("[0.2, 6, 10]"));
  EXPECT_EQ(side["position"], json::parse("[20, 3, 5]"));
  // The floor's centre is halfway along its 20 by 10 area and 0.1 below the storey's y of 0.
  EXPECT_EQ((*Named(level, "Floor"))["position"], json::parse("[10, -0.1, 5]"));
  EXPECT_EQ((*Named(Group(objects, "Doorways"), "DoorB"))["position"], json::parse("[15, 0, 5]"));

  // Moving one door by a metre: the same walls, only Front's pieces differ.
  layout["doorways"][0]["at"] = json::parse("[6, 5]");
  // The same error list is used again. It was empty after the first expansion, so an empty list
  // here speaks for the second.
  json moved = ExpandLayout(layout, "scenes/hall.json", errors);
  ASSERT_TRUE(errors.empty());
  const json& level2 = Group(moved, "Level");
  // With equal counts the two lists can be compared index by index, which also checks that the
  // order stayed the same.
  ASSERT_EQ(level2.size(), level.size());
  for (std::size_t k = 0; k < level.size(); ++k) {
    const std::string name = level[k]["name"];
    // rfind with position 0 is a prefix test: it skips the pieces of the one wall that is meant to
    // change, and the rest must be equal in full.
    if (name.rfind("Front", 0) == 0) continue;
    EXPECT_EQ(level2[k], level[k]) << name;
  }
  // DoorA at 6 with width 2 now takes 5..7, so the first piece grows from 0..4 to 0..5.
  EXPECT_EQ(Span(*Named(level2, "Front_0")), std::make_pair(0.f, 5.f));
}

TEST(LevelLayout, RampsRoomsAndSpotSetsStandWhereTheDataSays) {
  std::vector<std::string> errors;
  json objects = ExpandLayout(json::parse(kHall), "scenes/hall.json", errors);
  ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  const json& ramp = *Named(Group(objects, "Level"), "Ramp");
  // The slope is atan(3/4), about 36.87 degrees. The sign is negative because the ramp rises
  // towards +z.
  EXPECT_NEAR(ramp["rotation"][0].get<float>(), -36.8699f, 1e-3) << "climbs 3 m over 4 m";
  // The box is as long as the slope, not its ground length: the square root of 3*3 + 4*4 is 5.
  EXPECT_NEAR(ramp["components"][0]["fields"]["size"][2].get<float>(), 5.f, 1e-4);
  // The centre of 0..10 by 5..10, on the ground storey's y.
  EXPECT_EQ((*Named(Group(objects, "Rooms"), "Office"))["position"], json::parse("[5, 0, 7.5]"));
  const json& keys = Named(Group(objects, "Spots"), "Keys")->at("children");
  // Spots are named after their set plus an index from 0. A two-number point or a room name stands
  // 0.05 above its storey's y, while a three-number point keeps the height it gives.
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0]["name"], "Keys0");
  EXPECT_EQ(keys[0]["position"], json::parse("[1, 0.05, 1]"));
  EXPECT_EQ(keys[1]["position"], json::parse("[5, 0.05, 7.5]")) << "a room's name is its centre";
  EXPECT_EQ(keys[2]["position"], json::parse("[2, 7, 3]"));
  const json& up = Named(Group(objects, "Spots"), "Up")->at("children");
  // The set's storey lifts the point: 3 for Upper plus 0.05. The set's yaw becomes the spot's
  // rotation about y.
  EXPECT_EQ(up[0]["position"], json::parse("[4, 3.05, 4]"));
  EXPECT_EQ(up[0]["rotation"], json::parse("[0, 90, 0]"));
  // at() throws on a missing key, so an empty set still has to have its group, with an empty list
  // of children.
  EXPECT_TRUE(Named(Group(objects, "Spots"), "Empty")->at("children").empty());
}

// The default yaw comes from the wall's direction: 0 for Front, which runs along x, and -90 for
// Side, which runs along z. A yaw in the data replaces that default but does not stop the doorway
// from cutting the wall.
TEST(LevelLayout, ADoorwayFacesAlongItsWallUnlessItSaysOtherwise) {
  json layout = json::parse(kHall);
  layout["doorways"].push_back(json::parse(R"({"name": "SideDoor", "at": [20, 8], "width": 2})"));
  layout["doorways"].push_back(json::parse(R"({"name": "Turned", "at": [20, 2], "width": 1.6, "yaw": 45})"));
  std::vector<std::string> errors;
  json objects = ExpandLayout(layout, "scenes/hall.json", errors);
  ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  const json& doorways = Group(objects, "Doorways");
  EXPECT_EQ((*Named(doorways, "DoorA"))["rotation"], json::parse("[0, 0, 0]"));
  EXPECT_EQ((*Named(doorways, "SideDoor"))["rotation"], json::parse("[0, -90, 0]"));
  EXPECT_EQ((*Named(doorways, "Turned"))["rotation"], json::parse("[0, 45, 0]"));
  // SideDoor removes z 7..9 and Turned removes 1.2..2.8, so Side falls into three pieces and the
  // last has index 2.
  EXPECT_NE(Named(Group(objects, "Level"), "Side_2"), nullptr);
}

TEST(LevelLayout, ASceneWithALayoutBuildsCollidersAndListsASpotSet) {
  // The component types must be in the registry before the scene is built, since the document
  // names Test.Door.
  lanterns::test::RegisterContentTestTypes();
  auto lib = std::make_shared<engine::ContentLibrary>();
  // The reference is a path into the "Doorways" group, which exists only as a result of the
  // expansion. Resolving it shows that hand-written objects can point at generated ones.
  json doc = {{"layout", json::parse(kHall)},
              {"objects", json::parse(R"([{"name": "Keeper", "components": [{"type": "Test.Door", "fields": {
                  "target": {"ref": "Doorways/DoorA"}}}]}])")}};
  lib->AddScene(0, "Hall", doc, "scenes/hall.json");
  lanterns::test::Harness h(1, 1, lib);
  h.world().LoadScene(0);
  h.Step();
  EXPECT_FALSE(h.world().log().Contains(engine::LogLevel::Error, ""));
  EXPECT_NE(h.world().Find("Front_2"), nullptr);
  EXPECT_NE(h.world().Find("Front_2")->GetComponent<engine::BoxCollider>(), nullptr);
  auto* keeper = h.world().Find("Keeper")->GetComponent<lanterns::test::TestDoor>();
  EXPECT_EQ(keeper->target.get(), h.world().Find("DoorA"));
}

// One broken layout and the pieces of text its single error must contain. `name` becomes part of
// the test's name, so it must be unique and made of letters, digits or underscores.
struct LayoutMistake {
  const char* name;
  const char* layout;
  std::vector<std::string> mentions;
};

// Each row breaks one thing, so that one error is the right count. The lost doorway is 3 away from
// a wall at z 0; 1e300 is a valid JSON number but far beyond the range of a float; the ramp
// without a name has to be reported by its index instead.
const LayoutMistake kLayoutMistakes[] = {
    {"doorwayOnNoWall", R"({"storeys": [{"name": "G", "y": 0, "height": 3}], "walls": [{"name": "W", "from": [0, 0], "to": [9, 0]}],
       "doorways": [{"name": "Lost", "at": [4, 3]}]})", {"doorway 'Lost'", "no wall"}},
    {"unknownStorey", R"({"storeys": [{"name": "G", "y": 0, "height": 3}], "walls": [{"name": "W", "storey": "Roof", "from": [0, 0], "to": [9, 0]}]})",
     {"wall 'W'", "Roof"}},
    {"noStoreys", R"({"walls": [{"name": "W", "from": [0, 0], "to": [9, 0]}]})", {"wall 'W'", "no storeys"}},
    {"badPoint", R"({"storeys": [{"name": "G", "y": 0, "height": 3}], "floors": [{"name": "F", "from": [0], "to": [1, 1]}]})",
     {"floor 'F'", "from"}},
    {"hugeNumber", R"({"storeys": [{"name": "G", "y": 0, "height": 3}], "walls": [{"name": "W", "from": [0, 0], "to": [1e300, 0]}]})",
     {"wall 'W'", "numbers"}},
    {"zeroLengthWall", R"({"storeys": [{"name": "G", "y": 0, "height": 3}], "walls": [{"name": "W", "from": [1, 1], "to": [1, 1]}]})",
     {"wall 'W'", "same point"}},
    {"unknownRoomSpot", R"({"storeys": [{"name": "G", "y": 0, "height": 3}], "spots": {"S": {"points": ["Attic"]}}})",
     {"spot set 'S'", "Attic"}},
    {"namelessRamp", R"({"storeys": [{"name": "G", "y": 0, "height": 3}], "ramps": [{"from": [0, 0, 0], "to": [0, 1, 1]}]})",
     {"ramp 0", "name"}},
    {"unknownKey", R"({"storeys": [{"name": "G", "y": 0, "height": 3}], "wals": []})", {"wals"}},
};

class LevelLayoutMistake : public ::testing::TestWithParam<LayoutMistake> {};

TEST_P(LevelLayoutMistake, GivesOneErrorNamingTheFileAndTheElement) {
  std::vector<std::string> errors;
  ExpandLayout(json::parse(GetParam().layout), "scenes/hall.json", errors);
  // Exactly one: a bad element must not set off further errors about what depends on it.
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("scenes/hall.json: layout"), std::string::npos) << errors[0];
  for (const auto& m : GetParam().mentions) EXPECT_NE(errors[0].find(m), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(Kinds, LevelLayoutMistake, ::testing::ValuesIn(kLayoutMistakes),
                         [](const auto& info) { return std::string(info.param.name); });

// Every value of a valid layout swapped for something of another shape: errors, never a crash.
TEST(LevelLayout, MangledLayoutsNeverCrash) {
  // Kept untouched, so that each round starts from a valid layout and damage does not pile up from
  // round to round.
  const json base = json::parse(kHall);
  const json replacements[] = {nullptr, 5, -1e30, "text", json::array(), json::object(), json::array({1, 2}), true};
  // flatten() gives one entry per leaf, keyed by its JSON pointer, and so leaves out the objects
  // and arrays in between.
  const json flat = base.flatten();
  std::vector<std::string> paths;
  // Cutting off the last segment again and again adds the parents too: "/storeys/0/name" also
  // gives "/storeys/0" and "/storeys". A parent is listed once for each leaf below it, so large
  // branches are picked more often.
  for (auto it = flat.begin(); it != flat.end(); ++it)
    for (std::string p = it.key(); !p.empty(); p = p.substr(0, p.rfind('/'))) paths.push_back(p);
  // A fixed seed gives the same rounds on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    json doc = base;
    for (int k = 0; k < 3; ++k) {
      try {
        // A path below something replaced by a number or text throws and that swap is skipped.
        // Below a null, the library builds the path anew instead.
        doc[json::json_pointer(paths[rng() % paths.size()])] = replacements[rng() % std::size(replacements)];
      } catch (const json::exception&) {
        // the path went away with an earlier replacement
      }
    }
    std::vector<std::string> errors;
    // Outside the try block on purpose: an exception that escapes the expansion fails the test.
    json objects = ExpandLayout(doc, "scenes/hall.json", errors);
    ASSERT_TRUE(objects.is_array());
    // The list may be empty, since a swap can happen to leave a valid layout. What is checked is
    // that each error given names the file.
    for (const auto& e : errors) ASSERT_NE(e.find("scenes/hall.json"), std::string::npos) << e;
  }
}

}  // namespace
