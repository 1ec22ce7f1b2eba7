#pragma once
#include "engine/core/component.h"

namespace game {

/// Marks the menu music object; no behaviour.
class Music : public engine::Component {};

}  // namespace game
