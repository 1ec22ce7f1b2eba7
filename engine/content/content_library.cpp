#include "engine/content/content_library.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/core/field_json.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

const json& SceneEntry::settings() const {
  static const json kNull;
  auto it = doc.find("settings");
  return it == doc.end() ? kNull : *it;
}

namespace {
const char* KindName(FieldKind k) {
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
    case FieldKind::ObjectRef: return "{\"ref\": id}";
    case FieldKind::ComponentRef: return "{\"ref\": id}";
    case FieldKind::TemplateRef: return "template name";
    case FieldKind::AssetRef: return "asset id";
  }
  return "?";
}

// "Doors/Door" -> "Door".
std::string TemplateBaseName(const Template& t) {
  auto slash = t.name().rfind('/');
  return slash == std::string::npos ? t.name() : t.name().substr(slash + 1);
}

bool ReadJsonFile(const fs::path& p, json& out, std::string& error) {
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    error = p.string() + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    out = json::parse(ss.str());
  } catch (const json::parse_error& e) {
    error = p.string() + ": malformed JSON: " + e.what();
    return false;
  }
  return true;
}
}  // namespace

// One file's worth of building: creates objects, resolves its ids, reads fields, reports errors.
struct ContentLibrary::Build : ReferenceResolver {
  struct PendingFields {
    Component* component;
    const TypeInfo* type;
    const json* fields;
    std::string object;
  };
  struct Activation {
    Handle<GameObject> object;
    bool active;
  };

  const ContentLibrary& lib;
  World* world;
  std::string file;
  std::string object;
  std::string field;
  std::vector<std::string>& errors;
  std::vector<Activation>& activations;
  std::map<long, GameObject*> objects;
  std::map<long, Component*> components;
  std::vector<PendingFields> pending;
  int depth = 0;
  std::string rootName;  // the name of the template being built, for its root
  // Shared by a build and the template builds inside it: bad content must not build forever.
  static constexpr long kMaxObjects = 100000;
  struct Limits {
    std::vector<const Template*> chain;  // templates being built, outermost first
    long objects = 0;
  };
  Limits ownLimits;
  Limits* limits = &ownLimits;

  Build(const ContentLibrary& l, World* w, std::string f, std::vector<std::string>& e, std::vector<Activation>& a)
      : lib(l), world(w), file(std::move(f)), errors(e), activations(a) {}

  GameObject* ObjectById(long id) override {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : it->second;
  }
  Component* ComponentById(long id) override {
    auto it = components.find(id);
    return it == components.end() ? nullptr : it->second;
  }
  const Template* TemplateByName(const std::string& n) override { return lib.FindTemplate(n); }
  const Asset* AssetById(const std::string& id) override { return lib.FindAsset(id); }
  void Error(const std::string& message) override {
    std::string line = file + ": object '" + object + "'";
    if (!field.empty()) line += ": field '" + field + "'";
    errors.push_back(line + ": " + message);
  }

  bool ReadVec(const json& entry, const char* key, float* out, std::size_t n) {
    auto it = entry.find(key);
    if (it == entry.end()) return false;
    if (!detail::ReadFloats(*it, out, n)) {
      Error(std::string("'") + key + "' expects an array of " + std::to_string(n) + " numbers");
      return false;
    }
    return true;
  }

  void ApplyCommon(GameObject* go, const json& entry) {
    if (auto it = entry.find("name"); it != entry.end()) {
      if (it->is_string()) go->set_name(it->get<std::string>());
      else Error("'name' expects a string");
    }
    if (auto it = entry.find("tag"); it != entry.end()) {
      if (it->is_string()) go->set_tag(it->get<std::string>());
      else Error("'tag' expects a string");
    }
    if (auto it = entry.find("layer"); it != entry.end()) {
      if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < 32) go->layer_ = it->get<int>();
      else if (it->is_string() && world->NameToLayer(it->get<std::string>()) >= 0)
        go->layer_ = world->NameToLayer(it->get<std::string>());
      else Error("unknown layer " + it->dump());
    }
    Transform* t = go->transform();
    Vector3 v;
    if (ReadVec(entry, "position", &v.x, 3)) t->set_localPosition(v);
    if (ReadVec(entry, "scale", &v.x, 3)) t->set_localScale(v);
    if (auto it = entry.find("rotation"); it != entry.end()) {
      float q[4];
      if (detail::ReadFloats(*it, q, 4)) t->set_localRotation(Quaternion{q[0], q[1], q[2], q[3]});
      else if (detail::ReadFloats(*it, q, 3)) t->set_localRotation(Quaternion::Euler(q[0], q[1], q[2]));
      else Error("'rotation' expects [x, y, z] Euler degrees or [x, y, z, w]");
    }
  }

  // Objects made with an active parent (or none) start inactive and are switched on once the
  // whole tree exists and has its fields, so Awake sees a complete object.
  GameObject* MakeObject(const std::string& name, Transform* parent, bool active) {
    GameObject* go = world->CreateObject(name, parent);
    if (go->activeInHierarchy_) {
      go->activeSelf_ = false;
      go->activeInHierarchy_ = false;
      activations.push_back({go, active});
    } else {
      go->activeSelf_ = active;
    }
    return go;
  }

  GameObject* CreateTree(const json& entry, Transform* parent) {
    if (!entry.is_object()) {
      object = "?";
      Error("an object entry must be a JSON object");
      return nullptr;
    }
    // A template's root without a name of its own is named after the template.
    std::string fallback = rootName.empty() ? std::string("GameObject") : std::exchange(rootName, {});
    auto nameIt = entry.find("name");
    object = nameIt != entry.end() && nameIt->is_string() ? nameIt->get<std::string>() : fallback;
    if (++depth > 64) {
      Error("objects nest deeper than 64 levels");
      --depth;
      return nullptr;
    }
    if (++limits->objects > kMaxObjects) {
      if (limits->objects == kMaxObjects + 1) Error("too many objects: a build stops at " + std::to_string(kMaxObjects));
      --depth;
      return nullptr;
    }
    GameObject* go = nullptr;
    bool active = true;
    if (auto it = entry.find("active"); it != entry.end()) {
      if (it->is_boolean()) active = it->get<bool>();
      else Error("'active' expects true or false");
    }
    if (auto it = entry.find("template"); it != entry.end()) {
      const Template* tpl = it->is_string() ? lib.FindTemplate(it->get<std::string>()) : nullptr;
      if (!tpl) {
        Error("unknown template " + it->dump());
      } else if (std::find(limits->chain.begin(), limits->chain.end(), tpl) != limits->chain.end()) {
        Error("template '" + tpl->name() + "' contains itself");
      } else {
        // A template's ids are its own: build it with its own resolver.
        Build inner(lib, world, tpl->file(), errors, activations);
        inner.depth = depth;
        inner.rootName = TemplateBaseName(*tpl);
        inner.limits = limits;
        limits->chain.push_back(tpl);
        go = inner.CreateTree(tpl->root(), parent);
        inner.ReadFields();
        limits->chain.pop_back();
        if (go && entry.contains("active")) {
          // This file's entry overrides the template's own active flag.
          bool pendingActivation = false;
          for (auto& a : activations)
            if (a.object.get() == go) {
              a.active = active;
              pendingActivation = true;
            }
          if (!pendingActivation) go->activeSelf_ = active;
        }
      }
    }
    if (!go) go = MakeObject(object, parent, active);
    object = go->name();
    ApplyCommon(go, entry);
    object = go->name();
    if (auto it = entry.find("id"); it != entry.end()) {
      if (it->is_number_integer()) {
        if (!objects.emplace(it->get<long>(), go).second) Error("duplicate id " + it->dump());
      } else {
        Error("'id' expects an integer");
      }
    }
    if (auto it = entry.find("components"); it != entry.end()) {
      if (!it->is_array()) Error("'components' expects a list");
      else
        for (const auto& cs : *it) AddComponent(go, cs);
    }
    if (auto it = entry.find("children"); it != entry.end()) {
      if (!it->is_array()) Error("'children' expects a list");
      else
        for (const auto& child : *it) {
          CreateTree(child, go->transform());
          object = go->name();
        }
    }
    --depth;
    return go;
  }

  void AddComponent(GameObject* go, const json& cs) {
    object = go->name();
    if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string()) {
      Error("a component entry needs a \"type\"");
      return;
    }
    std::string typeName = cs["type"].get<std::string>();
    const TypeInfo* t = TypeRegistry::Global().Find(typeName);
    if (!t || t->isAsset || !t->createComponent) {
      Error("unknown component type '" + typeName + "'");
      return;
    }
    Component* c = go->Attach(t->createComponent());
    if (auto it = cs.find("enabled"); it != cs.end()) {
      if (it->is_boolean()) c->enabled_ = it->get<bool>();
      else Error("'enabled' expects true or false");
    }
    if (auto it = cs.find("id"); it != cs.end()) {
      if (it->is_number_integer()) {
        if (objects.count(it->get<long>()) || !components.emplace(it->get<long>(), c).second)
          Error("duplicate id " + it->dump());
      } else {
        Error("'id' expects an integer");
      }
    }
    if (auto it = cs.find("fields"); it != cs.end()) {
      if (!it->is_object()) Error("'fields' of " + typeName + " expects an object");
      else pending.push_back({c, t, &*it, go->name()});
    }
  }

  void ReadFields() {
    for (auto& p : pending) {
      object = p.object;
      for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        const FieldInfo* f = p.type->FindField(it.key());
        if (!f || !(f->flags & kContent)) {
          field.clear();
          Error("unknown field '" + it.key() + "' on " + p.type->name);
          continue;
        }
        field = it.key();
        if (!f->read(*p.component, it.value(), *this)) Error("expects " + std::string(KindName(f->kind)));
        field.clear();
      }
    }
    pending.clear();
  }

  // Everything the build made is switched on before the first Awake, so Awake finds the
  // whole scene (or template copy) by name, tag and child.
  static void Activate(std::vector<Activation>& activations) {
    std::vector<GameObject*> on;
    for (auto& a : activations)
      if (GameObject* go = a.object.get(); go && a.active) on.push_back(go);
    GameObject::ActivateTogether(on);
  }
};

// Loading the library.

std::shared_ptr<ContentLibrary> ContentLibrary::LoadDirectory(const std::string& dir, std::vector<std::string>& errors) {
  auto lib = std::make_shared<ContentLibrary>();
  fs::path root(dir);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    errors.push_back(dir + ": content folder not found");
    return lib;
  }
  // Templates: every file under templates/, named by its relative path.
  fs::path tdir = root / "templates";
  if (fs::is_directory(tdir, ec)) {
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(tdir, ec))
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& p : files) {
      json doc;
      std::string err;
      if (!ReadJsonFile(p, doc, err)) {
        errors.push_back(err);
        continue;
      }
      std::string name = fs::relative(p, tdir).replace_extension().generic_string();
      lib->AddTemplate(name, std::move(doc), p.string());
    }
  }
  // Assets.
  fs::path adir = root / "assets";
  if (fs::is_directory(adir, ec)) {
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(adir, ec))
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    json all = json::object({{"assets", json::array()}});
    std::vector<std::string> fileOf;
    for (auto& p : files) {
      json doc;
      std::string err;
      if (!ReadJsonFile(p, doc, err)) {
        errors.push_back(err);
        continue;
      }
      lib->AddAssets(doc, p.string(), errors);
    }
  }
  // Scene table and scenes.
  fs::path table = root / "scenes.json";
  json doc;
  std::string err;
  if (!ReadJsonFile(table, doc, err)) {
    errors.push_back(err);
    return lib;
  }
  if (auto it = doc.find("layers"); it != doc.end() && it->is_object())
    for (auto l = it->begin(); l != it->end(); ++l) {
      int n = std::atoi(l.key().c_str());
      if (n >= 0 && n < 32 && l.value().is_string()) lib->layers_[n] = l.value().get<std::string>();
      else errors.push_back(table.string() + ": bad layer entry '" + l.key() + "'");
    }
  auto scenes = doc.find("scenes");
  if (scenes == doc.end() || !scenes->is_array()) {
    errors.push_back(table.string() + ": needs a \"scenes\" list");
    return lib;
  }
  for (const auto& s : *scenes) {
    if (!s.is_object() || !s.contains("file") || !s["file"].is_string()) {
      errors.push_back(table.string() + ": a scene entry needs a \"file\"");
      continue;
    }
    fs::path file = root / s["file"].get<std::string>();
    json sdoc;
    if (!ReadJsonFile(file, sdoc, err)) {
      errors.push_back(err);
      sdoc = json::object({{"objects", json::array()}});
    }
    int index = -1;
    std::string name;
    if (auto it = s.find("index"); it != s.end()) {
      if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() < 1000000) index = it->get<int>();
      else errors.push_back(table.string() + ": scene \"" + file.string() + "\": 'index' expects a build index");
    }
    if (auto it = s.find("name"); it != s.end()) {
      if (it->is_string()) name = it->get<std::string>();
      else errors.push_back(table.string() + ": scene \"" + file.string() + "\": 'name' expects a string");
    }
    lib->AddScene(index, std::move(name), std::move(sdoc), file.string());
  }
  return lib;
}

void ContentLibrary::AddScene(int buildIndex, std::string name, json doc, std::string file) {
  auto e = std::make_unique<SceneEntry>();
  e->buildIndex = buildIndex;
  e->name = std::move(name);
  e->file = file.empty() ? "scene " + e->name : std::move(file);
  e->doc = std::move(doc);
  scenes_.push_back(std::move(e));
}

void ContentLibrary::AddTemplate(std::string name, json root, std::string file) {
  if (file.empty()) file = "template " + name;
  templates_[name] = std::make_unique<Template>(name, std::move(file), std::move(root));
}

namespace {
// Asset fields may name templates and other assets; nothing else.
struct AssetResolver : ReferenceResolver {
  const ContentLibrary& lib;
  std::string where;
  std::vector<std::string>& errors;
  AssetResolver(const ContentLibrary& l, std::vector<std::string>& e) : lib(l), errors(e) {}
  GameObject* ObjectById(long) override { return nullptr; }
  Component* ComponentById(long) override { return nullptr; }
  const Template* TemplateByName(const std::string& n) override { return lib.FindTemplate(n); }
  const Asset* AssetById(const std::string& id) override { return lib.FindAsset(id); }
  void Error(const std::string& m) override { errors.push_back(where + ": " + m); }
};
}  // namespace

void ContentLibrary::AddAssets(const json& doc, const std::string& file, std::vector<std::string>& errors) {
  auto list = doc.find("assets");
  if (!doc.is_object() || list == doc.end() || !list->is_array()) {
    errors.push_back(file + ": needs an \"assets\" list");
    return;
  }
  std::vector<std::pair<Asset*, const json*>> pending;
  for (const auto& a : *list) {
    if (!a.is_object() || !a.contains("type") || !a["type"].is_string() || !a.contains("id") || !a["id"].is_string()) {
      errors.push_back(file + ": an asset needs a \"type\" and an \"id\"");
      continue;
    }
    std::string id = a["id"].get<std::string>();
    const TypeInfo* t = TypeRegistry::Global().Find(a["type"].get<std::string>());
    if (!t || !t->isAsset || !t->createAsset) {
      errors.push_back(file + ": asset '" + id + "': unknown asset type '" + a["type"].get<std::string>() + "'");
      continue;
    }
    if (assets_.count(id)) {
      errors.push_back(file + ": asset '" + id + "': duplicate id");
      continue;
    }
    auto asset = t->createAsset();
    asset->id_ = id;
    asset->type_ = t;
    if (auto f = a.find("fields"); f != a.end()) pending.push_back({asset.get(), &*f});
    assets_[id] = std::move(asset);
  }
  AssetResolver r(*this, errors);
  for (auto& [asset, fields] : pending) {
    if (!fields->is_object()) {
      errors.push_back(file + ": asset '" + asset->id() + "': 'fields' expects an object");
      continue;
    }
    for (auto it = fields->begin(); it != fields->end(); ++it) {
      r.where = file + ": asset '" + asset->id() + "': field '" + it.key() + "'";
      const FieldInfo* f = asset->typeInfo()->FindField(it.key());
      if (!f) {
        errors.push_back(file + ": asset '" + asset->id() + "': unknown field '" + it.key() + "'");
        continue;
      }
      if (!f->read(*asset, it.value(), r)) errors.push_back(r.where + ": expects " + KindName(f->kind));
    }
  }
}

const SceneEntry* ContentLibrary::FindScene(int buildIndex) const {
  if (buildIndex < 0) return nullptr;
  for (auto& s : scenes_)
    if (s->buildIndex == buildIndex) return s.get();
  return nullptr;
}

const SceneEntry* ContentLibrary::FindScene(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->name == name) return s.get();
  return nullptr;
}

const Template* ContentLibrary::FindTemplate(const std::string& name) const {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
  const Template* found = nullptr;
  for (auto& [n, t] : templates_) {
    auto slash = n.rfind('/');
    if (slash != std::string::npos && n.compare(slash + 1, std::string::npos, name) == 0) {
      if (found) return nullptr;  // ambiguous
      found = t.get();
    }
  }
  return found;
}

const Asset* ContentLibrary::FindAsset(const std::string& id) const {
  auto it = assets_.find(id);
  return it == assets_.end() ? nullptr : it->second.get();
}

std::vector<const Asset*> ContentLibrary::AllAssets() const {
  std::vector<const Asset*> out;
  for (auto& [id, a] : assets_) out.push_back(a.get());
  return out;
}

std::vector<const Template*> ContentLibrary::AllTemplates() const {
  std::vector<const Template*> out;
  for (auto& [n, t] : templates_) out.push_back(t.get());
  return out;
}

std::vector<const SceneEntry*> ContentLibrary::AllScenes() const {
  std::vector<const SceneEntry*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

bool ContentLibrary::InstantiateScene(World& world, int buildIndex, const std::string& name, std::string& error) const {
  const SceneEntry* e = buildIndex >= 0 ? FindScene(buildIndex) : FindScene(name);
  if (!e) {
    error = "scene " + (buildIndex >= 0 ? std::to_string(buildIndex) : name) + " is not in the scene table";
    return false;
  }
  std::vector<std::string> errors;
  std::vector<Build::Activation> activations;
  Build b(*this, &world, e->file, errors, activations);
  auto objs = e->doc.find("objects");
  if (!e->doc.is_object() || objs == e->doc.end() || !objs->is_array()) {
    b.object = "";
    errors.push_back(e->file + ": needs an \"objects\" list");
  } else {
    for (const auto& entry : *objs) b.CreateTree(entry, nullptr);
  }
  b.ReadFields();
  Build::Activate(activations);
  for (auto& line : errors) world.log().Error(line);
  return true;
}

GameObject* ContentLibrary::InstantiateTemplate(World& world, const Template& tpl, Transform* parent, const Vector3* pos,
                                                const Quaternion* rot) const {
  std::vector<std::string> errors;
  std::vector<Build::Activation> activations;
  Build b(*this, &world, tpl.file(), errors, activations);
  b.rootName = TemplateBaseName(tpl);
  b.limits->chain.push_back(&tpl);
  GameObject* go = b.CreateTree(tpl.root(), parent);
  b.ReadFields();
  if (go) {
    // Named after the template, whatever its root calls itself: the game looks clones up by that name.
    go->set_name(TemplateBaseName(tpl) + "(Clone)");
    if (pos) go->transform()->set_position(*pos);
    if (rot) go->transform()->set_rotation(*rot);
  }
  Build::Activate(activations);
  for (auto& line : errors) world.log().Error(line);
  return go;
}

std::vector<std::string> ContentLibrary::Check() const {
  std::vector<std::string> errors;
  auto self = std::shared_ptr<const ContentLibrary>(this, [](const ContentLibrary*) {});
  auto collect = [&](World& w) {
    for (const auto& l : w.log().lines())
      if (l.level == LogLevel::Error) errors.push_back(l.text);
  };
  for (auto& s : scenes_) {
    World w(WorldOptions{1, "content-check"});
    w.SetContent(self);
    std::string err;
    if (!InstantiateScene(w, s->buildIndex, s->buildIndex >= 0 ? "" : s->name, err)) errors.push_back(err);
    collect(w);
  }
  for (auto& [n, t] : templates_) {
    World w(WorldOptions{1, "content-check"});
    w.SetContent(self);
    InstantiateTemplate(w, *t, nullptr, nullptr, nullptr);
    collect(w);
  }
  return errors;
}

}  // namespace engine
