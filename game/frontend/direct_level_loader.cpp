/*
 * Loads scene 2 in a coroutine that Start launches, and refreshes the bar and its caption once per
 * frame until the load is done.
 */
#include "game/frontend/direct_level_loader.h"

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/graphic.h"

namespace game {

// Stretches 0 to 0.9 over the full bar: a progress of 0.45 gives 0.5, and 0.9 gives 1.
float DirectLoadShare(float progress) { return progress / 0.9f; }

std::string DirectLoadCaption(float share) {
  // A whole number, halves away from zero, as a "{0:0}" format would write it.
  return std::to_string(std::lround(share * 100.f)) + "%";
}

void DirectLevelLoader::Start() { StartCoroutine(Load()); }

engine::Coroutine DirectLevelLoader::Load() {
  co_await engine::WaitForSeconds(0.1f);
  asyncOperation = world().LoadSceneAsync(2);
  // The null test ends the coroutine quietly if no load was started. The bar and the text are each
  // optional.
  while (asyncOperation && !asyncOperation->isDone) {
    float p = DirectLoadShare(asyncOperation->progress);
    if (LoadBar) LoadBar->set_fillAmount(p);
    if (BarTxt) BarTxt->text = DirectLoadCaption(p);
    co_await engine::NextFrame();
  }
}

void DirectLevelLoader::Register(engine::TypeBuilder<DirectLevelLoader>& t) {
  t.field<&DirectLevelLoader::BarTxt>("BarTxt").field<&DirectLevelLoader::LoadBar>("LoadBar");
}

}  // namespace game
