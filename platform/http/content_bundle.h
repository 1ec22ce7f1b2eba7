#pragma once
// Our content-bundle format: one JSON document holding templates (in the content's own object
// form) and the assets they use.
//
//   {"bundle": "lanterns-bundle", "version": 1,
//    "templates": {"BundledObject": {object...}},
//    "assets": [{"type": "...", "id": "...", "fields": {...}}]}
//
// Opening checks the size, the optional digest, the shape and every template (built in a
// scratch world) before anything is created in the game's scene.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class ContentLibrary;
class GameObject;
class World;
}  // namespace engine

namespace platform::http {

class ContentBundle {
 public:
  static constexpr const char* kFormat = "lanterns-bundle";
  static constexpr int kVersion = 1;
  static constexpr std::size_t kMaxTemplates = 64;
  static constexpr std::size_t kMaxAssets = 1024;
  /// Deepest nesting of arrays and objects accepted.
  static constexpr int kMaxDepth = 64;
  /// Bundles a world keeps loaded at once (their objects point into them).
  static constexpr std::size_t kMaxLoadedPerWorld = 32;

  /// Reads `data` as a bundle; null with `error` set when it is not a sound one. `sha256` (64
  /// lowercase hex digits) is checked when not empty.
  static std::shared_ptr<ContentBundle> Open(const std::string& data, const std::string& sha256,
                                             std::size_t maxBytes, std::string& error);

  /// The names of the bundle's templates.
  std::vector<std::string> AssetNames() const;
  /// Creates a copy of the template `name` in `world`'s scene; null (with `error`) when the
  /// bundle has no such template or the world holds too many bundles already.
  engine::GameObject* Instantiate(engine::World& world, const std::string& name, std::string& error);
  /// Lets the bundle go; objects created from it keep what they use.
  void Unload();

 private:
  std::shared_ptr<engine::ContentLibrary> library_;
};

}  // namespace platform::http
