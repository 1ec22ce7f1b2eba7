/*
 * Builds game objects from JSON entries and templates, collecting errors rather than stopping at
 * the first. CreateTree makes an object, or a copy of a template through a nested build, then
 * applies the entry's own settings, components, children and overrides in that order. Field values
 * are queued along the way and read by ReadFields once the tree exists, because they may refer to
 * objects that come later. Objects stay inactive until Activate switches them on together. Nested
 * builds keep their own ids but share the errors, limits and activations.
 */
#include "engine/content/content_build.h"

#include <algorithm>
#include <utility>

namespace engine {

using nlohmann::json;

// The wording completes the "expects ..." message that ReadFields gives for a value of the wrong
// shape.
const char* FieldKindName(FieldKind k) {
  switch (k) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "integer";
    case FieldKind::Float: return "number";
    case FieldKind::String: return "string";
    case FieldKind::Vector2: return "[x, y]";
    case FieldKind::Vector3: return "[x, y, z]";
    case FieldKind::Quaternion: return "[x, y, z] or [x, y, z, w]";
    case FieldKind::Color: return "[r, g, b(, a)]";
    case FieldKind::Enum: return "enum name";
    case FieldKind::List: return "list";
    case FieldKind::ObjectRef: return "{\"ref\": \"path\"}";
    case FieldKind::ComponentRef: return "{\"ref\": \"path\"}";
    case FieldKind::TemplateRef: return "template name";
    case FieldKind::AssetRef: return "asset id";
  }
  return "?";
}

namespace {
// "Doors/Door" -> "Door".
std::string LastPart(const std::string& name) {
  auto slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}
}  // namespace

// Ids written in content are never negative, so negative numbers are free for objects found by
// path, which have a map of their own.
GameObject* ContentLibrary::Build::ObjectById(long id) {
  auto& m = id < 0 ? pathObjects : objects;
  auto it = m.find(id);
  return it == m.end() ? nullptr : it->second;
}

Component* ContentLibrary::Build::ComponentById(long id) {
  auto& m = id < 0 ? pathComponents : components;
  auto it = m.find(id);
  return it == m.end() ? nullptr : it->second;
}

// Prefixes the message with the file, object and field being worked on, so callers must keep those
// three up to date.
void ContentLibrary::Build::Error(const std::string& message) {
  std::string line = file + ": object '" + object + "'";
  if (!field.empty()) line += ": field '" + field + "'";
  // Messages from field readers name the ids handed out for paths: show the path instead.
  std::string text = message;
  // Path ids count downwards, so the current field's ids run from just above the next free one up
  // to the one noted before resolving. If that was -5 and the next free id is -7, then -6 and -5
  // are replaced by their paths. Outside such a field the mark is 0 and the loop does not run.
  for (auto it = pathOfId.lower_bound(nextPathId + 1); fieldIdsFrom < 0 && it != pathOfId.end() && it->first <= fieldIdsFrom;
       ++it) {
    const long id = it->first;
    const std::string& path = it->second;
    const std::string number = std::to_string(id);
    for (auto at = text.find(number); at != std::string::npos; at = text.find(number, at + path.size() + 2)) {
      // Keeps id -1 from matching the start of -12.
      bool digitAfter = at + number.size() < text.size() && std::isdigit(static_cast<unsigned char>(text[at + number.size()]));
      if (digitAfter) continue;
      text.replace(at, number.size(), "\"" + path + "\"");
    }
  }
  shared.errors.push_back(line + ": " + text);
}

// Reports each unknown key, not just the first. The callers in this file ignore the result and
// build on, so one typo does not hide later errors.
bool ContentLibrary::Build::CheckKeys(const json& entry, std::initializer_list<const char*> allowed, const char* what) {
  bool ok = true;
  for (auto it = entry.begin(); it != entry.end(); ++it)
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; })) {
      Error(std::string("unknown key '") + it.key() + "' in " + what);
      ok = false;
    }
  return ok;
}

// A missing key returns false without an error, since these settings are optional; a wrong shape
// returns false and is reported. Either way the caller leaves the object's value alone.
bool ContentLibrary::Build::ReadVec(const json& entry, const char* key, float* out, std::size_t n) {
  auto it = entry.find(key);
  if (it == entry.end()) return false;
  if (!detail::ReadFloats(*it, out, n)) {
    Error(std::string("'") + key + "' expects an array of " + std::to_string(n) + " numbers");
    return false;
  }
  return true;
}

// Serves new objects, template copies and overrides alike: only keys that are present change
// anything, and a bad value is reported while the others still apply.
void ContentLibrary::Build::ApplyCommon(GameObject* go, const json& entry) {
  if (auto it = entry.find("name"); it != entry.end()) {
    if (it->is_string()) go->set_name(it->get<std::string>());
    else Error("'name' expects a string");
  }
  if (auto it = entry.find("tag"); it != entry.end()) {
    if (it->is_string()) go->set_tag(it->get<std::string>());
    else Error("'tag' expects a string");
  }
  if (auto it = entry.find("layer"); it != entry.end()) {
    // Accepts a number from 0 to 31 or a known layer name; anything else ends in the error below.
    if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < 32) go->layer_ = it->get<int>();
    else if (it->is_string() && world->NameToLayer(it->get<std::string>()) >= 0)
      go->layer_ = world->NameToLayer(it->get<std::string>());
    else Error("unknown layer " + it->dump());
  }
  Transform* t = go->transform();
  Vector3 v;
  // Passing the address of x with a count of 3 relies on x, y and z lying next to each other as
  // floats.
  if (ReadVec(entry, "position", &v.x, 3)) t->set_localPosition(v);
  if (ReadVec(entry, "scale", &v.x, 3)) t->set_localScale(v);
  if (auto it = entry.find("rotation"); it != entry.end()) {
    float q[4];
    // Four numbers are tried first and taken as a quaternion; three are Euler degrees.
    if (detail::ReadFloats(*it, q, 4)) t->set_localRotation(Quaternion{q[0], q[1], q[2], q[3]});
    else if (detail::ReadFloats(*it, q, 3)) t->set_localRotation(Quaternion::Euler(q[0], q[1], q[2]));
    else Error("'rotation' expects [x, y, z] Euler degrees or [x, y, z, w]");
  }
  if (auto it = entry.find("active"); it != entry.end()) {
    // Goes through SetActive because the object may still be waiting in the activation list, where
    // a flag set directly would be lost.
    if (it->is_boolean()) SetActive(go, it->get<bool>());
    else Error("'active' expects true or false");
  }
}

// Objects made with an active parent (or none) start inactive and are switched on once the
// whole tree exists and has its fields, so Awake sees a complete object.
GameObject* ContentLibrary::Build::MakeObject(const std::string& name, Transform* parent, bool active) {
  GameObject* go = world->CreateObject(name, parent);
  // Only the topmost object of an otherwise active branch is put on the list. Those made below it
  // are already inactive through their parent, so they can take their own flag at once.
  if (go->activeInHierarchy_) {
    go->activeSelf_ = false;
    go->activeInHierarchy_ = false;
    shared.activations.push_back({go, active});
  } else {
    go->activeSelf_ = active;
  }
  return go;
}

// An object still being built waits for its activation; a built one takes the flag directly.
void ContentLibrary::Build::SetActive(GameObject* go, bool active) {
  // An override of "active": false on a fresh template copy changes the waiting entry, so Activate
  // leaves that object off.
  for (auto& a : shared.activations)
    if (a.object.get() == go) {
      a.active = active;
      return;
    }
  go->activeSelf_ = active;
}

// The entry must contain the key. Null means the template is unknown or would contain itself; the
// error is already reported and the caller makes a plain object instead.
GameObject* ContentLibrary::Build::BuildFromTemplate(const json& entry, const char* key, Transform* parent) {
  const json& name = entry[key];
  const Template* tpl = name.is_string() ? lib.FindTemplate(name.get<std::string>()) : nullptr;
  if (!tpl) {
    Error(std::string(key) == "base" ? "unknown base template " + name.dump() : "unknown template " + name.dump());
    return nullptr;
  }
  // The chain holds the templates being built right now, so using one twice side by side is fine
  // and only nesting in itself is refused. If A is based on B and B on A, the message reads "A ->
  // B -> A".
  if (auto at = std::find(shared.chain.begin(), shared.chain.end(), tpl); at != shared.chain.end()) {
    if (std::string(key) == "base") {
      std::string loop;
      for (auto it = at; it != shared.chain.end(); ++it) loop += (*it)->name() + " -> ";
      Error("template '" + tpl->name() + "' is based on itself: " + loop + tpl->name());
    } else {
      Error("template '" + tpl->name() + "' contains itself");
    }
    return nullptr;
  }
  // A template's ids and paths are its own: build it with its own resolver.
  Build inner(lib, world, shared, tpl->file());
  inner.templateFile = true;
  // Carrying the depth over makes the nesting limit hold across templates and not start afresh in
  // each.
  inner.depth = depth;
  inner.rootName = LastPart(tpl->name());
  shared.chain.push_back(tpl);
  GameObject* go = inner.CreateTree(tpl->root(), parent);
  if (go) inner.tops.push_back(go);
  // The template's own fields are read before the copy is returned. The outer entry's overrides
  // are still queued at that point, so they are read later and win.
  inner.ReadFields();
  shared.chain.pop_back();
  return go;
}

// Builds one entry and, through AddChildren, all below it. Null means the entry was not an object
// or a limit was reached; otherwise an object is returned even when parts of the entry were wrong.
GameObject* ContentLibrary::Build::CreateTree(const json& entry, Transform* parent) {
  if (!entry.is_object()) {
    object = "?";
    Error("an object entry must be a JSON object");
    return nullptr;
  }
  // A template's root without a name of its own is named after the template.
  const bool isRoot = !rootName.empty();
  // The name is taken and cleared in one step, so the template's children fall back to
  // "GameObject" and not to the template's name.
  std::string fallback = isRoot ? std::exchange(rootName, {}) : std::string("GameObject");
  auto nameIt = entry.find("name");
  object = nameIt != entry.end() && nameIt->is_string() ? nameIt->get<std::string>() : fallback;
  CheckKeys(entry, {"id", "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children",
                    "template", "base", "overrides"},
            "an object");
  // A use of a template counts twice towards both limits, once for the entry and once for the
  // template's root. Each return after this line must lower the depth again.
  if (++depth > kMaxDepth) {
    Error("objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
    --depth;
    return nullptr;
  }
  if (++shared.objects > kMaxObjects) {
    // The count goes on rising past the limit, so the comparison with limit + 1 reports it once
    // and not for each further entry.
    if (shared.objects == kMaxObjects + 1) Error("too many objects: a build stops at " + std::to_string(kMaxObjects));
    --depth;
    return nullptr;
  }
  bool active = true;
  // Read early because MakeObject needs it; a value of the wrong type is reported later by
  // ApplyCommon.
  if (auto it = entry.find("active"); it != entry.end() && it->is_boolean()) active = it->get<bool>();
  GameObject* go = nullptr;
  const bool hasTemplate = entry.contains("template"), hasBase = entry.contains("base");
  if (hasTemplate && hasBase) Error("an object takes a \"template\" or a \"base\", not both");
  else if (hasTemplate || hasBase) go = BuildFromTemplate(entry, hasBase ? "base" : "template", parent);
  const bool fromTemplate = go != nullptr;
  // Also reached when the template failed or both keys were given: a plain object stands in, so
  // the rest of the entry is still checked.
  if (!go) go = MakeObject(object, parent, active);
  else if (isRoot && nameIt == entry.end()) go->set_name(fallback);  // a variant is named after itself
  // A template copy may carry another name than the entry suggested, and ApplyCommon may rename it
  // again, so the name used in errors is refreshed after each step.
  object = go->name();
  ApplyCommon(go, entry);
  object = go->name();
  if (auto it = entry.find("id"); it != entry.end()) {
    if (it->is_number_integer() && it->get<long long>() >= 0) {
      // The first object with an id keeps it; the later one is reported and cannot be found by
      // that id.
      if (!objects.emplace(it->get<long>(), go).second) Error("duplicate id " + it->dump());
    } else {
      Error("'id' expects a non-negative integer");
    }
  }
  AddComponents(go, entry);
  AddChildren(go, entry);
  // Overrides come last, so they can also reach components and children that this same entry
  // added.
  if (auto it = entry.find("overrides"); it != entry.end()) {
    if (!hasTemplate && !hasBase) Error("'overrides' needs a \"base\" or \"template\" to change");
    else if (!fromTemplate) {
      // the template itself was the error
    } else if (!it->is_array()) Error("'overrides' expects a list");
    else
      for (const auto& ov : *it) {
        ApplyOverride(go, ov);
        // ApplyOverride points the error name at its target, so it is set back for the next one.
        object = go->name();
      }
  }
  --depth;
  return go;
}

void ContentLibrary::Build::AddComponents(GameObject* go, const json& entry) {
  auto it = entry.find("components");
  if (it == entry.end()) return;
  if (!it->is_array()) Error("'components' expects a list");
  else
    for (const auto& cs : *it) AddComponent(go, cs);
}

void ContentLibrary::Build::AddChildren(GameObject* go, const json& entry) {
  auto it = entry.find("children");
  if (it == entry.end()) return;
  if (!it->is_array()) Error("'children' expects a list");
  else
    for (const auto& child : *it) {
      // A child that fails returns null and has already been reported; its siblings are still
      // built.
      CreateTree(child, go->transform());
      object = go->name();
    }
}

// Attaches the component at once but only queues its fields, so references among them can name
// objects not yet created.
void ContentLibrary::Build::AddComponent(GameObject* go, const json& cs) {
  object = go->name();
  if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string()) {
    Error("a component entry needs a \"type\"");
    return;
  }
  CheckKeys(cs, {"type", "id", "name", "enabled", "fields"}, "a component");
  std::string typeName = cs["type"].get<std::string>();
  const TypeInfo* t = TypeRegistry::Global().Find(typeName);
  // Asset types share the registry with components, so they are refused here, as are types without
  // a way to create a component.
  if (!t || t->isAsset || !t->createComponent) {
    Error("unknown component type '" + typeName + "'");
    return;
  }
  Component* c = go->Attach(t->createComponent());
  if (auto it = cs.find("name"); it != cs.end()) {
    if (it->is_string()) shared.componentNames[c] = it->get<std::string>();
    else Error("a component's 'name' expects a string");
  }
  if (auto it = cs.find("enabled"); it != cs.end()) {
    if (it->is_boolean()) c->enabled_ = it->get<bool>();
    else Error("'enabled' expects true or false");
  }
  if (auto it = cs.find("id"); it != cs.end()) {
    if (it->is_number_integer() && it->get<long long>() >= 0) {
      // A component's id must be free among the objects as well as the components registered so
      // far.
      if (objects.count(it->get<long>()) || !components.emplace(it->get<long>(), c).second)
        Error("duplicate id " + it->dump());
    } else {
      Error("'id' expects a non-negative integer");
    }
  }
  if (auto it = cs.find("fields"); it != cs.end()) {
    if (!it->is_object()) Error("'fields' of " + typeName + " expects an object");
    else pending.push_back({c, t, &*it, file, go->name()});
  }
}

// Without a "component" key the override changes the object itself and may add components and
// children; with one it changes only that component's enabled flag and fields. A missing "path"
// means the copy's root.
void ContentLibrary::Build::ApplyOverride(GameObject* go, const json& ov) {
  if (!ov.is_object()) {
    Error("an override must be a JSON object");
    return;
  }
  GameObject* target = go;
  if (auto it = ov.find("path"); it != ov.end()) {
    std::string why;
    if (!it->is_string()) {
      Error("an override's 'path' expects a string");
      return;
    }
    // On failure the lookup fills in the reason, which becomes part of the error.
    target = FindBelow(go, it->get<std::string>(), why);
    if (!target) {
      Error("override of a missing child: " + why);
      return;
    }
  }
  object = target->name();
  auto comp = ov.find("component");
  if (comp == ov.end()) {
    CheckKeys(ov, {"path", "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"},
              "an object override");
    ApplyCommon(target, ov);
    object = target->name();
    AddComponents(target, ov);
    AddChildren(target, ov);
    return;
  }
  CheckKeys(ov, {"path", "component", "enabled", "fields"}, "a component override");
  std::string why;
  Component* c = comp->is_string() ? FindComponent(target, comp->get<std::string>(), why) : nullptr;
  if (!c) {
    Error("override of a missing component: " + (comp->is_string() ? why : "'component' expects a string"));
    return;
  }
  if (auto it = ov.find("enabled"); it != ov.end()) {
    if (it->is_boolean()) c->enabled_ = it->get<bool>();
    else Error("'enabled' expects true or false");
  }
  if (auto it = ov.find("fields"); it != ov.end()) {
    if (!it->is_object()) Error("an override's 'fields' expects an object");
    else pending.push_back({c, TypeRegistry::Global().Of(*c), &*it, file, target->name()});
  }
}

// Works through the queue in order, restoring each entry's file and object name for errors. A bad
// field is reported and the rest are still read.
void ContentLibrary::Build::ReadFields() {
  for (auto& p : pending) {
    file = p.file;
    object = p.object;
    for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
      const FieldInfo* f = p.type ? p.type->FindField(it.key()) : nullptr;
      // A field that exists but is not open to content gets the same error as an unknown one. The
      // field name is cleared first because the message already contains it.
      if (!f || !(f->flags & kContent)) {
        field.clear();
        Error("unknown field '" + it.key() + "' on " + (p.type ? p.type->name : std::string("?")));
        continue;
      }
      field = it.key();
      // Only a value holding paths is copied to resolve them; a hostile one nested too deep is refused
      // before anything walks or copies it.
      const int paths = PathsIn(it.value());
      bool read = false;
      if (paths < 0) {
        Error("the value nests deeper than " + std::to_string(kMaxDepth) + " levels");
        // Marked as read so that the value does not earn a second "expects" error below.
        read = true;
      } else if (paths > 0) {
        json value = it.value();
        // Must be noted before the paths are resolved, since that hands out the ids; Error uses
        // the mark to turn them back into paths.
        fieldIdsFrom = nextPathId;
        ResolvePaths(value);
        read = f->read(*p.component, value, *this);
      } else {
        read = f->read(*p.component, it.value(), *this);
      }
      if (!read) Error("expects " + std::string(FieldKindName(f->kind)));
      // Cleared only after the error has been reported, as Error uses both the field name and the
      // id mark.
      field.clear();
      fieldIdsFrom = 0;
    }
  }
  pending.clear();
}

// Everything the build made is switched on before the first Awake, so Awake finds the
// whole scene (or template copy) by name, tag and child.
void ContentLibrary::Build::Activate(std::vector<Activation>& activations) {
  // The list is gathered before anything wakes. Objects destroyed since they were made give a null
  // handle and are left out, as are those meant to stay inactive.
  std::vector<GameObject*> on;
  for (auto& a : activations)
    if (GameObject* go = a.object.get(); go && a.active) on.push_back(go);
  GameObject::ActivateTogether(on);
}

}  // namespace engine
