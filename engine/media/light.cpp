/*
 * Registers a light's settings as reflected fields under their member names; no lighting is
 * computed here.
 */
#include "engine/media/light.h"

namespace engine {

void Light::Register(TypeBuilder<Light>& t) {
  t.field<&Light::type>("type")
      .field<&Light::intensity>("intensity")
      .field<&Light::range>("range")
      .field<&Light::spotAngle>("spotAngle")
      .field<&Light::color>("color")
      .field<&Light::flicker>("flicker");
}

}  // namespace engine
