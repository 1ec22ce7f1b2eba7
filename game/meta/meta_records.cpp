/*
 * Converts three game records to and from JSON with one generic reader and writer. Each record has
 * a table from key to a pair of functions, and the FieldTraits specializations at the end only
 * choose the table. Giving a record's field a JSON key therefore takes one entry in its table.
 */
#include "game/meta/meta_records.h"

#include <functional>
#include <map>

#include <nlohmann/json.hpp>

namespace engine {

namespace {
// A record reads as a JSON object whose keys are its fields; each key reads through the codec
// of its field's type, so a template name is checked like any other template field.
template <class R> struct RecordField {
  // The std::function members hide the field's own type, so fields of different types can share
  // one map per record.
  std::function<bool(const nlohmann::json&, R&, ReferenceResolver&)> read;
  std::function<void(const R&, nlohmann::json&)> write;
};
// Builds both directions from one member pointer. The field type F is deduced from it and picks
// the codec, so a table entry names only the key and the member.
template <class R, class F> RecordField<R> Member(F R::*m) {
  return {[m](const nlohmann::json& j, R& v, ReferenceResolver& r) { return FieldTraits<F>::Read(j, v.*m, r); },
          [m](const R& v, nlohmann::json& out) { FieldTraits<F>::Write(v.*m, out); }};
}

template <class R>
bool ReadRecord(const std::map<std::string, RecordField<R>>& fields, const nlohmann::json& j, R& v,
                ReferenceResolver& r) {
  if (!j.is_object()) return false;
  // Works on a copy. Keys absent from the JSON keep the value v came in with, and a failure part
  // way leaves v untouched: {"Cost": 50} changes only Cost and keeps Items and CheckInventory.
  R out = v;
  for (auto it = j.begin(); it != j.end(); ++it) {
    auto f = fields.find(it.key());
    // One unknown key fails the whole record, so a misspelt name is reported and not silently
    // skipped.
    if (f == fields.end()) {
      r.Error("unknown key \"" + it.key() + "\"");
      return false;
    }
    if (!f->second.read(it.value(), out, r)) {
      r.Error("key \"" + it.key() + "\" has the wrong kind of value");
      return false;
    }
  }
  // Reached only when every key has been read, so the caller sees all the changes or none.
  v = std::move(out);
  return true;
}

template <class R> void WriteRecord(const std::map<std::string, RecordField<R>>& fields, const R& v, nlohmann::json& out) {
  out = nlohmann::json::object();
  // Indexing by name creates the entry that the codec then fills. Every field is written, whatever
  // its value, in the map's sorted key order.
  for (const auto& [name, f] : fields) f.write(v, out[name]);
}

const std::map<std::string, RecordField<game::Skin>>& SkinFields() {
  // Built on the first call and shared by later ones, so the table exists whenever a codec first
  // needs it, regardless of the order in which other statics are initialised.
  static const std::map<std::string, RecordField<game::Skin>> f{
      {"cost", Member(&game::Skin::cost)}, {"inStock", Member(&game::Skin::inStock)}, {"isChosen", Member(&game::Skin::isChosen)}};
  return f;
}
const std::map<std::string, RecordField<game::WheelSlot>>& WheelFields() {
  static const std::map<std::string, RecordField<game::WheelSlot>> f{{"IsExp", Member(&game::WheelSlot::IsExp)},
                                                                      {"ExpWin", Member(&game::WheelSlot::ExpWin)},
                                                                      {"WinName", Member(&game::WheelSlot::WinName)},
                                                                      {"Items", Member(&game::WheelSlot::Items)}};
  return f;
}
const std::map<std::string, RecordField<game::StoreSlot>>& StoreFields() {
  static const std::map<std::string, RecordField<game::StoreSlot>> f{
      {"Cost", Member(&game::StoreSlot::Cost)},
      {"Items", Member(&game::StoreSlot::Items)},
      {"CheckInventory", Member(&game::StoreSlot::CheckInventory)}};
  return f;
}
}  // namespace

// With these specializations a record is itself a field type, so the codecs can be reached through
// FieldTraits like those of any other type.
bool FieldTraits<game::Skin>::Read(const nlohmann::json& j, game::Skin& v, ReferenceResolver& r) {
  return ReadRecord(SkinFields(), j, v, r);
}
void FieldTraits<game::Skin>::Write(const game::Skin& v, nlohmann::json& out) { WriteRecord(SkinFields(), v, out); }
bool FieldTraits<game::WheelSlot>::Read(const nlohmann::json& j, game::WheelSlot& v, ReferenceResolver& r) {
  return ReadRecord(WheelFields(), j, v, r);
}
void FieldTraits<game::WheelSlot>::Write(const game::WheelSlot& v, nlohmann::json& out) { WriteRecord(WheelFields(), v, out); }
bool FieldTraits<game::StoreSlot>::Read(const nlohmann::json& j, game::StoreSlot& v, ReferenceResolver& r) {
  return ReadRecord(StoreFields(), j, v, r);
}
void FieldTraits<game::StoreSlot>::Write(const game::StoreSlot& v, nlohmann::json& out) { WriteRecord(StoreFields(), v, out); }

}  // namespace engine
