/*
 * Loads JSON content into a library of scenes, templates and assets, and builds game objects from
 * it on request. Loading parses the documents, merges scene parts, expands layouts and reads asset
 * fields, while scene objects and templates stay as JSON until instantiated. Instantiation finds
 * the entry, hands its JSON to a Build, reads the fields once the objects exist, then activates
 * them. Errors are gathered as text lines and work goes on with what is usable, so a returned
 * library or a built scene may still have errors reported against it.
 */
#include "engine/content/content_library.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/content/content_build.h"
#include "engine/content/level_layout.h"
#include "engine/core/field_json.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// "Doors/Door" -> "Door".
std::string TemplateBaseName(const Template& t) {
  auto slash = t.name().rfind('/');
  return slash == std::string::npos ? t.name() : t.name().substr(slash + 1);
}

// Parses into `out` only when the whole text is valid; on failure `out` keeps its old value and
// `error` holds one line naming the file.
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

// Loading the library.

std::shared_ptr<ContentLibrary> ContentLibrary::LoadDirectory(const std::string& dir, std::vector<std::string>& errors) {
  // The result is non-null even when the folder is missing, so callers judge success by `errors`
  // and not by the pointer.
  auto lib = std::make_shared<ContentLibrary>();
  fs::path root(dir);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    errors.push_back(dir + ": content folder not found");
    return lib;
  }
  // Templates: every file under templates/, named by its relative path.
  fs::path tdir = root / "templates";
  // With `ec` passed, a missing folder gives false and no exception, so a library without
  // templates loads without an error line.
  if (fs::is_directory(tdir, ec)) {
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(tdir, ec))
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // Directory iteration has no specified order; sorting keeps the load order and the order of
    // error lines the same on every run.
    std::sort(files.begin(), files.end());
    for (auto& p : files) {
      json doc;
      std::string err;
      if (!ReadJsonFile(p, doc, err)) {
        errors.push_back(err);
        continue;
      }
      // templates/Doors/Door.json becomes "Doors/Door". generic_string() gives forward slashes on
      // every platform, which FindTemplate and TemplateBaseName rely on when they split the name.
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
  // Unlike the template and asset folders, the scene table is required: without it an error is
  // recorded and the library comes back with templates and assets but no scenes.
  if (!ReadJsonFile(table, doc, err)) {
    errors.push_back(err);
    return lib;
  }
  if (auto it = doc.find("layers"); it != doc.end() && it->is_object())
    for (auto l = it->begin(); l != it->end(); ++l) {
      int n = std::atoi(l.key().c_str());
      // Layers run from 0 to 31, so a key of "32" ends up as an error line, as does a name that
      // isn't a string.
      if (n >= 0 && n < 32 && l.value().is_string()) lib->layers_[n] = l.value().get<std::string>();
      else errors.push_back(table.string() + ": bad layer entry '" + l.key() + "'");
    }
  auto scenes = doc.find("scenes");
  if (scenes == doc.end() || !scenes->is_array()) {
    errors.push_back(table.string() + ": needs a \"scenes\" list");
    return lib;
  }
  for (const auto& s : *scenes) {
    // A scene is one "file" or a list of part "files".
    std::vector<std::string> files;
    // contains() has to come before operator[], because indexing a const json with a missing key
    // is undefined behaviour.
    if (s.is_object() && s.contains("file") && s["file"].is_string()) {
      files.push_back(s["file"].get<std::string>());
    } else if (s.is_object() && s.contains("files") && s["files"].is_array() && s["files"].size() <= 64) {
      for (const auto& f : s["files"]) {
        if (f.is_string()) files.push_back(f.get<std::string>());
        else errors.push_back(table.string() + ": a scene's \"files\" are file names");
      }
    }
    // Also reached when "files" has more than 64 entries or holds no strings, since neither case
    // adds a name.
    if (files.empty()) {
      errors.push_back(table.string() + ": a scene entry needs a \"file\" or a list of \"files\"");
      continue;
    }
    std::vector<ScenePart> parts;
    for (const auto& f : files) {
      fs::path file = root / f;
      json sdoc;
      if (!ReadJsonFile(file, sdoc, err)) {
        errors.push_back(err);
        // An unreadable part becomes an empty one, so the scene is still registered and its other
        // parts still load.
        sdoc = json::object({{"objects", json::array()}});
      }
      parts.push_back({file.string(), std::move(sdoc), {}});
    }
    const std::string first = parts.front().file;
    int index = -1;
    std::string name;
    if (auto it = s.find("index"); it != s.end()) {
      // The range is tested as long long before narrowing to int, so 5000000000 is rejected and
      // not cut down to some other index. A rejected or absent index leaves -1, and the scene can
      // then be found only by name.
      if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() < 1000000) index = it->get<int>();
      else errors.push_back(table.string() + ": scene \"" + first + "\": 'index' expects a build index");
    }
    if (auto it = s.find("name"); it != s.end()) {
      if (it->is_string()) name = it->get<std::string>();
      else errors.push_back(table.string() + ": scene \"" + first + "\": 'name' expects a string");
    }
    lib->AddSceneParts(index, std::move(name), std::move(parts));
  }
  return lib;
}

void ContentLibrary::AddScene(int buildIndex, std::string name, json doc, std::string file) {
  std::vector<ScenePart> parts;
  // `name` is copied into the fallback label here, so this must stay ahead of the move on the next
  // statement.
  parts.push_back({file.empty() ? "scene " + name : std::move(file), std::move(doc), {}});
  AddSceneParts(buildIndex, std::move(name), std::move(parts));
}

// Normalises each part so that its doc ends up with one "objects" array and no "layout". Problems
// are stored in the part, not returned, and InstantiateScene reports them each time the scene is
// built.
void ContentLibrary::AddSceneParts(int buildIndex, std::string name, std::vector<ScenePart> parts) {
  auto e = std::make_unique<SceneEntry>();
  e->buildIndex = buildIndex;
  e->name = std::move(name);
  e->settingsDoc = json::object();
  for (auto& part : parts) {
    json& doc = part.doc;
    if (!doc.is_object() || !(doc.contains("objects") || doc.contains("layout"))) {
      part.errors.push_back(part.file + ": needs an \"objects\" list or a \"layout\"");
      doc = json::object({{"objects", json::array()}});
      continue;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "objects" && it.key() != "layout" && it.key() != "settings")
        part.errors.push_back(part.file + ": unknown key '" + it.key() + "'");
    if (auto it = doc.find("settings"); it != doc.end()) {
      if (!it->is_object()) part.errors.push_back(part.file + ": 'settings' expects an object");
      else
        for (auto kv = it->begin(); kv != it->end(); ++kv)
          if (!e->settingsDoc.emplace(kv.key(), kv.value()).second)
            part.errors.push_back(part.file + ": setting '" + kv.key() + "' is set by another part too");
    }
    json objects = json::array();
    // Layout objects go in first and the hand-written ones follow, which fixes the creation order
    // within a part.
    if (auto it = doc.find("layout"); it != doc.end()) objects = ExpandLayout(*it, part.file, part.errors);
    if (auto it = doc.find("objects"); it != doc.end()) {
      if (!it->is_array()) {
        part.errors.push_back(part.file + ": needs an \"objects\" list");
      } else {
        for (auto& o : *it) objects.push_back(std::move(o));
      }
    }
    // Replaces the array whose elements were just moved out; `objects` is a separate value so that
    // the source isn't overwritten while it is being read.
    doc["objects"] = std::move(objects);
    doc.erase("layout");
  }
  e->file = parts.empty() ? "scene " + e->name : parts.front().file;
  e->parts = std::move(parts);
  scenes_.push_back(std::move(e));
}

void ContentLibrary::AddTemplate(std::string name, json root, std::string file) {
  if (file.empty()) file = "template " + name;
  // Adding a name again replaces and destroys the earlier Template, so pointers to it obtained
  // from FindTemplate are no longer valid.
  templates_[name] = std::make_unique<Template>(name, std::move(file), std::move(root));
}

namespace {
// Asset fields may name templates and other assets; nothing else.
struct AssetResolver : ReferenceResolver {
  const ContentLibrary& lib;
  // Prefix for Error(); AddAssets sets it before each field is read so that messages name the
  // right file, asset and field.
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

// Works in two passes: the first creates and registers the assets, the second reads their fields.
// An asset may therefore refer to one that comes later in the same document.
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
    // Checked against the whole library, so an id already used in another file is refused too and
    // the first asset stays.
    if (assets_.count(id)) {
      errors.push_back(file + ": asset '" + id + "': duplicate id");
      continue;
    }
    auto asset = t->createAsset();
    asset->id_ = id;
    asset->type_ = t;
    // Keeps a pointer into `doc`, which outlives the list because the caller holds it for the
    // whole call. The asset pointer survives the move below, since only its ownership passes to
    // the map.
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
      // A false result means the value has the wrong form for the field; the remaining fields are
      // still read.
      if (!f->read(*asset, it.value(), r)) errors.push_back(r.where + ": expects " + FieldKindName(f->kind));
    }
  }
}

const SceneEntry* ContentLibrary::FindScene(int buildIndex) const {
  // Scenes without a build index store -1, so a negative query must not match them.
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

// An exact full name wins outright. Otherwise only the part after the last slash is compared:
// "Door" finds "Doors/Door", but gives null if "Props/Door" exists as well, and "B/C" does not
// find "A/B/C".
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
  // Map order, so sorted by id; the pointers stay owned by the library.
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
  // A build index of 0 or more takes precedence and `name` is then ignored, even if the index
  // isn't found.
  const SceneEntry* e = buildIndex >= 0 ? FindScene(buildIndex) : FindScene(name);
  if (!e) {
    error = "scene " + (buildIndex >= 0 ? std::to_string(buildIndex) : name) + " is not in the scene table";
    return false;
  }
  std::vector<std::string> errors;
  Build::Shared shared{errors};
  Build b(*this, &world, shared, e->file);
  // The parts build as one file: references by path may cross from one part to another.
  for (const auto& part : e->parts) {
    for (const auto& line : part.errors) errors.push_back(line);
    // Errors raised while creating objects name the build's current file, so it has to follow the
    // part being built.
    b.file = part.file;
    if (auto objs = part.doc.find("objects"); objs != part.doc.end() && objs->is_array())
      for (const auto& entry : *objs)
        if (GameObject* go = b.CreateTree(entry, nullptr)) b.tops.push_back(go);
  }
  // Runs after the loop over all parts, because a field may refer to an object that a later part
  // creates.
  b.ReadFields();
  Build::Activate(shared.activations);
  for (auto& line : errors) world.log().Error(line);
  return true;
}

GameObject* ContentLibrary::InstantiateTemplate(World& world, const Template& tpl, Transform* parent, const Vector3* pos,
                                                const Quaternion* rot) const {
  std::vector<std::string> errors;
  Build::Shared shared{errors};
  Build b(*this, &world, shared, tpl.file());
  b.templateFile = true;
  b.rootName = TemplateBaseName(tpl);
  // Puts this template at the head of the chain, so that builds nested inside it can see it is
  // already under way.
  shared.chain.push_back(&tpl);
  // May be null when the root can't be built; the errors are still logged below and the caller
  // receives null.
  GameObject* go = b.CreateTree(tpl.root(), parent);
  if (go) b.tops.push_back(go);
  b.ReadFields();
  if (go) {
    // Named after the template, whatever its root calls itself: the game looks clones up by that name.
    go->set_name(TemplateBaseName(tpl) + "(Clone)");
    if (pos) go->transform()->set_position(*pos);
    if (rot) go->transform()->set_rotation(*rot);
  }
  // Comes after the rename and the placement, so code that runs on activation sees the clone's
  // final name and position.
  Build::Activate(shared.activations);
  for (auto& line : errors) world.log().Error(line);
  return go;
}

std::vector<std::string> ContentLibrary::Check() const {
  std::vector<std::string> errors;
  // The empty deleter makes this a non-owning pointer, so dropping it doesn't delete the library.
  // It must not outlive this call, which holds because each World using it is local to a loop
  // pass.
  auto self = std::shared_ptr<const ContentLibrary>(this, [](const ContentLibrary*) {});
  auto collect = [&](World& w) {
    for (const auto& l : w.log().lines())
      if (l.level == LogLevel::Error) errors.push_back(l.text);
  };
  for (auto& s : scenes_) {
    // A fresh world for each scene keeps its log separate, so collect() doesn't pick up the same
    // line twice.
    World w(WorldOptions{1, "content-check"});
    w.SetContent(self);
    std::string err;
    // Only an unknown scene is reported through `err`; content errors go to the world's log, which
    // collect() reads afterwards.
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
