#pragma once
// Scenes, templates and assets read from the JSON files under content/. The format (names and
// paths, template bases and overrides, level layouts, scene parts) is documented in
// content/FORMAT.md.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/asset.h"
#include "engine/math/quaternion.h"

namespace engine {

class World;
class GameObject;
class Transform;

/// One file of a scene: a scene may be split into parts that different people own.
struct ScenePart {
  std::string file;
  nlohmann::json doc;               // "objects" holds the layout's expansion first
  std::vector<std::string> errors;  // what was wrong with the part before it was built
};

struct SceneEntry {
  int buildIndex = -1;
  std::string name;
  std::string file;  // the first part's file
  std::vector<ScenePart> parts;
  nlohmann::json settingsDoc;
  /// The parts' "settings" merged (navigation parameters and the like); may be null.
  const nlohmann::json& settings() const { return settingsDoc; }
};

class Template {
 public:
  Template(std::string name, std::string file, nlohmann::json root)
      : name_(std::move(name)), file_(std::move(file)), root_(std::move(root)) {}
  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  const nlohmann::json& root() const { return root_; }

 private:
  std::string name_, file_;
  nlohmann::json root_;
};

class ContentLibrary {
 public:
  /// Reads every file under `dir`. Problems go to `errors` (one line each, naming the file);
  /// what could be read is still usable.
  static std::shared_ptr<ContentLibrary> LoadDirectory(const std::string& dir, std::vector<std::string>& errors);

  // Building content in code (tests).
  void AddScene(int buildIndex, std::string name, nlohmann::json doc, std::string file = "");
  /// A scene made of several part files, built together (references may cross parts).
  void AddSceneParts(int buildIndex, std::string name, std::vector<ScenePart> parts);
  void AddTemplate(std::string name, nlohmann::json root, std::string file = "");
  /// Adds assets from an asset document; errors name `file`.
  void AddAssets(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors);
  void SetLayerName(int layer, std::string name) { layers_[layer] = std::move(name); }

  const SceneEntry* FindScene(int buildIndex) const;
  const SceneEntry* FindScene(const std::string& name) const;
  /// By full name ("NetTemplates/PlayerManager") or, when unique, by its last part ("PlayerManager").
  const Template* FindTemplate(const std::string& name) const;
  const Asset* FindAsset(const std::string& id) const;
  template <class T> const T* Find(const std::string& id) const { return dynamic_cast<const T*>(FindAsset(id)); }
  std::vector<const Asset*> AllAssets() const;
  std::vector<const Template*> AllTemplates() const;
  std::vector<const SceneEntry*> AllScenes() const;
  const std::map<int, std::string>& layerNames() const { return layers_; }

  /// Creates the scene's objects in `world`; false with a message when the scene is unknown.
  /// Content errors are logged to the world and the rest of the scene still loads.
  bool InstantiateScene(World& world, int buildIndex, const std::string& name, std::string& error) const;
  /// Copies a template; `pos`/`rot` (world space) are applied before Awake.
  GameObject* InstantiateTemplate(World& world, const Template& tpl, Transform* parent, const Vector3* pos,
                                  const Quaternion* rot) const;
  /// Builds every scene and template in a scratch world; returns every content error.
  std::vector<std::string> Check() const;

 private:
  struct Build;
  std::vector<std::unique_ptr<SceneEntry>> scenes_;
  std::map<std::string, std::unique_ptr<Template>> templates_;
  std::map<std::string, std::unique_ptr<Asset>> assets_;
  std::map<int, std::string> layers_;
};

}  // namespace engine
