/*
 * Walks the raw JSON of the scenes and templates and returns lines of text for required fields
 * left unset and for component types whose placement disagrees with the code-only list. Both
 * checks share one walk: VisitContent goes through the documents, VisitObject recurses down each
 * object tree, and a callback gets the file, object path and JSON of each component found. Types
 * come from the global registry, so they must be registered before either check runs: a type the
 * registry does not find is passed over without an error here.
 */
#include "apps/lanterns-content-check/lib/content_checks.h"

#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/content_library.h"
#include "engine/core/reflection.h"
#include "game/game_types.h"

namespace lanterns::check {

// Built on the first call and kept, so the returned reference stays valid. Rows are matched by
// exact type name, and CheckPlacement loops over the game's types rather than these rows, so a row
// left behind after its type is renamed or removed raises no error.
const std::vector<CodeOnlyType>& CodeOnlyTypes() {
  // Why each one is placed nowhere. A type marked pending waits for its subsystem's content
  // (named in the reason): placing it is no fault; placing one of the others is (the list
  // would no longer be true).
  static const std::vector<CodeOnlyType> kTypes = {
      // The front end's own.
      {"loadme", "a direct load of the level: the game enters it through the room service, so the whole room "
                 "follows (the loading scene's LoadScene)"},
      {"TextLanguageMultiplayerTEXT", "its size (70, 75 in English) is too large for a settings row, which "
                                      "TextLanguageSized labels at the panel's own size"},
      {"DisableOnPlay", "there is no scene editor, so nothing is shown only while editing"},
      {"DeleteSplashScreen1", "a marker without behaviour for a splash screen the game does not have"},
      {"SnapScrolling", "the menu's lists page with arrow buttons; none scrolls by dragging"},
      {"SnapScrolling2", "the menu's lists page with arrow buttons; none scrolls by dragging"},
      {"vuborpersonaja", "the second, simpler chooser: the skin shop is the menu's one chooser"},
      // Other subsystems' components their content does not place yet.
      {"CameraControllerPanelPlugin", "player: not placed yet", true},
      {"FindTargetCamera", "player: not placed yet", true},
      {"HandNetChecker", "player: not placed yet", true},
      {"LookTargetParser", "player: not placed yet", true},
      {"lighttransform1", "player: not placed yet", true},
      {"platformsnet", "player: not placed yet", true},
      {"rotationObject", "player: not placed yet", true},
      {"touchpadss228", "player: not placed yet", true},
      {"WeaponPick", "items: not placed yet", true},
      {"consumables", "items: not placed yet", true},
      {"pickup", "items: not placed yet", true},
      {"MonsterManager", "monsters: not placed yet", true},
      {"spawnMonsterM", "monsters: not placed yet", true},
      {"spawnWeeper", "monsters: not placed yet", true},
  };
  return kTypes;
}

namespace {

using Json = nlohmann::json;
/// Calls `visit(file, objectPath, component)` for every component placed in the content.
using ComponentVisit = std::function<void(const std::string&, const std::string&, const Json&)>;

// Visits an object's own components, then its children, handing its path down: a child "Play"
// under a root "Menu" is reported as "Menu/Play", and an object without a name as "?". A name that
// is present but not a string makes value() throw, which ends the whole walk.
void VisitObject(const std::string& file, const std::string& parent, const Json& o, const ComponentVisit& visit) {
  if (!o.is_object()) return;
  std::string path = o.value("name", std::string("?"));
  if (!parent.empty()) path = parent + "/" + path;
  if (auto it = o.find("components"); it != o.end() && it->is_array())
    for (const Json& c : *it)
      if (c.is_object()) visit(file, path, c);
  if (auto it = o.find("children"); it != o.end() && it->is_array())
    for (const Json& child : *it) VisitObject(file, path, child, visit);
}

// A scene may be split over several parts, so the part's own file is passed on and an error names
// the file to edit. A template has a single root instead of an "objects" array and is walked once,
// however many scenes use it.
void VisitContent(const engine::ContentLibrary& content, const ComponentVisit& visit) {
  for (const engine::SceneEntry* scene : content.AllScenes())
    for (const engine::ScenePart& part : scene->parts)
      if (auto it = part.doc.find("objects"); it != part.doc.end() && it->is_array())
        for (const Json& o : *it) VisitObject(part.file, "", o, visit);
  for (const engine::Template* t : content.AllTemplates()) VisitObject(t->file(), "", t->root(), visit);
}

// Missing, null, "" and [] count as unset. 0, false and {} count as set, so a required number
// passes as soon as it is written down, whatever its value.
bool Unset(const Json& fields, const std::string& name) {
  auto it = fields.find(name);
  if (it == fields.end() || it->is_null()) return true;
  return (it->is_string() && it->get<std::string>().empty()) || (it->is_array() && it->empty());
}

}  // namespace

std::vector<std::string> CheckRequiredReferences(const engine::ContentLibrary& content) {
  std::vector<std::string> errors;
  const engine::TypeRegistry& types = engine::TypeRegistry::Global();
  VisitContent(content, [&](const std::string& file, const std::string& path, const Json& c) {
    const engine::TypeInfo* type = types.Find(c.value("type", std::string()));
    if (!type) return;  // the loader reports unknown types
    static const Json kNoFields = Json::object();
    // A const Json must not be indexed with a missing key, so contains() has to come first. A
    // component without a fields object is checked against the empty one, which reports each of
    // its required fields. That object is static so that the reference binds to it without a copy.
    const Json& fields = c.contains("fields") && c["fields"].is_object() ? c["fields"] : kNoFields;
    for (const engine::FieldInfo* f : type->AllFields())
      if ((f->flags & engine::kRequired) && Unset(fields, f->name))
        errors.push_back("required: " + file + ": " + path + ": " + type->name + "." + f->name + " is unset");
  });
  return errors;
}

std::vector<std::string> CheckPlacement(const engine::ContentLibrary& content) {
  std::set<std::string> placed;
  VisitContent(content, [&](const std::string&, const std::string&, const Json& c) {
    placed.insert(c.value("type", std::string()));
  });
  std::set<std::string> codeOnly;
  // A subset of codeOnly: a pending type goes into both sets, so it is excused while unplaced and
  // also once it is placed.
  std::set<std::string> pending;
  for (const CodeOnlyType& t : CodeOnlyTypes()) {
    codeOnly.insert(t.type);
    if (t.pending) pending.insert(t.type);
  }
  std::vector<std::string> errors;
  const engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  for (const std::string& name : game::GameTypeNames()) {
    const engine::TypeInfo* t = registry.Find(name);
    if (!t || t->isAsset || !t->createComponent) continue;  // records and assets are never placed
    // Placed and listed is an error unless pending; neither placed nor listed is an error too. So
    // "loadme" fails once something places it, "WeaponPick" passes either way, and a new component
    // type fails until it is placed or listed.
    if (placed.count(t->name) && codeOnly.count(t->name) && !pending.count(t->name))
      errors.push_back("placement: component type " + t->name + " is placed, yet listed as code-only");
    else if (!placed.count(t->name) && !codeOnly.count(t->name))
      errors.push_back("placement: component type " + t->name +
                       " is placed in no scene or template and is not listed as code-only");
  }
  return errors;
}

}  // namespace lanterns::check
