#pragma once
namespace net {
/// Registers the room service's component types (network view, ...) once per process; the
/// engine's own types are registered apart (engine::RegisterEngineTypes).
void RegisterNetTypes();
}  // namespace net
