#include "engine/core/reflection.h"

#include <algorithm>

namespace engine {

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
  // The search starts at the type itself, so its own field hides a base field of the same name.
  // FindMethod and FindRpc follow the same order.
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

const RpcMethodInfo* TypeInfo::FindRpc(const std::string& n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& r : t->rpcs)
      if (r.name == n) return &r;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethodByKey(const void* key) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& m : t->methods)
      if (m.key == key) return &m;
  return nullptr;
}

const RpcMethodInfo* TypeInfo::FindRpcByKey(const void* key) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& r : t->rpcs)
      if (r.key == key) return &r;
  return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const FieldInfo*> out;
  if (base) out = base->AllFields();
  for (const auto& f : fields) out.push_back(&f);
  return out;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

TypeInfo& TypeRegistry::AddRaw(const std::string& name, std::type_index type) {
  // Both checks come before either map changes, so a refused registration leaves the registry as
  // it was.
  if (byName_.count(name)) throw std::logic_error("type \"" + name + "\" is registered twice");
  if (byType_.count(type)) throw std::logic_error("type \"" + name + "\" is already registered under another name");
  auto info = std::make_unique<TypeInfo>(name, type);
  TypeInfo* p = info.get();
  byName_[name] = std::move(info);
  byType_[type] = p;
  return *p;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// typeid gives the object's exact dynamic type; an unregistered subclass yields null, not its
// base's entry.
const TypeInfo* TypeRegistry::Of(const Object& o) const { return Find(std::type_index(typeid(o))); }

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : byName_) out.push_back(t.get());
  // The hash map's order is unspecified; sorting gives RpcDigest the same type order in every
  // process.
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
  return out;
}

std::uint64_t TypeRegistry::RpcDigest() const {
  // FNV-1a over "Type.method(kinds)" in name order.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](const std::string& s) {
    // Reading bytes as unsigned char keeps the result the same where plain char is signed.
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  };
  for (const TypeInfo* t : All())
    for (const auto& r : t->rpcs) {
      mix(t->name + "." + r.name + "(");
      for (ValueKind k : r.args) mix(ValueKindName(k));
      mix(")");
    }
  return h;
}

}  // namespace engine
