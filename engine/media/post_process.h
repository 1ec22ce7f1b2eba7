#pragma once
// A post-processing volume with its own profile: ambient occlusion, vignette and screen tint.
#include "engine/core/reflection.h"
#include "engine/math/color.h"

namespace engine {

struct AmbientOcclusionSettings {
  bool enabled = true;
  float intensity = 0.f;
  float radius = 0.25f;
};

struct VignetteSettings {
  bool enabled = true;
  float intensity = 0.f;
};

/// A colour washed over the whole picture (a hurt player's red flash).
struct ScreenTintSettings {
  Color color = Color::black();
  float intensity = 0.f;
};

/// The settings of one volume (each volume owns its copy).
struct PostProcessProfile {
  AmbientOcclusionSettings ambientOcclusion;
  VignetteSettings vignette;
  ScreenTintSettings screenTint;
};

class PostProcessVolume : public Component {
 public:
  /// Applies everywhere, not only inside the volume's bounds.
  bool isGlobal = true;
  /// How strongly the volume applies, 0..1.
  float weight = 1.f;
  int priority = 0;
  PostProcessProfile profile;
  static void Register(TypeBuilder<PostProcessVolume>& t);
};

}  // namespace engine
