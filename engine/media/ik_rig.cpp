/*
 * Registers the rig settings, checks a builder's layers and converts layers to and from JSON.
 * Build only verifies that each layer refers to a rig and remembers the outcome, which Start uses
 * to avoid building twice.
 */
#include "engine/media/ik_rig.h"

#include "engine/core/field_json.h"
#include "engine/core/world.h"

namespace engine {

void Rig::Register(TypeBuilder<Rig>& t) { t.field<&Rig::weight>("weight"); }

void TwoBoneIKConstraint::Register(TypeBuilder<TwoBoneIKConstraint>& t) {
  using C = TwoBoneIKConstraint;
  t.field<&C::weight>("weight")
      .field<&C::root>("root")
      .field<&C::mid>("mid")
      .field<&C::tip>("tip")
      .field<&C::target>("target")
      .field<&C::hint>("hint")
      .field<&C::targetPositionWeight>("targetPositionWeight")
      .field<&C::targetRotationWeight>("targetRotationWeight")
      .field<&C::hintWeight>("hintWeight");
}

bool RigBuilder::Build() {
  ++buildCount_;
  built_ = true;
  // The loop carries on after a missing rig so that each faulty layer gets its own warning.
  // Inactive layers are checked too, and an empty list succeeds.
  for (const auto& l : layers)
    if (!l.rig) {
      world().log().Warning("RigBuilder on \"" + name() + "\": a layer has no rig");
      built_ = false;
    }
  return built_;
}

void RigBuilder::Start() {
  // Skipped when Build has already succeeded; after a failed one it tries again and repeats the
  // warnings.
  if (!built_) Build();
}

void RigBuilder::Register(TypeBuilder<RigBuilder>& t) {
  t.field<&RigBuilder::layers>("layers")
      .property<int>("buildCount", [](const RigBuilder& b) { return b.buildCount(); }, [](RigBuilder&, int) {}, kState)
      .method<&RigBuilder::Build>("Build");
}

bool FieldTraits<RigLayer>::Read(const nlohmann::json& j, RigLayer& v, ReferenceResolver& r) {
  if (!j.is_object() || !j.contains("rig")) return false;
  if (!FieldTraits<Handle<Rig>>::Read(j["rig"], v.rig, r)) return false;
  // "active" is optional and keeps the value v already had. When it is present but unreadable the
  // read fails, with v.rig already overwritten.
  if (j.contains("active") && !FieldTraits<bool>::Read(j["active"], v.active, r)) return false;
  return true;
}

void FieldTraits<RigLayer>::Write(const RigLayer& v, nlohmann::json& out) {
  nlohmann::json rig;
  FieldTraits<Handle<Rig>>::Write(v.rig, rig);
  out = {{"rig", std::move(rig)}, {"active", v.active}};
}

}  // namespace engine
