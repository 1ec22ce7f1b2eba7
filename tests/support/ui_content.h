#pragma once
// Content JSON for UI tests.
#include <nlohmann/json.hpp>

namespace lanterns::test {

/// A RectTransform component entry anchored at the bottom-left corner: (x, y) of w × h pixels.
inline nlohmann::json CornerRect(float x, float y, float w, float h) {
  return {{"type", "RectTransform"},
          {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}}, {"anchoredPosition", {x, y}},
                      {"sizeDelta", {w, h}}}}};
}

}  // namespace lanterns::test
