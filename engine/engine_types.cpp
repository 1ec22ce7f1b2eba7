/*
 * Fills the global type registry by running each engine area's registration in one fixed order;
 * std::call_once makes concurrent callers wait for the first and turns later calls into no-ops.
 */
#include "engine/engine_types.h"

#include <mutex>

#include "engine/core/core_types.h"
#include "engine/media/media_types.h"
#include "engine/nav/nav_types.h"
#include "engine/physics/physics_types.h"
#include "engine/render/look.h"
#include "engine/ui/ui_types.h"

namespace engine {

void RegisterEngineTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    TypeRegistry& r = TypeRegistry::Global();
    RegisterCoreTypes(r);
    RegisterMediaTypes(r);
    RegisterUiTypes(r);
    RegisterPhysicsTypes(r);
    RegisterNavTypes(r);
    RegisterRenderTypes(r);
  });
}

}  // namespace engine
