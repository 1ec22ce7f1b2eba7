#pragma once
// The unit meshes as plain triangle lists (x, y, z per vertex): a box of side 1, a sphere of
// diameter 1 and a cylinder of diameter 1 and height 1 along y, all centred on the origin.
#include <vector>

#include "engine/render/scene_frame.h"

namespace engine::gl {

std::vector<float> UnitMesh(MeshKind kind);

}  // namespace engine::gl
