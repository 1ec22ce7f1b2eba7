#pragma once
// A mixer: a content asset naming its exposed float parameters and their defaults. The
// values themselves are per world (assets are shared read-only by every world).
#include <map>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/reflection.h"

namespace engine {

class World;

/// Values of every mixer's parameters in one world, by mixer id then parameter name.
struct AudioMixerValues {
  std::map<std::string, std::map<std::string, float>> values;
};

class AudioMixer : public Asset {
 public:
  /// Exposed parameter names and their starting values (parallel lists; missing defaults are 0).
  std::vector<std::string> parameters;
  std::vector<float> defaults;

  /// Sets an exposed parameter in `world`; false (nothing set) for a name not exposed or a
  /// value that is not finite.
  bool SetFloat(World& world, const std::string& name, float value) const;
  /// Reads an exposed parameter; false for a name not exposed.
  bool GetFloat(World& world, const std::string& name, float& value) const;
  /// Clears a parameter back to its default.
  bool ClearFloat(World& world, const std::string& name) const;
  bool IsExposed(const std::string& name) const;

  static void Register(TypeBuilder<AudioMixer>& t);

 private:
  float DefaultOf(const std::string& name) const;
};

}  // namespace engine
