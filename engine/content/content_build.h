#pragma once
// One file's worth of building (internal to engine/content): creates objects, resolves
// references by id and by path, applies template bases and overrides, reads fields and reports
// errors naming file, object and field.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_library.h"
#include "engine/core/field_json.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace engine {

/// How a field of this kind is written in content, for error lines.
const char* FieldKindName(FieldKind k);

struct ContentLibrary::Build : ReferenceResolver {
  struct Activation {
    Handle<GameObject> object;
    bool active;
  };
  /// What a build shares with the template builds inside it: bad content must not build forever.
  struct Shared {
    explicit Shared(std::vector<std::string>& e) : errors(e) {}
    std::vector<std::string>& errors;
    std::vector<Activation> activations;
    std::vector<const Template*> chain;  // templates being built, outermost first
    long objects = 0;
    std::map<const Component*, std::string> componentNames;  // the "name" a component entry gave
  };
  static constexpr long kMaxObjects = 100000;
  static constexpr int kMaxDepth = 64;

  struct PendingFields {
    Component* component;
    const TypeInfo* type;
    const nlohmann::json* fields;
    std::string file;
    std::string object;
  };

  const ContentLibrary& lib;
  World* world;
  Shared& shared;
  std::string file;
  std::string object;
  std::string field;
  bool templateFile = false;        // paths start at the root (a template) or at the top objects (a scene)
  std::vector<GameObject*> tops;    // the file's top-level objects (a template: its root)
  std::map<long, GameObject*> objects;
  std::map<long, Component*> components;
  std::map<long, std::string> pathOfId;  // ids handed out for references by path (negative)
  long nextPathId = -1;
  long fieldIdsFrom = 0;  // the ids handed out for the field being read are (nextPathId, fieldIdsFrom]
  std::vector<PendingFields> pending;
  int depth = 0;
  std::string rootName;  // the name of the template being built, for its root

  Build(const ContentLibrary& l, World* w, Shared& s, std::string f) : lib(l), world(w), shared(s), file(std::move(f)) {}

  // ReferenceResolver
  GameObject* ObjectById(long id) override;
  Component* ComponentById(long id) override;
  const Template* TemplateByName(const std::string& n) override { return lib.FindTemplate(n); }
  const Asset* AssetById(const std::string& id) override { return lib.FindAsset(id); }
  void Error(const std::string& message) override;

  /// Builds one object entry (and its tree) under `parent`; null when nothing could be made.
  GameObject* CreateTree(const nlohmann::json& entry, Transform* parent);
  /// Reads every pending field (references resolve against the whole file by now).
  void ReadFields();
  /// Switches on the objects that content made active, once their whole tree is built.
  static void Activate(std::vector<Activation>& activations);

 private:
  bool ReadVec(const nlohmann::json& entry, const char* key, float* out, std::size_t n);
  void ApplyCommon(GameObject* go, const nlohmann::json& entry);
  void SetActive(GameObject* go, bool active);
  GameObject* MakeObject(const std::string& name, Transform* parent, bool active);
  GameObject* BuildFromTemplate(const nlohmann::json& entry, const char* key, Transform* parent);
  void AddComponents(GameObject* go, const nlohmann::json& entry);
  void AddChildren(GameObject* go, const nlohmann::json& entry);
  void AddComponent(GameObject* go, const nlohmann::json& cs);
  void ApplyOverride(GameObject* go, const nlohmann::json& ov);
  bool CheckKeys(const nlohmann::json& entry, std::initializer_list<const char*> allowed, const char* what);

  /// A child path below `from` ("Head/CameraTarget"); "" or "." is `from` itself.
  GameObject* FindBelow(GameObject* from, const std::string& path, std::string& why) const;
  /// A reference path of this file: from the template's root, or from the scene's top objects.
  GameObject* FindInFile(const std::string& path, std::string& why) const;
  /// The component on `go` that a content name or a type name picks; null with `why`.
  Component* FindComponent(GameObject* go, const std::string& key, std::string& why) const;
  /// Turns references by path ({"ref": "A/B"}, {"childrenOf": "A"}) into ids this resolver knows.
  void ResolvePaths(nlohmann::json& v);
  /// How many references by path `v` holds (at least: 1 means some); -1 when it nests deeper than kMaxDepth.
  static int PathsIn(const nlohmann::json& v, int level = 0);
  long IdFor(GameObject* go, const std::string& path);
  long IdFor(Component* c, const std::string& path);
  std::map<long, GameObject*> pathObjects;
  std::map<long, Component*> pathComponents;
};

}  // namespace engine
