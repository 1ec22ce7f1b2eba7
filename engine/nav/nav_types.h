/*
 * Declares the call that adds navigation types to a registry.
 */
#pragma once
#include "engine/core/reflection.h"
namespace engine {
void RegisterNavTypes(TypeRegistry& r);
}
