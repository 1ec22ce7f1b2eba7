/*
 * Shows a tip on first contact with a tagged monster and, in a separate component, repeats a
 * sound. Start finds the panel, its label and the parent's network view; Update turns the language
 * preference into a phrase index; the trigger handler picks the phrase and message puts it on the
 * panel.
 */
#include "game/monsters/enemy_tips.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/ui/graphic.h"
#include "game/common/message_panel.h"
#include "game/common/preference_keys.h"
#include "net/network_view.h"

namespace game {

void EnemyTips::Start() {
  if (engine::Transform* parent = transform()->parent()) view_ = parent->gameObject()->GetComponent<net::NetworkView>();
  _message = world().FindWithTag("MonsterTip");
  if (!_message) return;
  engine::Transform* panel = _message->transform();
  if (panel->childCount() > 1) _text = panel->GetChild(1)->gameObject()->GetComponent<engine::Text>();
}

void EnemyTips::Update() {
  const std::string code = prefs::Language.Get(world().prefs());
  // Codes outside both groups leave the index as it was, so it stays at 0 or at the last
  // recognised language.
  if (code.empty() || code == "Ru" || code == "Ukr") _language = 0;
  else if (code == "Eng" || code == "Por") _language = 1;
}

void EnemyTips::OnTriggerEnter(engine::Collider& other) {
  net::NetworkView* view = view_.get();
  // A copy owned by another client switches itself off at its first contact. With no parent or no
  // view the test is passed over and tips are shown.
  if (view && !view->IsMine()) {
    set_enabled(false);
    return;
  }
  struct Kind {
    const char* tag;
    std::vector<std::string>* phrases;
  };
  // The order must match _showedTip, since k indexes both; a new kind also needs a larger array
  // and loop bound.
  const Kind kinds[] = {{"Ghost", &_ghostPhrases}, {"Rat", &_ratPhrases}, {"Crawler", &_crawlerPhrases},
                        {"Slime", &_slimePhrases}};
  for (std::size_t k = 0; k < 4; ++k) {
    if (!other.CompareTag(kinds[k].tag) || _showedTip[k]) continue;
    // Set before the phrase is chosen, so an empty list uses up its tip too.
    _showedTip[k] = true;
    const auto& list = *kinds[k].phrases;
    // A list missing the English entry shows the Russian one rather than nothing.
    const std::size_t i = static_cast<std::size_t>(_language);
    // With one entry and _language 1, the index is past the end and entry 0 is used; an empty list
    // gives an empty text, and the panel is still started.
    const std::string text = i < list.size() ? list[i] : (list.empty() ? std::string() : list.front());
    message(text);
    return;
  }
}

void EnemyTips::message(const std::string& text) {
  if (_text) _text->text = text;
  // The panel runs its own showing, so a character gone mid-tip does not leave it on screen.
  StartMessagePanel(_message, *this);
}

void EnemyTips::Register(engine::TypeBuilder<EnemyTips>& t) {
  t.field<&EnemyTips::_message>("_message", engine::kDump)
      .field<&EnemyTips::_text>("_text", engine::kDump)
      .field<&EnemyTips::_ghostPhrases>("_ghostPhrases")
      .field<&EnemyTips::_ratPhrases>("_ratPhrases")
      .field<&EnemyTips::_crawlerPhrases>("_crawlerPhrases")
      .field<&EnemyTips::_slimePhrases>("_slimePhrases")
      .field<&EnemyTips::_language>("_language", engine::kDump);
}

void SoundMaker::Start() { StartCoroutine(Sounds()); }

void SoundMaker::MakeSound() {
  if (audioSource && clip) audioSource->PlayOneShot(clip);
}

engine::Coroutine SoundMaker::Sounds() {
  for (;;) {
    MakeSound();
    // The wait counts from the start of the sound, so a clip longer than five seconds overlaps its
    // next playing.
    co_await engine::WaitForSeconds(5.f);
  }
}

void SoundMaker::Register(engine::TypeBuilder<SoundMaker>& t) {
  t.field<&SoundMaker::clip>("clip").field<&SoundMaker::audioSource>("audioSource").method<&SoundMaker::MakeSound>("MakeSound");
}

}  // namespace game
