#pragma once
// `expect JSON-POINTER OP VALUE`: one check against a dump.
#include <string>

#include "apps/lanterns/lib/dump.h"

namespace lanterns {

/// The tolerance of `~` when the script gives none.
inline constexpr double kDefaultTolerance = 0.01;

struct ExpectResult {
  bool ok = false;
  /// What the pointer found, as JSON text ("(missing)" when nothing is there).
  std::string saw;
  /// Why the check could not be made (bad value, operator not fit for the types), if so.
  std::string problem;
};

/// Checks `dump` at `pointer` with `op` (==, !=, <, >, ~) against `valueText`. The value is
/// read as JSON when it parses (3, "x", [1,2], true) and as a plain string otherwise; "$/pointer"
/// is the value at that pointer in the same dump (two objects' positions, say). For `~`
/// a trailing number after the value is the tolerance: numbers match when they differ by at
/// most it, arrays of numbers when the distance between them is at most it.
ExpectResult Expect(const Json& dump, const std::string& pointer, const std::string& op,
                    const std::string& valueText);

}  // namespace lanterns
