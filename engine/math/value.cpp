/*
 * Gives each value kind a short lowercase name, with "[]" marking arrays; the names are literals,
 * so the pointers stay valid.
 */
#include "engine/math/value.h"

namespace engine {
const char* ValueKindName(ValueKind k) {
  switch (k) {
    case ValueKind::None: return "none";
    case ValueKind::Bool: return "bool";
    case ValueKind::Int: return "int";
    case ValueKind::Float: return "float";
    case ValueKind::String: return "string";
    case ValueKind::Vector2: return "vector2";
    case ValueKind::Vector3: return "vector3";
    case ValueKind::Quaternion: return "quaternion";
    case ValueKind::IntArray: return "int[]";
    case ValueKind::FloatArray: return "float[]";
    case ValueKind::StringArray: return "string[]";
    case ValueKind::Color: return "color";
  }
  // Reached only for a number outside the enum.
  return "?";
}
}  // namespace engine
