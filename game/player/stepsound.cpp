/*
 * Picks a clip and a volume for each kind of step and plays it through the source on its own
 * object. The step methods play only on the owner's copy, and an absent clip or source means
 * silence.
 */
#include "game/player/stepsound.h"

#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "game/player/custom_character_controller.h"
#include "net/network_view.h"

namespace game {

namespace {
const engine::AudioClip* Entry(const std::vector<const engine::AudioClip*>& v, std::size_t k) {
  // A list shorter than expected yields null, which Play ignores.
  return k < v.size() ? v[k] : nullptr;
}
}  // namespace

void stepsound::Awake() {
  audioSource = GetComponent<engine::AudioSource>();
  _player = GetComponent<CustomCharacterController>();
  _netView = GetComponent<net::NetworkView>();
}

// Without a network view the character counts as owned, so it still makes sounds.
bool stepsound::Owner() const { return !_netView || _netView->IsMine(); }

void stepsound::Play(const engine::AudioClip* clip, float volume) {
  if (!audioSource || !clip) return;
  // The volume is set on the source itself and stays there until the next Play.
  audioSource->volume = volume;
  audioSource->PlayOneShot(clip);
}

void stepsound::Step() {
  // Slot 1 is the walking step and slot 0 the running one.
  if (Owner()) Play(Entry(clips, 1), 0.5f);
}

void stepsound::RunStep() {
  if (Owner()) Play(Entry(clips, 0), 0.25f);
}

void stepsound::CrawlStep() {
  if (!Owner() || !_player || !_player->GetCrawling()) return;
  // Slot 0 sounds inside a vent and slot 1 elsewhere.
  Play(Entry(crawlClips, _player->GetVentCheck() ? 0 : 1), 0.6f);
}

// There is no owner test here: the door sounds on whichever copy this is called.
void stepsound::OpenDoor() { Play(doorClip, 0.5f); }

const engine::AudioClip* stepsound::GetRandomClip() {
  // An empty list has no valid index to draw.
  if (clips.empty()) return nullptr;
  return clips[static_cast<std::size_t>(world().random().Range(0, static_cast<int>(clips.size())))];
}

void stepsound::Register(engine::TypeBuilder<stepsound>& t) {
  using engine::kDump;
  t.field<&stepsound::clips>("clips")
      .field<&stepsound::crawlClips>("crawlClips")
      .field<&stepsound::doorClip>("doorClip")
      .field<&stepsound::audioSource>("audioSource", kDump)
      .field<&stepsound::_player>("_player", kDump)
      .field<&stepsound::_netView>("_netView", kDump)
      .method<&stepsound::Step>("Step")
      .method<&stepsound::RunStep>("RunStep")
      .method<&stepsound::CrawlStep>("CrawlStep")
      .method<&stepsound::OpenDoor>("OpenDoor");
}

}  // namespace game
