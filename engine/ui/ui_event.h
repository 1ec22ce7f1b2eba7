#pragma once
// A UI element's event: calls bound in content (a MethodEvent) plus listeners added from C++.
// A bound call without a fixed argument receives the event's own value (a slider's value, a
// field's text), converted to the bound method's argument type.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/method_binding.h"
#include "engine/math/value.h"

namespace engine {

/// Runs one bound call, giving `dynamic` (may be null) when the binding carries no argument.
bool InvokeBinding(const MethodBinding& b, const Value* dynamic);

namespace detail {
template <class A> Value ToValue(const A& a) {
  if constexpr (std::is_same_v<A, int>) return Value(static_cast<std::int32_t>(a));
  else return Value(a);
}
}  // namespace detail

template <class... Args> class UiEvent {
  static_assert(sizeof...(Args) <= 1, "UI events carry at most one value");

 public:
  /// Calls bound in content, run first, in order.
  MethodEvent persistent;

  /// Adds a C++ listener; returns its id for RemoveListener.
  int AddListener(std::function<void(Args...)> f) {
    listeners_.emplace_back(++nextId_, std::move(f));
    return nextId_;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  /// Removes the C++ listeners; calls bound in content stay.
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    for (const auto& b : persistent.calls) {
      if constexpr (sizeof...(Args) == 1) {
        Value v = detail::ToValue(args...);
        InvokeBinding(b, &v);
      } else {
        InvokeBinding(b, nullptr);
      }
    }
    // A listener may add or remove listeners while it runs.
    auto copy = listeners_;
    for (const auto& l : copy) l.second(args...);
  }

 private:
  std::vector<std::pair<int, std::function<void(Args...)>>> listeners_;
  int nextId_ = 0;
};

template <class... Args> struct FieldTraits<UiEvent<Args...>> {
  static constexpr FieldKind kind = FieldKind::List;
  static std::string detail() { return "event"; }
  static bool Read(const nlohmann::json& j, UiEvent<Args...>& v, ReferenceResolver& r) {
    return FieldTraits<MethodEvent>::Read(j, v.persistent, r);
  }
  static void Write(const UiEvent<Args...>& v, nlohmann::json& out) { FieldTraits<MethodEvent>::Write(v.persistent, out); }
};

}  // namespace engine
