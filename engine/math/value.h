/*
 * Pairs a variant of plain types with an enum naming what it holds. KindOf reads the kind of a
 * value at run time, while ValueKindOf gives the kind of a C++ type at compile time, and the two
 * agree only as long as the enum and the variant keep the same order.
 */
#pragma once
// A dynamically typed value of the plain types: remote-call arguments, stream entries, method
// arguments. It crosses the wire, so it needs nothing beyond the math types.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

using Value = std::variant<std::monostate, bool, std::int32_t, float, std::string, Vector2, Vector3, Quaternion,
                           std::vector<std::int32_t>, std::vector<float>, std::vector<std::string>, Color>;

// Position matters: std::int32_t is the variant's alternative 2, and Int is 2. A new kind goes at
// the same place in both lists.
enum class ValueKind { None, Bool, Int, Float, String, Vector2, Vector3, Quaternion, IntArray, FloatArray,
                       StringArray, Color };

// A default-constructed Value holds std::monostate at index 0 and so gives None.
inline ValueKind KindOf(const Value& v) { return static_cast<ValueKind>(v.index()); }
const char* ValueKindName(ValueKind k);

// Declared without a body, so a type that has no specialization, such as double, fails to compile.
template <class T> struct ValueKindOf;
template <> struct ValueKindOf<bool> { static constexpr ValueKind kind = ValueKind::Bool; };
template <> struct ValueKindOf<std::int32_t> { static constexpr ValueKind kind = ValueKind::Int; };
template <> struct ValueKindOf<float> { static constexpr ValueKind kind = ValueKind::Float; };
template <> struct ValueKindOf<std::string> { static constexpr ValueKind kind = ValueKind::String; };
template <> struct ValueKindOf<Vector2> { static constexpr ValueKind kind = ValueKind::Vector2; };
template <> struct ValueKindOf<Vector3> { static constexpr ValueKind kind = ValueKind::Vector3; };
template <> struct ValueKindOf<Quaternion> { static constexpr ValueKind kind = ValueKind::Quaternion; };
template <> struct ValueKindOf<std::vector<std::int32_t>> { static constexpr ValueKind kind = ValueKind::IntArray; };
template <> struct ValueKindOf<std::vector<float>> { static constexpr ValueKind kind = ValueKind::FloatArray; };
template <> struct ValueKindOf<std::vector<std::string>> { static constexpr ValueKind kind = ValueKind::StringArray; };
template <> struct ValueKindOf<Color> { static constexpr ValueKind kind = ValueKind::Color; };

}  // namespace engine
