#pragma once
// What the world looks like from its main camera this frame, as plain data: shapes with
// colours, lights, fog and screen effects. Built from the world's components without any
// graphics library, so it is tested headless and drawn by the GL renderer.
#include <array>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/look.h"

namespace engine {

class World;

/// Column-major 4x4 matrix (the layout GL takes).
using Matrix4 = std::array<float, 16>;

/// One mesh instance: a unit mesh (box of side 1, sphere of diameter 1, cylinder of
/// diameter 1 and height 1 along y) placed by `model`.
struct DrawInstance {
  MeshKind mesh = MeshKind::Box;
  Matrix4 model{};
  Color color;
  Color emissive = Color::black();
  /// Index into SceneFrame::textures; -1: a flat colour.
  int texture = -1;
};

/// A point or spot light in world space.
struct DrawLight {
  Vector3 position;
  /// Unit direction the light points (spot lights).
  Vector3 direction{0, 0, 1};
  /// Colour times intensity.
  Vector3 color;
  float range = 10.f;
  /// Cosine of half the spot angle; -1 for point lights (light all around).
  float spotCos = -1.f;
};

struct SceneFrame {
  /// False when the world has no main camera: nothing but the background is drawn.
  bool hasCamera = false;
  Vector3 cameraPosition;
  /// World to GL eye space (z flipped: the engine looks along +z, GL along -z).
  Matrix4 view{};
  Matrix4 projection{};
  std::vector<DrawInstance> instances;
  /// The texture names the instances use (relative to the content folder), each once.
  std::vector<std::string> textures;
  std::vector<DrawLight> lights;
  Color ambient;
  Color fogColor;
  float fogStart = 0, fogEnd = 0;
  /// 0..1: how dark the screen's edges are (post-processing vignette times weight).
  float vignette = 0;
  /// 0..1: how much the whole picture is darkened (post-processing occlusion times weight).
  float darken = 0;
  /// A colour over the whole picture, its alpha how strongly (post-processing screen tint).
  Color tint{0, 0, 0, 0};
};

/// The most lights one frame draws; further lights (the farthest from the camera) are dropped.
inline constexpr int kMaxDrawLights = 16;

/// Gathers the frame for a screen of `width` x `height` pixels. Objects with a look are drawn,
/// except the one the main camera belongs to (or sits under): one's own body in first person.
SceneFrame BuildSceneFrame(World& world, int width, int height);

/// Debug lines in world space: every collider's outline (triggers in their own colour).
struct DebugLine {
  Vector3 a, b;
  Color color;
};
std::vector<DebugLine> BuildColliderLines(World& world);

}  // namespace engine
