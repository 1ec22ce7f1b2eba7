#pragma once
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace platform::voice {
/// Registers the voice service's component types (platform/voice/).
void RegisterVoiceTypes(engine::TypeRegistry& r);
}  // namespace platform::voice
