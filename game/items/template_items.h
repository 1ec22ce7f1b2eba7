#pragma once
// The Item of an object template, for the rules that pass a template's item (a duplicate pistol
// becomes the "Ammo" template's ammunition) and the use button (a first-aid kit's use). Each
// template gets one inactive copy per world, under an inactive holder: it never wakes, joins no
// room and is found by no lookup of active objects, so destroying "it" as an item does nothing.
#include "engine/core/template_ref.h"

namespace engine {
class World;
}

namespace game {

class Item;

/// The Item of `tpl`'s inactive copy in `world`, made on first use; null when the template is
/// unset or carries no Item.
Item* TemplateItem(engine::World& world, const engine::TemplateRef& tpl);

}  // namespace game
