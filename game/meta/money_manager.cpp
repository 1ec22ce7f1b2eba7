#include "game/meta/money_manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/world.h"
#include "game/common/preference_keys.h"

namespace game {

namespace {
// The count, read from the store on first use: a change made before any counter has started
// must add to the stored count, not to an empty one.
MoneyManager::Statics& Loaded(engine::World& w) {
  auto& s = w.Shared<MoneyManager::Statics>();
  if (!s.loaded) {
    s.loaded = true;
    if (prefs::CoinsFinal.Has(w.prefs())) s.coinsCount = prefs::CoinsFinal.Get(w.prefs());
  }
  return s;
}
}  // namespace

std::int32_t MoneyManager::coinsCount(engine::World& w) { return Loaded(w).coinsCount; }

void MoneyManager::SetCoins(engine::World& w, std::int32_t value) {
  Loaded(w).coinsCount = value;
  // Stored on every change: a scene without a counter must not lose what the player earned.
  if (!prefs::CoinsFinal.Has(w.prefs()) || prefs::CoinsFinal.Get(w.prefs()) != value) prefs::CoinsFinal.Set(w.prefs(), value);
}

void MoneyManager::AddCoins(engine::World& w, std::int32_t delta) {
  const std::int64_t sum = static_cast<std::int64_t>(coinsCount(w)) + delta;
  const std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  const std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  SetCoins(w, static_cast<std::int32_t>(std::clamp(sum, lo, hi)));
}

void MoneyManager::Start() {
  auto& p = world().prefs();
  if (!prefs::CoinsFinal.Has(p)) return;
  const std::int32_t stored = prefs::CoinsFinal.Get(p);
  Loaded(world()).coinsCount = stored;
  cos = stored;
}

void MoneyManager::Update() {
  const std::int32_t target = coinsCount(world());
  // Steps in 64 bits so a count near the 32-bit limits cannot overflow the shown value.
  const std::int64_t shown = cos;
  if (shown < target) cos = static_cast<std::int32_t>(std::min<std::int64_t>(shown + kStepPerFrame, target));
  else if (shown > target) cos = static_cast<std::int32_t>(std::max<std::int64_t>(shown - kStepPerFrame, target));
  if (coins) coins->text = std::to_string(cos);
  SavePlayer();
}

void MoneyManager::SavePlayer() { SetCoins(world(), coinsCount(world())); }

void MoneyManager::IncrementPoint2AfterAds(int count) { AddCoins(world(), count); }

void MoneyManager::Register(engine::TypeBuilder<MoneyManager>& t) {
  t.field<&MoneyManager::coins>("coins")
      .field<&MoneyManager::cos>("cos")
      .method<&MoneyManager::SavePlayer>("SavePlayer")
      .method<&MoneyManager::IncrementPoint2AfterAds>("IncrementPoint2AfterAds");
}

}  // namespace game
