#pragma once
// A marker component for items that are spent; it has no fields and does nothing.
#include "engine/core/component.h"

namespace game {

class consumables : public engine::Component {};

}  // namespace game
