/*
 * Counts collected pages and rewrites the label after each one. The page that reaches the total
 * switches on the light and calls death on every monster in the list that still exists. Awake
 * stores the object in state shared by the world, which is where instance() looks it up.
 */
#include "game/monsters/gameplay_canvas.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "game/monsters/monster.h"

namespace game {

void gameplayCanvas::Awake() { world().Shared<PagesGoal::Statics>().instance = this; }

void gameplayCanvas::Start() { updateCanvas(); }

void gameplayCanvas::updateCanvas() {
  pagesString = "Pages " + std::to_string(pagesFound) + "/" + std::to_string(pagesTotal);
  if (txtPages) txtPages->text = pagesString;
}

void gameplayCanvas::findPage() {
  ++pagesFound;
  updateCanvas();
  // With the default total of 4, pages 1 to 3 return here and the fourth goes on to the ending.
  if (pagesFound < pagesTotal) return;
  if (directionalLight) directionalLight->SetActive(true);
  for (auto& m : monsters)
    if (monster* stalker = m.get()) stalker->death();
}

void gameplayCanvas::Register(engine::TypeBuilder<gameplayCanvas>& t) {
  t.field<&gameplayCanvas::directionalLight>("directionalLight")
      .field<&gameplayCanvas::monsters>("monsters")
      .field<&gameplayCanvas::txtPages>("txtPages")
      .field<&gameplayCanvas::pagesString>("pagesString", engine::kDump)
      .field<&gameplayCanvas::pagesTotal>("pagesTotal")
      .field<&gameplayCanvas::pagesFound>("pagesFound")
      .method<&gameplayCanvas::findPage>("findPage")
      .method<&gameplayCanvas::updateCanvas>("updateCanvas");
}

}  // namespace game
