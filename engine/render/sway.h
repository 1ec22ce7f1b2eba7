#pragma once
// A model part's simple motion: a swing about a local axis, a bob along a local offset and a
// pulse of its scale, each a sine. The gait follows a float of the animator above it (a
// walking speed): still when it is 0, full swing and cadence at `driverFull`. A bool of the
// same animator can tilt the part to a pose (lying down when crawling or dead).
#include <string>

#include "engine/core/reflection.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class Animator;

class Sway : public Component {
 public:
  /// Swing: degrees either way about `axis` (local), `rate` cycles a second, `phase` 0..1.
  Vector3 axis{1, 0, 0};
  float degrees = 0;
  float rate = 1;
  float phase = 0;
  /// Metres the part moves either way along this local offset, at twice the swing's cadence.
  Vector3 bob{0, 0, 0};
  /// Share of its scale the part swells and shrinks by, at the swing's cadence.
  float pulse = 0;
  /// The animator float that drives the gait ("": always in motion) and its value at full gait.
  std::string driver;
  float driverFull = 1;
  /// The animator bool that tilts the part by `tiltDegrees` about `tiltAxis` ("": none).
  std::string tiltWhen;
  Vector3 tiltAxis{1, 0, 0};
  float tiltDegrees = 0;

  void Start() override;
  void Update() override;
  static void Register(TypeBuilder<Sway>& t);

 private:
  Vector3 basePosition_, baseScale_{1, 1, 1};
  Quaternion baseRotation_ = Quaternion::identity();
  float cycle_ = 0, gait_ = 0, tilt_ = 0;
  Animator* animator_ = nullptr;
  unsigned long animatorSeen_ = ~0ul;  // the world's structure version animator_ was found in
};

}  // namespace engine
