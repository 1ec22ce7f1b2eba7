#include "game/items/template_items.h"

#include <map>

#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "game/items/item.h"

namespace game {

namespace {
// Per world: the holder (the scene's copies go with the scene) and one copy per template.
struct TemplateCopies {
  engine::Handle<engine::GameObject> holder;
  std::map<const engine::Template*, engine::Handle<engine::GameObject>> copies;
};
}  // namespace

Item* TemplateItem(engine::World& world, const engine::TemplateRef& tpl) {
  if (!tpl.tpl) return nullptr;
  auto& cache = world.Shared<TemplateCopies>();
  if (!cache.holder) {
    cache.copies.clear();
    engine::GameObject* holder = world.CreateObject("ItemTemplates");
    holder->SetActive(false);
    cache.holder = holder;
  }
  engine::Handle<engine::GameObject>& copy = cache.copies[tpl.tpl];
  if (!copy) copy = world.Instantiate(*tpl.tpl, cache.holder->transform());
  return copy ? copy->GetComponent<Item>() : nullptr;
}

}  // namespace game
