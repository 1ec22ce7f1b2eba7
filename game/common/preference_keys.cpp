/*
 * Applies the region default and marks once-only events, where a key's presence alone decides,
 * whatever its value.
 */
#include "game/common/preference_keys.h"

namespace game::prefs {

bool OncePerDevice(engine::Preferences& p, const std::string& eventName) {
  if (p.HasKey(eventName)) return false;
  p.SetInt(eventName, 1);
  return true;
}

std::string RegionCode(const engine::Preferences& p) {
  std::string code = Region.Get(p);
  return code.empty() ? "eu" : code;
}

}  // namespace game::prefs
