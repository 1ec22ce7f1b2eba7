#pragma once
// First-meeting tips: the first time the local character comes near each kind of monster, the
// tip panel slides in with a line about it, in Russian or English; it is unseen otherwise.
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Text;
}  // namespace engine
namespace net {
class NetworkView;
}

namespace game {

class EnemyTips : public engine::Component {
 public:
  /// The first active object tagged "MonsterTip".
  engine::Handle<engine::GameObject> _message;
  /// The text of the panel's second child.
  engine::Handle<engine::Text> _text;
  /// Tip already shown: ghost, rat, crawler, slime.
  std::array<bool, 4> _showedTip{};
  /// Entry 0 Russian, entry 1 English.
  std::vector<std::string> _ghostPhrases, _ratPhrases, _crawlerPhrases, _slimePhrases;
  /// Which entry of a phrase list is shown.
  int _language = 0;
  /// The tag of the monsters each tip is for, in the order of the flags and phrase lists:
  /// ghost, rat, crawler, slime (content sets it; a list of another length is an error).
  std::vector<std::string> tipTags{"Ghost", "Rat", "Crawler", "Slime"};

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  /// A monster tagged `tag` bit this player: its tip comes up unless it is already the text on
  /// the panel (another monster's tip may be up, or this one was read long ago).
  void Bitten(const std::string& tag);
  static void Register(engine::TypeBuilder<EnemyTips>& t);

 private:
  /// Puts `text` on the panel and shows it for its timed while.
  void message(const std::string& text);
  /// The phrase list of the monsters tagged `tag`, and its tip flag's index; null for others.
  std::vector<std::string>* PhrasesOf(const std::string& tag, std::size_t& index);
  std::string Phrase(const std::vector<std::string>& list) const;
  engine::Handle<net::NetworkView> view_;
};

/// An ambient sound played every five seconds while the object is active.
class SoundMaker : public engine::Component {
 public:
  const engine::AudioClip* clip = nullptr;
  engine::Handle<engine::AudioSource> audioSource;

  /// Plays the clip once over whatever plays.
  void MakeSound();
  void Start() override;
  static void Register(engine::TypeBuilder<SoundMaker>& t);

 private:
  engine::Coroutine Sounds();
};

}  // namespace game
