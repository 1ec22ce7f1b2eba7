/*
 * Turns what lies in the bot's world into a flat, unsorted list of candidate goals. ReadBag first
 * reduces the character's filled slots to item names and key types, and FindGoals then weighs
 * tagged objects and runes against that bag, so the bag should be read afresh before each search.
 * Doors are scanned before chests and items are judged, because the colours of closed doors decide
 * which chests and keys are worth going for.
 */
#include "bots/bot_goals.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/items/character_items.h"
#include "game/items/item.h"
#include "game/items/item_scriptable.h"
#include "game/items/item_slot.h"
#include "game/level/open_door.h"
#include "game/level/spawn_runes.h"

namespace lanterns::bots {

namespace {
bool IsLight(const std::string& name) {
  return name == "Torch" || name == "OilLamp" || name == "FlashLight";
}

struct MissionObject {
  const char* name;
  const char* tag;
};
// The tag finds the candidates and the exact name then filters them; the tag also becomes the
// goal's label.
constexpr MissionObject kMissions[] = {
    {"Mission1(Clone)", "Mission1"}, {"Totem(Clone)", "Mission2"}, {"Painting(Clone)", "Mission3"}, {"Tukva(Clone)", "Mission4"}};
}  // namespace

const char* GoalKindName(GoalKind kind) {
  switch (kind) {
    case GoalKind::Page: return "page";
    case GoalKind::Item: return "item";
    case GoalKind::Door: return "door";
    case GoalKind::Rune: return "rune";
    case GoalKind::Mission: return "mission";
    case GoalKind::Explore: return "exploring";
  }
  return "?";
}

bool Bag::Has(const std::string& name) const { return std::find(items.begin(), items.end(), name) != items.end(); }
bool Bag::HasKey(int keyType) const { return std::find(keys.begin(), keys.end(), keyType) != keys.end(); }
// A torch counts only with a lighter: {Torch} gives false, {Torch, Lighter} true.
bool Bag::hasLight() const {
  return std::any_of(items.begin(), items.end(), [&](const std::string& n) {
    return n == "OilLamp" || n == "FlashLight" || (n == "Torch" && Has("Lighter"));
  });
}
int Bag::aidKits() const {
  return static_cast<int>(std::count_if(items.begin(), items.end(), [](const std::string& n) {
    return n == "FirstAidSmall" || n == "FirstAidLarge";
  }));
}

Bag ReadBag(engine::World&, engine::GameObject& character) {
  Bag bag;
  auto* store = character.GetComponent<game::CharacterItems>();
  if (!store) return bag;
  for (const auto& h : store->_items) {
    game::ItemSlot* slot = h.get();
    if (!slot || slot->empty()) continue;
    bag.items.push_back(slot->Item->ItemName);
    // Held as an int so that HasKey can compare it with a door's _keyType, which FindGoals casts
    // the same way.
    if (slot->Item->Type == game::ItemType::Key) bag.keys.push_back(static_cast<int>(slot->Item->KeyType));
  }
  return bag;
}

std::vector<Goal> FindGoals(engine::World& world, const Bag& bag, bool lightLow) {
  std::vector<Goal> goals;
  // Needs a non-null go. The position is a snapshot taken now, while the handle keeps the object
  // itself for later.
  auto add = [&](GoalKind kind, engine::GameObject* go, std::string label, float reach, int priority) {
    Goal g;
    g.kind = kind;
    g.object = engine::Handle<engine::GameObject>(go);
    g.label = std::move(label);
    g.position = go->transform()->position();
    g.reach = reach;
    g.touch = kind == GoalKind::Page;
    g.priority = priority;
    goals.push_back(std::move(g));
  };
  for (engine::GameObject* page : world.FindGameObjectsWithTag("lostPage")) add(GoalKind::Page, page, "page", 0.3f, 2);

  // Doors shut until someone brings their key; a chest only once no door wants its colour (a
  // chest opens for its opener alone, a door for the whole room).
  std::vector<int> closedColours;
  // Chests wait here until the scan ends, since a door found later may want the same colour.
  std::vector<std::pair<engine::GameObject*, int>> chests;
  for (engine::GameObject* go : world.FindGameObjectsWithTag("OpenDoor")) {
    auto* door = go->GetComponent<game::OpenDoor>();
    auto* box = go->GetComponent<engine::BoxCollider>();
    if (!door || door->_isOpen || (door->_isBox && box && !box->enabled())) continue;
    int colour = static_cast<int>(door->_keyType);
    if (door->_isBox) {
      chests.emplace_back(go, colour);
      continue;
    }
    // Recorded before the key test, so a door the bot cannot open yet still makes its key worth
    // fetching below.
    closedColours.push_back(colour);
    if (bag.HasKey(colour)) add(GoalKind::Door, go, go->name(), 1.0f, 3);
  }
  auto doorWants = [&](int colour) {
    return std::find(closedColours.begin(), closedColours.end(), colour) != closedColours.end();
  };
  // Holding a colour 2 key with a door and a chest of colour 2 both shut, only the door is listed;
  // once it is open, the chest follows at priority 1.
  for (auto [chest, colour] : chests)
    if (bag.HasKey(colour) && !doorWants(colour)) add(GoalKind::Door, chest, chest->name(), 1.0f, 1);

  for (engine::GameObject* go : world.FindGameObjectsWithTag("Item")) {
    auto* item = go->GetComponent<game::Item>();
    if (!item || !item->ItemTemplate || !go->activeInHierarchy()) continue;
    const game::ItemScriptable& def = *item->ItemTemplate;
    const std::string& name = def.ItemName;
    // Stays -1 for anything not wanted, which keeps it out of the list.
    int priority = -1;
    // Running low: a battery for the flashlight, or a second light (torches and lamps burn
    // away; there is no oil to refill them with).
    const int lights = static_cast<int>(std::count_if(bag.items.begin(), bag.items.end(), IsLight));
    // With lightLow and a bag of {Torch, Lighter}, lights is 1, so an OilLamp qualifies although
    // hasLight is already true; with two lights carried no further one does.
    bool refuel = lightLow && ((name == "Battery" && bag.Has("FlashLight") && !bag.Has("Battery")) ||
                               (IsLight(name) && lights < 2 && (name != "Torch" || bag.Has("Lighter"))));
    // Tested first, so a battery that would rate 1 below rates 4 when the light runs low.
    if (refuel) {
      priority = 4;
    } else if (def.Type == game::ItemType::Key) {
      int colour = static_cast<int>(def.KeyType);
      // Only closed doors count here, so a key that fits nothing but a chest is left lying.
      if (!bag.HasKey(colour) && doorWants(colour)) priority = 3;
    } else if (IsLight(name) || name == "Lighter") {
      // From an empty bag both Torch and Lighter rate 4; with the torch taken, the lighter still
      // does, because hasLight stays false until the pair is complete.
      if (!bag.hasLight() && !bag.Has(name)) priority = 4;
    } else if (name == "FirstAidSmall" || name == "FirstAidLarge") {
      if (bag.aidKits() < 2) priority = 1;
    } else if (name == "Pistol") {
      if (!bag.Has("Pistol")) priority = 1;
    } else if (name == "Knife") {
      if (!bag.Has("Pistol") && !bag.Has("Knife")) priority = 1;
    } else if (name == "Ammo") {
      if (bag.Has("Pistol") && !bag.Has("Ammo")) priority = 1;
    } else if (name == "Battery") {
      if (bag.Has("FlashLight") && !bag.Has("Battery")) priority = 1;
    }
    if (priority >= 0) {
      add(GoalKind::Item, go, name, 1.3f, priority);
      // The goal just added is the last one, so this must directly follow add.
      goals.back().refuel = refuel;
    }
  }

  for (auto* rune : world.FindObjectsOfType<game::Rune>()) add(GoalKind::Rune, rune->gameObject(), "rune", 1.4f, 2);
  for (const MissionObject& m : kMissions)
    for (engine::GameObject* go : world.FindGameObjectsWithTag(m.tag))
      if (go->name() == m.name) add(GoalKind::Mission, go, m.tag, 1.4f, 2);
  return goals;
}

}  // namespace lanterns::bots
