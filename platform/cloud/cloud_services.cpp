/*
 * Builds a world's sign-in and database services around one shared main-thread queue, and reports
 * the dependency check as available through that same queue.
 */
#include "platform/cloud/cloud_services.h"

#include "engine/core/world.h"
#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/cloud_database.h"
#include "platform/cloud/service_settings.h"

namespace platform::cloud {

CloudServices::CloudServices(engine::World& world) {
  // The folder is read once, here, so profileFolder must be set before the first call of Of for
  // this world.
  const std::string& folder = ServiceSettings::Of(world).profileFolder;
  auth_ = std::make_unique<CloudAuth>(world, queue_, folder);
  database_ = std::make_unique<CloudDatabase>(world, queue_, folder);
}

CloudServices::~CloudServices() {
  // Links in flight finish before the queue they may post to goes away.
  auth_->WaitForLinks();
}

CloudServices& CloudServices::Of(engine::World& world) {
  if (auto* s = world.GetSystem<CloudServices>()) return *s;
  return world.AddSystem<CloudServices>(world);
}

void CloudServices::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  queue_.Post([done = std::move(done)] {
    if (done) done(DependencyStatus::Available);
  });
}

}  // namespace platform::cloud
