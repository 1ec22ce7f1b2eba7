#pragma once
// How a field's C++ type maps to content JSON, and the builder each type's Register uses:
//   static void Register(TypeBuilder<Door>& t) {
//     t.field<&Door::speed>("speed").method<&Door::Open>("Open").rpc<&Door::OpenDoorRPC>("OpenDoorRPC", RpcCaller::Anyone);
//   }
#include <array>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/template_ref.h"

// Field codecs only pass JSON values by reference here; the code that looks inside them lives
// in field_codecs.cpp, so a component's file never compiles the JSON library.
namespace engine {

/// Enum names for content: LANTERNS_ENUM(Colour, "Red", "Green") in the enum's header.
template <class E> struct EnumNames {
  static constexpr bool known = false;
};
#define LANTERNS_ENUM(E, ...)                                                       \
  template <> struct engine::EnumNames<E> {                                         \
    static constexpr bool known = true;                                             \
    static constexpr std::array names{__VA_ARGS__};                                 \
  }

/// How a field's C++ type reads from and writes to content JSON:
///   static bool Read(const nlohmann::json& j, F& v, ReferenceResolver& r);  // false: wrong shape
///   static void Write(const F& v, nlohmann::json& out);
template <class T, class = void> struct FieldTraits;

namespace detail {
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsHandle : std::false_type {};
template <class T> struct IsHandle<Handle<T>> : std::true_type { using type = T; };

/// An enum by name (or by index); `index` is set only on success.
bool ReadEnum(const nlohmann::json& j, int& index, const char* const* names, std::size_t count);
void WriteEnum(int index, const char* const* names, std::size_t count, nlohmann::json& out);
/// A JSON array: `resize` once with its length, then `item` for each element (false stops).
bool ReadEach(const nlohmann::json& j, const std::function<void(std::size_t)>& resize,
              const std::function<bool(std::size_t, const nlohmann::json&)>& item);
/// Makes `out` an array of `count` elements written by `item`.
void WriteEach(std::size_t count, const std::function<void(std::size_t, nlohmann::json&)>& item, nlohmann::json& out);
/// {"ref": id} naming a component (`cast` checks its type) or an object (`find` picks one of
/// its components); `c` keeps its value when the reference is broken (logged through `r`).
bool ReadComponentRef(const nlohmann::json& j, ReferenceResolver& r, Component*& c, Component* (*cast)(Component*),
                      Component* (*find)(GameObject&));
/// The component's object's name, or null.
void WriteComponentRef(const Component* c, nlohmann::json& out);
/// An asset id; `cast` checks its type. `a` keeps its value when the id is unknown (logged).
bool ReadAssetRef(const nlohmann::json& j, ReferenceResolver& r, const Asset*& a, const Asset* (*cast)(const Asset*));
/// The asset's id, or null.
void WriteAssetRef(const Asset* a, nlohmann::json& out);
}  // namespace detail

#define LANTERNS_PLAIN_FIELD(T, K)                                        \
  template <> struct FieldTraits<T> {                                     \
    static constexpr FieldKind kind = FieldKind::K;                       \
    static std::string detail() { return ""; }                            \
    static bool Read(const nlohmann::json& j, T& v, ReferenceResolver&);  \
    static void Write(const T& v, nlohmann::json& out);                   \
  }
/// Booleans also read 0 and 1; whole floats read as ints (2.7 is a mistake, not 2).
LANTERNS_PLAIN_FIELD(bool, Bool);
LANTERNS_PLAIN_FIELD(int, Int);
LANTERNS_PLAIN_FIELD(float, Float);
LANTERNS_PLAIN_FIELD(std::string, String);
/// Vectors read as [x, y] and [x, y, z].
LANTERNS_PLAIN_FIELD(Vector2, Vector2);
LANTERNS_PLAIN_FIELD(Vector3, Vector3);
/// Quaternions read as [x, y, z, w] or as Euler degrees [x, y, z]; they write as Euler degrees.
LANTERNS_PLAIN_FIELD(Quaternion, Quaternion);
/// Colours read as [r, g, b] or [r, g, b, a].
LANTERNS_PLAIN_FIELD(Color, Color);
#undef LANTERNS_PLAIN_FIELD

template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static_assert(EnumNames<E>::known, "register the enum's names with LANTERNS_ENUM");
  static constexpr FieldKind kind = FieldKind::Enum;
  static std::string detail() {
    std::string s;
    for (auto n : EnumNames<E>::names) s += (s.empty() ? "" : "|") + std::string(n);
    return s;
  }
  static bool Read(const nlohmann::json& j, E& v, ReferenceResolver&) {
    int i = 0;
    if (!detail::ReadEnum(j, i, EnumNames<E>::names.data(), EnumNames<E>::names.size())) return false;
    v = static_cast<E>(i);
    return true;
  }
  static void Write(E v, nlohmann::json& out) {
    detail::WriteEnum(static_cast<int>(v), EnumNames<E>::names.data(), EnumNames<E>::names.size(), out);
  }
};
template <class T> struct FieldTraits<std::vector<T>> {
  static constexpr FieldKind kind = FieldKind::List;
  static std::string detail() { return std::to_string(static_cast<int>(FieldTraits<T>::kind)); }
  /// All or nothing: the field keeps its list when an element is wrong.
  static bool Read(const nlohmann::json& j, std::vector<T>& v, ReferenceResolver& r) {
    std::vector<T> out;
    bool ok = detail::ReadEach(
        j, [&](std::size_t n) { out.resize(n); },
        [&](std::size_t i, const nlohmann::json& e) {
          T item{};
          if (!FieldTraits<T>::Read(e, item, r)) return false;
          out[i] = std::move(item);
          return true;
        });
    if (ok) v = std::move(out);
    return ok;
  }
  static void Write(const std::vector<T>& v, nlohmann::json& out) {
    detail::WriteEach(v.size(), [&](std::size_t i, nlohmann::json& e) { FieldTraits<T>::Write(v[i], e); }, out);
  }
};
/// Object references: {"ref": id} (null for none).
template <> struct FieldTraits<Handle<GameObject>> {
  static constexpr FieldKind kind = FieldKind::ObjectRef;
  static std::string detail() { return "GameObject"; }
  static bool Read(const nlohmann::json& j, Handle<GameObject>& v, ReferenceResolver& r);
  static void Write(const Handle<GameObject>& v, nlohmann::json& out);
};
/// Component references: {"ref": componentId} or {"ref": objectId} (its first T).
template <class T> struct FieldTraits<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr FieldKind kind = FieldKind::ComponentRef;
  static std::string detail() { return typeid(T).name(); }
  static bool Read(const nlohmann::json& j, Handle<T>& v, ReferenceResolver& r) {
    Component* c = v.get();
    if (!detail::ReadComponentRef(j, r, c, &Cast, &Find)) return false;
    v = static_cast<T*>(c);
    return true;
  }
  static void Write(const Handle<T>& v, nlohmann::json& out) { detail::WriteComponentRef(v.get(), out); }

 private:
  static Component* Cast(Component* c) { return dynamic_cast<T*>(c); }
  static Component* Find(GameObject& o) { return o.GetComponent<T>(); }
};
template <> struct FieldTraits<TemplateRef> {
  static constexpr FieldKind kind = FieldKind::TemplateRef;
  static std::string detail() { return "template"; }
  static bool Read(const nlohmann::json& j, TemplateRef& v, ReferenceResolver& r);
  static void Write(const TemplateRef& v, nlohmann::json& out);
};
/// Asset references by id: "KeyRed".
template <class T> struct FieldTraits<const T*, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static constexpr FieldKind kind = FieldKind::AssetRef;
  static std::string detail() { return typeid(T).name(); }
  static bool Read(const nlohmann::json& j, const T*& v, ReferenceResolver& r) {
    const Asset* a = v;
    if (!detail::ReadAssetRef(j, r, a, &Cast)) return false;
    v = static_cast<const T*>(a);
    return true;
  }
  static void Write(const T* v, nlohmann::json& out) { detail::WriteAssetRef(v, out); }

 private:
  static const Asset* Cast(const Asset* a) { return dynamic_cast<const T*>(a); }
};

namespace detail {
template <class M> struct MemberTraits;
template <class C, class F> struct MemberTraits<F C::*> {
  using Class = C;
  using Type = F;
};
template <class M> struct MethodTraits;
template <class C, class R, class... A> struct MethodTraits<R (C::*)(A...)> {
  using Class = C;
  using Args = std::tuple<A...>;
};

template <class A> constexpr MethodArg MethodArgOf() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, int>) return MethodArg::Int;
  else if constexpr (std::is_same_v<D, float>) return MethodArg::Float;
  else if constexpr (std::is_same_v<D, std::string>) return MethodArg::String;
  else if constexpr (std::is_same_v<D, bool>) return MethodArg::Bool;
  else if constexpr (std::is_same_v<D, GameObject*>) return MethodArg::Object;
  else static_assert(sizeof(A) == 0, "a method callable by name takes int, float, string, bool or GameObject*");
}

template <class A> bool FromValue(const Value& v, std::decay_t<A>& out) {
  using D = std::decay_t<A>;
  if (auto* p = std::get_if<D>(&v)) { out = *p; return true; }
  return false;
}

/// A bound call's argument: as FromValue, but numbers cross between int and float, since
/// content writes 2 for 2.0 (a fractional number does not become an int).
template <class D> bool ArgFromValue(const Value& v, D& out) {
  if (auto* p = std::get_if<D>(&v)) { out = *p; return true; }
  if constexpr (std::is_same_v<D, float>) {
    if (auto* i = std::get_if<std::int32_t>(&v)) { out = static_cast<float>(*i); return true; }
  } else if constexpr (std::is_same_v<D, std::int32_t>) {
    if (auto* f = std::get_if<float>(&v); f && *f == static_cast<float>(static_cast<std::int64_t>(*f)) &&
                                          *f >= -2147483648.f && *f < 2147483648.f) {
      out = static_cast<std::int32_t>(*f);
      return true;
    }
  }
  return false;
}
}  // namespace detail

template <class T> class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// Inherit the fields and methods of a registered base type.
  template <class B> TypeBuilder& base() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo* b = TypeRegistry::Global().template Of<B>();
    if (!b) throw std::logic_error(info_.name + ": base type is not registered yet");
    info_.base = b;
    return *this;
  }

  template <auto M> TypeBuilder& field(const char* name, unsigned flags = kDefault) {
    using MT = detail::MemberTraits<decltype(M)>;
    using C = typename MT::Class;
    using F = typename MT::Type;
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    CheckFree(name, "field");
    FieldInfo f;
    f.name = name;
    f.kind = FieldTraits<F>::kind;
    f.detail = FieldTraits<F>::detail();
    f.flags = flags;
    f.read = [](Object& o, const nlohmann::json& j, ReferenceResolver& r) {
      return FieldTraits<F>::Read(j, dynamic_cast<C&>(o).*M, r);
    };
    f.write = [](const Object& o, nlohmann::json& out) { FieldTraits<F>::Write(dynamic_cast<const C&>(o).*M, out); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  /// A field read and written through accessors (content and dumps only).
  template <class F, class Get, class Set>
  TypeBuilder& property(const char* name, Get get, Set set, unsigned flags = kDefault) {
    CheckFree(name, "field");
    FieldInfo f;
    f.name = name;
    f.kind = FieldTraits<F>::kind;
    f.detail = FieldTraits<F>::detail();
    f.flags = flags;
    f.read = [set](Object& o, const nlohmann::json& j, ReferenceResolver& r) {
      F v{};
      if (!FieldTraits<F>::Read(j, v, r)) return false;
      set(dynamic_cast<T&>(o), v);
      return true;
    };
    f.write = [get](const Object& o, nlohmann::json& out) { FieldTraits<F>::Write(get(dynamic_cast<const T&>(o)), out); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  template <auto M> TypeBuilder& method(const char* name) {
    using MT = detail::MethodTraits<decltype(M)>;
    using C = typename MT::Class;
    using Args = typename MT::Args;
    CheckFree(name, "method");
    MethodInfo m;
    m.name = name;
    m.key = MethodKey<M>();
    if constexpr (std::tuple_size_v<Args> == 0) {
      m.arg = MethodArg::None;
      m.call = [](Object& o, const MethodCall&) { (dynamic_cast<C&>(o).*M)(); };
    } else {
      static_assert(std::tuple_size_v<Args> == 1, "methods callable by name take at most one argument");
      using A = std::tuple_element_t<0, Args>;
      m.arg = detail::MethodArgOf<A>();
      m.call = [](Object& o, const MethodCall& call) {
        using D = std::decay_t<A>;
        if constexpr (std::is_same_v<D, GameObject*>) {
          (dynamic_cast<C&>(o).*M)(call.object);
        } else {
          D v{};
          detail::ArgFromValue<D>(call.value, v);
          (dynamic_cast<C&>(o).*M)(v);
        }
      };
    }
    info_.methods.push_back(std::move(m));
    return *this;
  }

  /// A remote-callable method. Its last parameter may be `const RpcInfo&`.
  template <auto M> TypeBuilder& rpc(const char* name, RpcCaller caller) {
    using MT = detail::MethodTraits<decltype(M)>;
    using C = typename MT::Class;
    using Args = typename MT::Args;
    CheckFree(name, "remote call");
    RpcMethodInfo r;
    r.name = name;
    r.key = MethodKey<M>();
    r.caller = caller;
    constexpr std::size_t n = std::tuple_size_v<Args>;
    constexpr bool withInfo = [] {
      if constexpr (n == 0) return false;
      else return std::is_same_v<std::decay_t<std::tuple_element_t<n - 1, Args>>, RpcInfo>;
    }();
    constexpr std::size_t nv = withInfo ? n - 1 : n;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      r.args = {ValueKindOf<std::decay_t<std::tuple_element_t<I, Args>>>::kind...};
      r.call = [](Object& o, const std::vector<Value>& args, const RpcInfo& info) {
        if (args.size() != nv) return false;
        std::tuple<std::decay_t<std::tuple_element_t<I, Args>>...> vals;
        bool ok = (detail::FromValue<std::tuple_element_t<I, Args>>(args[I], std::get<I>(vals)) && ...);
        if (!ok) return false;
        if constexpr (withInfo)
          (dynamic_cast<C&>(o).*M)(std::get<I>(vals)..., info);
        else
          (dynamic_cast<C&>(o).*M)(std::get<I>(vals)...);
        (void)info;
        return true;
      };
    }(std::make_index_sequence<nv>{});
    info_.rpcs.push_back(std::move(r));
    return *this;
  }

 private:
  void CheckFree(const char* name, const char* what) {
    bool taken = false;
    for (auto& f : info_.fields) taken |= f.name == name;
    for (auto& m : info_.methods) taken |= m.name == name;
    for (auto& r : info_.rpcs) taken |= r.name == name;
    if (taken) throw std::logic_error(info_.name + ": duplicate " + what + " \"" + name + "\"");
  }
  TypeInfo& info_;
};

template <class T> const TypeInfo& TypeRegistry::Add(const std::string& name) {
  TypeInfo& info = AddRaw(name, std::type_index(typeid(T)));
  if constexpr (std::is_base_of_v<Component, T>) {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info.createComponent = [] { return std::make_unique<T>(); };
    // A callback T (or a base between) declares names that class; otherwise it is Component's.
    using Plain = void (Component::*)(Collider&);
    info.hearsTriggers = !std::is_same_v<decltype(&T::OnTriggerEnter), Plain> ||
                         !std::is_same_v<decltype(&T::OnTriggerStay), Plain> ||
                         !std::is_same_v<decltype(&T::OnTriggerExit), Plain>;
  } else {
    static_assert(std::is_base_of_v<Asset, T>, "registered types are components or assets");
    info.isAsset = true;
    if constexpr (!std::is_abstract_v<T>) info.createAsset = [] { return std::make_unique<T>(); };
  }
  TypeBuilder<T> b(info);
  if constexpr (requires { T::Register(b); }) T::Register(b);
  return info;
}

template <class T, class F> const TypeInfo& TypeRegistry::Add(const std::string& name, F&& registerFields) {
  const TypeInfo& info = Add<T>(name);
  TypeBuilder<T> b(const_cast<TypeInfo&>(info));
  registerFields(b);
  return info;
}

}  // namespace engine
