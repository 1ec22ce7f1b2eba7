/*
 * Shows the local player a tip about a kind of monster, and separately plays a clip at a steady
 * interval. A tip starts from a monster's collider entering the trigger or from Bitten; both look
 * the tag up with PhrasesOf, pick the language with Phrase and end in message. They share the
 * _showedTip flags, so a bite also uses up the tip for coming near.
 */
#include "game/monsters/enemy_tips.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/graphic.h"
#include "game/common/message_panel.h"
#include "game/common/preference_keys.h"
#include "net/network_view.h"

namespace game {

void EnemyTips::Start() {
  if (tipTags.size() != _showedTip.size())
    world().log().Error(name() + ": EnemyTips.tipTags names " + std::to_string(tipTags.size()) +
                        " monster tags where the four tips (ghost, rat, crawler, slime) need four; the tips without a tag never show");
  if (engine::Transform* parent = transform()->parent()) view_ = parent->gameObject()->GetComponent<net::NetworkView>();
  // Without a network view on the parent the character counts as local and keeps its tips.
  if (net::NetworkView* view = view_.get(); view && !view->IsMine()) {
    // Tips are for the local player alone: another player's copy needs no 4 m sphere tested
    // against everything near it, every step.
    for (engine::Collider* c : gameObject()->GetComponents<engine::Collider>()) world().Destroy(c);
    if (auto* body = GetComponent<engine::Rigidbody>()) world().Destroy(body);
    set_enabled(false);
    return;
  }
  _message = world().FindWithTag("MonsterTip");
  if (!_message) return;
  engine::Transform* panel = _message->transform();
  // The text is looked for on the panel's second child; with fewer children _text stays empty and
  // message skips writing it.
  if (panel->childCount() > 1) _text = panel->GetChild(1)->gameObject()->GetComponent<engine::Text>();
}

void EnemyTips::Update() {
  const std::string code = prefs::Language.Get(world().prefs());
  // Read each frame, so a language changed during play applies to the next tip. A code in neither
  // group leaves the last choice standing.
  if (code.empty() || code == "Ru" || code == "Ukr") _language = 0;
  else if (code == "Eng" || code == "Por") _language = 1;
}

std::vector<std::string>* EnemyTips::PhrasesOf(const std::string& tag, std::size_t& index) {
  std::vector<std::string>* lists[] = {&_ghostPhrases, &_ratPhrases, &_crawlerPhrases, &_slimePhrases};
  // The order of the lists ties them to tipTags and _showedTip: a match at position 1 means the
  // rat phrases and the rat flag. Stopping at the shorter length keeps a short tipTags from being
  // read past its end.
  for (std::size_t k = 0; k < std::size(lists) && k < tipTags.size(); ++k)
    if (tag == tipTags[k]) {
      index = k;
      return lists[k];
    }
  return nullptr;
}

std::string EnemyTips::Phrase(const std::vector<std::string>& list) const {
  // A list missing the English entry shows the Russian one rather than nothing.
  const std::size_t i = static_cast<std::size_t>(_language);
  return i < list.size() ? list[i] : (list.empty() ? std::string() : list.front());
}

void EnemyTips::OnTriggerEnter(engine::Collider& other) {
  net::NetworkView* view = view_.get();
  // Ownership is asked again at each contact, so a copy that stops being local after Start turns
  // itself off here.
  if (view && !view->IsMine()) {
    set_enabled(false);
    return;
  }
  std::size_t k = 0;
  std::vector<std::string>* list = PhrasesOf(other.gameObject()->tag(), k);
  if (!list || _showedTip[k]) return;
  _showedTip[k] = true;
  message(Phrase(*list));
}

void EnemyTips::Bitten(const std::string& tag) {
  std::size_t k = 0;
  std::vector<std::string>* list = PhrasesOf(tag, k);
  if (!list) return;
  const std::string text = Phrase(*list);
  // Set even when the text is already up, so a later approach by this kind of monster stays
  // silent. Unlike OnTriggerEnter, a bite does not test the flag first.
  _showedTip[k] = true;
  // Repeated bites with the same phrase do not start the panel again.
  if (_text && _text->text == text) return;
  message(text);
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
      .field<&EnemyTips::_language>("_language", engine::kDump)
      .field<&EnemyTips::tipTags>("tipTags", engine::kContent);
}

void SoundMaker::Start() { StartCoroutine(Sounds()); }

void SoundMaker::MakeSound() {
  if (audioSource && clip) audioSource->PlayOneShot(clip);
}

// The first sound comes at once, then one every five seconds; a clip or source assigned later is
// picked up on the next round.
engine::Coroutine SoundMaker::Sounds() {
  for (;;) {
    MakeSound();
    co_await engine::WaitForSeconds(5.f);
  }
}

void SoundMaker::Register(engine::TypeBuilder<SoundMaker>& t) {
  t.field<&SoundMaker::clip>("clip").field<&SoundMaker::audioSource>("audioSource").method<&SoundMaker::MakeSound>("MakeSound");
}

}  // namespace game
