#pragma once
// The compact form of a state stream's values. Streams are most of what a room sends, ten
// times a second for every view, so their values travel as one byte string: a kind per value
// in half a byte (a bool's value is its kind), then the payloads back to back with no framing:
// integers as zig-zag varints, floats as four bytes, rotations as their three smallest
// components in 15 bits each (about 0.003 degrees).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/value.h"

namespace net::proto {

/// Appends the values' compact form to `out`.
void PackStreamValues(const std::vector<engine::Value>& values, std::vector<std::uint8_t>& out);
/// Reads them back into `values`. False for anything but a well-formed string within the
/// limits (values, string bytes, array items): a bad one is refused whole, never trusted.
bool UnpackStreamValues(const std::uint8_t* data, std::size_t size, std::size_t maxValues, std::size_t maxStringBytes,
                        std::size_t maxArrayItems, std::vector<engine::Value>& values);

/// A rotation as it comes back from its 6-byte form: the receiver sees exactly this.
engine::Quaternion QuantisedRotation(engine::Quaternion q);

}  // namespace net::proto
