#pragma once
// The reflection registry: per type its fields (for content and dumps), methods callable by
// name (invokes, buttons, data-bound events) and remote-callable methods with argument types.
// Types are registered once at start-up; the metadata is immutable and shared after that.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/value.h"

namespace engine {

class Object;
class Component;
class Asset;
class GameObject;
class Template;
class World;

enum class FieldKind { Bool, Int, Float, String, Vector2, Vector3, Quaternion, Color, Enum, List, ObjectRef,
                       ComponentRef, TemplateRef, AssetRef };

/// Field flags: whether content may set it, whether a state dump shows it, and whether every
/// placed component must set it in content (the content check reports one left unset).
enum FieldFlags : unsigned {
  kContent = 1,
  kDump = 2,
  kRequired = 4,
  kDefault = kContent | kDump,
  kState = kDump,
  kRequiredRef = kDefault | kRequired
};

/// Resolves references while a content file is read and collects its errors.
class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  virtual GameObject* ObjectById(long id) = 0;
  virtual Component* ComponentById(long id) = 0;
  virtual const Template* TemplateByName(const std::string& name) = 0;
  virtual const Asset* AssetById(const std::string& id) = 0;
  /// Records an error; the resolver adds file, object and field.
  virtual void Error(const std::string& message) = 0;
};

struct FieldInfo {
  std::string name;
  FieldKind kind;
  std::string detail;  // element kind, enum names, referenced type
  unsigned flags = kDefault;
  /// Sets the field from content; false when the value has the wrong shape.
  std::function<bool(Object&, const nlohmann::json&, ReferenceResolver&)> read;
  /// Writes the field's value into `out` (dumps).
  std::function<void(const Object&, nlohmann::json& out)> write;
};

/// Argument kinds a method callable by name may take.
enum class MethodArg { None, Int, Float, String, Bool, Object };

struct MethodCall {
  Value value;
  GameObject* object = nullptr;
};

struct MethodInfo {
  std::string name;
  /// The method itself (MethodKey), so typed calls find its name.
  const void* key = nullptr;
  MethodArg arg = MethodArg::None;
  std::function<void(Object&, const MethodCall&)> call;
};

/// Who may send a remote call; receivers drop calls from anyone else.
enum class RpcCaller { Anyone, Owner, Host };

/// What a remote-call handler may learn about the call.
struct RpcInfo {
  int senderActor = 0;
  std::string senderNickName;
  double sentServerTime = 0;
};

struct RpcMethodInfo {
  std::string name;
  /// The method itself (MethodKey), so typed calls find its name and caller.
  const void* key = nullptr;
  std::vector<ValueKind> args;
  RpcCaller caller = RpcCaller::Anyone;
  /// Calls the method; false when the arguments do not match its types.
  std::function<bool(Object&, const std::vector<Value>&, const RpcInfo&)> call;
};

struct TypeInfo {
  TypeInfo(std::string n, std::type_index t) : name(std::move(n)), type(t) {}
  std::string name;
  std::type_index type;
  const TypeInfo* base = nullptr;
  bool isAsset = false;
  /// The component overrides a trigger callback (enter, stay or exit): the physics world tests
  /// trigger pairs only where some side hears them.
  bool hearsTriggers = false;
  std::function<std::unique_ptr<Component>()> createComponent;
  std::function<std::unique_ptr<Asset>()> createAsset;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::vector<RpcMethodInfo> rpcs;

  /// Own or inherited; null when absent.
  const FieldInfo* FindField(const std::string& n) const;
  const MethodInfo* FindMethod(const std::string& n) const;
  const RpcMethodInfo* FindRpc(const std::string& n) const;
  /// By the method itself (MethodKey<&T::M>()), own or inherited; null when not registered.
  const MethodInfo* FindMethodByKey(const void* key) const;
  const RpcMethodInfo* FindRpcByKey(const void* key) const;
  /// Own and inherited fields, base first.
  std::vector<const FieldInfo*> AllFields() const;
  bool IsA(const TypeInfo& other) const;
};

template <class T> class TypeBuilder;

class TypeRegistry {
 public:
  /// The process's registry (filled at start-up, read-only afterwards).
  static TypeRegistry& Global();

  /// Registers T under `name` and runs T::Register. A second registration of the name or type
  /// throws std::logic_error.
  template <class T> const TypeInfo& Add(const std::string& name);
  /// The same for a type without a static Register: `registerFields(TypeBuilder<T>&)` fills it.
  template <class T, class F> const TypeInfo& Add(const std::string& name, F&& registerFields);

  const TypeInfo* Find(const std::string& name) const;
  const TypeInfo* Find(std::type_index type) const;
  const TypeInfo* Of(const Object& o) const;
  template <class T> const TypeInfo* Of() const { return Find(std::type_index(typeid(T))); }
  std::vector<const TypeInfo*> All() const;
  /// A digest of every type's remote-callable methods, so clients and server agree on them.
  std::uint64_t RpcDigest() const;

  TypeInfo& AddRaw(const std::string& name, std::type_index type);

 private:
  std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace engine

#include "engine/core/reflection_builder.h"
