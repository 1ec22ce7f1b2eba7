#pragma once
namespace engine {
class World;
}

namespace game {

class CustomCharacterController;

/// The controller on the local player character (see FindLocalPlayer), or null.
CustomCharacterController* FindLocalController(engine::World& world);

}  // namespace game
