#pragma once
// Item names with behaviour of their own, and the numbers that go with them.
#include <optional>
#include <string_view>

namespace game::items {

inline constexpr std::string_view kPistol = "Pistol";
inline constexpr std::string_view kKnife = "Knife";
inline constexpr std::string_view kBattery = "Battery";
inline constexpr std::string_view kAmmo = "Ammo";
inline constexpr std::string_view kFlashLight = "FlashLight";
inline constexpr std::string_view kTorch = "Torch";
inline constexpr std::string_view kOilLamp = "OilLamp";
inline constexpr std::string_view kLighter = "Lighter";

/// Rounds a gun has loaded when it is put into a slot, and after a reload.
inline constexpr int kRoundsPerLoad = 5;

/// Seconds of light a lamp of this name starts with; none for other names (they keep theirs).
inline std::optional<int> LampSeconds(std::string_view name) {
  if (name == kTorch || name == kOilLamp) return 600;
  if (name == kFlashLight) return 300;
  if (name == kLighter) return 180;
  return std::nullopt;
}

/// Largest count, round number or second count a slot holds: stacks saturate here and stored
/// values beyond it are clamped, so no sum can overflow.
inline constexpr int kMaxSlotValue = 99999;

}  // namespace game::items
