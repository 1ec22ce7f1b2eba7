/*
 * Support for the sign-in is decided per world by whether its shared AppleSignInSupport holds a
 * maker function, which CreateBridge runs anew on each call.
 */
#include "platform/apple/apple_sign_in.h"

#include "engine/core/world.h"

namespace platform::apple {

const char* ErrorCodeName(AuthorizationErrorCode code) {
  switch (code) {
    case AuthorizationErrorCode::Unknown: return "Unknown";
    case AuthorizationErrorCode::Canceled: return "Canceled";
    case AuthorizationErrorCode::InvalidResponse: return "InvalidResponse";
    case AuthorizationErrorCode::NotHandled: return "NotHandled";
    case AuthorizationErrorCode::Failed: return "Failed";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

bool IsCurrentPlatformSupported(engine::World& world) {
  return static_cast<bool>(world.Shared<AppleSignInSupport>().make);
}

std::shared_ptr<AppleSignInBridge> CreateBridge(engine::World& world) {
  auto& support = world.Shared<AppleSignInSupport>();
  return support.make ? support.make() : nullptr;
}

}  // namespace platform::apple
