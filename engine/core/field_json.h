#pragma once
// The JSON side of field reflection, for the code that reads content and writes dumps (and the
// codecs of record-like fields). Components include reflection.h, which needs no JSON library.
#include <nlohmann/json.hpp>

#include "engine/core/reflection.h"

namespace engine {

/// A field's current value as JSON.
inline nlohmann::json WriteField(const FieldInfo& field, const Object& o) {
  nlohmann::json out;
  field.write(o, out);
  return out;
}

namespace detail {
/// `n` numbers from a JSON array of exactly `n` numbers; false (and `out` partly written) otherwise.
bool ReadFloats(const nlohmann::json& j, float* out, std::size_t n);
}  // namespace detail

}  // namespace engine
