#pragma once
// Animation IK: rigs (a weight over their constraints), the two-bone constraint that poses an
// arm towards a target, and the builder that holds a character's rig layers. Headless they keep
// their settings; nothing is solved.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"

namespace engine {

class Rig : public Component {
 public:
  /// How much the rig's constraints pose the body, 0..1.
  float weight = 1.f;
  static void Register(TypeBuilder<Rig>& t);
};

class TwoBoneIKConstraint : public Component {
 public:
  float weight = 1.f;
  /// The chain: root (upper arm), mid (elbow) and tip (hand).
  Handle<Transform> root, mid, tip;
  /// Where the tip reaches for, and the pole the mid bone bends towards.
  Handle<Transform> target, hint;
  float targetPositionWeight = 1.f;
  float targetRotationWeight = 1.f;
  float hintWeight = 1.f;
  static void Register(TypeBuilder<TwoBoneIKConstraint>& t);
};

/// One rig of a builder and whether it is evaluated.
struct RigLayer {
  Handle<Rig> rig;
  bool active = true;
};

class RigBuilder : public Component {
 public:
  std::vector<RigLayer> layers;

  /// (Re)binds the layers' constraints to the skeleton; call after changing a constraint's
  /// transforms. False when a layer has no rig.
  bool Build();
  /// Drops the binding until the next Build.
  void Clear() { built_ = false; }
  bool built() const { return built_; }
  int buildCount() const { return buildCount_; }

  void Start() override;
  static void Register(TypeBuilder<RigBuilder>& t);

 private:
  bool built_ = false;
  int buildCount_ = 0;
};

/// Content: {"rig": {"ref": 12}, "active": true}.
template <> struct FieldTraits<RigLayer> {
  static constexpr FieldKind kind = FieldKind::List;
  static std::string detail() { return "rig layer"; }
  static bool Read(const nlohmann::json& j, RigLayer& v, ReferenceResolver& r);
  static void Write(const RigLayer& v, nlohmann::json& out);
};

}  // namespace engine
