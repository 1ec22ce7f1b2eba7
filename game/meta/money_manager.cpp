#include "game/meta/money_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <variant>

#include "engine/core/world.h"
#include "game/common/preference_keys.h"

namespace game {

namespace {
// The stored count. A damaged profile may hold it as a decimal or as text: that is still the
// player's money, read as the nearest whole count (0 when it is no number) rather than as 0,
// which the next save would write over it.
std::int32_t StoredCoins(engine::World& w) {
  const auto& values = w.prefs().values();
  const auto it = values.find(prefs::CoinsFinal.name());
  if (it == values.end()) return 0;
  if (const auto* whole = std::get_if<std::int32_t>(&it->second)) return *whole;
  double read = 0;
  if (const auto* decimal = std::get_if<float>(&it->second)) {
    read = *decimal;
  } else if (const auto* text = std::get_if<std::string>(&it->second)) {
    std::int64_t parsed = 0;
    const auto r = std::from_chars(text->data(), text->data() + text->size(), parsed);
    if (r.ec == std::errc() && r.ptr == text->data() + text->size()) read = static_cast<double>(parsed);
  }
  if (!std::isfinite(read)) read = 0;
  const double lo = std::numeric_limits<std::int32_t>::min();
  const double hi = std::numeric_limits<std::int32_t>::max();
  const auto count = static_cast<std::int32_t>(std::llround(std::clamp(read, lo, hi)));
  w.log().Warning("coinsFinal is not stored as a whole number; read as " + std::to_string(count));
  return count;
}

// The count, read from the store on first use: a change made before any counter has started
// must add to the stored count, not to an empty one.
MoneyManager::Statics& Loaded(engine::World& w) {
  auto& s = w.Shared<MoneyManager::Statics>();
  if (!s.loaded) {
    s.loaded = true;
    if (prefs::CoinsFinal.Has(w.prefs())) s.coinsCount = StoredCoins(w);
  }
  return s;
}
}  // namespace

std::int32_t MoneyManager::coinsCount(engine::World& w) { return Loaded(w).coinsCount; }

void MoneyManager::SetCoins(engine::World& w, std::int32_t value) {
  Loaded(w).coinsCount = value;
  // Stored on every change: a scene without a counter must not lose what the player earned.
  // A count stored as another type is replaced too, so a damaged value is read only once.
  const auto& values = w.prefs().values();
  const auto it = values.find(prefs::CoinsFinal.name());
  const auto* stored = it == values.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
  if (!stored || *stored != value) prefs::CoinsFinal.Set(w.prefs(), value);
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
  const std::int32_t stored = StoredCoins(world());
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
