#pragma once
// How an object looks on a desktop screen: its colour and glow, in the shape of its solid
// colliders (switched off or not; triggers are never drawn), or a `mesh` of `size` without
// any. Only objects with a look are drawn (the debug view draws the rest as wireframes).
// Models are composed of such looks on child objects, animated by Sway. The scene's
// RenderSettings hold the ambient floor, the fog and the background.
#include <string>

#include "engine/core/reflection.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

/// The unit meshes every drawn shape is made of: box of side 1, sphere of diameter 1 and
/// cylinder of diameter 1 and height 1 along y.
enum class MeshKind { Box, Sphere, Cylinder };

class Look : public Component {
 public:
  /// Surface colour, lit by the scene's lights.
  Color color{0.6f, 0.6f, 0.6f, 1.f};
  /// Light the surface gives off itself (black: none), unaffected by lights and ambient.
  Color emissive = Color::black();
  /// Image for the surface, relative to the content folder ("textures/plaster.png"), tinted by
  /// `color` and repeated once a metre in world space; empty: a flat colour.
  std::string texture;
  /// Draws a sphere on top of the object's capsule: a character's head.
  bool head = false;
  /// The mesh drawn for an object without a collider, and its size in its local frame before
  /// its scale.
  MeshKind mesh = MeshKind::Box;
  Vector3 size{1, 1, 1};
  /// False: the colliders' shapes are not drawn (a model on child objects shows the object);
  /// the colour still tints the parts that inherit it.
  bool drawShape = true;
  /// Multiplies `color` by the colour of the nearest look above it: a model part in its
  /// character's skin colour.
  bool inheritColor = false;
  /// Not drawn from a camera under the same root object: one's own body in first person.
  bool firstPersonHidden = false;
  static void Register(TypeBuilder<Look>& t);
};

/// The scene's light floor, fog and background. Without one the defaults below apply.
class RenderSettings : public Component {
 public:
  /// Light everywhere, so a player is never fully blind.
  Color ambientLight{0.07f, 0.07f, 0.085f, 1.f};
  /// Fog colour; also the background where nothing is drawn.
  Color fogColor{0.01f, 0.01f, 0.015f, 1.f};
  /// Distances from the camera where fog starts and where it hides everything, in metres.
  float fogStart = 4.f;
  float fogEnd = 28.f;
  static void Register(TypeBuilder<RenderSettings>& t);
};

void RegisterRenderTypes(TypeRegistry& r);

}  // namespace engine

LANTERNS_ENUM(engine::MeshKind, "Box", "Sphere", "Cylinder");
