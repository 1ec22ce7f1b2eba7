/*
 * Looks up a world's voice devices through its shared storage.
 */
#include "platform/voice/voice_devices.h"

#include "engine/core/world.h"

namespace platform::voice {

VoiceDevices& VoiceDevices::Of(engine::World& world) { return world.Shared<VoiceDevices>(); }

}  // namespace platform::voice
