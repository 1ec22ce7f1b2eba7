#include "game/level/spawn_runes.h"

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "game/common/preference_keys.h"
#include "net/network_view.h"
#include "net/room_client.h"

namespace game {

void SpawnRunes::Start() {
  engine::World& w = world();
  if (!net::RoomSession::Of(w).IsHost()) return;
  for (int i = 0; i < kBlocks * kBlockSize; ++i) _previousPositions[i] = prefs::PosRune[i].Get(w.prefs());
  _runePosIndex = prefs::RunePosIndex.Get(w.prefs());
  if (_runePosIndex < 0 || _runePosIndex >= kBlocks) {
    // The game never stores such a value; start the ring over at its first block.
    w.log().Warning("RunePosIndex " + std::to_string(_runePosIndex) + " is outside the ring; using 0");
    _runePosIndex = 0;
  }
  _runes.clear();
  for (engine::Transform* spot : transform()->children()) _runes.emplace_back(spot->gameObject());
  PlacementPass(kStartRunes);
}

void SpawnRunes::FixedUpdate() {
  std::erase_if(_spawnedRunes, [](const engine::Handle<engine::GameObject>& h) { return !h; });
}

void SpawnRunes::RespawnRunes() {
  count = 0;
  if (_spawnedRunes.size() > 2) return;
  PlacementPass(kRespawnRunes);
}

bool SpawnRunes::Usable(int i) const {
  // The last spot is never drawn, and an active spot object is taken.
  if (i < 0 || i + 1 >= static_cast<int>(_runes.size())) return false;
  engine::GameObject* spot = _runes[static_cast<std::size_t>(i)].get();
  return spot && !spot->activeSelf();
}

bool SpawnRunes::InRing(int i) const {
  return std::find(_previousPositions.begin(), _previousPositions.end(), i) != _previousPositions.end();
}

bool SpawnRunes::UsedThisPass(int i) const {
  for (int k = 0; k < count; ++k)
    if (_previousPositions[static_cast<std::size_t>(kBlockSize * _runePosIndex + k)] == i) return true;
  return false;
}

int SpawnRunes::FallbackSpot(engine::Random& rng) const {
  const int spots = static_cast<int>(_runes.size());
  std::vector<int> free, oldest, unused;
  for (int i = 0; i < spots; ++i) {
    if (!Usable(i) || UsedThisPass(i)) continue;
    unused.push_back(i);
    if (!InRing(i)) free.push_back(i);
    bool inNewerBlocks = false;
    for (int b = 0; b < kBlocks; ++b)
      if (b != _runePosIndex)
        for (int k = 0; k < kBlockSize; ++k) inNewerBlocks |= _previousPositions[static_cast<std::size_t>(b * kBlockSize + k)] == i;
    if (!inNewerBlocks) oldest.push_back(i);
  }
  for (const auto* pool : {&free, &oldest, &unused})
    if (!pool->empty()) return (*pool)[static_cast<std::size_t>(rng.Range(0, static_cast<int>(pool->size())))];
  return -1;
}

void SpawnRunes::PlacementPass(int n) {
  engine::World& w = world();
  // The pass draws from its own generator, made from the world's seed and the pass: how many
  // draws the stored ring costs must not shift what the rest of the game draws (a seed replays
  // a run, whatever ring this device stored).
  engine::Random rng(w.seed() * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(++_passes) * 0xBF58476D1CE4E5B9ull +
                     static_cast<std::uint64_t>(_runePosIndex));
  count = 0;
  const int spots = static_cast<int>(_runes.size());
  bool warned = false;
  while (count < n) {
    int chosen = -1;
    for (int draw = 0; draw < kMaxDrawsPerRune && chosen < 0 && spots > 1; ++draw) {
      int i = rng.Range(0, spots - 1);
      if (!Usable(i) || InRing(i)) continue;
      chosen = i;
    }
    if (chosen < 0) {
      // Too few usable spots for the ring to stay apart: reuse old spots rather than hang.
      chosen = FallbackSpot(rng);
      if (!warned) {
        w.log().Warning(name() + ": too few free rune spots (" + std::to_string(spots) +
                        " spots); reusing spots of earlier games");
        warned = true;
      }
    }
    if (chosen < 0) {
      w.log().Error(name() + ": no spot left for rune " + std::to_string(count + 1) + " of " + std::to_string(n));
      break;
    }
    Place(chosen);
  }
  _runePosIndex = _runePosIndex + 1 >= kBlocks ? 0 : _runePosIndex + 1;
  prefs::RunePosIndex.Set(w.prefs(), _runePosIndex);
  for (int i = 0; i < kBlocks * kBlockSize; ++i) prefs::PosRune[i].Set(w.prefs(), _previousPositions[static_cast<std::size_t>(i)]);
}

void SpawnRunes::Place(int i) {
  engine::World& w = world();
  engine::GameObject* spot = _runes[static_cast<std::size_t>(i)].get();
  const bool dool = spot->name().rfind("Dool", 0) == 0;
  const std::size_t which = dool ? 0 : 1;
  if (which < _runeTemplates.size()) {
    engine::Transform* t = spot->transform();
    if (engine::GameObject* rune = net::Replication::Of(w).InstantiateRoomObject(_runeTemplates[which].name, t->position(), t->rotation()))
      _spawnedRunes.emplace_back(rune);
  } else {
    w.log().Error(name() + ": no rune template " + std::to_string(which));
  }
  // The spot counts as used even when its rune could not be made, so the pass still ends.
  _previousPositions[static_cast<std::size_t>(kBlockSize * _runePosIndex + count)] = i;
  ++count;
}

void SpawnRunes::Register(engine::TypeBuilder<SpawnRunes>& t) {
  t.field<&SpawnRunes::_runeTemplates>("_runeTemplates")
      .field<&SpawnRunes::_runes>("_runes", engine::kDump)
      .field<&SpawnRunes::_spawnedRunes>("_spawnedRunes", engine::kDump)
      .field<&SpawnRunes::_runePosIndex>("_runePosIndex", engine::kDump)
      .field<&SpawnRunes::count>("count", engine::kDump)
      .method<&SpawnRunes::RespawnRunes>("RespawnRunes");
}

void Rune::DestroyRune() {
  net::Call<&Rune::DestroyRuneRPC>(*this, net::RemoteTarget::All);
}

void Rune::DestroyRuneRPC() { world().Destroy(gameObject()); }

void Rune::Register(engine::TypeBuilder<Rune>& t) {
  t.method<&Rune::DestroyRune>("DestroyRune").rpc<&Rune::DestroyRuneRPC>("DestroyRuneRPC", engine::RpcCaller::Anyone);
}

}  // namespace game
