#pragma once
// What each graphics quality level draws: the share of the screen's resolution the world is
// drawn at (the interface always gets the full one), how many lights shade a pixel, how
// surface images are filtered and how the fog is worked out. Low is for slow machines and
// software GL; High is everything.
namespace engine {

enum class TextureFiltering { Nearest, Bilinear, Trilinear };

struct RenderQuality {
  /// 0.25..1: the world's framebuffer side over the window's; scaled up when shown.
  float renderScale = 1.f;
  /// The most lights drawn, up to 8 (the nearest to the camera are kept).
  int maxLights = 16;
  TextureFiltering filtering = TextureFiltering::Trilinear;
  /// True: fog thickens with distance as exp(-d^2) and hugs the floor; false: a plain linear ramp.
  bool detailedFog = true;

  bool operator==(const RenderQuality&) const = default;
};

/// The quality levels the settings panel offers: 0 Low, 1 Medium, 2 High (out of range clamps).
inline RenderQuality QualityForLevel(int level) {
  if (level <= 0) return {0.5f, 2, TextureFiltering::Nearest, false};
  if (level == 1) return {0.75f, 4, TextureFiltering::Bilinear, true};
  return {1.f, 8, TextureFiltering::Trilinear, true};
}

}  // namespace engine
