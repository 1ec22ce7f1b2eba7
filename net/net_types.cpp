/*
 * A once flag makes repeated or concurrent calls add NetworkView to the global registry a single
 * time.
 */
#include "net/net_types.h"

#include <mutex>

#include "engine/core/reflection.h"
#include "net/network_view.h"

namespace net {
void RegisterNetTypes() {
  static std::once_flag once;
  std::call_once(once, [] { engine::TypeRegistry::Global().Add<NetworkView>("NetworkView"); });
}
}  // namespace net
