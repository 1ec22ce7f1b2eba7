// Content files from disk or a bundle: any bytes must load as a scene and as a template, or be
// refused with error lines, without crashing; the world then runs a frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "engine/engine_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::RegisterEngineTypes();
  nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return 0;
  auto lib = std::make_shared<engine::ContentLibrary>();
  lib->AddTemplate("Fuzz/Thing", doc, "templates/Fuzz/Thing.json");
  lib->AddScene(0, "Fuzz", doc, "scenes/fuzz.json");
  std::vector<std::string> errors;
  if (doc.is_object() && doc.contains("assets")) lib->AddAssets(doc, "assets/fuzz.json", errors);
  engine::World world;
  world.SetContent(lib);
  world.LoadScene(0);
  world.Step(1.f / 60.f);
  if (const engine::Template* t = lib->FindTemplate("Thing")) world.Instantiate(*t);
  world.Step(1.f / 60.f);
  return 0;
}
