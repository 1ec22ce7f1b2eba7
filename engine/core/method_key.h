#pragma once
// A method's identity as a value: MethodKey<&Door::Open>() is one address per member function,
// the same in every file, so the registry can find a method's registered name (and, for a
// remote call, who may make it) from the method itself rather than from a string.
#include <type_traits>

namespace engine {

class Component;

namespace detail {
template <auto M> struct MethodTag {
  static constexpr char tag = 0;
};
}  // namespace detail

template <auto M> constexpr const void* MethodKey() { return &detail::MethodTag<M>::tag; }

/// A method a delayed call can name: a component's, taking nothing.
template <class M> struct InvokableMethod : std::false_type {};
template <class C, class R> struct InvokableMethod<R (C::*)()> : std::bool_constant<std::is_base_of_v<Component, C>> {};

}  // namespace engine
