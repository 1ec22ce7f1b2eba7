/*
 * Parameter values live outside the asset, in a per-world table keyed by mixer id and then
 * parameter name, which is why even the setters are const. Each call that touches a value first
 * checks the name against the exposed list. Only values that were set are stored, so a read looks
 * there first and otherwise falls back to the asset's default.
 */
#include "engine/media/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace engine {

bool AudioMixer::IsExposed(const std::string& name) const {
  return std::find(parameters.begin(), parameters.end(), name) != parameters.end();
}

float AudioMixer::DefaultOf(const std::string& name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i] == name) return i < defaults.size() ? defaults[i] : 0.f;
  return 0.f;
}

bool AudioMixer::SetFloat(World& world, const std::string& name, float value) const {
  if (!IsExposed(name)) {
    world.log().Warning("AudioMixer \"" + id() + "\": no exposed parameter \"" + name + "\"");
    return false;
  }
  // NaN and infinity are refused before the table is touched, so the previous value stays; unlike
  // an unknown name, this logs nothing.
  if (!std::isfinite(value)) return false;
  world.Shared<AudioMixerValues>().values[id()][name] = value;
  return true;
}

bool AudioMixer::GetFloat(World& world, const std::string& name, float& value) const {
  if (!IsExposed(name)) return false;
  const auto& all = world.Shared<AudioMixerValues>().values;
  auto m = all.find(id());
  if (m != all.end())
    if (auto p = m->second.find(name); p != m->second.end()) {
      value = p->second;
      return true;
    }
  value = DefaultOf(name);
  return true;
}

bool AudioMixer::ClearFloat(World& world, const std::string& name) const {
  if (!IsExposed(name)) return false;
  auto& all = world.Shared<AudioMixerValues>().values;
  // Erasing the entry instead of storing the default makes later reads fall through to DefaultOf.
  // Clearing a parameter that was never set still returns true.
  if (auto m = all.find(id()); m != all.end()) m->second.erase(name);
  return true;
}

void AudioMixer::Register(TypeBuilder<AudioMixer>& t) {
  t.field<&AudioMixer::parameters>("parameters").field<&AudioMixer::defaults>("defaults");
}

}  // namespace engine
