#pragma once
// Drawing tests need an OpenGL context. With a display they use it; without one they start a
// private virtual X server (Xvfb) for this test program. Where neither works they skip,
// saying why.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <cstdlib>
#include <vector>

#include "apps/lanterns/desktop/presenter.h"
#include "engine/core/world.h"
#include "engine/math/color.h"

namespace rendertest {

/// Makes sure a display exists (starting Xvfb once when needed); false with `why` otherwise.
bool EnsureDisplay(std::string& why);

/// A frame read back from the renderer; pixel (x, y) counts from the bottom-left like the screen.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // top row first
  const std::uint8_t* At(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  }
  /// Mean of (r + g + b) / 3 over a rectangle.
  double Brightness(int x, int y, int w, int h) const;
  /// Pixels in a rectangle that differ from `background` by more than `tolerance` in any channel.
  int CountDifferent(int x, int y, int w, int h, engine::Color background, int tolerance = 12) const;
};

/// Pixels that differ between two pictures of the same size by more than 12 in a channel.
inline int ChangedPixels(const Picture& a, const Picture& b) {
  int n = 0;
  for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
    n += std::abs(a.rgba[i] - b.rgba[i]) > 12 || std::abs(a.rgba[i + 1] - b.rgba[i + 1]) > 12 ||
         std::abs(a.rgba[i + 2] - b.rgba[i + 2]) > 12;
  return n;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  /// Draws `world` with a hidden window (640 x 360 unless a test asks for more) and reads the
  /// frame back.
  Picture Draw(engine::World& world);

  std::unique_ptr<lanterns::Presenter> presenter;
  static constexpr int kWidth = 640, kHeight = 360;
  /// The window's size; a test may change it before SetUp.
  int width = kWidth, height = kHeight;
};

}  // namespace rendertest
