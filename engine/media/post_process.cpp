/*
 * Makes a post-processing volume's settings reachable through reflection. Direct members are
 * registered as fields, while those nested in the profile go through getter and setter pairs under
 * flattened names such as vignetteIntensity.
 */
#include "engine/media/post_process.h"

namespace engine {

void PostProcessVolume::Register(TypeBuilder<PostProcessVolume>& t) {
  using V = PostProcessVolume;
  // The setters store values as given, without clamping weight or intensities, and write to this
  // volume's own profile, so other volumes are unaffected. The screen tint has no enabled entry
  // because its struct holds just a colour and an intensity.
  t.field<&V::isGlobal>("isGlobal")
      .field<&V::weight>("weight")
      .field<&V::priority>("priority")
      .property<bool>("ambientOcclusionEnabled", [](const V& v) { return v.profile.ambientOcclusion.enabled; },
                      [](V& v, bool x) { v.profile.ambientOcclusion.enabled = x; })
      .property<float>("ambientOcclusionIntensity", [](const V& v) { return v.profile.ambientOcclusion.intensity; },
                       [](V& v, float x) { v.profile.ambientOcclusion.intensity = x; })
      .property<float>("ambientOcclusionRadius", [](const V& v) { return v.profile.ambientOcclusion.radius; },
                       [](V& v, float x) { v.profile.ambientOcclusion.radius = x; })
      .property<bool>("vignetteEnabled", [](const V& v) { return v.profile.vignette.enabled; },
                      [](V& v, bool x) { v.profile.vignette.enabled = x; })
      .property<float>("vignetteIntensity", [](const V& v) { return v.profile.vignette.intensity; },
                       [](V& v, float x) { v.profile.vignette.intensity = x; })
      .property<Color>("screenTintColor", [](const V& v) { return v.profile.screenTint.color; },
                       [](V& v, Color x) { v.profile.screenTint.color = x; })
      .property<float>("screenTintIntensity", [](const V& v) { return v.profile.screenTint.intensity; },
                       [](V& v, float x) { v.profile.screenTint.intensity = x; });
}

}  // namespace engine
