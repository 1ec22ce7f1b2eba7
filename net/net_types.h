#pragma once
namespace net {
/// Registers the room service's component types (network view, ...) once per process.
void RegisterNetTypes();
}  // namespace net
