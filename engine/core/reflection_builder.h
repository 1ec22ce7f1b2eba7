#pragma once
// How a field's C++ type maps to content JSON, and the builder each type's Register uses:
//   static void Register(TypeBuilder<Door>& t) {
//     t.field<&Door::speed>("speed").method<&Door::Open>("Open").rpc<&Door::OpenDoorRPC>("OpenDoorRPC", RpcCaller::Anyone);
//   }
#include <array>
#include <stdexcept>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/template_ref.h"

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

template <class T, class = void> struct FieldTraits;

namespace detail {
inline bool ReadFloats(const nlohmann::json& j, float* out, std::size_t n) {
  if (j.is_array() && j.size() == n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!j[i].is_number()) return false;
      out[i] = j[i].get<float>();
    }
    return true;
  }
  return false;
}
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsHandle : std::false_type {};
template <class T> struct IsHandle<Handle<T>> : std::true_type { using type = T; };
}  // namespace detail

template <> struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static std::string detail() { return ""; }
  static bool Read(const nlohmann::json& j, bool& v, ReferenceResolver&) {
    if (j.is_boolean()) { v = j.get<bool>(); return true; }
    if (j.is_number_integer()) { v = j.get<int>() != 0; return true; }
    return false;
  }
  static nlohmann::json Write(bool v) { return v; }
};
template <> struct FieldTraits<int> {
  static constexpr FieldKind kind = FieldKind::Int;
  static std::string detail() { return ""; }
  static bool Read(const nlohmann::json& j, int& v, ReferenceResolver&) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // 3.0 is a whole number written as a float; 2.7 is a mistake, not 2.
    if (d < -2147483648.0 || d > 2147483647.0 || d != static_cast<double>(static_cast<long long>(d))) return false;
    v = static_cast<int>(d);
    return true;
  }
  static nlohmann::json Write(int v) { return v; }
};
template <> struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
  static std::string detail() { return ""; }
  static bool Read(const nlohmann::json& j, float& v, ReferenceResolver&) {
    if (!j.is_number()) return false;
    v = j.get<float>();
    return true;
  }
  static nlohmann::json Write(float v) { return v; }
};
template <> struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  static std::string detail() { return ""; }
  static bool Read(const nlohmann::json& j, std::string& v, ReferenceResolver&) {
    if (!j.is_string()) return false;
    v = j.get<std::string>();
    return true;
  }
  static nlohmann::json Write(const std::string& v) { return v; }
};
template <> struct FieldTraits<Vector2> {
  static constexpr FieldKind kind = FieldKind::Vector2;
  static std::string detail() { return ""; }
  static bool Read(const nlohmann::json& j, Vector2& v, ReferenceResolver&) { return detail::ReadFloats(j, &v.x, 2); }
  static nlohmann::json Write(Vector2 v) { return {v.x, v.y}; }
};
template <> struct FieldTraits<Vector3> {
  static constexpr FieldKind kind = FieldKind::Vector3;
  static std::string detail() { return ""; }
  static bool Read(const nlohmann::json& j, Vector3& v, ReferenceResolver&) { return detail::ReadFloats(j, &v.x, 3); }
  static nlohmann::json Write(Vector3 v) { return {v.x, v.y, v.z}; }
};
/// Quaternions read as [x, y, z, w] or as Euler degrees [x, y, z].
template <> struct FieldTraits<Quaternion> {
  static constexpr FieldKind kind = FieldKind::Quaternion;
  static std::string detail() { return ""; }
  static bool Read(const nlohmann::json& j, Quaternion& v, ReferenceResolver&) {
    float f[4];
    if (detail::ReadFloats(j, f, 4)) { v = Quaternion{f[0], f[1], f[2], f[3]}.normalized(); return true; }
    if (detail::ReadFloats(j, f, 3)) { v = Quaternion::Euler(f[0], f[1], f[2]); return true; }
    return false;
  }
  static nlohmann::json Write(Quaternion v) { Vector3 e = v.eulerAngles(); return {e.x, e.y, e.z}; }
};
/// Colours read as [r, g, b] or [r, g, b, a].
template <> struct FieldTraits<Color> {
  static constexpr FieldKind kind = FieldKind::Color;
  static std::string detail() { return ""; }
  static bool Read(const nlohmann::json& j, Color& v, ReferenceResolver&) {
    if (detail::ReadFloats(j, &v.r, 4)) return true;
    v.a = 1.f;
    return detail::ReadFloats(j, &v.r, 3);
  }
  static nlohmann::json Write(Color v) { return {v.r, v.g, v.b, v.a}; }
};
template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static_assert(EnumNames<E>::known, "register the enum's names with LANTERNS_ENUM");
  static constexpr FieldKind kind = FieldKind::Enum;
  static std::string detail() {
    std::string s;
    for (auto n : EnumNames<E>::names) s += (s.empty() ? "" : "|") + std::string(n);
    return s;
  }
  static bool Read(const nlohmann::json& j, E& v, ReferenceResolver&) {
    const auto& names = EnumNames<E>::names;
    if (j.is_string()) {
      for (std::size_t i = 0; i < names.size(); ++i)
        if (j.get<std::string>() == names[i]) { v = static_cast<E>(i); return true; }
      return false;
    }
    if (j.is_number_integer()) {
      int i = j.get<int>();
      if (i < 0 || i >= static_cast<int>(names.size())) return false;
      v = static_cast<E>(i);
      return true;
    }
    return false;
  }
  static nlohmann::json Write(E v) {
    auto i = static_cast<std::size_t>(v);
    const auto& names = EnumNames<E>::names;
    return i < names.size() ? nlohmann::json(names[i]) : nlohmann::json(static_cast<int>(v));
  }
};
template <class T> struct FieldTraits<std::vector<T>> {
  static constexpr FieldKind kind = FieldKind::List;
  static std::string detail() { return std::to_string(static_cast<int>(FieldTraits<T>::kind)); }
  static bool Read(const nlohmann::json& j, std::vector<T>& v, ReferenceResolver& r) {
    if (!j.is_array()) return false;
    std::vector<T> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      T item{};
      if (!FieldTraits<T>::Read(j[i], item, r)) return false;
      out[i] = std::move(item);
    }
    v = std::move(out);
    return true;
  }
  static nlohmann::json Write(const std::vector<T>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& x : v) a.push_back(FieldTraits<T>::Write(x));
    return a;
  }
};
/// Object references: {"ref": id} (null for none).
template <> struct FieldTraits<Handle<GameObject>> {
  static constexpr FieldKind kind = FieldKind::ObjectRef;
  static std::string detail() { return "GameObject"; }
  static bool Read(const nlohmann::json& j, Handle<GameObject>& v, ReferenceResolver& r);
  static nlohmann::json Write(const Handle<GameObject>& v);
};
/// Component references: {"ref": componentId} or {"ref": objectId} (its first T).
template <class T> struct FieldTraits<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr FieldKind kind = FieldKind::ComponentRef;
  static std::string detail() { return typeid(T).name(); }
  static bool Read(const nlohmann::json& j, Handle<T>& v, ReferenceResolver& r) {
    if (j.is_null()) { v = nullptr; return true; }
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_number_integer()) return false;
    long id = j["ref"].get<long>();
    if (Component* c = r.ComponentById(id)) {
      T* t = dynamic_cast<T*>(c);
      if (!t) { r.Error("component " + std::to_string(id) + " is not of the field's type"); return true; }
      v = t;
      return true;
    }
    if (GameObject* o = r.ObjectById(id)) {
      T* t = o->GetComponent<T>();
      if (!t) r.Error("object " + std::to_string(id) + " (\"" + o->name() + "\") has no component of the field's type");
      v = t;
      return true;
    }
    r.Error("unknown reference " + std::to_string(id));
    return true;
  }
  static nlohmann::json Write(const Handle<T>& v) {
    if (!v) return nullptr;
    return v->gameObject()->name();
  }
};
template <> struct FieldTraits<TemplateRef> {
  static constexpr FieldKind kind = FieldKind::TemplateRef;
  static std::string detail() { return "template"; }
  static bool Read(const nlohmann::json& j, TemplateRef& v, ReferenceResolver& r);
  static nlohmann::json Write(const TemplateRef& v) { return v.tpl ? nlohmann::json(v.name) : nlohmann::json(); }
};
/// Asset references by id: "KeyRed".
template <class T> struct FieldTraits<const T*, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static constexpr FieldKind kind = FieldKind::AssetRef;
  static std::string detail() { return typeid(T).name(); }
  static bool Read(const nlohmann::json& j, const T*& v, ReferenceResolver& r) {
    if (j.is_null()) { v = nullptr; return true; }
    if (!j.is_string()) return false;
    const Asset* a = r.AssetById(j.get<std::string>());
    if (!a) { r.Error("unknown asset \"" + j.get<std::string>() + "\""); return true; }
    v = dynamic_cast<const T*>(a);
    if (!v) r.Error("asset \"" + j.get<std::string>() + "\" is not of the field's type");
    return true;
  }
  static nlohmann::json Write(const T* v) { return v ? nlohmann::json(v->id()) : nlohmann::json(); }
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
    f.write = [](const Object& o) { return FieldTraits<F>::Write(dynamic_cast<const C&>(o).*M); };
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
    f.write = [get](const Object& o) { return FieldTraits<F>::Write(get(dynamic_cast<const T&>(o))); };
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
