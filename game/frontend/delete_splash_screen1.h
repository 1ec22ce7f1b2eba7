#pragma once
#include "engine/core/component.h"

namespace game {

/// Marks the splash screen object; no behaviour.
class DeleteSplashScreen1 : public engine::Component {};

}  // namespace game
