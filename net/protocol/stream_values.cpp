#include "net/protocol/stream_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace net::proto {
namespace {

// A bool's value rides in its kind: the engine's kinds take 0-11, a true bool takes this.
constexpr std::uint8_t kTrue = 12;
constexpr std::uint8_t kKinds = 13;
static_assert(std::variant_size_v<engine::Value> <= kTrue, "value kinds must fit beside the true bool");

// A rotation's three smallest components lie within ±1/√2; 15 bits a component, centred so
// that 0 (the identity's) comes back exactly.
constexpr int kRotationSteps = 16383;
constexpr float kRotationRange = 0.70710678f;

struct Out {
  std::vector<std::uint8_t>& b;
  void Byte(std::uint8_t x) { b.push_back(x); }
  void Varint(std::uint64_t x) {
    while (x >= 0x80) {
      b.push_back(static_cast<std::uint8_t>(x | 0x80));
      x >>= 7;
    }
    b.push_back(static_cast<std::uint8_t>(x));
  }
  void Int(std::int32_t x) {
    Varint((static_cast<std::uint32_t>(x) << 1) ^ static_cast<std::uint32_t>(x >> 31));
  }
  void Float(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void Floats(const float* f, int n) {
    for (int i = 0; i < n; ++i) Float(f[i]);
  }
  void String(const std::string& s) {
    Varint(s.size());
    b.insert(b.end(), s.begin(), s.end());
  }
  void Rotation(engine::Quaternion q);
};

struct In {
  const std::uint8_t* p;
  const std::uint8_t* end;
  std::size_t maxString, maxItems;
  bool Byte(std::uint8_t& x) {
    if (p >= end) return false;
    x = *p++;
    return true;
  }
  bool Varint(std::uint64_t& x) {
    x = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      std::uint8_t c;
      if (!Byte(c)) return false;
      x |= static_cast<std::uint64_t>(c & 0x7F) << shift;
      if (!(c & 0x80)) return true;
    }
    return false;
  }
  bool Int(std::int32_t& x) {
    std::uint64_t u;
    if (!Varint(u) || u > 0xFFFFFFFFull) return false;
    auto v = static_cast<std::uint32_t>(u);
    x = static_cast<std::int32_t>((v >> 1) ^ (0u - (v & 1)));
    return true;
  }
  // A NaN or an infinity in a position or a timer poisons whatever uses it.
  bool Float(float& f) {
    if (end - p < 4) return false;
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    p += 4;
    std::memcpy(&f, &u, 4);
    return std::isfinite(f);
  }
  bool Floats(float* f, int n) {
    for (int i = 0; i < n; ++i)
      if (!Float(f[i])) return false;
    return true;
  }
  bool Count(std::size_t& n, std::size_t cap) {
    std::uint64_t u;
    if (!Varint(u) || u > cap) return false;
    n = static_cast<std::size_t>(u);
    return true;
  }
  bool String(std::string& s) {
    std::size_t n;
    if (!Count(n, maxString) || static_cast<std::size_t>(end - p) < n) return false;
    s.assign(reinterpret_cast<const char*>(p), n);
    p += n;
    return true;
  }
  bool Rotation(engine::Quaternion& q);
  bool Value(std::uint8_t kind, engine::Value& v);
};

void Out::Rotation(engine::Quaternion q) {
  float c[4] = {q.x, q.y, q.z, q.w};
  float len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
  if (!std::isfinite(len) || len < 1e-6f) {
    c[0] = c[1] = c[2] = 0;
    c[3] = len = 1;
  }
  int big = 0;
  for (int i = 1; i < 4; ++i)
    if (std::fabs(c[i]) > std::fabs(c[big])) big = i;
  // q and -q are one rotation: the largest is sent as positive and left out.
  float sign = c[big] < 0 ? -1.f : 1.f;
  std::uint64_t bits = static_cast<std::uint64_t>(big);
  for (int i = 0, k = 0; i < 4; ++i) {
    if (i == big) continue;
    float x = std::clamp(sign * c[i] / len / kRotationRange, -1.f, 1.f);
    auto step = static_cast<std::uint64_t>(std::lround(x * kRotationSteps) + kRotationSteps);
    bits |= step << (2 + 15 * k++);
  }
  for (int i = 0; i < 6; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

bool In::Rotation(engine::Quaternion& q) {
  if (end - p < 6) return false;
  std::uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  p += 6;
  int big = static_cast<int>(bits & 3);
  float c[4];
  float sum = 0;
  for (int i = 0, k = 0; i < 4; ++i) {
    if (i == big) continue;
    auto step = static_cast<int>((bits >> (2 + 15 * k++)) & 0x7FFF);
    if (step > 2 * kRotationSteps) return false;
    c[i] = static_cast<float>(step - kRotationSteps) / kRotationSteps * kRotationRange;
    sum += c[i] * c[i];
  }
  c[big] = std::sqrt(std::max(0.f, 1.f - sum));
  q = {c[0], c[1], c[2], c[3]};
  return true;
}

bool In::Value(std::uint8_t kind, engine::Value& v) {
  using engine::ValueKind;
  if (kind == kTrue) {
    v = true;
    return true;
  }
  switch (static_cast<ValueKind>(kind)) {
    case ValueKind::None: v = std::monostate{}; return true;
    case ValueKind::Bool: v = false; return true;
    case ValueKind::Int: { std::int32_t x; if (!Int(x)) return false; v = x; return true; }
    case ValueKind::Float: { float x; if (!Float(x)) return false; v = x; return true; }
    case ValueKind::String: { std::string s; if (!String(s)) return false; v = std::move(s); return true; }
    case ValueKind::Vector2: { engine::Vector2 x; if (!Floats(&x.x, 2)) return false; v = x; return true; }
    case ValueKind::Vector3: { engine::Vector3 x; if (!Floats(&x.x, 3)) return false; v = x; return true; }
    case ValueKind::Quaternion: { engine::Quaternion x; if (!Rotation(x)) return false; v = x; return true; }
    case ValueKind::Color: { engine::Color x; if (!Floats(&x.r, 4)) return false; v = x; return true; }
    case ValueKind::IntArray: {
      std::size_t n;
      if (!Count(n, maxItems)) return false;
      std::vector<std::int32_t> a(n);
      for (auto& x : a)
        if (!Int(x)) return false;
      v = std::move(a);
      return true;
    }
    case ValueKind::FloatArray: {
      std::size_t n;
      if (!Count(n, maxItems) || static_cast<std::size_t>(end - p) < 4 * n) return false;
      std::vector<float> a(n);
      if (!Floats(a.data(), static_cast<int>(n))) return false;
      v = std::move(a);
      return true;
    }
    case ValueKind::StringArray: {
      std::size_t n;
      if (!Count(n, maxItems)) return false;
      std::vector<std::string> a;
      a.reserve(std::min<std::size_t>(n, static_cast<std::size_t>(end - p)));
      for (std::size_t i = 0; i < n; ++i)
        if (!String(a.emplace_back())) return false;
      v = std::move(a);
      return true;
    }
  }
  return false;
}

std::uint8_t KindCode(const engine::Value& v) {
  if (const bool* b = std::get_if<bool>(&v); b && *b) return kTrue;
  return static_cast<std::uint8_t>(v.index());
}

}  // namespace

engine::Quaternion QuantisedRotation(engine::Quaternion q) {
  std::vector<std::uint8_t> b;
  Out{b}.Rotation(q);
  In in{b.data(), b.data() + b.size(), 0, 0};
  engine::Quaternion r;
  in.Rotation(r);
  return r;
}

void PackStreamValues(const std::vector<engine::Value>& values, std::vector<std::uint8_t>& out) {
  Out o{out};
  o.Varint(values.size());
  for (std::size_t i = 0; i < values.size(); i += 2)
    o.Byte(static_cast<std::uint8_t>(KindCode(values[i]) | (i + 1 < values.size() ? KindCode(values[i + 1]) << 4 : 0)));
  for (const engine::Value& v : values)
    std::visit([&](const auto& x) {
      using X = std::decay_t<decltype(x)>;
      if constexpr (std::is_same_v<X, std::int32_t>) o.Int(x);
      else if constexpr (std::is_same_v<X, float>) o.Float(x);
      else if constexpr (std::is_same_v<X, std::string>) o.String(x);
      else if constexpr (std::is_same_v<X, engine::Vector2>) o.Floats(&x.x, 2);
      else if constexpr (std::is_same_v<X, engine::Vector3>) o.Floats(&x.x, 3);
      else if constexpr (std::is_same_v<X, engine::Quaternion>) o.Rotation(x);
      else if constexpr (std::is_same_v<X, engine::Color>) o.Floats(&x.r, 4);
      else if constexpr (std::is_same_v<X, std::vector<std::int32_t>>) {
        o.Varint(x.size());
        for (std::int32_t i : x) o.Int(i);
      } else if constexpr (std::is_same_v<X, std::vector<float>>) {
        o.Varint(x.size());
        o.Floats(x.data(), static_cast<int>(x.size()));
      } else if constexpr (std::is_same_v<X, std::vector<std::string>>) {
        o.Varint(x.size());
        for (const std::string& s : x) o.String(s);
      }
      // None and bools have no payload.
    }, v);
}

bool UnpackStreamValues(const std::uint8_t* data, std::size_t size, std::size_t maxValues, std::size_t maxStringBytes,
                        std::size_t maxArrayItems, std::vector<engine::Value>& values) {
  In in{data, data + size, maxStringBytes, maxArrayItems};
  std::size_t n;
  if (!in.Count(n, maxValues)) return false;
  const std::uint8_t* kinds = in.p;
  if (static_cast<std::size_t>(in.end - in.p) < (n + 1) / 2) return false;
  in.p += (n + 1) / 2;
  values.clear();
  values.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto kind = static_cast<std::uint8_t>((kinds[i / 2] >> (4 * (i % 2))) & 0x0F);
    if (kind >= kKinds || !in.Value(kind, values[i])) return false;
  }
  // The unused half of an odd count's last byte is zero, and nothing follows the last value.
  if (n % 2 && (kinds[n / 2] >> 4)) return false;
  return in.p == in.end;
}

}  // namespace net::proto
