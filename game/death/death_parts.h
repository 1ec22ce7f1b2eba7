#pragma once
// Lookups the death and pause components share.
#include <string>

namespace engine {
class Component;
class GameObject;
class World;
}  // namespace engine

namespace game {

/// The type name of the level's mission component on a character.
inline constexpr const char* kMissionComponentType = "MissionComplite";

/// The mission component on `character` (found by its registered type name), or null.
engine::Component* FindMissionComponent(engine::GameObject* character);

/// The first live object named `name` whose network view this client owns, or null.
engine::GameObject* FindOwnBody(engine::World& w, const std::string& name);

/// This client's own character (its view is mine, whatever its tag), or null.
engine::GameObject* FindOwnCharacter(engine::World& w);

/// Asks the ad component for an interstitial / a rewarded video without reason, if there is one.
void ShowInterstitial(engine::World& w);
void ShowRewardVideo(engine::World& w);

}  // namespace game
