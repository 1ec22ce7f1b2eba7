/*
 * Declares the single call that registers the media component types.
 */
#pragma once
#include "engine/core/reflection.h"
namespace engine {
void RegisterMediaTypes(TypeRegistry& r);
}
