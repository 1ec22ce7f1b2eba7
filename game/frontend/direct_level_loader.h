#pragma once
// A direct loading screen: loads the school level (scene 2) itself and shows the progress.
// Scenes and templates know it as "loadme".
#include <memory>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/ui/graphic.h"

namespace game {

class DirectLevelLoader : public engine::Component {
 public:
  /// The running load.
  std::shared_ptr<engine::AsyncOperation> asyncOperation;
  engine::Handle<engine::Text> BarTxt;
  engine::Handle<engine::Image> LoadBar;

  void Start() override;

  static void Register(engine::TypeBuilder<DirectLevelLoader>& t);

 private:
  engine::Coroutine Load();
};
/// The design's name for it, which scenes and templates also use.
using loadme = DirectLevelLoader;

/// The bar's share for a direct load: the engine's progress stops at 0.9 until activation.
float DirectLoadShare(float progress);
/// The direct loading screen's caption for a share (1 = "100%").
std::string DirectLoadCaption(float share);

}  // namespace game
