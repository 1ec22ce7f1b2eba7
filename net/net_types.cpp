#include "net/net_types.h"

#include <mutex>

#include "engine/engine_types.h"

namespace net {
void RegisterNetTypes() {
  engine::RegisterEngineTypes();
  static std::once_flag once;
  std::call_once(once, [] {});
}
}  // namespace net
