#pragma once
// The kinds of items and the colours of keys, as item definitions and the save format name them.
#include <cstdint>

#include "engine/core/reflection.h"

namespace game {

/// What an item does: guns are aimed, aid kits used from the inventory, lamps burn, keys open.
enum class ItemType : std::int32_t { Gun = 0, Aid = 1, Lamp = 2, Key = 3 };

/// The colour of a key; meaningful for `ItemType::Key` only.
enum class KeyType : std::int32_t { Yellow = 0, Gray = 1, Brown = 2 };

}  // namespace game

LANTERNS_ENUM(game::ItemType, "Gun", "Aid", "Lamp", "Key");
LANTERNS_ENUM(game::KeyType, "Yellow", "Gray", "Brown");
