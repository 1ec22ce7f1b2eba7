#pragma once
// The nickname of every other player, floating above their character.
#include "engine/render/scene_frame.h"
#include "engine/render/ui_frame.h"

namespace engine { class World; }

namespace lanterns {

/// Adds a label for each character tagged "Player" that another client owns and that stands
/// in front of the camera.
void AddNameLabels(engine::World& world, const engine::SceneFrame& scene, int width, int height, engine::UiFrame& ui);

}  // namespace lanterns
