/*
 * Passes each button's language code to one shared routine, which stores it and starts a coroutine
 * per list. The two lists therefore wait side by side, and a missing one does not hold up the
 * other.
 */
#include "game/frontend/localization.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/layout_group.h"
#include "game/common/language.h"
#include "game/common/preference_keys.h"

namespace game {

void localization::Ru() { Choose(kLangRu); }
void localization::Eng() { Choose(kLangEng); }
void localization::Por() { Choose(kLangPor); }
void localization::Ukr() { Choose(kLangUkr); }

void localization::Choose(const char* code) {
  prefs::Language.Set(world().prefs(), code);
  StartCoroutine(Relayout(t1));
  StartCoroutine(Relayout(t2));
}

// The handle is taken by value because the coroutine still needs it after the wait.
engine::Coroutine localization::Relayout(engine::Handle<engine::GameObject> list) {
  auto group = [&list]() -> engine::VerticalLayoutGroup* {
    return list ? list->GetComponent<engine::VerticalLayoutGroup>() : nullptr;
  };
  if (auto* g = group()) g->set_enabled(false);
  co_await engine::WaitForSeconds(kRelayoutSeconds);
  // The group is looked up again, since the list may have gone during the wait.
  if (auto* g = group()) g->set_enabled(true);
}

void localization::Register(engine::TypeBuilder<localization>& t) {
  t.field<&localization::t1>("t1")
      .field<&localization::t2>("t2")
      .method<&localization::Ru>("Ru")
      .method<&localization::Eng>("Eng")
      .method<&localization::Por>("Por")
      .method<&localization::Ukr>("Ukr");
}

}  // namespace game
