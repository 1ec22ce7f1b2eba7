// A world's content: the scene table and scene building it loads scenes from.
#include "engine/content/content_library.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// Links a world to its content library: SetContent wraps the library in this scene source, which
// finds and builds scenes from it. The source holds only a reference, so the world's shared
// pointer must keep the library alive.
class LibraryScenes : public SceneSource {
 public:
  explicit LibraryScenes(const ContentLibrary& content) : content_(content) {}
  bool FindScene(int buildIndex, const std::string& name, SceneInfo& out) const override {
    // A given name takes precedence; the index counts only when the name is empty.
    const SceneEntry* e = name.empty() ? content_.FindScene(buildIndex) : content_.FindScene(name);
    if (!e) return false;
    out.buildIndex = e->buildIndex;
    out.name = e->name;
    return true;
  }
  bool InstantiateScene(World& world, const SceneInfo& scene, std::string& error) const override {
    return content_.InstantiateScene(world, scene.buildIndex, scene.name, error);
  }

 private:
  const ContentLibrary& content_;
};
}  // namespace

void World::SetContent(std::shared_ptr<const ContentLibrary> content) {
  content_ = std::move(content);
  // Dropped even when the new content is null, since the old source refers to the previous
  // library.
  scenes_.reset();
  if (!content_) return;
  scenes_ = std::make_unique<LibraryScenes>(*content_);
  for (const auto& [layer, name] : content_->layerNames()) SetLayerName(layer, name);
}

}  // namespace engine
