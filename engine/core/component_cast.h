#pragma once
// dynamic_cast of a component, remembered per type. A failing dynamic_cast walks the whole class
// hierarchy comparing type names, and GetComponent asks it of every component of an object, every
// frame; but its answer depends only on the component's most-derived type: the T inside an object
// of one type always sits at the same offset from its Component part, or is never there.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

namespace detail {

/// Open-addressed table from a most-derived type to the offset of the cast's target inside it.
class CastMemo {
 public:
  static constexpr std::ptrdiff_t kAbsent = PTRDIFF_MIN;  // the type holds no such part
  /// The remembered offset for `type`, or false when it was never asked.
  bool Find(const std::type_info* type, std::ptrdiff_t& offset) const {
    if (slots_.empty()) return false;
    for (std::size_t i = Home(type);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& s = slots_[i];
      if (s.type == type) {
        offset = s.offset;
        return true;
      }
      if (!s.type) return false;
    }
  }
  void Remember(const std::type_info* type, std::ptrdiff_t offset);

 private:
  struct Slot {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
  };
  std::size_t Home(const std::type_info* type) const {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) >> 3) * 0x9E3779B97F4A7C15ull >> 40) &
           (slots_.size() - 1);
  }
  std::vector<Slot> slots_;  // a power of two long, never more than half full
  std::size_t used_ = 0;
};

}  // namespace detail

/// dynamic_cast<T*>(c), with the answer for c's type remembered (per thread, no locks).
template <class T> T* ComponentCast(Component* c) {
  if (!c) return nullptr;
  thread_local detail::CastMemo memo;
  const std::type_info* type = &typeid(*c);
  std::ptrdiff_t offset;
  if (!memo.Find(type, offset)) {
    T* t = dynamic_cast<T*>(c);
    offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : detail::CastMemo::kAbsent;
    memo.Remember(type, offset);
  }
  return offset == detail::CastMemo::kAbsent ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
}

}  // namespace engine
