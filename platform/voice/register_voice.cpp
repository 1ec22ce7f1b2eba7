// Every component type of the voice service; a new one is added here only.
#include "platform/voice/register_voice.h"

#include "engine/core/reflection.h"
#include "platform/voice/recorder.h"
#include "platform/voice/speaker.h"

namespace platform::voice {

void RegisterVoiceTypes(engine::TypeRegistry& r) {
  r.Add<Recorder>("Recorder");
  r.Add<Speaker>("Speaker");
}

}  // namespace platform::voice
