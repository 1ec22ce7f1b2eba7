#include "apps/lanterns-content-check/lib/content_checks.h"

#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/content_library.h"
#include "engine/core/reflection.h"
#include "game/game_types.h"

namespace lanterns::check {

const std::vector<CodeOnlyType>& CodeOnlyTypes() {
  // Why each one is placed nowhere. "Not placed yet" names the subsystem whose content would
  // place it: the check keeps the list honest, and a type placed later leaves it.
  static const std::vector<CodeOnlyType> kTypes = {
      // The front end's own.
      {"loadme", "a direct load of the level: the game enters it through the room service, so the whole room "
                 "follows (the loading scene's LoadScene)"},
      {"SceneExit", "the level's escape key opens the pause panel; a second handler would leave the level on the "
                    "same press"},
      {"DisableOnPlay", "there is no scene editor, so nothing is shown only while editing"},
      {"DeleteSplashScreen1", "a marker without behaviour for a splash screen the game does not have"},
      {"SnapScrolling", "the menu's lists page with arrow buttons; none scrolls by dragging"},
      {"SnapScrolling2", "the menu's lists page with arrow buttons; none scrolls by dragging"},
      {"vuborpersonaja", "the second, simpler chooser: the skin shop is the menu's one chooser"},
      {"RestartGame", "solo restart from the level's menus: the pause panel leaves instead; not placed yet"},
      // Other subsystems' components their content does not place yet.
      {"CameraControllerPanelPlugin", "player: not placed yet"},
      {"FPSUnlock", "player: not placed yet"},
      {"Filtringbutton", "player: not placed yet"},
      {"FindTargetCamera", "player: not placed yet"},
      {"HandNetChecker", "player: not placed yet"},
      {"LookTargetParser", "player: not placed yet"},
      {"billboard", "player: not placed yet"},
      {"cameratarget", "player: not placed yet"},
      {"fixedposition", "player: not placed yet"},
      {"fpslock", "player: not placed yet"},
      {"lighttransform", "player: not placed yet"},
      {"lighttransform1", "player: not placed yet"},
      {"platformsnet", "player: not placed yet"},
      {"rotationObject", "player: not placed yet"},
      {"touchpadss228", "player: not placed yet"},
      {"DisableDieScripts22", "death: not placed yet"},
      {"disableDieScripts", "death: not placed yet"},
      {"GoldFox", "weapons: not placed yet"},
      {"WeaponPick", "items: not placed yet"},
      {"consumables", "items: not placed yet"},
      {"pickup", "items: not placed yet"},
      {"MonsterManager", "monsters: not placed yet"},
      {"spawnMonsterM", "monsters: not placed yet"},
      {"spawnWeeper", "monsters: not placed yet"},
  };
  return kTypes;
}

namespace {

using Json = nlohmann::json;
/// Calls `visit(file, objectPath, component)` for every component placed in the content.
using ComponentVisit = std::function<void(const std::string&, const std::string&, const Json&)>;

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

void VisitContent(const engine::ContentLibrary& content, const ComponentVisit& visit) {
  for (const engine::SceneEntry* scene : content.AllScenes())
    for (const engine::ScenePart& part : scene->parts)
      if (auto it = part.doc.find("objects"); it != part.doc.end() && it->is_array())
        for (const Json& o : *it) VisitObject(part.file, "", o, visit);
  for (const engine::Template* t : content.AllTemplates()) VisitObject(t->file(), "", t->root(), visit);
}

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
  for (const CodeOnlyType& t : CodeOnlyTypes()) codeOnly.insert(t.type);
  std::vector<std::string> errors;
  const engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  for (const std::string& name : game::GameTypeNames()) {
    const engine::TypeInfo* t = registry.Find(name);
    if (!t || t->isAsset || !t->createComponent) continue;  // records and assets are never placed
    if (placed.count(t->name) && codeOnly.count(t->name))
      errors.push_back("placement: component type " + t->name + " is placed, yet listed as code-only");
    else if (!placed.count(t->name) && !codeOnly.count(t->name))
      errors.push_back("placement: component type " + t->name +
                       " is placed in no scene or template and is not listed as code-only");
  }
  return errors;
}

}  // namespace lanterns::check
