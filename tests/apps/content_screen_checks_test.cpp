// The content check's four checks over the game's own content (all pass), and each finding the
// fault planted in a small content set: a covered button, an unset required field, an unplaced
// component type, a Russian caption under English.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "apps/lanterns-content-check/lib/content_checks.h"
#include "apps/lanterns-content-check/lib/screen_checks.h"
#include "engine/content/content_library.h"
#include "tests/apps/app_fixture.h"

namespace {

using nlohmann::json;
namespace check = lanterns::check;

// Prints findings as a failure message, so a failing check shows what it found.
std::string Lines(const std::vector<std::string>& v) { return ::testing::PrintToString(v); }

// True only when one single finding holds all the words; words spread over two findings do not
// count. Matching is by plain substring, so case and spaces in a word matter, and an empty error
// list gives false.
bool Reports(const std::vector<std::string>& errors, std::initializer_list<const char*> words) {
  for (const auto& e : errors) {
    bool all = true;
    for (const char* w : words) all = all && e.find(w) != std::string::npos;
    if (all) return true;
  }
  return false;
}

// Both anchors sit at the parent's middle, so (x, y) is an offset from that middle and sizeDelta
// is the whole size, not a margin.
json Rect(double x, double y, double w, double h) {
  return {{"type", "RectTransform"},
          {"fields", {{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}}}};
}

/// One scene: a canvas with a button, and whatever `more` adds beside it on the canvas.
std::shared_ptr<engine::ContentLibrary> Planted(json more, json sceneObjects = json::array()) {
  lanterns::test::RealContent();  // registers the game's types
  auto lib = std::make_shared<engine::ContentLibrary>();
  json children = json::array({{{"name", "OkButton"},
                                {"components", {Rect(0, 0, 200, 80), {{"type", "Image"}}, {{"type", "Button"}}}}}});
  // Added after OkButton, so these siblings lie over it where they overlap; the covered-button
  // test depends on this order.
  for (auto& m : more) children.push_back(m);
  sceneObjects.push_back({{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}, Rect(0, 0, 1280, 720)}}, {"children", children}});
  // Findings quote this name and path: the tests look for "Planted" or "scenes/planted.json" in
  // them.
  lib->AddScene(0, "Planted", {{"objects", sceneObjects}}, "scenes/planted.json");
  return lib;
}

TEST(ContentScreenChecks, TheGameContentPassesAllFour) {
  auto content = lanterns::test::RealContent();
  // The check after << runs only when the expectation fails, so a passing run does the work once.
  EXPECT_TRUE(check::CheckRequiredReferences(*content).empty()) << Lines(check::CheckRequiredReferences(*content));
  EXPECT_TRUE(check::CheckPlacement(*content).empty()) << Lines(check::CheckPlacement(*content));
  EXPECT_TRUE(check::CheckReach(content).empty()) << Lines(check::CheckReach(content));
  EXPECT_TRUE(check::CheckLanguage(content).empty()) << Lines(check::CheckLanguage(content));
}

TEST(ContentScreenChecks, ReachNamesACoveredButtonAndWhatCoversIt) {
  // The same offset as the button and larger both ways, 400x200 against 200x80, so no part of the
  // button is left to press.
  json cover = {{"name", "Banner"}, {"components", {Rect(0, 0, 400, 200), {{"type", "Image"}}}}};
  auto errors = check::CheckReach(Planted(json::array({cover})));
  EXPECT_TRUE(Reports(errors, {"reach", "Planted", "Canvas/OkButton", "Canvas/Banner"})) << Lines(errors);
  EXPECT_TRUE(check::CheckReach(Planted(json::array())).empty()) << "an uncovered button is fine";
}

TEST(ContentScreenChecks, RequiredReferencesNameTheComponentAndTheUnsetField) {
  // One component holds both cases: ChatsPanel is set by a reference and buttonPause is left out,
  // so the finding must tell fields apart, not just components.
  json panel = {{"name", "ChatPanel"},
                {"components", {{{"type", "ChatPanel"}, {"fields", {{"ChatsPanel", {{"ref", "Canvas"}}}}}}}}};
  auto errors = check::CheckRequiredReferences(*Planted(json::array(), json::array({panel})));
  EXPECT_TRUE(Reports(errors, {"required", "scenes/planted.json", "ChatPanel", "ChatPanel.buttonPause"})) << Lines(errors);
  EXPECT_FALSE(Reports(errors, {"ChatPanel.ChatsPanel"})) << "a set field is fine";
}

TEST(ContentScreenChecks, PlacementNamesATypeNoContentPlacesUnlessItIsCodeOnly) {
  // ChatPanel is registered but placed nowhere in this set. Planted registers the game's types
  // first; with none registered there would be no type to report.
  auto errors = check::CheckPlacement(*Planted(json::array()));
  EXPECT_TRUE(Reports(errors, {"placement", "ChatPanel"})) << Lines(errors);
  json panel = {{"name", "ChatPanel"}, {"components", {{{"type", "ChatPanel"}}}}};
  // The trailing space in "type ChatPanel " ends the name, so a finding about a longer type name
  // starting with ChatPanel does not match.
  EXPECT_FALSE(Reports(check::CheckPlacement(*Planted(json::array(), json::array({panel}))), {"type ChatPanel "}))
      << "placed once is enough";
  EXPECT_FALSE(Reports(errors, {"type Button "})) << "the engine's own types are not the game's to place";
  EXPECT_FALSE(Reports(errors, {"type loadme "})) << "listed as code-only";
  // The list is held to both ways: loadme is not reported while unplaced, and is reported once
  // something places it.
  json placed = {{"name", "Loader"}, {"components", {{{"type", "loadme"}}}}};
  EXPECT_TRUE(Reports(check::CheckPlacement(*Planted(json::array(), json::array({placed}))), {"loadme", "code-only"}))
      << "a code-only type that is placed after all";
}

TEST(ContentScreenChecks, LanguageNamesARussianCaptionUnderEnglishButNotALanguagesOwnName) {
  // At y 200 and -200, with heights of 80, the two texts keep clear of the button in the middle
  // and of each other.
  json caption = {{"name", "Caption"}, {"components", {Rect(0, 200, 400, 80), {{"type", "Text"}, {"fields", {{"text", "Играть"}}}}}}};
  json name = {{"name", "Name"}, {"components", {Rect(0, -200, 400, 80), {{"type", "Text"}, {"fields", {{"text", "Русский"}}}}}}};
  auto errors = check::CheckLanguage(Planted(json::array({caption, name})));
  EXPECT_TRUE(Reports(errors, {"language", "Planted", "Eng", "Canvas/Caption", "Играть"})) << Lines(errors);
  // The same caption is reported again for Por, so the check goes through more than one language.
  EXPECT_TRUE(Reports(errors, {"Por", "Canvas/Caption"})) << Lines(errors);
  // "Русский" is Cyrillic as well, but as a language's own name it may stand under any language.
  EXPECT_FALSE(Reports(errors, {"Canvas/Name"})) << Lines(errors);
  // Accented Latin letters take two bytes in UTF-8 just as Cyrillic ones do, so a test for
  // non-ASCII bytes alone would fail here.
  EXPECT_FALSE(check::HasCyrillic("Português: não"));
  // Ї (U+0407) lies outside the run from А to я (U+0410 to U+044F), so a check of that run alone
  // would miss it.
  EXPECT_TRUE(check::HasCyrillic("a Ї b"));
}

TEST(ContentScreenChecks, TheToolsHelpNamesItsChecks) {
  // Runs the built tool itself, so it must exist under LANTERNS_BINARY_DIR. If it does not, the
  // shell still opens a pipe; the help stays empty and the name lookups below fail.
  std::FILE* p = popen((std::string(LANTERNS_BINARY_DIR) + "/apps/lanterns-content-check --help").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string help;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) help += buf;
  pclose(p);
  // Two spaces before and one after make the name a whole word in an indented list; "reach" inside
  // running text such as "each reachable" does not count.
  for (const char* name : {"reach", "required", "placement", "language"})
    EXPECT_NE(help.find(std::string("  ") + name + " "), std::string::npos) << name << " in\n" << help;
}

}  // namespace
