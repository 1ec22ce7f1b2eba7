#include "game/frontend/ok.h"

#include "engine/core/game_object.h"
#include "engine/media/animator.h"

namespace game {

namespace {
void Show(const engine::Handle<engine::GameObject>& go, bool shown) {
  if (engine::GameObject* g = go.get()) g->SetActive(shown);
}
}  // namespace

void Ok::Close() {
  Show(settings, true);
  Show(menu, false);
  Show(stats, false);
}

void Ok::Register(engine::TypeBuilder<Ok>& t) {
  t.field<&Ok::menu>("menu").field<&Ok::stats>("stats").field<&Ok::settings>("settings").method<&Ok::Close>("Close");
}

void Ok1::Close() {
  Show(settings1, false);
  Show(menu1, true);
  Show(stats1, true);
}

void Ok1::Register(engine::TypeBuilder<Ok1>& t) {
  t.field<&Ok1::menu1>("menu1")
      .field<&Ok1::settings1>("settings1")
      .field<&Ok1::stats1>("stats1")
      .field<&Ok1::anim>("anim")
      .method<&Ok1::Close>("Close");
}

}  // namespace game
