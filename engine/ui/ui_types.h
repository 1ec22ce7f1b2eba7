/*
 * Declares the call that adds the UI component types to a registry.
 */
#pragma once
#include "engine/core/reflection.h"
namespace engine {
void RegisterUiTypes(TypeRegistry& r);
}
