#pragma once
// The cloud services of one client: sign-in, database and the start-up dependency check, with
// the main-thread queue that delivers their results at the start of each frame.
#include <functional>
#include <memory>

#include "engine/core/world_system.h"
#include "platform/cloud/main_thread_queue.h"

namespace engine {
class World;
}

namespace platform::cloud {

class CloudAuth;
class CloudDatabase;

enum class DependencyStatus { Available, UnavailableOther };

class CloudServices : public engine::WorldSystem {
 public:
  explicit CloudServices(engine::World& world);
  ~CloudServices() override;
  /// The world's cloud services, made on first use from the world's service settings.
  static CloudServices& Of(engine::World& world);

  CloudAuth& auth() { return *auth_; }
  CloudDatabase& database() { return *database_; }
  MainThreadQueue& mainThread() { return queue_; }

  /// Checks (and, on a phone, would fix) the services' dependencies; `done` runs on the main
  /// thread at the next frame.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);

  /// Step 1 of the frame: results that arrived since the last frame.
  void OnFrameStart() override { queue_.Pump(); }
  int order() const override { return -50; }

 private:
  MainThreadQueue queue_;
  std::unique_ptr<CloudAuth> auth_;
  std::unique_ptr<CloudDatabase> database_;
};

}  // namespace platform::cloud
