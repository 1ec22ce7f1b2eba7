/*
 * Compares the world's audio sources with what was sent before and queues the difference as
 * commands for the mixer. An update first settles the listener and the master and music gains,
 * then drops destroyed sources, then goes through the living ones: new plays get a voice number,
 * and voices still running get fresh gain, pan and pitch. Clips are decoded on first use and kept,
 * because queued commands carry bare pointers to them.
 */
#include "engine/audio/sound_bridge.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/content/content_library.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/audio_mixer.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"

namespace engine {

// A source 10 m straight to the right has gain 1/10 * (1 - 10/40) = 0.075 and pan 1. With a blend
// of 0.5 that becomes gain 1 - 0.925 * 0.5 = 0.5375 and pan 0.5.
Placement PlaceSound(Vector3 source, Vector3 listener, Vector3 right, float blend) {
  blend = std::clamp(blend, 0.f, 1.f);
  Vector3 d = source - listener;
  float dist = d.magnitude();
  // Inverse distance beyond a metre, faded out towards the edge of hearing.
  float gain3d = dist <= 1.f ? 1.f : 1.f / dist;
  gain3d *= std::clamp(1.f - dist / kHearingRange, 0.f, 1.f);
  // At almost no distance there is no direction to divide out, so the sound stays centred.
  float pan3d = dist > 1e-4f ? std::clamp(Vector3::Dot(d / dist, right), -1.f, 1.f) : 0.f;
  return {1.f + (gain3d - 1.f) * blend, pan3d * blend};
}

// -20 dB gives 0.1. Boosts are capped at 20 dB, a gain of 10, and a value that isn't finite counts
// as silence.
float MixerGain(float db) {
  if (!std::isfinite(db) || db <= -80.f) return 0.f;
  return std::pow(10.f, std::min(db, 20.f) / 20.f);
}

SoundBridge::SoundBridge(World& world, SoundQueue& queue, std::string contentDir)
    : world_(world), queue_(queue), contentDir_(std::move(contentDir)) {}

SoundBridge::~SoundBridge() = default;

const ClipData* SoundBridge::Clip(const AudioClip* clip) {
  if (!clip) return nullptr;
  auto it = clips_.find(clip->id());
  if (it != clips_.end()) return it->second.get();
  std::string error = "no file audio/" + clip->id() + ".ogg or .wav in the content folder";
  std::unique_ptr<ClipData> data;
  for (const char* ext : {".ogg", ".wav"}) {
    std::filesystem::path p = std::filesystem::path(contentDir_) / "audio" / (clip->id() + ext);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) continue;
    auto d = std::make_unique<ClipData>();
    if (LoadClipFile(p.string(), *d, error)) data = std::move(d);
    // The first file that exists decides: a broken .ogg is not replaced by a .wav beside it.
    break;
  }
  if (!data) world_.log().Warning("sound: clip \"" + clip->id() + "\" is silent: " + error);
  // A failed load is stored as null too, so later calls return early without touching the disk or
  // warning again.
  return clips_.emplace(clip->id(), std::move(data)).first->second.get();
}

void SoundBridge::StopVoices(Tracked& t) {
  if (t.main) Send({SoundCommand::Kind::Stop, t.main});
  for (const auto& s : t.shots) Send({SoundCommand::Kind::Stop, s.voice});
  t.main = 0;
  t.shots.clear();
}

void SoundBridge::StopAll() {
  for (auto& [ptr, t] : sources_) StopVoices(t);
  sources_.clear();
}

void SoundBridge::Update() {
  Vector3 ear, right{1, 0, 0};
  if (Transform* head = AudioListener::Ears(world_)) {
    ear = head->position();
    right = head->right();
  }
  float master = AudioListener::pause(world_) ? 0.f : AudioListener::volume(world_);
  float music = 1.f;
  for (const auto& [mixer, params] : world_.Shared<AudioMixerValues>().values) {
    if (auto v = params.find("volume"); v != params.end()) master *= MixerGain(v->second);
    if (auto v = params.find("music"); v != params.end()) music *= MixerGain(v->second);
  }
  // lastMaster_ starts at -1, which differs from a gain of 0 or more, so the first update sends
  // the master.
  if (master != lastMaster_) {
    Send({SoundCommand::Kind::SetMaster, 0, nullptr, master});
    lastMaster_ = master;
  }

  // Must come before the loop below: the map is keyed by address, and a new source could be given
  // the address of a destroyed one.
  for (auto it = sources_.begin(); it != sources_.end();) {
    if (!it->second.source) {
      StopVoices(it->second);
      it = sources_.erase(it);
    } else {
      ++it;
    }
  }
  double now = world_.time().unscaledTime;
  for (AudioSource* s : world_.FindObjectsOfType<AudioSource>(true)) {
    auto [it, added] = sources_.try_emplace(s);
    Tracked& t = it->second;
    if (added) t.source = s;
    const auto& record = s->played();
    Placement at = PlaceSound(s->transform()->position(), ear, right, s->spatialBlend);
    // A looping flat source is music: the music parameter applies to it too.
    float group = s->loop && s->spatialBlend <= 0.f ? music : 1.f;
    float base = s->mute ? 0.f : at.gain * group;
    // Plays since the last update, limited to those the record still holds: with 5 in total, 3
    // seen and 4 held, the last 2 are sent.
    std::size_t fresh = std::min(record.total() - t.seen, record.items().size());
    for (std::size_t i = record.items().size() - fresh; i < record.items().size(); ++i) {
      const AudioPlay& p = record.items()[i];
      const AudioClip* clip = p.oneShot ? nullptr : s->clip;
      if (p.oneShot) {
        // The record keeps the clip's id; its asset comes from the content.
        if (const ContentLibrary* lib = world_.content()) clip = lib->Find<AudioClip>(p.clip);
      }
      const ClipData* data = Clip(clip);
      if (!data) continue;
      std::uint32_t voice = nextVoice_++;
      Send({SoundCommand::Kind::Play, voice, data, base * p.volume, at.pan, p.pitch, !p.oneShot && s->loop});
      if (p.oneShot) {
        // Playing time in seconds: 48000 frames at 48000 Hz and pitch 0.5 last 2 s. The floor of
        // 0.05 keeps a pitch of zero from dividing by zero.
        double len = static_cast<double>(data->frames()) / data->sampleRate / std::max(std::fabs(p.pitch), 0.05f);
        t.shots.push_back({voice, now + len});
      } else {
        // A source has one voice for its own clip, so playing it again cuts off the earlier one,
        // while one-shots overlap.
        if (t.main) Send({SoundCommand::Kind::Stop, t.main});
        t.main = voice;
      }
    }
    // Counted even when the source is stopped just below, so these plays are not sent again later.
    t.seen = record.total();
    if (!s->isActiveAndEnabled() || !s->isPlaying()) {
      StopVoices(t);
      continue;
    }
    std::erase_if(t.shots, [&](const Tracked::Shot& sh) { return sh.until < now; });
    if (t.main) Send({SoundCommand::Kind::Update, t.main, nullptr, base * s->volume, at.pan, s->pitch});
    // One-shots of a positioned source follow it as it moves; flat ones keep the levels they
    // started with.
    if (s->spatialBlend > 0)
      for (const auto& sh : t.shots) Send({SoundCommand::Kind::Update, sh.voice, nullptr, base * s->volume, at.pan, s->pitch});
  }
}

}  // namespace engine
