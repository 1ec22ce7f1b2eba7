/*
 * Puts one line of feedback on the player's screen and fades it out. The free functions find the
 * level's cue and call Show, which fills the texts and resets the clock; Update works out the
 * alpha from that clock alone, so a new cue restarts the hold.
 */
#include "game/player/action_cue.h"

#include <algorithm>

#include "engine/core/asset.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace game {

void ActionCue::Show(const std::string& glyph, engine::Color tint, const std::string& text) {
  if (engine::Text* i = icon.get()) {
    i->text = glyph;
    i->color = tint;
  }
  if (engine::Text* c = caption.get()) c->text = text;
  since_ = 0.f;
  if (engine::CanvasGroup* g = group.get()) g->alpha = 1.f;
}

void ActionCue::Update() {
  // On the unscaled clock: a cue shown just before the game pauses still goes away.
  since_ += world().time().unscaledDeltaTime;
  // With a hold of 1.6 and a fade of 0.3, 1.75 seconds gives 1 - 0.15 / 0.3 = 0.5. A fade time of
  // zero cuts off after the hold instead of dividing by it.
  float fade = fadeSeconds > 0 ? std::clamp(1.f - (since_ - holdSeconds) / fadeSeconds, 0.f, 1.f)
                               : (since_ <= holdSeconds ? 1.f : 0.f);
  if (engine::CanvasGroup* g = group.get()) g->alpha = fade;
}

void ActionCue::Register(engine::TypeBuilder<ActionCue>& t) {
  t.field<&ActionCue::icon>("icon")
      .field<&ActionCue::caption>("caption")
      .field<&ActionCue::group>("group")
      .field<&ActionCue::holdSeconds>("holdSeconds")
      .field<&ActionCue::fadeSeconds>("fadeSeconds");
}

void ShowActionCue(engine::World& w, const std::string& glyph, engine::Color tint, const std::string& text) {
  if (ActionCue* cue = w.FindObjectOfType<ActionCue>()) cue->Show(glyph, tint, text);
}

void ShowActionCue(engine::World& w, const engine::Sprite* icon, const std::string& text) {
  // Without a sprite there is no label to fall back on, so the text goes out as given.
  if (!icon) {
    ShowActionCue(w, "", engine::Color::white(), text);
    return;
  }
  ShowActionCue(w, icon->glyph, icon->tint, text.empty() ? icon->label : text);
}

}  // namespace game
