// How content JSON becomes field values and back; reflection_builder.h declares these.
#include "engine/core/field_json.h"

namespace engine {

namespace detail {
bool ReadFloats(const nlohmann::json& j, float* out, std::size_t n) {
  // The length is checked before anything is written, so a caller can try four numbers and then
  // three on the same target.
  if (j.is_array() && j.size() == n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!j[i].is_number()) return false;
      out[i] = j[i].get<float>();
    }
    return true;
  }
  return false;
}

// Accepts an exact name or its index and sets `index` only on success. With three names, 2 is
// accepted while 3 and -1 are refused.
bool ReadEnum(const nlohmann::json& j, int& index, const char* const* names, std::size_t count) {
  if (j.is_string()) {
    for (std::size_t i = 0; i < count; ++i)
      if (j.get<std::string>() == names[i]) { index = static_cast<int>(i); return true; }
    return false;
  }
  if (j.is_number_integer()) {
    int i = j.get<int>();
    if (i < 0 || i >= static_cast<int>(count)) return false;
    index = i;
    return true;
  }
  return false;
}

void WriteEnum(int index, const char* const* names, std::size_t count, nlohmann::json& out) {
  // An index without a name is written as the bare number, so the dump still shows the value.
  if (index >= 0 && static_cast<std::size_t>(index) < count) out = names[index];
  else out = index;
}

// Calls `resize` before the first item, so each element has a slot to be read into. Reading stops
// at the first refused item; by then the size has changed and the earlier items have been handled.
bool ReadEach(const nlohmann::json& j, const std::function<void(std::size_t)>& resize,
              const std::function<bool(std::size_t, const nlohmann::json&)>& item) {
  if (!j.is_array()) return false;
  resize(j.size());
  for (std::size_t i = 0; i < j.size(); ++i)
    if (!item(i, j[i])) return false;
  return true;
}

void WriteEach(std::size_t count, const std::function<void(std::size_t, nlohmann::json&)>& item, nlohmann::json& out) {
  // Makes a count of zero come out as an empty array instead of null.
  out = nlohmann::json::array();
  for (std::size_t i = 0; i < count; ++i) {
    nlohmann::json e;
    item(i, e);
    out.push_back(std::move(e));
  }
}

// Returns false only for JSON of the wrong shape. A well-formed reference that cannot be resolved
// is reported through the resolver and still returns true. The id is tried as a component first,
// then as an object on which `find` looks for a fitting component.
bool ReadComponentRef(const nlohmann::json& j, ReferenceResolver& r, Component*& c, Component* (*cast)(Component*),
                      Component* (*find)(GameObject&)) {
  if (j.is_null()) { c = nullptr; return true; }
  if (!j.is_object() || !j.contains("ref") || !j["ref"].is_number_integer()) return false;
  long id = j["ref"].get<long>();
  if (Component* found = r.ComponentById(id)) {
    Component* t = cast(found);
    // `c` keeps its earlier value here, as it does for an unknown id; an object without a fitting
    // component sets it to null instead.
    if (!t) { r.Error("component " + std::to_string(id) + " is not of the field's type"); return true; }
    c = t;
    return true;
  }
  if (GameObject* o = r.ObjectById(id)) {
    Component* t = find(*o);
    if (!t) r.Error("object " + std::to_string(id) + " (\"" + o->name() + "\") has no component of the field's type");
    c = t;
    return true;
  }
  r.Error("unknown reference " + std::to_string(id));
  return true;
}

// Writes the name of the owning object, a form ReadComponentRef does not take back: it wants null
// or an object with an integer "ref".
void WriteComponentRef(const Component* c, nlohmann::json& out) {
  if (!c) out = nullptr;
  else out = c->gameObject()->name();
}

bool ReadAssetRef(const nlohmann::json& j, ReferenceResolver& r, const Asset*& a, const Asset* (*cast)(const Asset*)) {
  if (j.is_null()) { a = nullptr; return true; }
  if (!j.is_string()) return false;
  const Asset* found = r.AssetById(j.get<std::string>());
  if (!found) { r.Error("unknown asset \"" + j.get<std::string>() + "\""); return true; }
  // An asset of another type leaves the field null, while an unknown id leaves it as it was.
  a = cast(found);
  if (!a) r.Error("asset \"" + j.get<std::string>() + "\" is not of the field's type");
  return true;
}

void WriteAssetRef(const Asset* a, nlohmann::json& out) {
  if (a) out = a->id();
  else out = nullptr;
}
}  // namespace detail

bool FieldTraits<bool>::Read(const nlohmann::json& j, bool& v, ReferenceResolver&) {
  if (j.is_boolean()) { v = j.get<bool>(); return true; }
  // Whole numbers count as well: 0 is false and 1 is true, but 1.0 is refused.
  if (j.is_number_integer()) { v = j.get<int>() != 0; return true; }
  return false;
}
void FieldTraits<bool>::Write(const bool& v, nlohmann::json& out) { out = v; }

bool FieldTraits<int>::Read(const nlohmann::json& j, int& v, ReferenceResolver&) {
  if (!j.is_number()) return false;
  // Going through double lets one test cover both range and wholeness: 3.0 gives 3, and 2147483648
  // is refused. The range is tested first because casting a double too large for long long is
  // undefined.
  double d = j.get<double>();
  // 3.0 is a whole number written as a float; 2.7 is a mistake, not 2.
  if (d < -2147483648.0 || d > 2147483647.0 || d != static_cast<double>(static_cast<long long>(d))) return false;
  v = static_cast<int>(d);
  return true;
}
void FieldTraits<int>::Write(const int& v, nlohmann::json& out) { out = v; }

bool FieldTraits<float>::Read(const nlohmann::json& j, float& v, ReferenceResolver&) {
  if (!j.is_number()) return false;
  v = j.get<float>();
  return true;
}
void FieldTraits<float>::Write(const float& v, nlohmann::json& out) { out = v; }

bool FieldTraits<std::string>::Read(const nlohmann::json& j, std::string& v, ReferenceResolver&) {
  if (!j.is_string()) return false;
  v = j.get<std::string>();
  return true;
}
void FieldTraits<std::string>::Write(const std::string& v, nlohmann::json& out) { out = v; }

bool FieldTraits<Vector2>::Read(const nlohmann::json& j, Vector2& v, ReferenceResolver&) {
  // ReadFloats writes through a pointer to x, so y must directly follow x in Vector2. Vector3 and
  // Color depend on their member order in the same way.
  return detail::ReadFloats(j, &v.x, 2);
}
void FieldTraits<Vector2>::Write(const Vector2& v, nlohmann::json& out) { out = {v.x, v.y}; }

bool FieldTraits<Vector3>::Read(const nlohmann::json& j, Vector3& v, ReferenceResolver&) {
  return detail::ReadFloats(j, &v.x, 3);
}
void FieldTraits<Vector3>::Write(const Vector3& v, nlohmann::json& out) { out = {v.x, v.y, v.z}; }

bool FieldTraits<Quaternion>::Read(const nlohmann::json& j, Quaternion& v, ReferenceResolver&) {
  // A local buffer keeps `v` unchanged when neither form fits.
  float f[4];
  // Four numbers are the components themselves, normalized so that [0, 0, 0, 2] becomes [0, 0, 0,
  // 1]; three numbers are Euler angles.
  if (detail::ReadFloats(j, f, 4)) { v = Quaternion{f[0], f[1], f[2], f[3]}.normalized(); return true; }
  if (detail::ReadFloats(j, f, 3)) { v = Quaternion::Euler(f[0], f[1], f[2]); return true; }
  return false;
}
void FieldTraits<Quaternion>::Write(const Quaternion& v, nlohmann::json& out) {
  // Dumps use the three-angle form, which Read accepts through its second branch.
  Vector3 e = v.eulerAngles();
  out = {e.x, e.y, e.z};
}

bool FieldTraits<Color>::Read(const nlohmann::json& j, Color& v, ReferenceResolver&) {
  if (detail::ReadFloats(j, &v.r, 4)) return true;
  // Three numbers mean an opaque color: [0.2, 0.4, 0.6] gets alpha 1. Alpha is set before the
  // second attempt, so it is 1 even when that one fails.
  v.a = 1.f;
  return detail::ReadFloats(j, &v.r, 3);
}
void FieldTraits<Color>::Write(const Color& v, nlohmann::json& out) { out = {v.r, v.g, v.b, v.a}; }

bool FieldTraits<Handle<GameObject>>::Read(const nlohmann::json& j, Handle<GameObject>& v, ReferenceResolver& r) {
  if (j.is_null()) { v = nullptr; return true; }
  if (!j.is_object() || !j.contains("ref") || !j["ref"].is_number_integer()) return false;
  long id = j["ref"].get<long>();
  GameObject* o = r.ObjectById(id);
  // The id may also name a component, in which case the field gets the object that component sits
  // on.
  if (!o) {
    if (Component* c = r.ComponentById(id)) o = c->gameObject();
  }
  if (!o) r.Error("unknown reference " + std::to_string(id));
  // An unknown id is reported, yet it still sets the handle to null and counts as read.
  v = o;
  return true;
}
void FieldTraits<Handle<GameObject>>::Write(const Handle<GameObject>& v, nlohmann::json& out) {
  if (!v) out = nullptr;
  else out = v->name();
}

bool FieldTraits<TemplateRef>::Read(const nlohmann::json& j, TemplateRef& v, ReferenceResolver& r) {
  if (j.is_null()) { v = {}; return true; }
  if (!j.is_string()) return false;
  v.name = j.get<std::string>();
  // The name is kept even when the lookup fails, but Write tests `tpl`, so an unresolved template
  // is dumped as null.
  v.tpl = r.TemplateByName(v.name);
  if (!v.tpl) r.Error("unknown template \"" + v.name + "\"");
  return true;
}
void FieldTraits<TemplateRef>::Write(const TemplateRef& v, nlohmann::json& out) {
  if (v.tpl) out = v.name;
  else out = nullptr;
}

}  // namespace engine
