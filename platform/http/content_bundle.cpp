/*
 * Turns downloaded bytes into a content library and creates objects from its templates. Open runs
 * its checks from the raw bytes inwards: size, digest, nesting, JSON shape, then the content
 * itself, and the first failure sets the error and returns null. Instantiate first records the
 * library with the world, so that created objects can outlive the ContentBundle they came from.
 */
#include "platform/http/content_bundle.h"

#include <nlohmann/json.hpp>

#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "platform/cloud/crypto.h"

namespace platform::http {

namespace {

/// The nesting depth of a JSON text, counted without parsing it (strings skipped).
int NestingDepth(const std::string& s) {
  // Brackets inside strings do not count: {"a": ["}"]} has depth 2. The escaped flag keeps an
  // escaped quote from ending the string early. Unbalanced brackets are not reported here; the
  // parser refuses them later.
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : s) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
    else if (c == ']' || c == '}') --depth;
  }
  return deepest;
}

/// Keeps the libraries of a world's bundles alive as long as the world: created objects refer
/// to their assets and templates.
struct LoadedBundles {
  std::vector<std::shared_ptr<engine::ContentLibrary>> libraries;
};

}  // namespace

std::shared_ptr<ContentBundle> ContentBundle::Open(const std::string& data, const std::string& sha256,
                                                   std::size_t maxBytes, std::string& error) {
  if (data.size() > maxBytes) {
    error = "the bundle is larger than " + std::to_string(maxBytes) + " bytes";
    return nullptr;
  }
  // The digest covers the raw bytes, so a change in whitespace alone already makes it differ.
  if (!sha256.empty() && cloud::Sha256Hex(data) != sha256) {
    error = "the bundle's digest is not the expected one";
    return nullptr;
  }
  // Done before parsing, so the document tree is not built for a text nested deeper than the
  // limit.
  if (NestingDepth(data) > kMaxDepth) {
    error = "the bundle is nested too deeply";
    return nullptr;
  }
  nlohmann::json doc = nlohmann::json::parse(data, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "the bundle is not a JSON document";
    return nullptr;
  }
  // Each key's type is tested first: reading a mistyped value would throw.
  if (!doc.contains("bundle") || !doc["bundle"].is_string() || doc["bundle"].get<std::string>() != kFormat ||
      !doc.contains("version") || !doc["version"].is_number_integer() || doc["version"].get<long long>() != kVersion) {
    error = std::string("not a ") + kFormat + " of version " + std::to_string(kVersion);
    return nullptr;
  }
  // The contains test must come first: on a non-const object, operator[] adds a null entry for a
  // missing key.
  if (!doc.contains("templates") || !doc["templates"].is_object() || doc["templates"].empty() ||
      doc["templates"].size() > kMaxTemplates) {
    error = "the bundle needs 1 to " + std::to_string(kMaxTemplates) + " templates";
    return nullptr;
  }
  // Assets are optional, but when present they must be an array; 1024 entries pass and 1025 do
  // not.
  if (doc.contains("assets") && (!doc["assets"].is_array() || doc["assets"].size() > kMaxAssets)) {
    error = "the bundle's assets are not a list of at most " + std::to_string(kMaxAssets);
    return nullptr;
  }

  auto lib = std::make_shared<engine::ContentLibrary>();
  std::vector<std::string> errors;
  // The braces wrap the list in an object again, {"assets": [...]}. Problems found here are
  // gathered with those of Check, and only the first is reported.
  if (doc.contains("assets")) lib->AddAssets(nlohmann::json{{"assets", doc["assets"]}}, "bundle", errors);
  for (auto& [name, root] : doc["templates"].items()) {
    if (name.empty() || name.size() > 128 || !root.is_object()) {
      error = "the bundle has a malformed template";
      return nullptr;
    }
    lib->AddTemplate(name, root, "bundle:" + name);
  }
  // Every template is built once in a scratch world: unknown types, fields and references
  // show up here, not half-way through creating the real object.
  for (auto& e : lib->Check()) errors.push_back(e);
  if (!errors.empty()) {
    error = "the bundle's content is invalid: " + errors.front();
    return nullptr;
  }
  auto bundle = std::shared_ptr<ContentBundle>(new ContentBundle());
  bundle->library_ = std::move(lib);
  return bundle;
}

std::vector<std::string> ContentBundle::AssetNames() const {
  std::vector<std::string> out;
  if (library_)
    for (const engine::Template* t : library_->AllTemplates()) out.push_back(t->name());
  return out;
}

engine::GameObject* ContentBundle::Instantiate(engine::World& world, const std::string& name, std::string& error) {
  // After Unload there is no library, so every name is reported as missing.
  const engine::Template* tpl = library_ ? library_->FindTemplate(name) : nullptr;
  if (!tpl) {
    error = "the bundle has no asset \"" + name + "\"";
    return nullptr;
  }
  auto& loaded = world.Shared<LoadedBundles>();
  bool known = false;
  // Compares pointers, not content: many objects from one bundle use a single place, while the
  // same data opened twice uses two.
  for (auto& l : loaded.libraries) known |= l == library_;
  if (!known) {
    if (loaded.libraries.size() >= kMaxLoadedPerWorld) {
      error = "too many bundles are loaded";
      return nullptr;
    }
    // Recorded before the object is created, since the object refers to the library's assets and
    // templates. Unload does not free this place.
    loaded.libraries.push_back(library_);
  }
  return library_->InstantiateTemplate(world, *tpl, nullptr, nullptr, nullptr);
}

// Drops only this bundle's share of the library; a world that has instantiated from it keeps its
// own.
void ContentBundle::Unload() { library_.reset(); }

}  // namespace platform::http
