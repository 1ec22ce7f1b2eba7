#pragma once
namespace engine {
/// Registers every engine component and asset type with the global registry (once per process).
void RegisterEngineTypes();
}  // namespace engine
