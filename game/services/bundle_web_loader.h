#pragma once
// Fetches a content bundle when its scene starts and creates one named object from it, showing
// a loading indicator meanwhile; a failed download or a malformed bundle creates nothing, keeps
// the indicator shown and says why in the log.
#include <string>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace game {

class BundleWebLoader : public engine::Component {
 public:
  /// The loading indicator (content).
  engine::Handle<engine::GameObject> loadBundle;
  /// Where the bundle is fetched; empty: the services settings' address (a local test server).
  std::string bundleUrl;
  /// The asset created from the bundle.
  std::string assetName = "BundledObject";

  /// Hides the indicator and starts the download.
  void Start() override;

  static void Register(engine::TypeBuilder<BundleWebLoader>& t);

 private:
  engine::Coroutine Load();
};

}  // namespace game
