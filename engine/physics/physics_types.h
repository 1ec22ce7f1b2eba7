/*
 * Declares the call that registers the physics components for reflection.
 */
#pragma once
#include "engine/core/reflection.h"
namespace engine {
void RegisterPhysicsTypes(TypeRegistry& r);
}
