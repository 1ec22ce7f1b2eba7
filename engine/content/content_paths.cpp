// References by path: an object is named by the names on the way to it, so adding another
// object never changes how the existing ones are referred to.
#include <cctype>

#include "engine/content/content_build.h"

namespace engine {

using nlohmann::json;

namespace {
// Turns slash-separated object paths in content JSON into built objects or components and swaps
// each path for a numeric id. ResolvePaths walks a value, looks up a string "ref" or a
// "childrenOf" with FindInFile and FindComponent, and rewrites the entry in place with an id from
// IdFor. The objects must already be built and linked, since lookups go through `tops` and the
// transforms' children. A failed lookup returns null and fills `why`, which ResolvePaths puts into
// the reported error.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The `<=` keeps an empty last part: "a/" gives "a" and "", and an empty path gives one empty
  // part.
  while (start <= path.size()) {
    auto slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// The one child of `parent` (or of the top objects) named `name`; null with `why` otherwise.
GameObject* OneNamed(const std::vector<GameObject*>& candidates, const std::string& name, const std::string& under,
                     std::string& why) {
  GameObject* found = nullptr;
  for (GameObject* c : candidates)
    if (c->name() == name) {
      // A second match fails the lookup instead of letting the first win, so sibling order never
      // decides what a path means.
      if (found) {
        why = "more than one '" + name + "' " + under;
        return nullptr;
      }
      found = c;
    }
  if (!found) why = "no object '" + name + "' " + under;
  return found;
}

std::vector<GameObject*> ChildrenOf(GameObject* go) {
  std::vector<GameObject*> out;
  for (Transform* t : go->transform()->children()) out.push_back(t->gameObject());
  return out;
}
}  // namespace

GameObject* ContentLibrary::Build::FindBelow(GameObject* from, const std::string& path, std::string& why) const {
  // An empty path or "." means the starting object itself; otherwise each part goes down one
  // level.
  if (path.empty() || path == ".") return from;
  GameObject* cur = from;
  for (const auto& part : Split(path)) {
    cur = OneNamed(ChildrenOf(cur), part, "under '" + cur->name() + "'", why);
    if (!cur) return nullptr;
  }
  return cur;
}

// In a template the path starts below the root, whose own name is not part of it. In a scene the
// first part names a top-level object.
GameObject* ContentLibrary::Build::FindInFile(const std::string& path, std::string& why) const {
  if (templateFile) {
    if (tops.empty()) {
      why = "the template has no root";
      return nullptr;
    }
    return FindBelow(tops.front(), path, why);
  }
  if (path.empty() || path == ".") {
    why = "a scene has no single root: name a top-level object";
    return nullptr;
  }
  auto parts = Split(path);
  GameObject* top = OneNamed(tops, parts.front(), "at the top of the scene", why);
  if (!top) return nullptr;
  // For "Hall/Door" the first part is 4 long, so the rest starts at 5, "Door". "Hall" alone passes
  // an empty rest, which FindBelow answers with the top object.
  return FindBelow(top, path.size() > parts.front().size() ? path.substr(parts.front().size() + 1) : "", why);
}

Component* ContentLibrary::Build::FindComponent(GameObject* go, const std::string& key, std::string& why) const {
  Component* byType = nullptr;
  int typeMatches = 0;
  for (const auto& owned : go->components()) {
    Component* c = owned.get();
    // A given name wins at once, even after components of a matching type were seen; the type name
    // counts only if exactly one component has it.
    if (auto it = shared.componentNames.find(c); it != shared.componentNames.end() && it->second == key) return c;
    const TypeInfo* t = TypeRegistry::Global().Of(*c);
    if (t && t->name == key) {
      byType = c;
      ++typeMatches;
    }
  }
  if (typeMatches == 1) return byType;
  why = typeMatches == 0 ? "no component '" + key + "' on '" + go->name() + "'"
                         : "'" + go->name() + "' has more than one " + key + ": give each a \"name\"";
  return nullptr;
}

long ContentLibrary::Build::IdFor(GameObject* go, const std::string& path) {
  // Both overloads draw from one falling counter, so an object and a component never get the same
  // id from here.
  long id = nextPathId--;
  pathObjects[id] = go;
  pathOfId[id] = path;
  return id;
}

long ContentLibrary::Build::IdFor(Component* c, const std::string& path) {
  long id = nextPathId--;
  pathComponents[id] = c;
  pathOfId[id] = path;
  return id;
}

// Returns -1 once nesting passes kMaxDepth, and otherwise zero when no path is inside.
int ContentLibrary::Build::PathsIn(const json& v, int level) {
  if (level > kMaxDepth) return -1;
  int found = 0;
  if (v.is_array()) {
    for (const auto& e : v) {
      int n = PathsIn(e, level + 1);
      if (n < 0) return -1;
      // Adds one per element that holds paths, not the number of paths: a list around a list of
      // two references gives 1.
      found += n > 0;
    }
  } else if (v.is_object()) {
    if (v.contains("childrenOf") || (v.contains("ref") && v["ref"].is_string())) return 1;
    for (const auto& e : v) {
      int n = PathsIn(e, level + 1);
      if (n < 0) return -1;
      found += n > 0;
    }
  }
  return found;
}

void ContentLibrary::Build::ResolvePaths(json& v) {
  if (v.is_array()) {
    for (auto& e : v) ResolvePaths(e);
    return;
  }
  if (!v.is_object()) return;
  // Only an object whose sole key is "childrenOf" becomes a list.
  if (auto it = v.find("childrenOf"); it != v.end() && v.size() == 1) {
    // A list of every child of one object, in order: a spot set grows without touching its users.
    std::string why;
    GameObject* parent = it->is_string() ? FindInFile(it->get<std::string>(), why) : nullptr;
    if (!parent) {
      Error(it->is_string() ? "unknown reference \"" + it->get<std::string>() + "\": " + why
                            : "'childrenOf' expects a path");
      v = json::array();
      return;
    }
    json list = json::array();
    // Ids are made from the child pointers, so children sharing a name still get separate ones.
    // The list is finished before `v` is replaced, because `it` points into `v`.
    for (GameObject* child : ChildrenOf(parent))
      list.push_back(json{{"ref", IdFor(child, it->get<std::string>() + "/" + child->name())}});
    v = std::move(list);
    return;
  }
  auto ref = v.find("ref");
  if (ref == v.end() || !ref->is_string()) {
    // A numeric "ref" also lands here and stays as it is, so values already rewritten survive
    // another pass.
    for (auto& [key, value] : v.items()) ResolvePaths(value);
    return;
  }
  const std::string path = ref->get<std::string>();
  std::string why;
  GameObject* go = FindInFile(path, why);
  auto comp = v.find("component");
  if (go && comp != v.end()) {
    Component* c = comp->is_string() ? FindComponent(go, comp->get<std::string>(), why) : nullptr;
    if (!comp->is_string()) why = "'component' expects a name";
    if (!c) {
      Error("unknown reference \"" + path + "\": " + why);
      // A failed reference becomes null, so no unresolved path text stays in the value.
      v = nullptr;
      return;
    }
    v = json{{"ref", IdFor(c, path + " " + comp->get<std::string>())}};
    return;
  }
  if (!go) {
    Error("unknown reference \"" + path + "\": " + why);
    v = nullptr;
    return;
  }
  v = json{{"ref", IdFor(go, path)}};
}

}  // namespace engine
