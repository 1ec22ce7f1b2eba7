/*
 * Ties the fields of Look and RenderSettings to string names through TypeBuilder, and adds both
 * types and Sway to a TypeRegistry.
 */
#include "engine/render/look.h"

#include "engine/render/sway.h"

namespace engine {

// The strings are independent of the C++ identifiers: renaming a member leaves its registered name
// unchanged until the string is edited too.
void Look::Register(TypeBuilder<Look>& t) {
  t.field<&Look::color>("color")
      .field<&Look::emissive>("emissive")
      .field<&Look::texture>("texture")
      .field<&Look::head>("head")
      .field<&Look::mesh>("mesh")
      .field<&Look::size>("size")
      .field<&Look::drawShape>("drawShape")
      .field<&Look::inheritColor>("inheritColor")
      .field<&Look::firstPersonHidden>("firstPersonHidden");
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
  r.Add<Sway>("Sway");
}

}  // namespace engine
