// Downloaded bundles and the services settings file: any bytes are refused with a reason or
// open as a bundle whose objects are created, and any settings text leaves sound settings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/world.h"
#include "engine/engine_types.h"
#include "platform/cloud/service_settings.h"
#include "platform/http/content_bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::RegisterEngineTypes();
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::World world;

  platform::cloud::ServiceSettings settings;
  platform::cloud::ParseServiceSettings(text, settings, world.log());
  if (settings.ads.fillRate < 0 || settings.ads.fillRate > 1 || settings.bundles.maxBytes == 0) __builtin_trap();

  std::string error;
  auto bundle = platform::http::ContentBundle::Open(text, "", 1u << 20, error);
  if (!bundle) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  for (const std::string& name : bundle->AssetNames()) bundle->Instantiate(world, name, error);
  bundle->Unload();
  world.Step(1.f / 60.f);
  return 0;
}
