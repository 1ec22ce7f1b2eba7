#pragma once
// Item tests' content, built in code: the item definitions, their world and held templates, a
// small character with a six-slot store and an arm rig, and the level's and the menu's panels.
// Held lamps and guns use stand-ins that record what the panel hands them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_library.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "game/game_types.h"
#include "game/items/health_access.h"
#include "game/items/held_parts.h"
#include "game/items/item.h"

namespace itemtest {

using nlohmann::json;

/// A held lamp stand-in: keeps its seconds and counts its uses.
class TestLamp : public game::Item, public game::HeldLamp {
 public:
  int timeLeft = 0;
  int uses = 0;
  // Whatever the panel passes is only stored and never dereferenced here, so tests can check which
  // slider was handed over.
  engine::Slider* slider = nullptr;
  int GetTimeLeft() const override { return timeLeft; }
  void SetTimeLeft(int s) override { timeLeft = s; }
  void SetTimeLeftSlider(engine::Slider* s) override { slider = s; }
  void UseItem(engine::Transform*) override { ++uses; }
};

/// A held gun stand-in: keeps its rounds and counts its redraws.
class TestGun : public game::Item, public game::HeldGun {
 public:
  int ammo = 0;
  // Goes up once per UpdateUI call; nothing is drawn.
  int redraws = 0;
  engine::Text* text = nullptr;
  int GetAmmo() const override { return ammo; }
  void SetAmmo(int r) override { ammo = r; }
  void SetAmmoLeftText(engine::Text* t) override { text = t; }
  void UpdateUI() override { ++redraws; }
};

/// A health value on a character or a monster.
class TestHealth : public engine::Component, public game::HealthAccess {
 public:
  float current = 100.f, starting = 100.f;
  float GetCurrentHealth() const override { return current; }
  // Stores the value without any limit, so a cap at the starting health has to come from the code
  // that heals.
  void SetCurrentHealth(float h) override { current = h; }
  float GetStartingHealth() const override { return starting; }
};

/// Item remote calls run on a client, per name (kept by the world, so they outlive the item).
struct CallLog {
  // Keyed by the call's name. A call that never ran has no entry until someone reads it with
  // operator[], which adds one at 0.
  std::map<std::string, int> runs;
};
/// Counts into its world's CallLog every item remote call its object runs (on world items).
class CallCounter : public engine::Component {
 public:
  // The log belongs to the world this component lives in, so each client counts its own runs. A
  // first run creates the entry at 0 and raises it to 1.
  void Count(const char* call) { ++world().Shared<CallLog>().runs[call]; }
  // This handler and the ones below ignore their arguments; the strings they count under are the
  // same names they are registered with.
  void Take(const engine::RpcInfo&) { Count("TakeItemRPC"); }
  void Give(int) { Count("GiveItemRPC"); }
  void Release(const engine::RpcInfo&) { Count("ReleaseItemRPC"); }
  void Destroy() { Count("DestroyItemRPC"); }
  void Collectable() { Count("IsCollectableRPC"); }
  void NotCollectable() { Count("IsNotCollectableRPC"); }
};

// Used for both the character's store and the panel's grid, which keeps slot i of one matched with
// slot i of the other.
inline constexpr int kSlots = 6;
// Panel() loops over this number but lists the two button references and the two empty bindings by
// hand, so a change here needs those lists changed as well.
inline constexpr int kQuickSlots = 2;

struct Def {
  // Serves as asset id, ItemName and the last part of both template paths, so it has to be unique.
  const char* name;
  // Starts at 1, because a saved id of 0 means an empty slot.
  int id;
  const char* type;
  bool equipable, stackable;
  // Every row gets a key colour, so Pistol carries "Yellow" too; only the type tells a real key
  // apart.
  const char* key = "Yellow";
};
inline const std::vector<Def>& Defs() {
  // Battery is the odd row: its type is Gun and it stacks, but ItemTypeOf gives it a plain Item
  // and not a TestGun.
  static const std::vector<Def> defs = {
      {"Pistol", 1, "Gun", true, false},      {"Knife", 2, "Gun", true, false},
      {"Battery", 3, "Gun", true, true},      {"Ammo", 4, "Aid", false, true},
      {"FlashLight", 5, "Lamp", true, false}, {"Torch", 6, "Lamp", true, false},
      {"OilLamp", 7, "Lamp", true, false},    {"Lighter", 8, "Lamp", true, false},
      {"SmallAid", 9, "Aid", false, true},    {"BigAid", 10, "Aid", false, false},
      {"YellowKey", 11, "Key", false, false, "Yellow"}, {"GrayKey", 12, "Key", false, false, "Gray"},
      {"BrownKey", 13, "Key", false, false, "Brown"},
  };
  return defs;
}

inline json Obj(const std::string& name, json components = json::array(), json children = json::array(),
                long id = 0, const std::string& tag = "") {
  json o = {{"name", name}, {"components", components}, {"children", children}};
  // An id of 0 means "none" and is left out, as is an empty tag, so 0 cannot be used as a
  // reference target.
  if (id) o["id"] = id;
  if (!tag.empty()) o["tag"] = tag;
  return o;
}
inline json Comp(const std::string& type, json fields = json::object(), long id = 0) {
  json c = {{"type", type}, {"fields", fields}};
  if (id) c["id"] = id;
  return c;
}
inline json Ref(long id) { return {{"ref", id}}; }

/// The component type a definition's objects carry.
inline std::string ItemTypeOf(const Def& d) {
  std::string t = d.type;
  if (t == "Lamp") return "TestLamp";
  // The name is turned into a std::string because comparing two char pointers would compare
  // addresses. Knife becomes a TestGun, Battery falls through to Item, and of the Aid rows
  // SmallAid and BigAid become Health while Ammo stays an Item.
  if (t == "Gun" && std::string(d.name) != "Battery") return "TestGun";
  return d.name == std::string("SmallAid") || d.name == std::string("BigAid") ? "Health" : "Item";
}

inline json ItemTemplate(const Def& d, bool held) {
  // Only Ammo comes in fives; everything else counts as 1. World copies start collectable, held
  // ones do not.
  json fields = {{"ItemTemplate", d.name}, {"Amount", std::string(d.name) == "Ammo" ? 5 : 1}, {"IsCollectable", !held}};
  if (ItemTypeOf(d) == "Health") fields["_health"] = std::string(d.name) == "SmallAid" ? 25 : 60;
  // The counter comes before the item: a call that destroys the item skips what follows it.
  json comps = {Comp("NetworkView")};
  if (!held) comps.push_back(Comp("CallCounter"));
  for (const char* c : {"Item", "BoxCollider", "Outline"}) comps.push_back(Comp(c == std::string("Item") ? ItemTypeOf(d) : c));
  // Puts the fields on the item component by position. Held objects have NetworkView at 0 and the
  // item at 1; world objects have CallCounter in between, so the item is at 2. Adding a component
  // ahead of the item means changing these indexes.
  comps[held ? 1 : 2]["fields"] = fields;
  // Gives each item three levels below its root, Model, Flame and Spark, so code that walks the
  // children has to go deeper than the first level to reach them all.
  json grandchild = Obj("Flame", json::array(), {Obj("Spark")});
  // Only world copies carry the "Item" tag.
  return Obj(d.name, comps, {Obj("Model", json::array(), {grandchild})}, 0, held ? "" : "Item");
}

inline json Character() {
  json slots = json::array(), refs = json::array();
  for (int i = 0; i < kSlots; ++i) {
    // Store slots take ids 100 to 105, and the references are gathered in the same pass, so the
    // store's list keeps the order of the slots.
    slots.push_back(Obj("StoreSlot" + std::to_string(i), {Comp("ItemSlot")}, json::array(), 100 + i));
    refs.push_back(Ref(100 + i));
  }
  json pool = json::array();
  for (const Def& d : Defs()) pool.push_back(d.name);
  json store = Comp("CharacterItems", {{"_ammoTemplate", "Items/Ammo"}, {"_batteryTemplate", "Items/Battery"},
                                       {"_items", refs}, {"_hand", Ref(12)}, {"_itemPool", pool}});
  // Id 12 is used twice: as the store's hand and as the tip of the arm constraint below.
  json hand = Obj("RightHand", json::array(), json::array(), 12);
  hand["layer"] = 9;
  hand["position"] = {0.3, 1.2, 0.4};
  json body = Obj("Body", json::array(), {hand});
  json target = Obj("HandTarget", json::array(), json::array(), 13, "HandTarget");
  target["position"] = {0.1, 0.2, 0.3};
  // The weights start at 0, here and on the rig, so a higher value seen in a test was set by the
  // code under test.
  json arm = Obj("RightArmIK", {Comp("TwoBoneIKConstraint", {{"tip", Ref(12)}, {"target", Ref(13)},
                                                             {"hintWeight", 0}, {"targetPositionWeight", 0},
                                                             {"targetRotationWeight", 0}})},
                 {target});
  json rig = Obj("Rig2", {Comp("Rig", {{"weight", 0}})}, {arm});
  return Obj("TestCharacter", {Comp("NetworkView"), store, Comp("TestHealth")},
             {Obj("Slots", json::array(), slots), body, rig}, 1, "Player");
}

/// A panel: slot grid (child 0 icon, child 1 count), buttons, quick slots and the held displays.
inline json Panel(bool menu) {
  json slots = json::array(), quick = json::array(), quickRefs = json::array(), buttons = json::array();
  for (int i = 0; i < kSlots; ++i)
    slots.push_back(Obj("Slot" + std::to_string(i),
                        {Comp("Image"), Comp("ItemSlot", {{"IsInventorySlot", true}})},
                        {Obj("Icon", {Comp("Image")}), Obj("Count", {Comp("Text")})}));
  for (int n = 0; n < kQuickSlots; ++n) {
    // A quick slot has an icon but no count child. Its manager reference, id 1, is the panel's own
    // root.
    quick.push_back(Obj("QuickSlot" + std::to_string(n),
                        {Comp("Image"), Comp("ItemSlot", {{"IsQuickSlot", true}, {"QuickSlotNumber", n},
                                                          {"InventoryManager", Ref(1)}})},
                        {Obj("Icon", {Comp("Image")})}, 300 + n));
    quickRefs.push_back(Ref(300 + n));
    buttons.push_back(Obj("QuickButton" + std::to_string(n), {Comp("Button")}, json::array(), 310 + n));
  }
  // Must match the 310 + n ids given to the buttons in the loop above.
  json buttonRefs = {Ref(310), Ref(311)};
  json pool = json::array();
  for (const Def& d : Defs()) pool.push_back(d.name);
  // The level and menu panels differ only in _isMenu and in the root's name. _ammoLeft refers to
  // id 9, the text inside AmmoDisplay, and not to the display object, which is 8.
  json fields = {{"_slotsObject", Ref(2)}, {"_isMenu", menu}, {"_itemPool", pool},
                 {"_useButton", Ref(3)}, {"_equipButton", Ref(4)}, {"_dropButton", Ref(5)},
                 {"_useButtonGameUI", Ref(6)}, {"_timeLeft", Ref(7)}, {"_ammoLeft", Ref(9)},
                 {"_quickSlots", quickRefs}, {"_quickSlotsSettedSlots", {nullptr, nullptr}},
                 {"_quickSlotsButtons", buttonRefs}};
  json children = {Obj("Slots", json::array(), slots, 2),
                   Obj("UseButton", {Comp("Button")}, json::array(), 3),
                   Obj("EquipButton", {Comp("Button")}, json::array(), 4),
                   Obj("DropButton", {Comp("Button")}, json::array(), 5),
                   Obj("UseInGame", {Comp("Button")}, json::array(), 6),
                   Obj("TimeLeft", {Comp("Slider")}, json::array(), 7),
                   Obj("AmmoDisplay", json::array(), {Obj("AmmoText", {Comp("Text")}, json::array(), 9)}, 8),
                   Obj("QuickSlots", json::array(), quick)};
  for (auto& b : buttons) children.push_back(b);
  return Obj(menu ? "MenuInventory" : "Inventory", {Comp("Inventory", fields)}, children, 1);
}

inline void RegisterTestTypes() {
  // A static initializer runs once per process, so repeated calls do not register the types again.
  static bool done = [] {
    game::RegisterGameTypes();
    auto& r = engine::TypeRegistry::Global();
    r.Add<TestLamp>("TestLamp", [](engine::TypeBuilder<TestLamp>& t) { t.base<game::Item>(); });
    r.Add<TestGun>("TestGun", [](engine::TypeBuilder<TestGun>& t) { t.base<game::Item>(); });
    r.Add<CallCounter>("CallCounter", [](engine::TypeBuilder<CallCounter>& t) {
      using C = engine::RpcCaller;
      // GiveItemRPC is accepted from the host alone, the other five from anyone, and the names
      // have to match those the item's own calls use.
      t.rpc<&CallCounter::Take>("TakeItemRPC", C::Anyone)
          .rpc<&CallCounter::Give>("GiveItemRPC", C::Host)
          .rpc<&CallCounter::Release>("ReleaseItemRPC", C::Anyone)
          .rpc<&CallCounter::Destroy>("DestroyItemRPC", C::Anyone)
          .rpc<&CallCounter::Collectable>("IsCollectableRPC", C::Anyone)
          .rpc<&CallCounter::NotCollectable>("IsNotCollectableRPC", C::Anyone);
    });
    r.Add<TestHealth>("TestHealth", [](engine::TypeBuilder<TestHealth>& t) {
      t.field<&TestHealth::current>("current").field<&TestHealth::starting>("starting");
    });
    return true;
  }();
  (void)done;
}

/// The library, built once per process.
inline std::shared_ptr<const engine::ContentLibrary> Content() {
  static std::shared_ptr<const engine::ContentLibrary> lib = [] {
    // Types must be known before the assets and templates that name them are added.
    RegisterTestTypes();
    auto l = std::make_shared<engine::ContentLibrary>();
    json assets = json::array();
    for (const Def& d : Defs()) {
      json f = {{"ItemID", d.id}, {"ItemName", d.name}, {"Type", d.type}, {"KeyType", d.key},
                {"IsEquipable", d.equipable}, {"IsStackable", d.stackable},
                {"ItemObjectTemplate", std::string("Held/") + d.name},
                {"ItemPos", {0.02, 0.03, 0.05}}, {"ItemRot", {0, 90, 0}},
                {"HandPos", {0.2, -0.1, 0.4}}, {"HandRot", {10, 20, 30}}};
      // The definition's name is its asset id, which is what the templates' ItemTemplate field and
      // lookups by name refer to.
      assets.push_back({{"type", "ItemScriptable"}, {"id", d.name}, {"fields", f}});
    }
    for (const Def& d : Defs()) {
      l->AddTemplate(std::string("Items/") + d.name, ItemTemplate(d, false));
      l->AddTemplate(std::string("Held/") + d.name, ItemTemplate(d, true));
    }
    // Definitions name their held templates, so those come first.
    std::vector<std::string> errors;
    l->AddAssets({{"assets", assets}}, "items.json", errors);
    l->AddTemplate("TestCharacter", Character());
    l->AddTemplate("LevelPanel", Panel(false));
    l->AddTemplate("MenuPanel", Panel(true));
    // Scene 0 holds no objects, so what a test finds in a world was put there by the fixture or
    // the test.
    l->AddScene(0, "Empty", {{"objects", json::array()}});
    return l;
  }();
  return lib;
}

}  // namespace itemtest
