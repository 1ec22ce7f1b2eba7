/*
 * Places a template in a world by passing it to the world's content library; without content, both
 * overloads log an error and return null.
 */
#include "engine/content/content_library.h"
#include "engine/core/world.h"

namespace engine {

GameObject* World::Instantiate(const Template& tpl, Transform* parent) {
  if (!content_) {
    log_.Error("Instantiate: this world has no content");
    return nullptr;
  }
  // No pose was given, so both pose pointers are null.
  return content_->InstantiateTemplate(*this, tpl, parent, nullptr, nullptr);
}

GameObject* World::Instantiate(const Template& tpl, Vector3 position, Quaternion rotation, Transform* parent) {
  if (!content_) {
    log_.Error("Instantiate: this world has no content");
    return nullptr;
  }
  return content_->InstantiateTemplate(*this, tpl, parent, &position, &rotation);
}

}  // namespace engine
