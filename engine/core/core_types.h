/*
 * Declares the one call that adds core types to a given TypeRegistry.
 */
#pragma once
#include "engine/core/reflection.h"
namespace engine {
void RegisterCoreTypes(TypeRegistry& r);
}
