/*
 * Evaluates one check against a JSON dump: the pointer picks the seen value, the text becomes the
 * wanted value, and the operator compares the two. A pointer that is malformed or finds nothing
 * ends the check before the operator is looked at, so even != fails on a missing value. Only ~
 * splits a tolerance off the text, and does so before the value is read.
 */
#include "apps/lanterns/lib/expect.h"

#include <cmath>

#include "apps/lanterns/lib/script.h"

namespace lanterns {

namespace {

// With exceptions turned off a failed parse yields a discarded value, so School comes back as a
// string while 12 becomes a number. To compare with the string "12" the text must carry the JSON
// quotes.
Json ReadValue(const std::string& text) {
  Json v = Json::parse(text, nullptr, false);
  if (v.is_discarded()) return text;
  return v;
}

/// The value a check compares with: "$/pointer" is another value of the same dump (missing: false
/// with `problem` set); anything else is read by ReadValue.
bool WantedValue(const Json& dump, const std::string& text, Json& want, std::string& problem) {
  if (text.size() < 2 || text[0] != '$' || text[1] != '/') {
    want = ReadValue(text);
    return true;
  }
  try {
    // Dropping the $ leaves the slash that a JSON pointer has to start with.
    Json::json_pointer p(text.substr(1));
    if (dump.contains(p)) {
      want = dump.at(p);
      return true;
    }
    problem = text + " is not in the dump";
  } catch (const std::exception& e) {
    problem = std::string("bad pointer: ") + e.what();
  }
  return false;
}

/// Splits "VALUE TOL" when the last word is a number and what comes before it is a value.
void SplitTolerance(const std::string& text, std::string& value, double& tol) {
  value = text;
  tol = kDefaultTolerance;
  std::size_t cut = text.find_last_of(" \t");
  if (cut == std::string::npos) return;
  double t = 0;
  // "[1,2] 0.5" gives the head "[1,2]" and the tolerance 0.5. When only blanks precede the last
  // word the search finds nothing, npos + 1 wraps to 0, and the empty head leaves the text whole.
  std::string head = text.substr(0, text.find_last_not_of(" \t", cut) + 1);
  if (!head.empty() && ParseNumber(text.substr(cut + 1), t) && t >= 0) {
    value = head;
    tol = t;
  }
}

bool AllNumbers(const Json& j) {
  if (!j.is_array() || j.empty()) return false;
  for (const auto& e : j)
    if (!e.is_number()) return false;
  return true;
}

}  // namespace

ExpectResult Expect(const Json& dump, const std::string& pointer, const std::string& op,
                    const std::string& valueText) {
  ExpectResult r;
  const Json* seen = nullptr;
  try {
    Json::json_pointer p(pointer);
    if (dump.contains(p)) seen = &dump.at(p);
  } catch (const std::exception& e) {
    r.saw = "(missing)";
    r.problem = std::string("bad pointer: ") + e.what();
    return r;
  }
  r.saw = seen ? seen->dump() : "(missing)";
  if (!seen) return r;

  if (op == "~") {
    std::string valuePart;
    double tol = 0;
    SplitTolerance(valueText, valuePart, tol);
    Json want;
    if (!WantedValue(dump, valuePart, want, r.problem)) return r;
    if (seen->is_number() && want.is_number()) {
      r.ok = std::fabs(seen->get<double>() - want.get<double>()) <= tol;
    } else if (AllNumbers(*seen) && AllNumbers(want) && seen->size() == want.size()) {
      double sum = 0;
      // The tolerance bounds the length of the whole difference, not each element: offsets of 3
      // and 4 make a distance of 5.
      for (std::size_t i = 0; i < want.size(); ++i) {
        double d = (*seen)[i].get<double>() - want[i].get<double>();
        sum += d * d;
      }
      r.ok = std::sqrt(sum) <= tol;
    } else {
      r.problem = "~ compares numbers or arrays of numbers of the same length";
    }
    return r;
  }
  Json want;
  if (!WantedValue(dump, valueText, want, r.problem)) return r;
  if (op == "==") {
    r.ok = *seen == want;
  } else if (op == "!=") {
    r.ok = *seen != want;
  } else if (op == "<" || op == ">") {
    if (seen->is_number() && want.is_number()) {
      double a = seen->get<double>(), b = want.get<double>();
      r.ok = op == "<" ? a < b : a > b;
    } else if (seen->is_string() && want.is_string()) {
      // Strings compare by their characters, so "10" is less than "9".
      r.ok = op == "<" ? *seen < want : *seen > want;
    } else {
      r.problem = op + " compares two numbers or two strings";
    }
  } else {
    r.problem = "unknown operator " + op;
  }
  return r;
}

}  // namespace lanterns
