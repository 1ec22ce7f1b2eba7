/*
 * Binds field names to the members of both components, so reflection can reach each value by its
 * string, and enters both types in the registry.
 */
#include "engine/render/look.h"

namespace engine {

void Look::Register(TypeBuilder<Look>& t) {
  t.field<&Look::color>("color")
      .field<&Look::emissive>("emissive")
      .field<&Look::texture>("texture")
      .field<&Look::head>("head")
      .field<&Look::size>("size");
}

void RenderSettings::Register(TypeBuilder<RenderSettings>& t) {
  using R = RenderSettings;
  t.field<&R::ambientLight>("ambientLight")
      .field<&R::fogColor>("fogColor")
      .field<&R::fogStart>("fogStart")
      .field<&R::fogEnd>("fogEnd");
}

void RegisterRenderTypes(TypeRegistry& r) {
  r.Add<Look>("Look");
  r.Add<RenderSettings>("RenderSettings");
}

}  // namespace engine
