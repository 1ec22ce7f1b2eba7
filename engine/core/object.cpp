#include "engine/core/object.h"

#include <atomic>

namespace engine {
namespace {
// Ids only need to be unique; they never feed game rules, so a process-wide counter is fine.
std::atomic<int> g_nextInstanceId{1};
}  // namespace

Object::Object() : life_(std::make_shared<LifeToken>()), instanceId_(g_nextInstanceId++) {
  life_->target = this;
}

Object::~Object() { life_->target = nullptr; }

}  // namespace engine
